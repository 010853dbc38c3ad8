// torvane-cli writing stocked files, run as a program: the room key and the
// map data with --level and --no-contents, the one-page dungeon read back
// with poppler's pdfinfo, pdftotext and pdffonts, and the options' mistakes.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <string>

#include "../support/cli_run.h"

namespace torvane {
namespace {

// Exports files with the real torvane-cli and reads them back as a user's tools would. The fixture
// gives each test a temporary directory, runs the export there and returns the written bytes; JSON
// is then parsed with Qt and PDF files go through poppler's command line tools, which must be on
// the PATH. The map data serves as the reference for the PDF: rooms, monsters and the dungeon's
// name are taken from a JSON export of the same number and looked up among the words of the page.
const QString program = QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli");

class StockedCliTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no export runs without a
    // directory to write to.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    test_support::CliRun exportWith(const QStringList& args) const {
        return test_support::runCli(program, QStringLiteral("export"), args);
    }
    // The file that `export` writes with `args` after N FILE.
    QByteArray written(const QString& number, const QString& name, const QStringList& args = {}) {
        // A name may be used again within a test, as dungeon.pdf is for each row, because --force
        // is passed with every export made here.
        const QString file = path(name);
        const test_support::CliRun run =
            exportWith(QStringList{number, file, QStringLiteral("--force")} + args);
        // A failed export is recorded but does not end the test, since this function has to return
        // a value. A file that cannot be opened comes back as empty bytes.
        EXPECT_EQ(run.status, 0) << name.toStdString() << ": " << run.err.toStdString();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A poppler tool's stdout for the file.
    static QString tool(const QString& name, const QStringList& args) {
        QProcess process;
        process.start(name, args);
        // A tool that is not installed fails here too, because waitForFinished returns false for a
        // process that never started.
        EXPECT_TRUE(process.waitForFinished(60000)) << name.toStdString();
        EXPECT_EQ(process.exitCode(), 0)
            << name.toStdString() << ": " << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The room numbers of the map, from its map data.
    QStringList roomNumbers(const QString& number) {
        // The export runs without --level, and its rooms are also compared with the level 9 PDF,
        // so the test counts on room numbers not depending on the level.
        const QJsonObject data = QJsonDocument::fromJson(written(number, "rooms.json")).object();
        QStringList rooms;
        for (const QJsonValue room : data["rooms"].toArray()) {
            rooms << QString::number(room["number"].toInt());
        }
        return rooms;
    }
    // The directory and all exports in it are deleted when the fixture is destroyed, at the end of
    // each test.
    QTemporaryDir dir_;
};

const char* const numbers[] = {"1", "12", "703", "1000001"};

TEST_F(StockedCliTest, TheSameNumberAndLevelWriteTheSameKeyAndAnotherLevelAnother) {
    for (const char* number : numbers) {
        QSet<QByteArray> keys;
        for (const char* level : {"1", "2", "10"}) {
            const QByteArray key = written(number, "a.md", {"--level", level});
            // The second export goes to another file name, so equal bytes also show that the name
            // does not leak into the key.
            EXPECT_EQ(written(number, "b.md", {"--level", level}), key) << number << " " << level;
            EXPECT_TRUE(key.contains("\n## Wandering monsters (d6)\n")) << number;
            // The closing full stop matters: without it, a search for level 1 would also accept a
            // key that says level 10.
            EXPECT_TRUE(key.contains(", level " + QByteArray(level) + ".\n")) << number;
            keys.insert(key);
        }
        // A set drops equal entries, so three keys remain only if all three levels gave different
        // text.
        EXPECT_EQ(keys.size(), 3) << number;
        EXPECT_EQ(written(number, "c.md"), written(number, "d.md", {"--level", "1"}))
            << "level 1 is the default";
        const QByteArray bare = written(number, "e.md", {"--no-contents"});
        EXPECT_FALSE(bare.contains("Wandering")) << number;
        EXPECT_FALSE(bare.contains("\nEmpty.\n")) << number;
    }
}

TEST_F(StockedCliTest, TheMapDataGivesEveryRoomItsContents) {
    for (const char* number : numbers) {
        const QJsonObject data =
            QJsonDocument::fromJson(written(number, "a.json", {"--level", "7"})).object();
        EXPECT_EQ(data["level"].toInt(), 7) << number;
        EXPECT_TRUE(data["dungeon_name"].toString().startsWith("The ")) << number;
        const QJsonArray wandering = data["wandering"].toArray();
        // One entry for each face of the die; the loop then expects the rolls 1 to 6 in order.
        ASSERT_EQ(wandering.size(), 6) << number;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(wandering[i]["roll"].toInt(), i + 1);
            EXPECT_FALSE(wandering[i]["name"].toString().isEmpty());
            EXPECT_FALSE(wandering[i]["number"].toString().isEmpty());
        }
        const QJsonArray areas = data["areas"].toArray();
        ASSERT_FALSE(areas.isEmpty()) << number;
        for (const QJsonValue area : areas) {
            // Missing contents become an empty object here, whose kind is an empty string, so the
            // check of the four kinds below catches them.
            const QJsonObject contents = area["contents"].toObject();
            const QString kind = contents["kind"].toString();
            EXPECT_TRUE(QStringList({"empty", "monster", "trap", "special"}).contains(kind))
                << number << " area " << area["id"].toInt();
            // The kind doubles as the name of the member with the details: an area of kind "trap"
            // must have a member "trap".
            if (kind != "empty") {
                EXPECT_TRUE(contents.contains(kind)) << kind.toStdString();
            }
            EXPECT_FALSE(contents["dressing"].toString().isEmpty());
            // Treasure must be present even when there is none: a missing member would be
            // undefined, which is neither null nor an object.
            EXPECT_TRUE(contents["treasure"].isNull() || contents["treasure"].isObject());
        }
        // Doors with a leaf may carry something; doorways never.
        for (const QJsonValue door : data["doors"].toArray()) {
            if (door["kind"].toString() == "doorway") {
                EXPECT_FALSE(door.toObject().contains("contents")) << number;
            }
        }
        const QJsonObject bare =
            QJsonDocument::fromJson(written(number, "b.json", {"--no-contents"})).object();
        EXPECT_FALSE(bare.contains("wandering") || bare.contains("level"));
        EXPECT_FALSE(bare["areas"].toArray()[0].toObject().contains("contents"));
    }
}

TEST_F(StockedCliTest, MistakenOptionsAreUsageErrors) {
    // A leading @ marks a file in the test's temporary directory, whose path is not known when the
    // table is written. The levels 0 and 11 lie just outside the accepted range. Each text is a
    // part of the message, so it need not cover the whole line.
    const struct {
        QStringList args;
        const char* says;
    } rows[] = {
        {{"12", "@a.md", "--level", "0"}, "--level must be a whole number from 1 to 10, not '0'"},
        {{"12", "@a.md", "--level", "11"}, "--level must be a whole number from 1 to 10, not '11'"},
        {{"12", "@a.md", "--level", "2.5"}, "not '2.5'"},
        {{"12", "@a.md", "--level", "-3"}, "not '-3'"},
        {{"12", "@a.png", "--level", "2"}, "--level is for room keys (.md), map data (.json)"},
        {{"12", "@a.pdf", "--level", "2"}, "one-page dungeons (.pdf --key), not pdf files"},
        {{"12", "@a.md", "--level", "2", "--no-contents"}, "give --level or --no-contents"},
        {{"12", "@a.pdf", "--no-contents"}, "--no-contents is for room keys (.md) and map data"},
        {{"12", "@a.png", "--key"}, "--key is for PDF documents, not png files"},
        {{"12", "@a.pdf", "--players"}, "--players is for a one-page dungeon: give --key too"},
        {{"12", "@a.pdf", "--key", "--paper", "a5"}, "--paper must be a4 or letter, not 'a5'"},
        {{"12", "@a.md", "--paper", "a4"}, "--paper is for PDF documents, not md files"},
        {{"12", "@a.pdf", "--key", "--cell-mm", "25"}, "give --key or --cell-mm, not both"},
    };
    for (const auto& row : rows) {
        QStringList args;
        for (const QString& a : row.args) {
            // "@a.md" becomes the full path of a.md in the temporary directory; other arguments
            // pass unchanged.
            args << (a.startsWith('@') ? path(a.mid(1)) : a);
        }
        const test_support::CliRun run = exportWith(args);
        EXPECT_EQ(run.status, 2) << test_support::joined(args);
        EXPECT_TRUE(run.err.contains(row.says))
            << test_support::joined(args) << ": " << run.err.toStdString();
        // The directory starts empty and is shared by all rows, so a file left by a refused export
        // fails this check for its own row and the later ones.
        EXPECT_FALSE(QFile::exists(path("a.md")) || QFile::exists(path("a.pdf")));
    }
}

// A word of pdftotext -bbox and its box, in points.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// Width and height are those of the last page read, while the words of all pages go into one list
// without a page number.
struct PdfText {
    double width = 0;
    double height = 0;
    int pages = 0;
    std::vector<Word> words;
};

// Reads the output by pattern, without an HTML parser. Input without matches gives zero pages and
// no words, and entities in a word's text stay as written.
PdfText wordsOf(const QString& html) {
    PdfText text;
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    for (auto match = page.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        text.width = m.captured(1).toDouble();
        text.height = m.captured(2).toDouble();
        ++text.pages;
    }
    // The minus sign is allowed so that a word reaching past the left or top edge is still read
    // and then fails the bounds check, instead of dropping out of the list.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        text.words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return text;
}

TEST_F(StockedCliTest, TheOnePagePdfHoldsEveryRoomAndTheWanderingTableInsideItsPage) {
    // The sizes are landscape, in points of 1/72 inch: letter is 11 by 8.5 inches, so 792 by 612.
    // In the last row --players brings a second page.
    const struct {
        const char* number;
        QStringList args;
        int pages;
        const char* size;
    } rows[] = {
        {"12", {"--key"}, 1, "842 x 595 pts (A4)"},
        {"703", {"--key", "--level", "9", "--paper", "letter"}, 1, "792 x 612 pts (letter)"},
        {"1000001", {"--key", "--players"}, 2, "842 x 595 pts (A4)"},
    };
    for (const auto& row : rows) {
        const QString number = QString::fromLatin1(row.number);
        written(number, "dungeon.pdf", row.args);
        const QString file = path("dungeon.pdf");
        const QString info = tool("pdfinfo", {file});
        // The line break after the number keeps an expected 1 from matching a count such as 12.
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(row.pages))))
            << row.number << "\n"
            << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String(row.size))) << info.toStdString();

        const PdfText text = wordsOf(tool("pdftotext", {"-bbox", file, "-"}));
        EXPECT_EQ(text.pages, row.pages);
        QSet<QString> words;
        for (const Word& w : text.words) {
            // Without the punctuation that follows a word ("rats.").
            words.insert(QString(w.text).remove(QRegularExpression(QStringLiteral("[.,;:]+$"))));
            EXPECT_TRUE(w.xMin >= 0 && w.yMin >= 0 && w.xMax <= text.width && w.yMax <= text.height)
                << row.number << ": '" << w.text.toStdString() << "' at " << w.xMin << "," << w.yMin
                << " to " << w.xMax << "," << w.yMax;
        }
        // Rooms are looked up as whole words, so room 1 is not taken as found because 12 is on the
        // page.
        for (const QString& room : roomNumbers(number)) {
            EXPECT_TRUE(words.contains(room)) << row.number << ": room " << room.toStdString();
        }
        // The set of words cannot show that words stand next to each other, so the heading is
        // searched for in text that keeps the layout.
        const QString plain = tool("pdftotext", {"-layout", file, "-"});
        EXPECT_TRUE(plain.contains(QLatin1String("Wandering monsters (d6)"))) << row.number;
        // The wandering table's monsters, as the map data names them.
        const QJsonObject data =
            QJsonDocument::fromJson(
                written(number, "w.json",
                        row.args.contains("--level") ? QStringList{"--level", "9"} : QStringList{}))
                .object();
        for (const QJsonValue w : data["wandering"].toArray()) {
            // One word stands for the whole name, because the set holds single words and a long
            // name may be broken across lines.
            const QString first = w["name"].toString().section(' ', 0, 0);
            EXPECT_TRUE(words.contains(first)) << row.number << ": " << first.toStdString();
        }
        // Section -1 is the last word: "The Drowned Vaults of Old Varn" would give "Varn".
        EXPECT_TRUE(words.contains(data["dungeon_name"].toString().section(' ', -1)));

        const QStringList fonts = tool("pdffonts", {file}).split('\n', Qt::SkipEmptyParts);
        // pdffonts prints two heading lines before the fonts, so more than two lines means at
        // least one font.
        ASSERT_GT(fonts.size(), 2) << "a font at least";
        for (const QString& font : fonts.mid(2)) {
            const QStringList columns = font.simplified().split(' ');
            ASSERT_GE(columns.size(), 5);
            // Columns are counted from the end because a font type such as "CID TrueType" contains
            // a space. The last five are embedded, subset, unicode and the two numbers of the
            // object ID.
            EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << font.toStdString();
        }
    }
}

}  // namespace
}  // namespace torvane
