// What the window remembers between runs through QSettings: the last map
// made, the save folder, entry, scale, level and paper, the room key's
// level, the print output file and the zoom; and that a fresh start, or
// settings that make no sense, start afresh.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

// Each test keeps its settings in a file of its own.
class SettingsTest : public WindowTest {
  protected:
    // The store must exist before WindowTest::SetUp runs: createWindow hands settings_ to the
    // window's constructor, and a null pointer there means a window that remembers nothing.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        store_ = std::make_unique<QSettings>(dir_.filePath("torvane.conf"), QSettings::IniFormat);
        settings_ = store_.get();
        WindowTest::SetUp();
    }
    // Closes the window and starts the program again on the same settings.
    void restart() {
        // The window goes first, while the QSettings it was given still exists; the assignment to
        // store_ below destroys that object.
        window_.reset();
        store_->sync();
        store_ = std::make_unique<QSettings>(dir_.filePath("torvane.conf"), QSettings::IniFormat);
        settings_ = store_.get();
        // Only the counts of maps and save requests start again. Whatever is left in answers_ or
        // errors_ carries over to the new window.
        made_.clear();
        requests_.clear();
        createWindow();
    }
    MapView* view() const { return child<MapView>("PaintBox1"); }

    // Members are destroyed in reverse order, so store_ goes before the folder that holds its
    // file. TearDown has already reset the window that uses the store.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> store_;
};

TEST_F(SettingsTest, AFreshStartShowsMap1AtNaturalSize) {
    showWindow();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(field()->text(), "1");
    EXPECT_EQ(view()->zoom(), 1.0);
}

TEST_F(SettingsTest, TheNextStartHasTheLastMapTheFoldersAndTheZoom) {
    showWindow();
    field()->setText("41");
    click("NextButton");    // map 42 made
    field()->setText("7");  // typed, never made
    // Two steps up from 1.0 pass 1.25 and end at 1.5, the zoom expected after the restart.
    window_->ZoomInClick();
    window_->ZoomInClick();
    // The answer has to be queued before the click: with answers_ empty, chooseSaveFile returns
    // nothing, which counts as a cancelled dialog.
    answers_.push_back(SaveChoice{dir_.filePath("kvDun7.png"), pngFilter, 2.5, {true, false}});
    click("SaveBtn");
    const QString printed = dir_.filePath("printed.pdf");
    window_->choosePrinter = [&](QPrinter& printer, const PrintChoice&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return std::optional<PrintChoice>(PrintChoice{});
    };
    window_->PrintItemClick();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    restart();
    QString offeredFile;
    // The seams belong to the window, so the new one needs its own choosePrinter. It reads the
    // file name offered on the printer and then cancels.
    window_->choosePrinter = [&](QPrinter& printer, const PrintChoice&) {
        offeredFile = printer.outputFileName();
        return std::optional<PrintChoice>();
    };
    showWindow();
    EXPECT_EQ(made_, std::vector<std::int32_t>{42}) << "the last map made, not the one typed";
    EXPECT_EQ(field()->text(), "42");
    EXPECT_EQ(view()->zoom(), 1.5);
    // No answer is queued now, so this save is cancelled, but the fixture has already recorded the
    // request with the values offered.
    click("SaveBtn");
    ASSERT_EQ(requests_.size(), 1u);
    // The folder comes from the last save and the name from the map: kvDun7.png was chosen,
    // kvDun42.png is offered.
    EXPECT_EQ(requests_[0].fileName, dir_.filePath("kvDun42.png"));
    EXPECT_EQ(requests_[0].filterIndex, pngFilter);
    EXPECT_EQ(requests_[0].scale, 2.5);
    EXPECT_EQ(requests_[0].leaveOut, LeaveOut{}) << "the options start from their defaults";
    window_->PrintItemClick();
    EXPECT_EQ(offeredFile, printed);
}

TEST_F(SettingsTest, TheNextStartHasTheLevelsOfTheKeyAndOfTheSaveAndThePaper) {
    showWindow();
    // The key's level is 7 and the save's is 5, so mixing the two up would fail. The pointer dies
    // with the window in restart(), hence the second lookup afterwards.
    auto* keyLevel = child<QSpinBox>("RoomKeyLevel");
    keyLevel->setValue(7);
    SaveChoice stocked{dir_.filePath("kvDun1.md"), roomKeyFilter};
    stocked.level = 5;
    answers_.push_back(stocked);
    click("SaveBtn");
    SaveChoice page{dir_.filePath("kvDun1.pdf"), dungeonPageFilter};
    page.level = 5;
    page.paper = QPageSize::Letter;
    page.playersPage = true;
    answers_.push_back(page);
    click("SaveBtn");
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    restart();
    showWindow();
    EXPECT_EQ(child<QSpinBox>("RoomKeyLevel")->value(), 7);
    click("SaveBtn");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].filterIndex, dungeonPageFilter);
    EXPECT_EQ(requests_[0].level, 5);
    EXPECT_EQ(requests_[0].paper, QPageSize::Letter);
    EXPECT_FALSE(requests_[0].playersPage) << "the other options start from their defaults";
    EXPECT_TRUE(requests_[0].contents);
}

