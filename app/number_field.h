// The number in the window's number field, read as the field has always read
// it (dungeon_number.h), from Qt's texts.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "app/dungeon_number.h"

namespace torvane::exporting {

// readDungeonNumber of the bytes, taken as 8-bit Latin-1.
std::int32_t readDungeonNumber(QByteArrayView latin1);
// The same for the text of an edit field; characters outside Latin-1 are
// neither white space nor digits.
std::int32_t readDungeonNumber(const QString& text);

}  // namespace torvane::exporting
