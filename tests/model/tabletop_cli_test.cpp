// torvane-cli writing the files made from the map model, run as a program:
// the Universal VTT file against the PNG image the same command line writes,
// the room key and the map data, a batch, and the mistakes that are usage
// errors or refused writes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <string>

#include "../support/cli_run.h"

namespace torvane {
namespace {

// Runs the command line program's export command as a separate process and judges it from outside,
// by its exit status, its error output and the files it leaves. The fixture gives a test its own
// temporary directory, and paths handed to the program are built inside it. Tables of cases mark
// such paths with a leading @, which is swapped for the real path just before the run. The
// directory persists through a whole test, so runs within one test see the files of earlier runs.
const QString program = QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli");

class TabletopCliTest : public ::testing::Test {
  protected:
    // A fatal failure here makes the test framework skip the test's body, so no export runs
    // without a directory to write into.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    test_support::CliRun exportWith(const QStringList& args) const {
        return test_support::runCli(program, QStringLiteral("export"), args);
    }
    // A file that is missing or can't be opened reads as empty bytes, so the content checks below
    // also fail when the program wrote nothing.
    static QByteArray readAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Deletes the directory and all in it when the fixture is destroyed, after each test.
    QTemporaryDir dir_;
};

// The sheet has half a cell of margin left of the grid and a whole cell above it. At 100 pixels a
// cell the crop therefore starts at (50, 100) and measures 2400 by 3200; at 40 it starts at (20,
// 40) and measures 960 by 1280.
TEST_F(TabletopCliTest, TheUniversalVttPictureIsThePngCroppedToTheGrid) {
    for (const QString& cell : {QStringLiteral("100"), QStringLiteral("40")}) {
        const QString vtt = path("map" + cell + ".dd2vtt");
        const QString png = path("map" + cell + ".png");
        ASSERT_EQ(exportWith({"42", vtt, "--cell", cell, "--no-numbers"}).status, 0);
        ASSERT_EQ(exportWith({"42", png, "--cell", cell, "--no-numbers"}).status, 0);
        const QJsonObject file = QJsonDocument::fromJson(readAll(vtt)).object();
        const int px = cell.toInt();
        EXPECT_EQ(file["resolution"].toObject()["pixels_per_grid"].toInt(), px);
        // Both pictures are brought to one pixel format because QImage counts images of different
        // formats as unequal, whatever their pixels. Data that doesn't decode gives a null image,
        // which the size check stops.
        const QImage embedded =
            QImage::fromData(QByteArray::fromBase64(file["image"].toString().toLatin1()), "PNG")
                .convertToFormat(QImage::Format_RGB32);
        const QImage sheet = QImage(png).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(embedded.size(), QSize(24 * px, 32 * px));
        EXPECT_EQ(embedded, sheet.copy(px / 2, px, 24 * px, 32 * px)) << "at " << px;
    }
}

// The extension picks the format in either letter case, and the file keeps the name as typed. The
// last row has no extension, so --format alone decides. The opening bytes are enough to tell the
// formats apart.
TEST_F(TabletopCliTest, EachExtensionAndFormatWritesItsFile) {
    const struct {
        QStringList args;
        const char* file;
        const char* starts;
    } rows[] = {
        {{"12", "@a.dd2vtt"}, "a.dd2vtt", "{\n  \"format\": 0.3,"},
        {{"12", "@b.UVTT"}, "b.UVTT", "{\n  \"format\": 0.3,"},
        {{"12", "@c.md"}, "c.md", "# kvDun12\n"},
        {{"12", "@d.json"}, "d.json", "{\n  \"format\": \"torvane-map\","},
        {{"12", "@e", "--format", "json"}, "e", "{\n  \"format\": \"torvane-map\","},
    };
    for (const auto& row : rows) {
        QStringList args;
        for (const QString& a : row.args) {
            // "@a.dd2vtt" becomes that name in the temporary directory; "12" or "--format" passes
            // through unchanged.
            args << (a.startsWith('@') ? path(a.mid(1)) : a);
        }
        const test_support::CliRun run = exportWith(args);
        EXPECT_EQ(run.status, 0) << test_support::joined(args) << ": " << run.err.toStdString();
        EXPECT_TRUE(readAll(path(row.file)).startsWith(row.starts)) << row.file;
    }
}

TEST_F(TabletopCliTest, ABatchWritesOneFilePerNumber) {
    for (const char* format : {"dd2vtt", "md", "json"}) {
        // Nothing in the test creates this folder, so the batch has to make it.
        const QString out = path(format);
        const test_support::CliRun run = exportWith(
            {"--from", "7", "--to", "9", "--out", out, "--format", format, "--cell", "20"});
        // The comparison goes through std::string because two char pointers would be compared by
        // address. For md and json the run with --cell must be refused, and the same batch without
        // it then writes the files.
        if (std::string(format) != "dd2vtt") {
            EXPECT_EQ(run.status, 2) << "--cell is for pictures: " << format;
            EXPECT_EQ(
                exportWith({"--from", "7", "--to", "9", "--out", out, "--format", format}).status,
                0);
        } else {
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
        }
        // The list is exact, so a surplus file fails too. QDir sorts by name, which matches number
        // order here because 7 to 9 have one digit.
        EXPECT_EQ(QDir(out).entryList(QDir::Files),
                  QStringList({QString("kvDun7.%1").arg(format), QString("kvDun8.%1").arg(format),
                               QString("kvDun9.%1").arg(format)}));
    }
}

// The cells 9 and 401 lie just outside the accepted 10 to 400, and 70.5 is not a whole number. The
// other rows give an option or a format name that doesn't apply.
TEST_F(TabletopCliTest, MistakesAreOneLineUsageErrorsAndWriteNothing) {
    const struct {
        QStringList args;
        int status;
        const char* says;
    } rows[] = {
        {{"12", "@m.dd2vtt", "--cell", "9"}, 2, "--cell"},
        {{"12", "@m.dd2vtt", "--cell", "401"}, 2, "--cell"},
        {{"12", "@m.dd2vtt", "--cell", "70.5"}, 2, "--cell"},
        {{"12", "@m.dd2vtt", "--scale", "2"}, 2, "--scale"},
        {{"12", "@m.md", "--cell", "100"}, 2, "--cell"},
        {{"12", "@m", "--format", "vtt"}, 2, "--format"},
        {{"--from", "1", "--to", "2", "--out", "@dir", "--format", "dd3vtt"}, 2, "--format"},
    };
    for (const auto& row : rows) {
        QStringList args;
        for (const QString& a : row.args) {
            args << (a.startsWith('@') ? path(a.mid(1)) : a);
        }
        const test_support::CliRun run = exportWith(args);
        EXPECT_EQ(run.status, row.status) << test_support::joined(args);
        // One newline means the message is a single line, without a longer help text after it.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(row.says)) << run.err.toStdString();
        // Folders are listed as well, so the refused batch must not have created its output
        // folder. All rows share the directory, so a file left by one row would fail the later
        // ones too.
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << test_support::joined(args);
    }
}

// Outside 20 to 300 pixels a cell the file is written all the same, with one
// line that says which importer fails there; inside it, nothing is said.
TEST_F(TabletopCliTest, ACellSomeImportersFailAtIsWrittenWithANote) {
    // The rows stand on both sides of each limit: 19 and 20, 300 and 301. The ends of the accepted
    // range, 10 and 400, still succeed. A null text means that the error output must be empty.
    const struct {
        const char* cell;
        const char* says;
    } rows[] = {{"10", "Foundry"}, {"19", "Foundry"},  {"20", nullptr},
                {"300", nullptr},  {"301", "Owlbear"}, {"400", "Owlbear"}};
    for (const auto& row : rows) {
        // A name for each cell size keeps a row from meeting an earlier row's file, which would be
        // refused without --force.
        const QString file = path(QStringLiteral("m%1.dd2vtt").arg(row.cell));
        const test_support::CliRun run = exportWith({"12", file, "--cell", row.cell});
        EXPECT_EQ(run.status, 0) << row.cell;
        EXPECT_FALSE(readAll(file).isEmpty()) << row.cell;
        if (row.says == nullptr) {
            EXPECT_TRUE(run.err.isEmpty()) << row.cell << ": " << run.err.toStdString();
        } else {
            EXPECT_EQ(run.err.count('\n'), 1) << row.cell << ": " << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(row.says)) << row.cell << ": " << run.err.toStdString();
        }
    }
}

TEST_F(TabletopCliTest, AnExistingFileIsReplacedOnlyWithForce) {
    const QString key = path("key.md");
    {
        // The block ends the QFile's life before the program starts, which flushes and closes it;
        // otherwise the old text could still sit in the buffer.
        QFile old(key);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old key");
    }
    const test_support::CliRun refused = exportWith({"12", key});
    // A refused write gives 1, while the usage errors above give 2.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.count('\n'), 1);
    EXPECT_EQ(readAll(key), "old key");
    EXPECT_EQ(exportWith({"12", key, "--force"}).status, 0);
    EXPECT_TRUE(readAll(key).startsWith("# kvDun12\n"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"key.md"})
        << "no temporary file is left";
}

}  // namespace
}  // namespace torvane
