// Saving from the window with the file dialog answered by the test: the
// proposed name, every format, the name's extension, the options, the
// overwrite question and names that cannot be saved under.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHashSeed>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "generator/dungeon.h"
#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

// Saving, with the dialog answered by the test.
class SaveTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        showWindow();
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList entries() const {
        // Folders and hidden files are listed too, so anything a save leaves behind besides its
        // file would show up in the comparisons.
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Saves under `name` in the test's folder with the dialog entry `filter`.
    void saveAs(const QString& name, int filter) {
        // The fixture answers each request with the next queued choice and cancels when none is
        // left. A save that is refused asks again within the same click, so a single answer here
        // means that the dialog opened again is cancelled.
        answers_.push_back(SaveChoice{path(name), filter});
        click("SaveBtn");
    }
    // The proposed name, as the user would accept it, in the test's folder;
    // choosing another entry gives the name that entry's extension.
    void saveProposed(int filter) {
        answers_.clear();
        // Takes the place of the fixture's queue for the rest of the test, so it records the
        // request itself and accepts every later dialog as well. The folder comes from path(), not
        // from the request; "kvDun12.bmp" with the metafile entry becomes kvDun12.wmf there.
        window_->chooseSaveFile = [this, filter](const SaveRequest& request) {
            requests_.push_back(request);
            const QString name = QFileInfo(request.fileName).completeBaseName() +
                                 extensionOf(formatOfFilter(filter));
            return std::optional<SaveChoice>(SaveChoice{path(name), filter});
        };
        click("SaveBtn");
    }
    static QByteArray expectedFile(std::int32_t number, PictureFormat format,
                                   const ExportOptions& options = {}, LeaveOut leaveOut = {}) {
        // Makes the file without the window, as a reference to compare with. `made` owns the map
        // that the options only point to, so it has to live until encodePicture has returned.
        const MadeMap made = makeMap(number, exportName(number), leaveOut);
        ExportOptions withMap = options;
        withMap.map = made.draw.get();
        withMap.number = number;
        return encodePicture(*made.picture, format, withMap);
    }

    QTemporaryDir dir_;
};

TEST_F(SaveTest, SavingMap12AsBitmapWritesKvDun12Bmp) {
    field()->setText("12");
    saveProposed(bitmapFilter);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].fileName, "kvDun12.bmp");
    EXPECT_EQ(requests_[0].number, 12);
    EXPECT_EQ(requests_[0].filterIndex, bitmapFilter);
    EXPECT_EQ(requests_[0].title, "Save map 12") << "map 1 is on show";
    EXPECT_EQ(entries(), QStringList{"kvDun12.bmp"});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    const QByteArray bytes = readAll(path("kvDun12.bmp"));
    // Guards the index below. A bitmap starts with a 14-byte file header and a 40-byte info
    // header, 54 in all, and the bits a pixel stand 14 bytes into the second: 14 + 14 = 28.
    ASSERT_GT(bytes.size(), 54);
    EXPECT_EQ(bytes[28], 24) << "24 bits a pixel";
    const QImage image = QImage::fromData(bytes, "BMP");
    EXPECT_EQ(image.size(), QSize(500, 680));
    EXPECT_EQ(bytes, expectedFile(12, PictureFormat::Bitmap));
    // The export made map 12 under its export name; the window's map is untouched.
    EXPECT_EQ(made_.back(), 12);
    EXPECT_EQ(names_.back(), "kvDun12");
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

