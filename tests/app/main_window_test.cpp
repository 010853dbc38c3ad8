// The real main window on the offscreen platform: start-up, the number field
// with Make, Previous and Next, repaints, Enter, the wait cursor, the layout,
// the menus, and saving in every format with the file dialog replaced, and
// with the real dialog and its options row.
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
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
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

TEST_F(WindowTest, AtStartMap1IsShownWithoutAClick) {
    showWindow();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(names_, std::vector<std::string>{"kvDun1.gif"});
    EXPECT_EQ(shownName(), "kvDun1.gif");
    EXPECT_EQ(window_->mapPicture()->creator, "Quendle Arkwend(TM) Torvane");
    EXPECT_EQ(field()->text(), "1");
    ASSERT_NE(window_->mapDraw(), nullptr);
    EXPECT_GT(window_->mapDraw()->commandCount, 100);
}

TEST_F(WindowTest, TheFirstMapIsMadeByACallQueuedAtTheFirstShowAndNotByAPaint) {
    window_->show();
    // Painted at once, before the queued call has run: the view is white.
    child("PaintBox1")->repaint();
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(window_->mapPicture(), nullptr);
    ASSERT_TRUE(processUntil([this] { return window_->mapPicture() != nullptr; }));
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    // Shown again, it makes no second first map.
    window_->hide();
    window_->show();
    settle();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
}

TEST_F(WindowTest, ThePaintBoxShowsTheMapAtNaturalSize) {
    showWindow();
    QWidget* box = child("PaintBox1");
    settle();  // let the first paints finish
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, renderSheet(*window_->mapPicture()));
}

TEST_F(WindowTest, RepaintsReplayThePictureWithoutMakingTheMapAgain) {
    showWindow();
    const platform::Picture* picture = window_->mapPicture();
    QWidget* box = child("PaintBox1");
    for (int i = 0; i < 3; ++i) {
        box->repaint();
        window_->repaint();
    }
    window_->hide();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    settle();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(window_->mapPicture(), picture);
}

