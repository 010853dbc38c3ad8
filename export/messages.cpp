/*
 * Makes text printable on a single line, and carries bytes that are not valid UTF-8 through a
 * QString. argumentText gives each stray byte a lone low surrogate from U+DC80 to U+DCFF;
 * argumentBytes turns such a unit back into its byte, and escapeControls shows it as \x and two
 * hex digits. The three must agree on that range. Once installMessageFilter has run, Qt's messages
 * pass through escapeControls on their way to stderr, except the few that printMessage drops.
 */
#include "export/messages.h"

#include <QMessageLogContext>
#include <cstdio>

namespace torvane::exporting {

namespace {

constexpr char16_t escapedByteBase = 0xDC80;

// Whether the code unit at `i` stands for a byte that is not UTF-8: a low
// surrogate of that range that is not the second half of a pair.
bool isEscapedByte(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    return unit >= escapedByteBase && unit <= escapedByteBase + 0x7F &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 if there
// is none: no overlong forms, no surrogates, nothing above U+10FFFF.
qsizetype validSequence(QByteArrayView bytes) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    // The range of the second byte, narrowed after four of the leads: E0 80 would be overlong, as
    // would F0 80, ED A0 would start a surrogate, and F4 90 would lie above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is compared first, so a sequence cut off at the end is refused before at(1) could
    // read past it.
    if (bytes.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) {
            return 0;
        }
    }
    return length;
}

void appendHex(QString& out, const char* prefix, unsigned value, int digits) {
    out += QLatin1String(prefix);
    out += QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

void printMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("libpng ")) ||
        (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")))) {
        return;
    }
    // Escaped after formatting, so that whatever the message pattern adds is covered as well.
    const QByteArray line = escapeControls(qFormatLogMessage(type, context, message)).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
}

}  // namespace

QString escapeControls(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t unit = ch.unicode();
        if (unit == '\n') {
            out += QLatin1String("\\n");
        } else if (unit == '\r') {
            out += QLatin1String("\\r");
        } else if (unit == '\t') {
            out += QLatin1String("\\t");
        } else if (unit < 0x20 || unit == 0x7F) {
            appendHex(out, "\\x", unit, 2);
        } else if (isEscapedByte(text, i)) {
            appendHex(out, "\\x", unit - escapedByteBase + 0x80, 2);
        } else if ((unit >= 0x80 && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029) {
            appendHex(out, "\\u", unit, 4);
        } else {
            out += ch;
        }
    }
    return out;
}

QString argumentText(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = validSequence(bytes.sliced(i));
        if (length == 0) {
            // Only one byte is given up, then decoding tries again at the next: E2 82 41 becomes
            // U+DCE2, U+DC82 and "A". The byte is at least 0x80 here, since a lower one is a valid
            // sequence by itself.
            text += QChar(static_cast<char16_t>(escapedByteBase +
                                                (static_cast<unsigned char>(bytes[i]) - 0x80)));
            ++i;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(i, length));
        i += length;
    }
    return text;
}

QByteArray argumentBytes(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    // Runs one step past the end, so that the text after the last escaped byte is converted too.
    // Each run goes through toUtf8 whole, which keeps surrogate pairs together.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool escaped = i < text.size() && isEscapedByte(text, i);
        if (i == text.size() || escaped) {
            bytes += text.sliced(start, i - start).toUtf8();
            if (escaped) {
                bytes += static_cast<char>(text[i].unicode() - escapedByteBase + 0x80);
            }
            start = i + 1;
        }
    }
    return bytes;
}

void installMessageFilter() {
    qInstallMessageHandler(printMessage);
}

}  // namespace torvane::exporting
