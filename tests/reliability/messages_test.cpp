// Messages stay one line whatever the user typed, and a typed name's bytes
// survive the trip through text unchanged.
#include <gtest/gtest.h>

#include <QString>
#include <random>

#include "console/messages.h"

namespace torvane::exporting {
namespace {

TEST(Messages, ControlCharactersAndStrayBytesAreShownEscaped) {
    struct Row {
        const char* name;
        QString text;
        QString shown;
    };
    const Row rows[] = {
        {"plain", QStringLiteral("kvDun12.bmp"), QStringLiteral("kvDun12.bmp")},
        {"line break", QStringLiteral("5\nfake: line"), QStringLiteral("5\\nfake: line")},
        {"return and tab", QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {"other controls", QString::fromLatin1("\x01\x1b[2J\x7f"),
         QStringLiteral("\\x01\\x1b[2J\\x7f")},
        {"C1 control and separators", QString(QChar(0x85)) + QChar(0x2028) + QChar(0x2029),
         QStringLiteral("\\u0085\\u2028\\u2029")},
        {"a byte that is not UTF-8", argumentText("caf\xe9.png"), QStringLiteral("caf\\xe9.png")},
        {"UTF-8 stays", QStringLiteral("caf\u00e9 \u5730\u56f3"),
         QStringLiteral("caf\u00e9 \u5730\u56f3")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(escapeControls(row.text), row.shown);
    }
}

TEST(Messages, AnArgumentsBytesComeBackExactly) {
    // Several of these are not valid UTF-8. A plain decoder would put U+FFFD in place of the bad
    // bytes, and the name could not be turned back into the one typed.
    const QByteArray named[] = {"kvDun1.bmp",
                                "caf\xe9.png",
                                "caf\xc3\xa9.png",
                                "\xff\xfe",
                                "\xed\xa0\x80 (an encoded surrogate)",
                                "\xc0\xaf (overlong)",
                                "\xf4\x90\x80\x80 (beyond U+10FFFF)",
                                "\xf0\x9f\x97\xba (a map)",
                                "\xe2\x82 (cut short)"};
    for (const QByteArray& bytes : named) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(argumentBytes(argumentText(bytes)), bytes);
    }
    EXPECT_EQ(argumentText("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    // The fixed seed makes every run try the same 2000 strings, so a failure can be repeated.
    std::mt19937 random(20261218);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 23, so the empty argument is among them.
        QByteArray bytes(static_cast<qsizetype>(random() % 24), '\0');
        for (char& b : bytes) {
            // Gives 1 to 255; zero is left out because it ends a command-line argument.
            b = static_cast<char>(random() % 255 + 1);
        }
        ASSERT_EQ(argumentBytes(argumentText(bytes)), bytes) << bytes.toHex().toStdString();
        ASSERT_FALSE(escapeControls(argumentText(bytes)).contains(QLatin1Char('\n')));
    }
}

}  // namespace
}  // namespace torvane::exporting
