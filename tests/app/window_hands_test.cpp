// The window's quicker hands: Page Up and Page Down, Ctrl+C, the zoom keys,
// and printing, with the print dialog answered by the test and once for real.
#include <gtest/gtest.h>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>

#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

class HandsTest : public ShownWindowTest {
  protected:
    // Showing the window makes map 1. Clearing made_ lets each test count only the maps it causes
    // itself, while map 1 stays on show.
    void SetUp() override {
        ShownWindowTest::SetUp();
        made_.clear();
    }
    MapView* view() const { return child<MapView>("PaintBox1"); }
    // The keys go to the widget `to`, and the wait afterwards lets the repaints they cause finish
    // before anything is checked.
    void press(QWidget* to, QKeySequence keys) {
        QTest::keySequence(to, keys);
        settle();
    }
};

// A key pressed with the focus on the map or in the number field.
struct KeyCase {
    const char* name;
    const char* focus;  // object name
    const char* text;   // in the field
    Qt::Key key;
    const char* fieldAfter;
    // The numbers generated, in order; empty when the key must not make a map.
    std::vector<std::int32_t> made;
};
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class PageKeyTest : public HandsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PageKeyTest, StepsLikeTheArrowButtonsAndTheFieldKeepsItsKeys) {
    const KeyCase& c = GetParam();
    field()->setText(QString::fromUtf8(c.text));
    child(c.focus)->setFocus();
    // Focus can arrive late, so the test waits for it; a key sent too early would reach the wrong
    // widget.
    ASSERT_TRUE(processUntil([&] { return focused() == child(c.focus); }));
    // Sent to the focused widget, not to the window, so that the field has its own chance to take
    // the key first.
    QTest::keyClick(focused(), c.key);
    settle();
    EXPECT_EQ(field()->text().toStdString(), c.fieldAfter);
    EXPECT_EQ(made_, c.made);
}

// Page Up at 1 leaves the field at 1 but still makes map 1 again, so made is {1}, not empty. Page
// Down from 5000000 ends at 1000001, in the field and in the map made.
const KeyCase keyCases[] = {
    {"PageDownIsNext", "MapScroller", "7", Qt::Key_PageDown, "8", {8}},
    {"PageUpIsPrevious", "MapScroller", "7", Qt::Key_PageUp, "6", {6}},
    {"PageUpStopsAt1", "MapScroller", "1", Qt::Key_PageUp, "1", {1}},
    {"PageDownClampsLikeNext", "MapScroller", "5000000", Qt::Key_PageDown, "1000001", {1000001}},
    {"PageDownFromTheField", "dungeonNo", "41", Qt::Key_PageDown, "42", {42}},
    {"PageUpFromTheField", "dungeonNo", "41", Qt::Key_PageUp, "40", {40}},
    {"EnterInTheFieldMakesNoMap", "dungeonNo", "41", Qt::Key_Return, "41", {}},
    {"UpInTheFieldMakesNoMap", "dungeonNo", "41", Qt::Key_Up, "41", {}},
    {"HomeInTheFieldMovesItsCursor", "dungeonNo", "41", Qt::Key_Home, "41", {}},
};

