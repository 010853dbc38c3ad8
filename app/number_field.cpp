#include "app/number_field.h"

#include <QByteArray>

namespace torvane::exporting {

std::int32_t readDungeonNumber(QByteArrayView latin1) {
    qsizetype i = 0;
    const qsizetype n = latin1.size();
    auto byteAt = [&](qsizetype k) { return static_cast<unsigned char>(latin1[k]); };
    while (i < n && (byteAt(i) == 32 || (byteAt(i) >= 9 && byteAt(i) <= 13))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (byteAt(i) == '+' || byteAt(i) == '-')) {
        negative = byteAt(i) == '-';
        ++i;
    }
    // Unsigned arithmetic wraps by definition; the conversion back to a signed
    // 32-bit value is modular in C++20.
    std::uint32_t value = 0;
    while (i < n && byteAt(i) >= '0' && byteAt(i) <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(byteAt(i) - '0');
        ++i;
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t readDungeonNumber(const QString& text) {
    // toLatin1 turns characters beyond Latin-1 into '?', which is neither
    // white space nor a digit, just as the character itself.
    const QByteArray bytes = text.toLatin1();
    return readDungeonNumber(QByteArrayView(bytes));
}

}  // namespace torvane::exporting
