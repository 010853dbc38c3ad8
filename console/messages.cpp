/*
 * Carries argument bytes through QString and back, and prints Qt's messages as escaped single
 * lines. argumentText keeps an invalid byte as a lone low surrogate, which argumentBytes finds
 * with isEscapedByte and turns back into the byte. The QString escapeControls goes through
 * argumentBytes first, so such bytes reach the byte version raw and show as \xNN.
 */
#include "console/messages.h"

#include <QMessageLogContext>
#include <cstdio>

#include "console/escaped_text.h"

namespace torvane::exporting {

namespace {

constexpr char16_t escapedByteBase = 0xDC80;

// Whether the code unit at `i` stands for a byte that is not UTF-8: a low
// surrogate of that range that is not the second half of a pair.
bool isEscapedByte(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    // U+1F480 is the pair D83D DC80: its second half falls in this range too, and only the unit
    // before it tells the two cases apart.
    return unit >= escapedByteBase && unit <= escapedByteBase + 0x7F &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

void printMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("libpng ")) ||
        (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")))) {
        return;
    }
    // Escaping comes after formatting, so a line break from the message pattern is escaped as
    // well; the only real one is added by fprintf.
    const QByteArray line = escapeControls(qFormatLogMessage(type, context, message)).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
}

}  // namespace

QString escapeControls(QStringView text) {
    return QString::fromStdString(escapeControls(argumentBytes(text).toStdString()));
}

QString argumentText(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const std::optional<Utf8Char> ch = utf8CharAt(
            std::string_view(bytes.data() + i, static_cast<std::size_t>(bytes.size() - i)));
        if (!ch) {
            // utf8CharAt accepts every byte below 0x80, so this one is at least 0x80 and the
            // difference is never negative: 0xE9 becomes U+DCE9.
            text += QChar(static_cast<char16_t>(escapedByteBase +
                                                (static_cast<unsigned char>(bytes[i]) - 0x80)));
            ++i;
            continue;
        }
        const auto length = static_cast<qsizetype>(ch->length);
        text += QString::fromUtf8(bytes.sliced(i, length));
        i += length;
    }
    return text;
}

QByteArray argumentBytes(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    // Runs one step past the end so that the last stretch of ordinary text is converted too: "a",
    // U+DCE9, "b" gives 61 E9 62. Stretches are converted whole, which keeps surrogate pairs
    // together.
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

// The handler serves the whole process and replaces the one before it, which is not kept; messages
// sent before this call are not filtered.
void installMessageFilter() {
    qInstallMessageHandler(printMessage);
}

}  // namespace torvane::exporting
