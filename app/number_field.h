// The number in the window's number field, read as the field has always read it.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace torvane::exporting {

// The number in a text field: leading white space (codes 9 to 13 and 32), one
// optional sign, then decimal digits in 32-bit arithmetic that wraps around;
// the first character that is not a digit ends the number. A text without
// digits gives 0. The bytes are taken as 8-bit Latin-1.
std::int32_t readDungeonNumber(QByteArrayView latin1);
// The same for the text of an edit field; characters outside Latin-1 are
// neither white space nor digits.
std::int32_t readDungeonNumber(const QString& text);

}  // namespace torvane::exporting