TEST_F(WindowTest, EnterInTheNumberFieldMakesNoMap) {
    showWindow();
    for (const char* name : {"MakeButton", "PrevButton", "NextButton"}) {
        auto* button = child<QPushButton>(name);
        EXPECT_FALSE(button->isDefault()) << name;
        EXPECT_FALSE(button->autoDefault()) << name;
    }
    field()->setFocus();
    field()->selectAll();
    QTest::keyClicks(field(), "7");
    QTest::keyClick(field(), Qt::Key_Return);
    QTest::keyClick(field(), Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(field()->text(), "7");
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

// One row of the number field's cases: the text in the field, the button
// pressed, then the field's text and the map made.
struct FieldCase {
    const char* name;
    const char* text;
    const char* button;
    const char* fieldAfter;
    std::int32_t map;
};
void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class FieldTest : public WindowTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTest, MakesTheMapOfTheNumber) {
    const FieldCase& c = GetParam();
    showWindow();
    made_.clear();
    names_.clear();
    waitCursorWhileMaking_.clear();
    field()->setText(QString::fromUtf8(c.text));
    click(c.button);
    EXPECT_EQ(field()->text().toStdString(), c.fieldAfter);
    EXPECT_EQ(made_, std::vector<std::int32_t>{c.map});
    const std::string name = "kvDun" + std::to_string(c.map) + ".gif";
    EXPECT_EQ(shownName(), name);
    // The generator drew that name on the sheet.
    EXPECT_NE(window_->mapPicture()->toText().find(" " + name + "\n"), std::string::npos);
    EXPECT_EQ(waitCursorWhileMaking_, std::vector<bool>{true});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

const FieldCase fieldCases[] = {
    {"Seven", "7", "MakeButton", "7", 7},
    {"EmptyMakesMap1", "", "MakeButton", "", 1},
    {"LettersMakeMap1", "abc", "MakeButton", "abc", 1},
    {"ZeroMakesMap1", "0", "MakeButton", "0", 1},
    {"SpacesSignAndTrailingText", "  +12x", "MakeButton", "  +12x", 12},
    {"LargeNumberUnchanged", "5000000", "MakeButton", "5000000", 5000000},
    {"NextClampsToTheCeiling", "5000000", "NextButton", "1000001", 1000001},
    {"PreviousFromALargeNumber", "5000000", "PrevButton", "4999999", 4999999},
    {"PreviousStaysAt1", "1", "PrevButton", "1", 1},
    {"NextStaysAtTheCeiling", "1000001", "NextButton", "1000001", 1000001},
    {"NextFromMinus5ShowsMinus4", "-5", "NextButton", "-4", 1},
    {"PreviousFromMinus5Shows1", "-5", "PrevButton", "1", 1},
    {"NextFromTheHighestClamps", "2147483647", "NextButton", "1000001", 1000001},
    {"PreviousFromTheLowestClamps", "-2147483648", "PrevButton", "1", 1},
    {"PreviousReadsTheFieldLikeMake", " 8 apples", "PrevButton", "7", 7},
};

INSTANTIATE_TEST_SUITE_P(NumberField, FieldTest, ::testing::ValuesIn(fieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AFailedMakeRestoresTheCursorAndKeepsTheMapOnShow) {
    showWindow();
    field()->setText("7");
    failNext_ = true;
    click("MakeButton");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains("out of drawing paper")) << errors_[0].toStdString();
    EXPECT_EQ(shownName(), "kvDun1.gif");
    // The window goes on.
    click("MakeButton");
    EXPECT_EQ(shownName(), "kvDun7.gif");
    EXPECT_EQ(made_, (std::vector<std::int32_t>{1, 7, 7}));
}

TEST_F(WindowTest, AFailedFirstMakeIsReportedOnceAndNotRetriedOnEveryPaint) {
    failNext_ = true;
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(processUntil([this] { return !errors_.isEmpty(); }));
    child("PaintBox1")->repaint();
    settle();
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(window_->mapPicture(), nullptr);
    click("MakeButton");
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

struct Placement {
    const char* name;
    QRect geometry;
};

TEST_F(WindowTest, ControlsSitWhereTheLayoutPutsThem) {
    const Placement placements[] = {
        {"SpeedPanel", {0, 0, 500, 38}},  {"SaveBtn", {13, 3, 31, 31}},
        {"ExitBtn", {54, 3, 31, 31}},     {"Label1", {92, 8, 93, 20}},
        {"dungeonNo", {192, 3, 63, 28}},  {"MakeButton", {264, 8, 81, 23}},
        {"PrevButton", {356, 8, 61, 23}}, {"NextButton", {424, 8, 54, 23}},
        {"PaintBox1", {0, 38, 500, 680}},
    };
    for (const Placement& p : placements) {
        EXPECT_EQ(child(p.name)->geometry(), p.geometry) << p.name;
    }
    // The field lies on the form over the panel, not inside it.
    EXPECT_EQ(child("dungeonNo")->parentWidget(), child("PaintBox1")->parentWidget());
    EXPECT_EQ(child("SaveBtn")->parentWidget(), child("SpeedPanel"));
    EXPECT_EQ(window_->objectName(), "brixen");
    EXPECT_EQ(window_->windowTitle(), "Torvane");
    EXPECT_EQ(window_->pos(), QPoint(433, 7));
}

TEST_F(WindowTest, TheWholeSheetShowsAndASmallerWindowScrolls) {
    showWindow();
    QWidget* box = child("PaintBox1");
    EXPECT_EQ(box->visibleRegion().boundingRect(), QRect(0, 0, 500, 680));
    window_->resize(400, 300);
    settle();
    EXPECT_LT(box->visibleRegion().boundingRect().height(), 680);
    EXPECT_EQ(box->size(), QSize(500, 680)) << "the paint box keeps its size and scrolls";
}

TEST_F(WindowTest, CaptionsFontsAndHints) {
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Dungeon:");
    EXPECT_EQ(child<QPushButton>("MakeButton")->text(), "Make");
    EXPECT_EQ(child<QPushButton>("PrevButton")->text(), "<-");
    EXPECT_EQ(child<QPushButton>("NextButton")->text(), "->");
    for (const char* name : {"Label1", "dungeonNo", "MakeButton", "PrevButton", "NextButton"}) {
        const QFont font = child(name)->font();
        EXPECT_EQ(font.pixelSize(), 17) << name;
        EXPECT_TRUE(font.bold()) << name;
    }
    EXPECT_EQ(child("SaveBtn")->toolTip(), "Save");
    EXPECT_EQ(child("ExitBtn")->toolTip(), "Exit");
    EXPECT_EQ(child("SaveBtn")->statusTip(), "");
    for (const char* name : {"SaveBtn", "ExitBtn"}) {
        auto* button = child<QToolButton>(name);
        EXPECT_EQ(button->iconSize(), QSize(20, 20));
        EXPECT_FALSE(button->icon().pixmap(20, 20, QIcon::Normal).isNull()) << name;
        EXPECT_NE(button->icon().pixmap(20, 20, QIcon::Normal).toImage(),
                  button->icon().pixmap(20, 20, QIcon::Disabled).toImage())
            << name << " has a disabled image of its own";
    }
    EXPECT_FALSE(window_->windowIcon().isNull());
}

TEST_F(WindowTest, TheFileMenuWithPrintComesBeforeTheHelpMenuWithAbout) {
    const QList<QAction*> top = window_->menuBar()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "&File");
    EXPECT_EQ(top[1]->text(), "&Help");
    ASSERT_NE(top[0]->menu(), nullptr);
    ASSERT_NE(top[1]->menu(), nullptr);
    const QList<QAction*> file = top[0]->menu()->actions();
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(file[0]->text(), "Print...");
    EXPECT_EQ(file[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    const QList<QAction*> help = top[1]->menu()->actions();
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0]->text(), "&About...");
    EXPECT_EQ(help[0]->objectName(), "About1");
}

TEST_F(WindowTest, FocusStartsOnThePanelAndTabFollowsTheButtonsThenTheField) {
    showWindow();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(QApplication::focusWidget(), child("SpeedPanel"));
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order,
              (QStringList{"PrevButton", "NextButton", "MakeButton", "dungeonNo", "PrevButton"}));
}

TEST_F(WindowTest, ExitClosesTheWindow) {
    showWindow();
    click("ExitBtn");
    EXPECT_FALSE(window_->isVisible());
}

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
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Saves under `name` in the test's folder with the dialog entry `filter`.
    void saveAs(const QString& name, int filter) {
        answers_.push_back(SaveChoice{path(name), filter});
        click("SaveBtn");
    }
    // The proposed name, as the user would accept it, in the test's folder.
    void saveProposed(int filter) {
        answers_.clear();
        window_->chooseSaveFile = [this, filter](const SaveRequest& request) {
            requests_.push_back(request);
            return std::optional<SaveChoice>(
                SaveChoice{path(QFileInfo(request.fileName).fileName()), filter});
        };
        click("SaveBtn");
    }
    static QByteArray expectedFile(std::int32_t number, PictureFormat format,
                                   const ExportOptions& options = {}, LeaveOut leaveOut = {}) {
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
    EXPECT_EQ(requests_[0].fileName, "kvDun12");
    EXPECT_EQ(requests_[0].filterIndex, bitmapFilter);
    EXPECT_EQ(entries(), QStringList{"kvDun12.bmp"});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    const QByteArray bytes = readAll(path("kvDun12.bmp"));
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
    saveAs("first", bitmapFilter);
    saveAs("second", bitmapFilter);
    EXPECT_EQ(entries(), (QStringList{"first.bmp", "second.bmp"}));
    EXPECT_EQ(readAll(path("first.bmp")), readAll(path("second.bmp")));
}

TEST_F(SaveTest, CancelWritesNothingAndMakesNothing) {
    field()->setText("12");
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
    const platform::Picture* shown = window_->mapPicture();
    field()->selectAll();
    QTest::keyClicks(field(), "9");
    saveProposed(bitmapFilter);
    EXPECT_EQ(readAll(path("kvDun9.bmp")), expectedFile(9, PictureFormat::Bitmap));
    EXPECT_EQ(shownName(), "kvDun3.gif");
    EXPECT_EQ(window_->mapPicture(), shown);
    EXPECT_EQ(made_, (std::vector<std::int32_t>{1, 3, 9}));
}

TEST_F(SaveTest, TheDialogRemembersTheFolderAndTheEntry) {
    field()->setText("4");
    saveAs("kvDun4", metafileFilter);
    field()->setText("5");
    click("SaveBtn");  // cancelled
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].fileName, path("kvDun5"));
    EXPECT_EQ(requests_[1].filterIndex, metafileFilter);
}