INSTANTIATE_TEST_SUITE_P(Keys, PageKeyTest, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandsTest, CtrlCCopiesTheMapOfTheFieldAsAnImage) {
    child("MapScroller")->setFocus();
    // Cleared first, so that an image left by an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    press(focused(), QKeySequence::Copy);
    QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // QImage's comparison also looks at the format, so the copy is brought to RGB32, the format
    // the other image comparisons here use as well.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), renderSheet(*window_->mapPicture()));
    EXPECT_TRUE(made_.empty()) << "copying the map on show makes no map";

    field()->setText("9");  // typed, not made: the map on show is still map 1
    child("MapScroller")->setFocus();
    QGuiApplication::clipboard()->clear();
    press(focused(), QKeySequence::Copy);
    copied = QGuiApplication::clipboard()->image();
    // The expected image comes from makeMap directly, which does not pass through the window's
    // generate seam, so the 9 in made_ is the window's own work.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              renderSheet(*makeMap(9, mapName(9)).picture));
    EXPECT_EQ(made_, std::vector<std::int32_t>{9});
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

TEST_F(HandsTest, CtrlCInTheNumberFieldCopiesItsText) {
    field()->setText("123");
    field()->setFocus();
    field()->selectAll();
    QGuiApplication::clipboard()->clear();
    // The line edit handles Copy itself while it has the focus. The missing image below shows that
    // the window's own copy did not run as well.
    press(field(), QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "123");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
}

TEST_F(HandsTest, ZoomReplaysThePictureSharpAtEachLevel) {
    // Kept to compare at the end: the same pointer after all the steps means the picture was not
    // replaced.
    const platform::Picture* picture = window_->mapPicture();
    child("MapScroller")->setFocus();
    struct Step {
        QKeySequence keys;
        double zoom;
    };
    // The rows build on each other, each zoom being the level reached from the row before: 1.0 to
    // 1.25, 1.5, 2.0, back to 1.5, reset to 1.0, then 0.75. Ctrl+= counts as zooming in, like
    // Ctrl++.
    const Step steps[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1.25},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1.5},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), 2.0},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), 1.5},
        {QKeySequence(Qt::CTRL | Qt::Key_0), 1.0},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), 0.75},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.zoom);
        press(focused(), step.keys);
        EXPECT_EQ(view()->zoom(), step.zoom);
        ASSERT_EQ(view()->size(), sheetSizeAt(step.zoom));
        // grab() draws the whole widget, including what is scrolled out of sight, so the full
        // sheet is compared.
        const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, renderSheet(*picture, step.zoom)) << "played again, not scaled pixels";
    }
    EXPECT_TRUE(made_.empty()) << "zooming makes no map";
    EXPECT_EQ(window_->mapPicture(), picture);
}

TEST_F(HandsTest, ZoomStopsAtItsEndsAndAZoomedMapScrolls) {
    // More clicks than there are levels left: the zoom must stop at 4.0 and the surplus clicks
    // change nothing.
    for (int i = 0; i < 12; ++i) {
        window_->ZoomInClick();
    }
    EXPECT_EQ(view()->zoom(), 4.0);
    // The sheet is 500 by 680 at natural size, so 2000 by 2720 at 4.0 and, further down, 250 by
    // 340 at 0.5.
    EXPECT_EQ(view()->size(), QSize(2000, 2720));
    settle();
    auto* scroller = window_->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    // The true range is 2720 less the viewport's height. The scroller is at least as high as its
    // viewport, so this is a lower bound that holds with or without a horizontal bar.
    EXPECT_GE(scroller->verticalScrollBar()->maximum(), 2720 - scroller->height());
    // The row stays where it was, above the map.
    scroller->verticalScrollBar()->setValue(1000);
    settle();
    // The panel's top still meets the bottom of the menu bar after scrolling by 1000, so it lies
    // outside the scrolled area; only the map moves, to y = -1000.
    EXPECT_EQ(child("SpeedPanel")->mapTo(window_.get(), QPoint(0, 0)).y(),
              window_->menuBar()->height());
    EXPECT_EQ(view()->pos().y(), -1000);
    for (int i = 0; i < 12; ++i) {
        window_->ZoomOutClick();
    }
    EXPECT_EQ(view()->zoom(), 0.5);
    EXPECT_EQ(view()->size(), QSize(250, 340));
    // A new map is shown at the zoom of the old one.
    click("NextButton");
    settle();
    EXPECT_EQ(view()->zoom(), 0.5);
    EXPECT_EQ(view()->grab().toImage().convertToFormat(QImage::Format_RGB32),
              renderSheet(*window_->mapPicture(), 0.5));
}

TEST_F(HandsTest, FitToWindowShowsTheWholeSheet) {
    // At natural size the sheet is 680 high, more than a window of 500 can show, so fitting has to
    // bring the zoom below 1.0.
    window_->resize(700, 500);
    settle();
    window_->FitToWindowClick();
    settle();
    auto* scroller = window_->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_LT(view()->zoom(), 1.0);
    EXPECT_LE(view()->height(), scroller->viewport()->height());
    EXPECT_LE(view()->width(), scroller->viewport()->width());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_TRUE(made_.empty());
}

