#include "app/number_field.h"

#include <QByteArray>

namespace torvane::exporting {

std::int32_t readDungeonNumber(QByteArrayView latin1) {
    return readDungeonNumber(
        std::string_view(latin1.data(), static_cast<std::size_t>(latin1.size())));
}

std::int32_t readDungeonNumber(const QString& text) {
    // toLatin1 turns characters beyond Latin-1 into '?', which is neither
    // white space nor a digit, just as the character itself.
    const QByteArray bytes = text.toLatin1();
    return readDungeonNumber(QByteArrayView(bytes));
}

}  // namespace torvane::exporting