// The name chosen in the dialog, the entry, and the name really written.
struct NameCase {
    const char* name;
    const char* chosen;
    int filter;
    const char* written;
};
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveNameTest : public SaveTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SaveNameTest, TheExtensionIsAddedOnlyWhenMissingAndTheRealNameIsAskedAbout) {
    const NameCase& c = GetParam();
    QFile old(path(c.written));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    saveAs(c.chosen, c.filter);
    EXPECT_EQ(overwriteAsked_, QStringList{path(c.written)});
    EXPECT_EQ(entries(), QStringList{c.written});
    EXPECT_NE(readAll(path(c.written)), "old");
}

const NameCase nameCases[] = {
    {"ExistingBitmap", "old.bmp", bitmapFilter, "old.bmp"},
    {"UpperCaseBitmap", "OLD.BMP", bitmapFilter, "OLD.BMP"},
    {"BareNameGetsTheExtension", "old", bitmapFilter, "old.bmp"},
    {"ExistingMetafile", "Map.Wmf", metafileFilter, "Map.Wmf"},
    {"BitmapNameSavedAsMetafile", "old.bmp", metafileFilter, "old.bmp.wmf"},
};

INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest, ::testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, DecliningToReplaceGoesBackToTheDialogAndKeepsTheFile) {
    QFile old(path("old.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    replaceExisting_ = false;
    saveAs("old", bitmapFilter);  // then the dialog is cancelled
    EXPECT_EQ(overwriteAsked_, QStringList{path("old.bmp")});
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].fileName, path("old"));
    EXPECT_EQ(readAll(path("old.bmp")), "old");
}