// poppler-utils: independent readers of the printed pages.
QString runTool(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool haveTools() {
    for (const char* tool : {"pdfinfo", "pdftotext"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

// Takes the digits after "Pages:" in pdfinfo's output, or -1 when there is no such line, a count
// that no expected number equals.
int pageCount(const QString& pdf) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Printing, with the printer sent to a PDF file in the test's folder.
class PrintTest : public HandsTest {
  protected:
    // Skipping here leaves window_ null. The test body does not run then, and TearDown's reset of
    // a null pointer does nothing.
    void SetUp() override {
        if (!haveTools()) {
            GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
        }
        ASSERT_TRUE(dir_.isValid());
        HandsTest::SetUp();
        window_->choosePrinter = [this](QPrinter& printer,
                                        const PrintChoice& last) -> std::optional<PrintChoice> {
            // Recorded before the answer is looked at, so a cancelled dialog still leaves a trace
            // of the choice it was opened with.
            lastChoices_.push_back(last);
            if (!answer_) {
                return std::nullopt;
            }
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output());
            return answer_;
        };
    }
    QString output() const { return dir_.filePath("printed.pdf"); }
    // Prints the map of `number` with the choice `answer`.
    void print(const char* number, std::optional<PrintChoice> answer) {
        // The number is only typed: printing has to make the map itself, while the one on show
        // stays.
        field()->setText(number);
        answer_ = answer;
        // Without this, a print that wrote nothing would leave the pages of the one before to be
        // read.
        QFile::remove(output());
        press(window_.get(), QKeySequence::Print);
    }

    QTemporaryDir dir_;
    // What the print dialog answers; empty stands for Cancel.
    std::optional<PrintChoice> answer_;
    std::vector<PrintChoice> lastChoices_;
};

TEST_F(PrintTest, FitToThePageIsOnePageAndTrueScaleTilesThePages) {
    struct Row {
        const char* name;
        PrintChoice choice;
        int pages;
    };
    // The layout with fewer pages is the one expected: for inch cells 3 x 5 = 15 beats 4 x 4 = 16,
    // for half-inch cells 2 x 2 = 4 beats 3 x 2 = 6.
    const Row rows[] = {
        {"fit", {}, 1},
        // Across the page, 3 by 5 pages; along it, 4 by 4.
        {"inch", {true, 25.4, {}}, 15},
        // Along the page, 2 by 2; across it, 3 by 2.
        {"half-inch", {true, 12.7, {}}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        print("12", row.choice);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        EXPECT_EQ(pageCount(output()), row.pages);
        const QString text = runTool(QStringLiteral("pdftotext"), {output(), "-"});
        EXPECT_TRUE(text.contains("kvDun12")) << text.toStdString();
        if (row.pages > 1) {
            // arg() fills both %1 at once, so with 15 pages this looks for "page 15 of 15:
            // column", the heading of the last page.
            EXPECT_TRUE(text.contains(QStringLiteral("page %1 of %1: column").arg(row.pages)))
                << "each tile's place in the margin";
        }
    }
    EXPECT_EQ(made_, (std::vector<std::int32_t>{12, 12, 12}));
    EXPECT_EQ(shownName(), "kvDun1.gif") << "the map on show stays";
    // The dialog opens with the last choice.
    ASSERT_EQ(lastChoices_.size(), 3u);
    // Each entry is what that print was offered, so it shows the choice before it: the first has
    // the default, the third the inch cells (25.4) of the second.
    EXPECT_FALSE(lastChoices_[0].trueScale);
    EXPECT_TRUE(lastChoices_[2].trueScale);
    EXPECT_EQ(lastChoices_[2].cellMillimetres, 25.4);
}

TEST_F(PrintTest, ThePagesAreThoseOfTheCommandLinesPdf) {
    print("12", PrintChoice{true, 12.7, {}});
    QProcess cli;
    const QString pdf = dir_.filePath("cli.pdf");
    cli.start(QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli"),
              {"export", "12", pdf, "--cell-mm", "12.7"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(pageCount(pdf), pageCount(output()));
    // -layout keeps the text's arrangement on the page, so not only the words but roughly their
    // places must agree. The "-" sends the text to standard output.
    EXPECT_EQ(runTool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"}),
              runTool(QStringLiteral("pdftotext"), {"-layout", output(), "-"}));
}

TEST_F(PrintTest, APlayersCopyIsPrintedWithoutItsRoomNumbers) {
    // roomNumbers is a field of what to leave out, so true removes the numbers.
    print("12", PrintChoice{false, 25.4, {.roomNumbers = true}});
    const QStringList words = runTool(QStringLiteral("pdftotext"), {output(), "-"})
                                  .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    EXPECT_TRUE(words.contains("kvDun12"));
    // A word made only of digits counts as a room number; "kvDun12" has letters and passes.
    for (const QString& word : words) {
        EXPECT_FALSE(QRegularExpression("^\\d+$").match(word).hasMatch())
            << "a room number: " << word.toStdString();
    }
    // The counter-check: the same map printed with the defaults does contain "1", so room numbers
    // can be read as text and their absence above means something.
    print("12", PrintChoice{});
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"), {output(), "-"})
                    .split(QRegularExpression("\\s+"))
                    .contains("1"))
        << "the game master's copy has its numbers";
}

TEST_F(PrintTest, APrinterThatCannotStartIsReportedAndTheWindowGoesOn) {
    // The folder "missing" is not created, so the file cannot be opened for writing.
    const QString unwritable = dir_.filePath("missing/printed.pdf");
    window_->choosePrinter = [&](QPrinter& printer, const PrintChoice&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(unwritable);
        return std::optional<PrintChoice>(PrintChoice{});
    };
    press(window_.get(), QKeySequence::Print);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(unwritable)) << errors_[0].toStdString();
    // The failed print must also take back any wait cursor it set, not only report the error.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

TEST_F(PrintTest, CancellingPrintsAndMakesNothing) {
    // print() has removed any old file, so a missing one shows that nothing was written; the empty
    // made_ shows that the map is not generated before the dialog is answered.
    print("12", std::nullopt);
    EXPECT_FALSE(QFile::exists(output()));
    EXPECT_TRUE(made_.empty());
    EXPECT_TRUE(errors_.isEmpty());
}

// At true scale with an overlap the pages repeat the map where they meet:
// on A4 with inch cells, 4 x 4 pages upright or 3 x 5 turned, as without
// one, and each strip that the next page covers carries that page's name.
TEST_F(PrintTest, AnOverlapNamesTheNeighbourOnEveryStripItCovers) {
    print("12", PrintChoice{true, 25.4, {}, 10});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_EQ(pageCount(output()), 15);
    for (int column = 1; column <= 3; ++column) {
        for (int row = 1; row <= 5; ++row) {
            // Pages are numbered row by row: column 2, row 3 is page (3 - 1) * 3 + 2 = 8.
            const QString page = QString::number((row - 1) * 3 + column);
            // -f and -l limit the text to this one page. simplified() turns line breaks into
            // single spaces, so a phrase split over two lines is still found.
            const QString text =
                runTool(QStringLiteral("pdftotext"), {"-f", page, "-l", page, output(), "-"})
                    .simplified();
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(text.contains(
                QStringLiteral("page %1 of 15: column %2, row %3").arg(page).arg(column).arg(row)));
            // The neighbour to the right is named except in the last column, the one below except
            // in the last row. Page 9 is column 3, row 3: it must name "column 3, row 4" but not
            // "column 4, row 3".
            EXPECT_EQ(text.contains(QStringLiteral("column %1, row %2").arg(column + 1).arg(row)),
                      column < 3);
            EXPECT_EQ(text.contains(QStringLiteral("column %1, row %2").arg(column).arg(row + 1)),
                      row < 5);
        }
    }
    // All fifteen pages come from one generation of the map.
    EXPECT_EQ(made_, std::vector<std::int32_t>{12});
}

// An overlap more than half of a page's map is refused before anything is
// made: on A7, inch cells leave 42 units (53.3 mm) across a page.
TEST_F(PrintTest, AnOverlapTooLargeForThePaperIsRefusedWithTheLargest) {
    window_->choosePrinter = [this](QPrinter& printer, const PrintChoice&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output());
        printer.setPageSize(QPageSize(QPageSize::A7));
        // 30 mm is still within what the map tab offers, so it is the small paper that makes it
        // too large, not the tab's range.
        return std::optional<PrintChoice>(PrintChoice{true, 25.4, {}, 30});
    };
    field()->setText("12");
    press(window_.get(), QKeySequence::Print);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains("an overlap of 30 mm")) << errors_[0].toStdString();
    // Half of 53.3 mm is 26.65, given as 26.6; the pattern accepts 23.4 as well.
    EXPECT_TRUE(errors_[0].contains(QRegularExpression("26\\.6 mm at most|23\\.4 mm at most")))
        << errors_[0].toStdString();
    EXPECT_FALSE(QFile::exists(output()));
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The map tab's overlap belongs to true scale: it is offered with the cell's
// size, within 0 to 30 mm, and comes back in the choice.
TEST(PrintTab, ItsOverlapGoesWithTrueScale) {
    struct Row {
        const char* name;
        PrintChoice last;
        bool enabled;
    };
    // The fitted row keeps its overlap of 5 although the box is disabled: the value is held and
    // returned, just not open to editing.
    const Row rows[] = {{"fitted", {false, 25.4, {}, 5}, false},
                        {"true scale", {true, 12.7, {}, 12.5}, true},
                        {"none", {true, 25.4, {}, 0}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrintOptionsTab tab(row.last);
        auto* overlap = tab.findChild<QDoubleSpinBox*>("PrintOverlapMillimetres");
        ASSERT_NE(overlap, nullptr);
        EXPECT_EQ(overlap->isEnabled(), row.enabled);
        EXPECT_EQ(overlap->value(), row.last.overlapMillimetres);
        EXPECT_EQ(tab.choice().overlapMillimetres, row.last.overlapMillimetres);
        // Picks the other mode from the one the tab opened with. The overlap's box must follow at
        // once, becoming enabled with true scale and disabled with fit.
        tab.findChild<QRadioButton*>(row.enabled ? "PrintFit" : "PrintTrueScale")->setChecked(true);
        EXPECT_EQ(overlap->isEnabled(), !row.enabled);
        // The box holds 45 to its upper limit, also while it is disabled, so the choice returns
        // the largest overlap in both modes.
        overlap->setValue(45);
        EXPECT_EQ(tab.choice().overlapMillimetres, maxOverlapMillimetres);
        EXPECT_EQ(tab.choice().trueScale, !row.enabled);
    }
}

TEST(PrintDialog, ItsMapTabChoosesTrueScale) {
    if (!haveTools()) {
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath("tiles.pdf");
    // Built without settings and without the fixture's answers, so nothing remembered can change
    // which choice the dialog starts with.
    Tbrixen window;  // with the real print dialog
    QStringList errors;
    window.showError = [&](const QString& message) { errors << message; };
    // The printer prints to a file, as the dialog's "Print to File" does.
    const auto real = window.choosePrinter;
    window.choosePrinter = [&](QPrinter& printer, const PrintChoice& last) {
        // Qt switches the printer to PDF output when the file name ends in .pdf.
        printer.setOutputFileName(output);
        return real(printer, last);
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(processUntil([&] { return window.mapPicture() != nullptr; }));

    window.findChild<QLineEdit*>("dungeonNo")->setText("12");  // map 1 on show
    bool fitAtFirst = false;
    bool ran = false;
    QString title;
    // Must be set up before PrintItemClick, which does not return while the dialog is open. The
    // timer fires inside the dialog's own event loop and works its controls from there.
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QAbstractPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        ran = true;
        title = dialog->windowTitle();
        auto* fit = dialog->findChild<QRadioButton*>("PrintFit");
        auto* trueScale = dialog->findChild<QRadioButton*>("PrintTrueScale");
        auto* cell = dialog->findChild<QDoubleSpinBox*>("PrintCellMillimetres");
        // Rejecting lets PrintItemClick return when a control is not found; the checks below then
        // fail instead of the test waiting for the guard.
        if (fit == nullptr || trueScale == nullptr || cell == nullptr) {
            dialog->reject();
            return;
        }
        fitAtFirst = fit->isChecked();
        trueScale->setChecked(true);
        cell->setValue(12.7);
        dialog->accept();
    });
    // Closes whatever dialog is still open after 30 seconds, so the test cannot hang. If the timer
    // is still active after the click, it did not have to step in.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    guard.start(30000);
    window.PrintItemClick();
    EXPECT_TRUE(ran) << "no print dialog came up";
    EXPECT_TRUE(guard.isActive()) << "the dialog was not accepted";
    EXPECT_TRUE(fitAtFirst) << "fit to the page is the first choice";
    // The title names the number in the field, 12, although map 1 is on show.
    EXPECT_EQ(title.toStdString(), "Print map 12");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Cells of 12.7 mm on 2 by 2 pages, the count that the half-inch row of the tiling test
    // expects; a single page would mean that the tab's choice was lost.
    EXPECT_EQ(pageCount(output), 4);
}

}  // namespace
}  // namespace torvane::app