TEST_F(SettingsTest, TheNextStartHasTheWindowsSizeAndThePrintMode) {
    showWindow();
    window_->resize(800, 600);
    settle();
    window_->choosePrinter = [&](QPrinter& printer, const PrintChoice&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir_.filePath("tiles.pdf"));
        return std::optional<PrintChoice>(PrintChoice{true, 12.7, {}, 7.5});
    };
    window_->PrintItemClick();
    window_->close();

    restart();
    PrintChoice offered;
    window_->choosePrinter = [&](QPrinter&, const PrintChoice& last) {
        offered = last;
        return std::optional<PrintChoice>();
    };
    showWindow();
    settle();
    EXPECT_EQ(window_->size(), QSize(800, 600));
    window_->PrintItemClick();
    EXPECT_TRUE(offered.trueScale);
    EXPECT_EQ(offered.cellMillimetres, 12.7);
    EXPECT_EQ(offered.overlapMillimetres, 7.5);
}

// An overlap left behind outside what the map tab offers is none.
TEST_F(SettingsTest, AStoredOverlapOutsideTheTabsRangeIsNone) {
    // 30 is the last overlap accepted, 30.5 and -1 lie just outside. "nan" is a case of its own
    // because a NaN compares false with both ends of a range.
    const struct {
        QVariant stored;
        double offered;
    } rows[] = {{12.5, 12.5}, {30, 30}, {30.5, 0}, {-1, 0}, {"wide", 0}, {"nan", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        store_->setValue(QStringLiteral("print/overlapMillimetres"), row.stored);
        restart();
        showWindow();
        // No row expects -1, so the test also fails if choosePrinter is not called.
        PrintChoice offered{true, 1, {}, -1};
        window_->choosePrinter = [&](QPrinter&, const PrintChoice& last) {
            offered = last;
            return std::optional<PrintChoice>();
        };
        window_->PrintItemClick();
        EXPECT_EQ(offered.overlapMillimetres, row.offered);
    }
}

// Settings a user or another version left behind, and what the window makes of them.
struct StoredCase {
    const char* name;
    const char* key;
    QVariant value;
};
// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredSettingsTest : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {
  protected:
    // The value is written through a QSettings of its own and synced before the base opens the
    // store, so the very first window already meets it and no restart is needed.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QSettings stored(dir_.filePath("torvane.conf"), QSettings::IniFormat);
        stored.setValue(QLatin1String(GetParam().key), GetParam().value);
        stored.sync();
        SettingsTest::SetUp();
    }
};

// Each case spoils a single key, yet all the values are checked: one bad entry must not disturb
// the others.
TEST_P(StoredSettingsTest, ValuesThatMakeNoSenseStartAfresh) {
    showWindow();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(view()->zoom(), 1.0);
    click("SaveBtn");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].filterIndex, bitmapFilter);
    EXPECT_EQ(requests_[0].scale, 1.0);
    EXPECT_EQ(requests_[0].level, 1);
    EXPECT_EQ(requests_[0].paper, QPageSize::A4);
    EXPECT_EQ(child<QSpinBox>("RoomKeyLevel")->value(), 1);
}

// The levels are tried just outside 1 to 10, with 0, 11 and 12. "2.5" is a number but not a whole
// one, and "a5" reads like a paper name but must still give A4.
const StoredCase storedCases[] = {
    {"MapZero", "map/last", 0},
    {"MapNegative", "map/last", -5},
    {"MapText", "map/last", "forty-two"},
    {"ZoomText", "view/zoom", "large"},
    {"ZoomNotANumber", "view/zoom", "nan"},
    {"ZoomZero", "view/zoom", 0.0},
    {"EntryPastTheList", "save/entry", 99},
    {"ScaleTooLarge", "save/scale", 1e9},
    {"ScaleNegative", "save/scale", -2},
    {"WindowGeometryText", "window/geometry", "wide"},
    {"PrintCellTooLarge", "print/cellMillimetres", 1e6},
    {"SaveLevelZero", "save/level", 0},
    {"SaveLevelPastTen", "save/level", 11},
    {"SaveLevelText", "save/level", "deep"},
    {"PaperUnknown", "save/paper", "a5"},
    {"KeyLevelPastTen", "view/roomKeyLevel", 12},
    {"KeyLevelText", "view/roomKeyLevel", "2.5"},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stored, StoredSettingsTest, ::testing::ValuesIn(storedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::app