TEST_F(SaveTest, AFailedWriteShowsTheFileAndTheReasonAndTheWindowGoesOn) {
    QDir(dir_.path()).mkpath("kvDun2.bmp/keep");
    field()->setText("2");
    saveAs("kvDun2", bitmapFilter);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QDir::toNativeSeparators(path("kvDun2.bmp"))))
        << errors_[0].toStdString();
    EXPECT_TRUE(QDir(path("kvDun2.bmp/keep")).exists());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    saveAs("plain/kvDun2", metafileFilter);
    ASSERT_EQ(errors_.size(), 2);
    EXPECT_TRUE(errors_[1].contains(QDir::toNativeSeparators(path("plain/kvDun2.wmf"))))
        << errors_[1].toStdString();

    saveAs("kvDun2", metafileFilter);
    EXPECT_EQ(errors_.size(), 2);
    EXPECT_TRUE(QFile::exists(path("kvDun2.wmf")));
}

// The entries after the original two: the format each writes, under which name.
struct FormatCase {
    const char* name;
    int filter;
    const char* chosen;
    const char* written;
    PictureFormat format;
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

const FormatCase formatCases[] = {
    {"Png", pngFilter, "map", "map.png", PictureFormat::Png, "\x89PNG"},
    {"Svg", svgFilter, "map", "map.svg", PictureFormat::Svg, "<?xml"},
    {"Pdf", pdfFilter, "map", "map.pdf", PictureFormat::Pdf, "%PDF-"},
    {"PngNamedInCapitals", pngFilter, "MAP.PNG", "MAP.PNG", PictureFormat::Png, "\x89PNG"},
    {"PdfAfterAnotherExtension", pdfFilter, "map.svg", "map.svg.pdf", PictureFormat::Pdf, "%PDF-"},
    {"UniversalVtt", universalVttFilter, "map", "map.dd2vtt", PictureFormat::UniversalVtt,
     "{\n  \"format\": 0.3,"},
    {"RoomKey", roomKeyFilter, "map", "map.md", PictureFormat::RoomKey, "# kvDun12\n"},
    {"MapData", mapDataFilter, "map.JSON", "map.JSON", PictureFormat::MapData,
     "{\n  \"format\": \"torvane-map\","},
    {"AnUnknownEntryWritesABitmap", 42, "map", "map.bmp", PictureFormat::Bitmap, "BM"},
};

INSTANTIATE_TEST_SUITE_P(Formats, SaveFormatTest, ::testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(readAll(path("drawing.svg")), expectedFile(12, PictureFormat::Svg, {}, noDots));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // The next save starts from the same options, and the map on show keeps
    // its numbers and dots.
    click("SaveBtn");
    ASSERT_EQ(requests_.size(), 3u);
    EXPECT_EQ(requests_[2].filterIndex, svgFilter);
    EXPECT_EQ(requests_[2].scale, 3.0);
    EXPECT_EQ(requests_[2].leaveOut, noDots);
    EXPECT_EQ(window_->mapDraw()->textCount, makeMap(1, mapName(1)).draw->textCount);
    EXPECT_NE(window_->mapPicture()->toText().find("setPixel"), std::string::npos);
}

// Runs `act` on the real save dialog once it is open, then checks that the
// dialog was accepted.
void withRealSaveDialog(Tbrixen& window, const std::function<void(QFileDialog&)>& act) {
    bool ran = false;
    QTimer::singleShot(100, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ran = true;
            act(*dialog);
        }
    });
    QTimer guard;  // should the dialog stay open, close it so as not to hang
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    guard.start(5000);
    window.findChild<QToolButton*>("SaveBtn")->click();
    EXPECT_TRUE(ran) << "no save dialog came up";
    EXPECT_TRUE(guard.isActive()) << "the dialog was not accepted";
}