TEST_F(SaveTest, TheCommandLineWritesTheSameBitmap) {
    field()->setText("12");
    saveProposed(bitmapFilter);
    QProcess cli;
    cli.start(QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli"),
              {"export", "12", path("cli.bmp")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(path("cli.bmp")), readAll(path("kvDun12.bmp")));
}

TEST_F(SaveTest, SavingAsMetafileWritesAPlaceableMetafile) {
    field()->setText("12");
    saveProposed(metafileFilter);
    EXPECT_EQ(entries(), QStringList{"kvDun12.wmf"});
    const QByteArray bytes = readAll(path("kvDun12.wmf"));
    EXPECT_EQ(bytes.left(4).toHex(), "d7cdc69a");
    EXPECT_EQ(bytes, expectedFile(12, PictureFormat::Metafile));
}

TEST_F(SaveTest, TwoSavesInARowWriteIdenticalFiles) {
    field()->setText("12");
    // The typed number stays in the field between the two saves, so both files hold map 12, and
    // anything the first save left changed would show in the second.
    saveAs("first", bitmapFilter);
    saveAs("second", bitmapFilter);
    EXPECT_EQ(entries(), (QStringList{"first.bmp", "second.bmp"}));
    EXPECT_EQ(readAll(path("first.bmp")), readAll(path("second.bmp")));
}

TEST_F(SaveTest, CancelWritesNothingAndMakesNothing) {
    field()->setText("12");
    // Showing the window has already made map 1; the list is emptied so that only a map made for
    // the save would be in it.
    made_.clear();
    click("SaveBtn");  // no answer queued: the dialog is cancelled
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

TEST_F(SaveTest, TypingANumberAfterMakingExportsItWhileTheMadeMapStaysOnShow) {
    field()->setText("3");
    click("MakeButton");
    // Kept to compare the address later: the save has to leave the window's own picture in place,
    // not just show an equal one.
    const platform::Picture* shown = window_->mapPicture();
    field()->selectAll();
    // Typed over the selection, so the field reads 9 and not 39.
    QTest::keyClicks(field(), "9");
    saveProposed(bitmapFilter);
    EXPECT_EQ(readAll(path("kvDun9.bmp")), expectedFile(9, PictureFormat::Bitmap));
    EXPECT_EQ(shownName(), "kvDun3.gif");
    EXPECT_EQ(window_->mapPicture(), shown);
    // Map 1 from showing the window, 3 from the Make button, 9 from the save.
    EXPECT_EQ(made_, (std::vector<std::int32_t>{1, 3, 9}));
}

TEST_F(SaveTest, TheDialogRemembersTheFolderAndTheEntry) {
    field()->setText("4");
    saveAs("kvDun4", metafileFilter);
    field()->setText("5");
    click("SaveBtn");  // cancelled
    ASSERT_EQ(requests_.size(), 2u);
    // After a save that worked the proposal has the folder and the entry of that save with the
    // number now in the field; before the first it is a bare name.
    EXPECT_EQ(requests_[1].fileName, path("kvDun5.wmf"));
    EXPECT_EQ(requests_[1].filterIndex, metafileFilter);
    // The map on show is 1: the proposal says which map is saved.
    EXPECT_EQ(requests_[1].title, "Save map 5");
    // 1 is the map on show, so the title need not say which map is meant.
    field()->setText("1");
    click("SaveBtn");
    EXPECT_EQ(requests_[2].title, "Save");
}

// The name chosen in the dialog, the entry, and the name and format really
// written: a known extension picks its format whatever the entry.
struct NameCase {
    // Also the test's name for googletest, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* chosen;
    int filter;
    const char* written;
    PictureFormat format;
};
// Found by googletest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveNameTest : public SaveTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SaveNameTest, TheExtensionIsAddedOnlyWhenMissingAndTheRealNameIsAskedAbout) {
    const NameCase& c = GetParam();
    // The file is put where the save should end up, so the question comes only if the window asks
    // about the written name and not the chosen one. For "old" with the bitmap entry that is
    // old.bmp.
    QFile old(path(c.written));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    saveAs(c.chosen, c.filter);
    EXPECT_EQ(overwriteAsked_, QStringList{path(c.written)});
    EXPECT_EQ(entries(), QStringList{c.written});
    EXPECT_EQ(readAll(path(c.written)), expectedFile(1, c.format));
}

// A known extension, in capitals or not, stays and decides the format: MAP.WMF with the PNG entry
// is a metafile. Anything else counts as part of the name: "map.v2" with the SVG entry becomes
// map.v2.svg.
const NameCase nameCases[] = {
    {"ExistingBitmap", "old.bmp", bitmapFilter, "old.bmp", PictureFormat::Bitmap},
    {"UpperCaseBitmap", "OLD.BMP", bitmapFilter, "OLD.BMP", PictureFormat::Bitmap},
    {"BareNameGetsTheExtension", "old", bitmapFilter, "old.bmp", PictureFormat::Bitmap},
    {"ExistingMetafile", "Map.Wmf", metafileFilter, "Map.Wmf", PictureFormat::Metafile},
    {"BitmapNameWithTheMetafileEntry", "old.bmp", metafileFilter, "old.bmp", PictureFormat::Bitmap},
    {"PngNameWithTheBitmapEntry", "map.png", bitmapFilter, "map.png", PictureFormat::Png},
    {"MetafileNameWithThePngEntry", "MAP.WMF", pngFilter, "MAP.WMF", PictureFormat::Metafile},
    {"UnknownExtensionGetsTheEntrys", "map.v2", svgFilter, "map.v2.svg", PictureFormat::Svg},
};

INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest, ::testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, AMissingFolderOrAFolderAsTheTargetIsShownInTheDialogAgainBeforeAnyQuestion) {
    // mkpath makes box.png a folder as well as the one inside it. "box" chosen with the PNG entry
    // then becomes the name of that folder.
    QDir(dir_.path()).mkpath("box.png/inside");
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Row {
        const char* chosen;
        int filter;
        QString message;
    };
    const Row rows[] = {
        {"missing/kvDun1", bitmapFilter,
         "Cannot write " + QDir::toNativeSeparators(path("missing/kvDun1.bmp")) + ": the folder " +
             QDir::toNativeSeparators(path("missing")) + " does not exist"},
        {"box", pngFilter,
         "Cannot write " + QDir::toNativeSeparators(path("box.png")) + ": it is a folder"},
        {"plain/kvDun1", svgFilter,
         "Cannot write " + QDir::toNativeSeparators(path("plain/kvDun1.svg")) + ": " +
             QDir::toNativeSeparators(path("plain")) + " is not a folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen);
        // Emptied for each row, so index 0 is the first dialog of this row and index 1 the one
        // opened again.
        requests_.clear();
        saveAs(row.chosen, row.filter);  // then the dialog opened again is cancelled
        ASSERT_EQ(requests_.size(), 2u);
        EXPECT_EQ(requests_[0].problem, "");
        EXPECT_EQ(requests_[1].problem, row.message);
        // Without the extension that was added for the attempt, so the user goes on from what was
        // typed.
        EXPECT_EQ(requests_[1].fileName, path(row.chosen)) << "the name as it was chosen";
        EXPECT_EQ(requests_[1].filterIndex, row.filter);
    }
    EXPECT_TRUE(errors_.isEmpty()) << "the reason is shown in the dialog";
    EXPECT_TRUE(overwriteAsked_.isEmpty()) << "no question about replacing a folder";
    EXPECT_EQ(entries(), (QStringList{"box.png", "plain"}));
    // An override cursor that is not taken back would stay on the whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SaveTest, TheProposedNameSaysWhichOptionIsOn) {
    struct Row {
        LeaveOut leaveOut;
        PictureFormat format;
        const char* name;
    };
    // The defaults add nothing to the name. With both options on, the suffixes come in a fixed
    // order, players before no-grid.
    const Row rows[] = {
        {{}, PictureFormat::Bitmap, "kvDun12.bmp"},
        {{.roomNumbers = true}, PictureFormat::Png, "kvDun12-players.png"},
        {{.gridDots = true}, PictureFormat::Svg, "kvDun12-no-grid.svg"},
        {{true, true}, PictureFormat::Pdf, "kvDun12-players-no-grid.pdf"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(proposedFileName(12, row.leaveOut, row.format).toStdString(), row.name);
    }
}

TEST_F(SaveTest, DecliningToReplaceGoesBackToTheDialogAndKeepsTheFile) {
    QFile old(path("old.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The fixture now answers the question with no. The window then asks for a name again, and as
    // the queue is empty, that second dialog is cancelled.
    replaceExisting_ = false;
    saveAs("old", bitmapFilter);  // then the dialog is cancelled
    EXPECT_EQ(overwriteAsked_, QStringList{path("old.bmp")});
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].fileName, path("old"));
    EXPECT_EQ(readAll(path("old.bmp")), "old");
}

TEST_F(SaveTest, AFailedWriteOpensTheDialogAgainWithTheNameAndTheReason) {
    field()->setText("2");
    saveAs("first", metafileFilter);
    ASSERT_TRUE(QFile::exists(path("first.wmf")));
    requests_.clear();
    // /proc takes no new files: the folder is there, the write fails.
    answers_.push_back(SaveChoice{"/proc/kvDun2", pngFilter, 2.0, {true, false}});
    // Taken by the dialog opened again after the failed write, so one click uses both answers and
    // makes two requests.
    answers_.push_back(SaveChoice{path("second"), pngFilter, 2.0, {true, false}});
    click("SaveBtn");
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].fileName, "/proc/kvDun2");
    EXPECT_EQ(requests_[1].filterIndex, pngFilter);
    EXPECT_EQ(requests_[1].scale, 2.0);
    EXPECT_EQ(requests_[1].leaveOut, (LeaveOut{true, false})) << "the options as chosen";
    EXPECT_TRUE(requests_[1].problem.startsWith("Cannot write /proc/kvDun2.png"))
        << requests_[1].problem.toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(path("second.png")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A failed save given up on: the next one starts where the last save worked.
    requests_.clear();
    answers_.push_back(SaveChoice{"/proc/kvDun2", bitmapFilter});
    // The first click uses the only answer, fails and is cancelled in the dialog opened again,
    // which makes two requests; the second click makes the third.
    click("SaveBtn");
    click("SaveBtn");
    ASSERT_EQ(requests_.size(), 3u);
    EXPECT_EQ(QFileInfo(requests_[2].fileName).absolutePath(), dir_.path());
    // PNG is the entry of "second", the last save that worked; the bitmap entry of the failed one
    // is forgotten.
    EXPECT_EQ(requests_[2].filterIndex, pngFilter);
    EXPECT_EQ(requests_[2].problem, "");
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

// The entries after the original two: the format each writes, under which name.
struct FormatCase {
    const char* name;
    int filter;
    const char* chosen;
    const char* written;
    PictureFormat format;
    // A prefix, compared up to its terminating zero. In "\x89PNG" the escape ends before the P,
    // which is no hexadecimal digit.
    const char* magic;  // how the file starts
};
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveFormatTest : public SaveTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SaveFormatTest, TheEntryWritesItsFormatUnderItsExtension) {
    const FormatCase& c = GetParam();
    field()->setText("12");
    saveAs(c.chosen, c.filter);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(entries(), QStringList{c.written});
    const QByteArray bytes = readAll(path(c.written));
    EXPECT_TRUE(bytes.startsWith(c.magic)) << bytes.left(16).toStdString();
    if (c.format == PictureFormat::Pdf) {
        // A PDF carries the time it was made; its pages are what must agree.
        EXPECT_GT(bytes.size(), 1000);
    } else {
        EXPECT_EQ(bytes, expectedFile(12, c.format));
    }
}

// Entry 42 is beyond the list and falls back to a bitmap. A known extension wins over the one-page
// dungeon entry too: map.png becomes a plain PNG picture, the same bytes as with the PNG entry.
const FormatCase formatCases[] = {
    {"Png", pngFilter, "map", "map.png", PictureFormat::Png, "\x89PNG"},
    {"Svg", svgFilter, "map", "map.svg", PictureFormat::Svg, "<?xml"},
    {"Pdf", pdfFilter, "map", "map.pdf", PictureFormat::Pdf, "%PDF-"},
    {"PngNamedInCapitals", pngFilter, "MAP.PNG", "MAP.PNG", PictureFormat::Png, "\x89PNG"},
    {"PdfAfterAnUnknownExtension", pdfFilter, "map.txt", "map.txt.pdf", PictureFormat::Pdf,
     "%PDF-"},
    {"PdfNamedWithTheSvgEntry", svgFilter, "Map.Pdf", "Map.Pdf", PictureFormat::Pdf, "%PDF-"},
    {"UniversalVtt", universalVttFilter, "map", "map.dd2vtt", PictureFormat::UniversalVtt,
     "{\n  \"format\": 0.3,"},
    {"RoomKey", roomKeyFilter, "map", "map.md", PictureFormat::RoomKey, "# kvDun12\n"},
    {"MapData", mapDataFilter, "map.JSON", "map.JSON", PictureFormat::MapData,
     "{\n  \"format\": \"torvane-map\","},
    {"OnePageDungeon", dungeonPageFilter, "map", "map.pdf", PictureFormat::Pdf, "%PDF-"},
    {"PngNamedWithTheOnePageDungeonEntry", dungeonPageFilter, "map.png", "map.png",
     PictureFormat::Png, "\x89PNG"},
    {"RoomKeyNamedWithTheOnePageDungeonEntry", dungeonPageFilter, "map.md", "map.md",
     PictureFormat::RoomKey, "# kvDun12\n"},
    {"AnUnknownEntryWritesABitmap", 42, "map", "map.bmp", PictureFormat::Bitmap, "BM"},
};

INSTANTIATE_TEST_SUITE_P(Formats, SaveFormatTest, ::testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a name chosen with an entry writes, and with which of the options.
TEST(SaveTargetOptions, EachFormatTakesTheOptionsThatTorvaneCliGivesIt) {
    // Each option is set away from its default, so an option that is dropped on the way shows as a
    // wrong value.
    SaveChoice chosen{"map", bitmapFilter, 2.5};
    chosen.level = 6;
    chosen.contents = false;
    chosen.paper = QPageSize::Letter;
    chosen.playersPage = true;
    struct Row {
        const char* name;
        int filter;
        const char* written;
        PictureFormat format;
        // True only when the one-page dungeon entry is chosen and the name ends up as a PDF. An
        // explicit .pdf with the room key entry gives the map alone.
        bool dungeonPage;
        // The scale reaches only the PNG picture among these rows; the others get 1.0 although 2.5
        // was chosen.
        double scale;
    };
    const Row rows[] = {
        {"map", dungeonPageFilter, "map.pdf", PictureFormat::Pdf, true, 1.0},
        {"map.PDF", dungeonPageFilter, "map.PDF", PictureFormat::Pdf, true, 1.0},
        {"map.pdf", pdfFilter, "map.pdf", PictureFormat::Pdf, false, 1.0},
        {"map.pdf", roomKeyFilter, "map.pdf", PictureFormat::Pdf, false, 1.0},
        {"map.png", dungeonPageFilter, "map.png", PictureFormat::Png, false, 2.5},
        {"map.md", dungeonPageFilter, "map.md", PictureFormat::RoomKey, false, 1.0},
        {"map", mapDataFilter, "map.json", PictureFormat::MapData, false, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " with entry " + std::to_string(row.filter));
        chosen.fileName = QLatin1String(row.name);
        chosen.filterIndex = row.filter;
        // The target has to be worked out first, as the options depend on the format and the kind
        // of page found there, not on the entry alone.
        const SaveTarget target = saveTarget(chosen.fileName, row.filter);
        EXPECT_EQ(target.fileName, QLatin1String(row.written));
        EXPECT_EQ(target.format, row.format);
        EXPECT_EQ(target.dungeonPage, row.dungeonPage);
        const ExportOptions options = exportOptionsOf(chosen, target);
        EXPECT_EQ(options.scale, row.scale);
        EXPECT_EQ(options.dungeonPage, row.dungeonPage);
        EXPECT_EQ(options.playersPage, row.dungeonPage) << "a players' page for a one-page dungeon";
        // Level, contents and paper are handed over whatever the format; only the scale and the
        // players' page are held back.
        EXPECT_EQ(options.level, 6);
        EXPECT_FALSE(options.contents);
        EXPECT_EQ(options.pages.pageSize.id(), QPageSize::Letter);
    }
}

TEST_F(SaveTest, TheRoomKeyAndTheMapDataAtALevelAreTorvaneClisByteForByte) {
    struct Row {
        int filter;
        int level;
        bool contents;
        QStringList options;  // torvane-cli's for the same file
    };
    // The last row asks for level 7 but gives torvane-cli none: without contents the level makes
    // no difference to the file. It is still the level that the next dialog starts with, as
    // checked at the end.
    const Row rows[] = {
        {roomKeyFilter, 1, true, {}},
        {roomKeyFilter, 4, true, {"--level", "4"}},
        {mapDataFilter, 10, true, {"--level", "10"}},
        {roomKeyFilter, 1, false, {"--no-contents"}},
        {mapDataFilter, 7, false, {"--no-contents"}},
    };
    // 2147483647 is the largest number a std::int32_t can hold.
    for (const std::int32_t number : {42, 2147483647}) {
        field()->setText(QString::number(number));
        for (const Row& row : rows) {
            SCOPED_TRACE(number);
            SCOPED_TRACE(test_support::joined(row.options));
            SaveChoice choice{path("saved"), row.filter};
            choice.level = row.level;
            choice.contents = row.contents;
            answers_.push_back(choice);
            click("SaveBtn");
            const QString extension = extensionOf(formatOfFilter(row.filter));
            const QByteArray saved = readAll(path("saved" + extension));
            ASSERT_FALSE(saved.isEmpty());
            EXPECT_EQ(saved, cliExport(number, path("cli" + extension), row.options));
            // Removed so that the next row starts without the file: no question about replacing
            // it, and no older content to be read by mistake.
            QFile::remove(path("saved" + extension));
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // The next save starts at the level of the last.
    click("SaveBtn");
    EXPECT_EQ(requests_.back().level, 7);
    EXPECT_EQ(requests_.back().filterIndex, mapDataFilter);
    EXPECT_TRUE(requests_.back().contents) << "with contents again, as by default";
}

// A PDF document with the time it was made left out, the one thing that
// differs between two runs that make it.
QByteArray withoutCreationDate(QByteArray pdf) {
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    // Latin-1 turns each byte into one character and back, so the binary parts come through
    // unchanged. The result is shorter than the file and is meant for comparing, not for opening.
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

// A poppler tool's output for a file; empty when it cannot run.
QString poppler(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    // Also taken when the tool cannot be started or runs over a minute. Two such results are
    // equal, so a caller has to check for some expected text as well.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Fonts and other objects of a PDF document come in the order of Qt's hashes,
// which a run seeds afresh: both the window and torvane-cli seed them the
// same way here, so their documents differ in their dates alone.
class FixedHashSeed {
  public:
    FixedHashSeed() {
        QHashSeed::setDeterministicGlobalSeed();
        // The call above works on this process alone; torvane-cli is started as a child, inherits
        // the environment and reads the variable at its start.
        qputenv("QT_HASH_SEED", "0");
    }
    // Puts back a random seed, also when an ASSERT leaves the test early, so that the tests after
    // it run as usual.
    ~FixedHashSeed() {
        qunsetenv("QT_HASH_SEED");
        QHashSeed::resetRandomGlobalSeed();
    }
    // A copy's destructor would end the fixed seed while the first object still counts on it.
    FixedHashSeed(const FixedHashSeed&) = delete;
    FixedHashSeed& operator=(const FixedHashSeed&) = delete;
};

TEST_F(SaveTest, TheOnePageDungeonAndThePdfOnAPaperAreTorvaneClis) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    }
    const FixedHashSeed seed;
    const int page = dungeonPageFilter;
    const auto a4 = QPageSize::A4;
    const auto letter = QPageSize::Letter;
    struct Row {
        int filter;
        std::int32_t number;
        int level;
        QPageSize::PageSizeId paper;
        bool playersPage;
        QStringList options;  // torvane-cli's for the same file
    };
    // The options name only what differs from torvane-cli's defaults, which match the dialog's: A4
    // and level 1 are not spelled out.
    const Row rows[] = {
        {page, 12, 1, a4, false, {"--key"}},
        {page, 703, 9, letter, false, {"--key", "--level", "9", "--paper", "letter"}},
        {page, 1000001, 4, a4, true, {"--key", "--players", "--level", "4"}},
        {page, 2147483647, 10, a4, true, {"--key", "--players", "--level", "10"}},
        // The map alone: the level and the players' page are the dungeon's.
        {pdfFilter, 42, 6, letter, true, {"--paper", "letter"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(test_support::joined(row.options));
        field()->setText(QString::number(row.number));
        SaveChoice choice{path("dungeon"), row.filter};
        choice.level = row.level;
        choice.paper = row.paper;
        choice.playersPage = row.playersPage;
        answers_.push_back(choice);
        click("SaveBtn");
        const QString saved = path("dungeon.pdf");
        const QString cli = path("cli.pdf");
        const QByteArray expected = cliExport(row.number, cli, row.options);
        ASSERT_TRUE(readAll(saved).startsWith("%PDF-"));
        EXPECT_EQ(withoutCreationDate(readAll(saved)), withoutCreationDate(expected));
        const auto info = [](const QString& file) {
            static const QRegularExpression date(QStringLiteral("CreationDate:[^\n]*\n"));
            return poppler("pdfinfo", {file}).remove(date);
        };
        // The last row asks for a players' page with the plain PDF entry, where it does not count:
        // one page.
        const int pages = row.filter == page && row.playersPage ? 2 : 1;
        // Also shows that pdfinfo gave any output, without which the comparison below would hold
        // for two empty texts.
        EXPECT_TRUE(info(saved).contains(QStringLiteral("Pages:           %1\n").arg(pages)))
            << info(saved).toStdString();
        EXPECT_TRUE(info(saved).contains(row.paper == letter ? "pts (letter)" : "pts (A4)"))
            << info(saved).toStdString();
        EXPECT_EQ(info(saved), info(cli));
        EXPECT_EQ(poppler("pdftotext", {"-layout", saved, "-"}),
                  poppler("pdftotext", {"-layout", cli, "-"}));
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(SaveTest, AFailedOnePageDungeonOpensTheDialogAgainWithItsOptions) {
    field()->setText("2");
    // /proc exists, so the name passes and only the write fails, after which the options have to
    // come back as chosen, not at their defaults.
    SaveChoice intoProc{"/proc/kvDun2", dungeonPageFilter};
    intoProc.level = 3;
    intoProc.paper = QPageSize::Letter;
    intoProc.playersPage = true;
    answers_.push_back(intoProc);
    click("SaveBtn");  // then the dialog opened again is cancelled
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].fileName, "/proc/kvDun2");
    EXPECT_EQ(requests_[1].filterIndex, dungeonPageFilter);
    EXPECT_EQ(requests_[1].level, 3);
    EXPECT_EQ(requests_[1].paper, QPageSize::Letter);
    EXPECT_TRUE(requests_[1].playersPage);
    EXPECT_TRUE(requests_[1].problem.startsWith("Cannot write /proc/kvDun2.pdf"))
        << requests_[1].problem.toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Given up on: the next save starts from the last that worked.
    click("SaveBtn");
    // No save has worked in this test, so the defaults apply: the bitmap entry and level 1.
    EXPECT_EQ(requests_.back().filterIndex, bitmapFilter);
    EXPECT_EQ(requests_.back().level, 1);
}

TEST_F(SaveTest, TheOptionsRowScalesPicturesAndMakesPlayersCopies) {
    field()->setText("12");
    const LeaveOut noNumbers{.roomNumbers = true};
    answers_.push_back(SaveChoice{path("scaled"), pngFilter, 2.0, noNumbers});
    click("SaveBtn");
    ExportOptions twice;
    twice.scale = 2.0;
    const QByteArray png = readAll(path("scaled.png"));
    EXPECT_EQ(QImage::fromData(png).size(), QSize(1000, 1360));
    EXPECT_EQ(png, expectedFile(12, PictureFormat::Png, twice, noNumbers));

    // A vector picture has no scale; the players' copy still applies.
    const LeaveOut noDots{.gridDots = true};
    answers_.push_back(SaveChoice{path("drawing"), svgFilter, 3.0, noDots});
    click("SaveBtn");
    // Compared with a drawing made with default options: the chosen 3.0 leaves no trace in the
    // file, yet it is remembered for the next dialog.
    EXPECT_EQ(readAll(path("drawing.svg")), expectedFile(12, PictureFormat::Svg, {}, noDots));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // The next save starts with the options at their defaults, the entry and
    // the scale of the last one; the map on show keeps its numbers and dots.
    click("SaveBtn");
    ASSERT_EQ(requests_.size(), 3u);
    EXPECT_EQ(requests_[2].filterIndex, svgFilter);
    EXPECT_EQ(requests_[2].scale, 3.0);
    EXPECT_EQ(requests_[2].leaveOut, LeaveOut{});
    EXPECT_EQ(QFileInfo(requests_[2].fileName).fileName(), "kvDun12.svg");
    // As many texts as in a map 1 made with nothing left out, so the window's map has kept its
    // numbers.
    EXPECT_EQ(window_->mapDraw()->textCount, makeMap(1, mapName(1)).draw->textCount);
    // The dots are single pixels in the recorded picture; finding one such call shows that they
    // were not left out.
    EXPECT_NE(window_->mapPicture()->toText().find("setPixel"), std::string::npos);
}

}  // namespace
}  // namespace torvane::app