TEST(SaveDialog, ItsOptionsRowSetsTheScaleAndThePlayersCopy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Tbrixen window;  // with the real dialog
    QStringList errors;
    window.showError = [&](const QString& message) { errors << message; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(processUntil([&] { return window.mapPicture() != nullptr; }));
    window.findChild<QLineEdit*>("dungeonNo")->setText("12");

    bool scaleForMetafile = true;
    bool scaleForPng = false;
    withRealSaveDialog(window, [&](QFileDialog& dialog) {
        auto* scale = dialog.findChild<QDoubleSpinBox*>("SaveScale");
        auto* noGrid = dialog.findChild<QCheckBox*>("SaveNoGrid");
        auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(scale, nullptr);
        ASSERT_NE(noGrid, nullptr);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(scale->isVisibleTo(&dialog));
        // Chosen as the user chooses it in the entries' list, which then
        // tells both the index and the text.
        auto choose = [combo](int index) {
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            emit combo->textActivated(combo->itemText(index));
        };
        choose(metafileFilter);
        scaleForMetafile = scale->isEnabled();
        choose(pngFilter);
        scaleForPng = scale->isEnabled();
        scale->setValue(3.5);
        noGrid->setChecked(true);
        dialog.setDirectory(dir.path());
        if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) {
            name->setText("tabletop");
        }
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_FALSE(scaleForMetafile) << "a metafile has no scale";
    EXPECT_TRUE(scaleForPng);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ExportOptions seventyPixels;
    seventyPixels.scale = 3.5;
    const QByteArray png = readAll(dir.filePath("tabletop.png"));
    EXPECT_EQ(QImage::fromData(png).size(), QSize(1750, 2380));
    EXPECT_EQ(png, encodePicture(*makeMap(12, "kvDun12", LeaveOut{.gridDots = true}).picture,
                                 PictureFormat::Png, seventyPixels));
}

TEST(SaveDialog, OffersTheOriginalTwoEntriesFirstAndProposesTheExportName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Tbrixen window;  // with the real dialog
    QStringList errors;
    window.showError = [&](const QString& message) { errors << message; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(processUntil([&] { return window.mapPicture() != nullptr; }));
    window.findChild<QLineEdit*>("dungeonNo")->setText("12");

    QStringList filters;
    QStringList shownEntries;
    QString selectedFilter;
    QString proposed;
    bool confirmsItself = true;
    // Once the dialog runs: note what it offers, then choose the metafile entry.
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        proposed = dialog->selectedFiles().value(0);
        confirmsItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo")) {
            for (int i = 0; i < combo->count(); ++i) {
                shownEntries << combo->itemText(i);
            }
        }
        dialog->selectNameFilter(filters.value(1));
        dialog->setDirectory(dir.path());
        // Typed into the name field, which has the focus.
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            name->setText("chosen");
        }
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own checks run
    });
    QTimer guard;  // should the dialog stay open, close it so as not to hang
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    guard.start(5000);
    window.findChild<QToolButton*>("SaveBtn")->click();
    EXPECT_TRUE(guard.isActive()) << "the dialog was not accepted";

    EXPECT_EQ(filters, saveFilters());
    EXPECT_EQ(shownEntries,
              (QStringList{"Windows Bitmap(.bmp)", "WMF Metafile(*.wmf)", "PNG Image(*.png)",
                           "SVG Drawing(*.svg)", "PDF Document(*.pdf)", "Universal VTT (*.dd2vtt)",
                           "Room key (*.md)", "Map data (*.json)"}));
    EXPECT_EQ(selectedFilter.toStdString(), "Windows Bitmap(.bmp)") << "bitmap first";
    EXPECT_EQ(QFileInfo(proposed).fileName().toStdString(), "kvDun12");
    EXPECT_FALSE(confirmsItself) << "the window asks about the name it really writes";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString(), "chosen.wmf");
    EXPECT_EQ(readAll(dir.filePath("chosen.wmf")).left(4).toHex().toStdString(), "d7cdc69a")
        << "the metafile entry chosen in the dialog writes a metafile";
}

}  // namespace
}  // namespace torvane::app
