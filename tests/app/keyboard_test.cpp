// The window driven from the keyboard and the mouse's side buttons: what a
// fresh start does with keys typed at once, the history of the maps made,
// Random, the recent maps, the Tab order with what screen readers are told,
// and the status bar's line on how the field reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <string>
#include <vector>

#include "model/map_model.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

// These tests drive a window that already shows map 1, through its focused widget, its buttons and
// its menus, and judge it by its title, its field and the list of maps made. That list is emptied
// after the base set-up, so it counts only what a test itself makes. The key sequences and the
// command lines are tables, each row of which becomes a test of its own. The command-line tests
// use no window but run the built program as a separate process, and the last test shows the
// window itself because it must set the start number first.
class KeyboardTest : public ShownWindowTest {
  protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        made_.clear();
    }
    QString reading() const { return child<QLabel>("ReadingLabel")->text(); }
};

// One thing done from the keyboard or with the mouse's side buttons.
struct Step {
    enum Kind { Type, Keys, MouseBack, MouseForward } kind;
    // Mouse steps leave this empty.
    const char* text = "";  // typed, or a key sequence in its portable form
};
Step type(const char* text) {
    return {Step::Type, text};
}
Step keys(const char* sequence) {
    return {Step::Keys, sequence};
}

// Steps from a fresh start, and then the title and the field.
struct KeysCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<Step> steps;
    const char* title;
    const char* fieldAfter;
};
// GoogleTest finds this by the argument's namespace and prints the name for a failing case, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const KeysCase& c, std::ostream* out) {
    *out << c.name;
}

// KeyboardTest already brings the GoogleTest base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class KeySequenceTest : public KeyboardTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(KeySequenceTest, FromAFreshStart) {
    const KeysCase& c = GetParam();
    // Each Random gives the next of these.
    std::vector<std::int32_t> randoms{777, 31337};
    // There are two numbers to hand out and none after them, so a case may ask for Random twice at
    // most.
    window_->randomNumber = [&randoms] {
        const std::int32_t n = randoms.front();
        randoms.erase(randoms.begin());
        return n;
    };
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.text);
        switch (step.kind) {
            case Step::Type:
                // The focused widget is looked up anew at each step, since an earlier step may
                // have moved the focus.
                QTest::keyClicks(focused(), QLatin1String(step.text));
                break;
            case Step::Keys:
                QTest::keySequence(focused(), QKeySequence(QLatin1String(step.text)));
                break;
            case Step::MouseBack:
            case Step::MouseForward: {
                // Pressed over the map, which takes no clicks of these buttons.
                const Qt::MouseButton button =
                    step.kind == Step::MouseBack ? Qt::BackButton : Qt::ForwardButton;
                QTest::mouseClick(child("PaintBox1"), button, {}, QPoint(50, 50));
                break;
            }
        }
        // A mnemonic presses its button a moment later, as a click does.
        QTest::qWait(150);
    }
    EXPECT_EQ(window_->windowTitle().toStdString(), c.title);
    EXPECT_EQ(field()->text().toStdString(), c.fieldAfter);
}

// Every case starts with map 1 on show and as the only entry of the history. In
// BackThroughStepsAndRandoms the maps are 1, 2, 777 and 778, and two steps back end at 2. In
// AMapMadeAfterGoingBackDropsTheMapsAhead the window goes 1, 2, 3 and back to 1; making 777 there
// drops 2 and 3, so Alt+Right finds nothing ahead. In AltDGoesBackToTheField the field holds 1
// when 3 is typed, so the title kvDun3 also shows that Alt+D selects the old text.
const KeysCase keysCases[] = {
    {"TypedAtOnceReplacesTheNumberAndAltMMakesIt",
     {type("42"), keys("Alt+M")},
     "Torvane - kvDun42",
     "42"},
    {"TypedWithoutMakeChangesOnlyTheField", {type("42")}, "Torvane - kvDun1", "42"},
    {"AltLeftReturnsToThePreviousMap",
     {type("42"), keys("Alt+M"), keys("Alt+Left")},
     "Torvane - kvDun1",
     "1"},
    {"AltRightGoesForwardAgain",
     {type("42"), keys("Alt+M"), keys("Alt+Left"), keys("Alt+Right")},
     "Torvane - kvDun42",
     "42"},
    {"BackAtTheFirstMapStays", {keys("Alt+Left")}, "Torvane - kvDun1", "1"},
    {"ForwardAtTheLatestMapStays",
     {type("5"), keys("Alt+M"), keys("Alt+Right")},
     "Torvane - kvDun5",
     "5"},
    {"BackThroughStepsAndRandoms",
     {keys("PgDown"), keys("Ctrl+R"), keys("PgDown"), keys("Alt+Left"), keys("Alt+Left")},
     "Torvane - kvDun2",
     "2"},
    {"AMapMadeAfterGoingBackDropsTheMapsAhead",
     {keys("PgDown"), keys("PgDown"), keys("Alt+Left"), keys("Alt+Left"), keys("Ctrl+R"),
      keys("Alt+Right")},
     "Torvane - kvDun777",
     "777"},
    {"TheSameMapTwiceIsOneEntry",
     {type("9"), keys("Alt+M"), keys("Alt+M"), keys("Alt+Left")},
     "Torvane - kvDun1",
     "1"},
    {"TheMousesBackAndForwardButtons",
     {keys("PgDown"), keys("PgDown"), {Step::MouseBack}, {Step::MouseBack}, {Step::MouseForward}},
     "Torvane - kvDun2",
     "2"},
    {"AltDGoesBackToTheField",
     {keys("Tab"), keys("Tab"), keys("Alt+D"), type("3"), keys("Alt+M")},
     "Torvane - kvDun3",
     "3"},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeySequenceTest, ::testing::ValuesIn(keysCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The selection is what lets a number typed at once replace the old one instead of joining it.
TEST_F(KeyboardTest, AtStartTheFieldHasTheFocusWithItsTextSelected) {
    EXPECT_EQ(focused(), field());
    EXPECT_EQ(field()->selectedText(), field()->text());
}

TEST_F(KeyboardTest, CtrlRAndTheRandomButtonMakeANumberInRange) {
    for (int i = 0; i < 8; ++i) {
        // Even rounds use the shortcut and odd ones the button, four of each.
        if (i % 2 == 0) {
            QTest::keySequence(focused(), QKeySequence(Qt::CTRL | Qt::Key_R));
        } else {
            click("RandomButton");
        }
        // Stops the test here when no number is shown, before the value is read.
        ASSERT_TRUE(window_->shownNumber());
        const std::int32_t n = *window_->shownNumber();
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 1000001);
        EXPECT_EQ(field()->text(), QString::number(n));
        EXPECT_EQ(window_->windowTitle(), QStringLiteral("Torvane - kvDun%1").arg(n));
    }
    EXPECT_EQ(made_.size(), 8u);
}

TEST_F(KeyboardTest, RecentMapsListTheLatestFirstAndOpenThem) {
    for (const char* n : {"5", "6", "7", "6"}) {
        field()->setText(QLatin1String(n));
        click("MakeButton");
    }
    auto* recent = window_->findChild<QMenu*>("RecentMaps");
    ASSERT_NE(recent, nullptr);
    QStringList entries;
    for (const QAction* entry : recent->actions()) {
        entries << entry->text();
    }
    // The list grows from map 1 to 5 1, then 6 5 1, then 7 6 5 1. Making 6 again moves it to the
    // front instead of listing it twice, which leaves 6 7 5 1.
    EXPECT_EQ(entries, (QStringList{"&1 kvDun6", "&2 kvDun7", "&3 kvDun5", "&4 kvDun1"}));
    recent->actions()[2]->trigger();
    EXPECT_EQ(window_->windowTitle(), "Torvane - kvDun5");
    EXPECT_EQ(field()->text(), "5");
    // The actions are asked for again, because opening a map from the list also moves it to the
    // front.
    EXPECT_EQ(recent->actions()[0]->text(), "&1 kvDun5");
}

TEST_F(KeyboardTest, TabReachesEveryControlInOrderEachWithANameForScreenReaders) {
    settle();  // the rooms are counted just after the map is on show
    const QStringList expected{"dungeonNo",    "MakeButton", "PrevButton", "NextButton",
                               "RandomButton", "SaveBtn",    "ExitBtn",    "MapScroller"};
    QStringList order;
    QStringList names;
    // One round more than there are controls: the ninth visit must find the field again. Each
    // round ends with a Tab, so the focus is on MakeButton after the loop, and the Shift+Tab check
    // below starts from there.
    for (qsizetype i = 0; i <= expected.size(); ++i) {
        QWidget* widget = focused();
        ASSERT_NE(widget, nullptr);
        order << widget->objectName();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        names << accessible->text(QAccessible::Name);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
            << widget->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty())
            << widget->objectName().toStdString();
        QTest::keyClick(widget, Qt::Key_Tab);
    }
    // Joined into one string, so that a failure shows the whole order at once.
    EXPECT_EQ(order.join(' ').toStdString(), (expected.join(' ') + " dungeonNo").toStdString())
        << "and round to the field";
    ASSERT_EQ(names.size(), 9);
    // The first seven names are those of the field and the buttons. The eighth is the map's,
    // checked below, and the ninth is the field's again.
    EXPECT_EQ(names.mid(0, 7).join(", ").toStdString(),
              "Dungeon number, Make, Previous map, Next map, Random map, Save, Exit");
    // The map names its number and how many rooms it has.
    const auto rooms = model::buildMapModel(1, exportName(1)).rooms.size();
    EXPECT_EQ(names[7], QStringLiteral("Map kvDun1, %1 rooms").arg(rooms));
    // The Save button's name follows the text of the field at once, although map 12 has not been
    // made.
    field()->setText("12");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child("SaveBtn"))->text(QAccessible::Name),
              "Save map 12");
    // Shift+Tab goes the other way, from Make back past the field to the map.
    EXPECT_EQ(focused()->objectName().toStdString(), "MakeButton");
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_EQ(focused()->objectName().toStdString(), "MapScroller");
}

TEST_F(KeyboardTest, TheStatusBarSaysWhichMapTheFieldsTextReadsAs) {
    struct Row {
        const char* text;
        const char* says;
    };
    // The line stays empty when the text is plainly the number it reads as, blanks around it
    // aside. Digits are read up to the first other character, so 4, a tab and 2 give 4. Only the
    // low 32 bits of a long number count: 99999999999 less 23 times 4294967296 is 1215752191.
    // Anything that comes to less than 1, or has no digits, reads as map 1. The text is quoted
    // with its control characters escaped and, when long, cut to 23 characters and an ellipsis.
    const Row rows[] = {
        {"42", ""},
        {" 42 ", ""},
        {"99999999999", "99999999999 reads as map 1215752191"},
        {"-5", "-5 reads as map 1"},
        {"0", "0 reads as map 1"},
        {"abc", "abc reads as map 1"},
        {"007", "007 reads as map 7"},
        {"", "The empty field reads as map 1"},
        {"4\t2", "4\\t2 reads as map 4"},
        {"123456789012345678901234567890", "12345678901234567890123\u2026 reads as map 1312754386"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        field()->setText(QString::fromUtf8(row.text));
        EXPECT_EQ(reading().toStdString(), row.says);
    }
    EXPECT_TRUE(made_.empty()) << "reading makes no map";
}

// The program itself, as a user starts it.
struct ProgramCase {
    const char* name;
    QStringList arguments;
    int status;
    // The start is enough to tell the answers apart, and leaves the rest of the help text free to
    // change.
    const char* out;  // how stdout starts
    const char* err;  // stderr, whole
};
void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, AnswersItsArgumentsInOneLine) {
    const ProgramCase& c = GetParam();
    QProcess program;
    // No display at all: --help, --version and a bad number need none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test main sets this variable for its own process, and the program would inherit it from
    // there.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TORVANE_BINARY_DIR "/app/torvane"), c.arguments);
    // Also fails if the program could not be started or is still running after 30 seconds, as it
    // would be with a window open. The exit code means nothing in either case.
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), c.status);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.out));
    // QProcess keeps the two output channels apart, so a message sent to the wrong one is noticed.
    EXPECT_EQ(program.readAllStandardError().toStdString(), c.err);
}

// Answers to --help and --version end with status 0, refusals with 2. The command line is stricter
// than the field: 0 and abc are turned down here, while the field reads both as map 1. 2147483648
// is the first number past the largest signed 32-bit one. The line break in the echoed argument is
// escaped, which keeps the message on one line.
const ProgramCase programCases[] = {
    {"Version", {"--version"}, 0, "torvane 1.0.0\n", ""},
    {"Help", {"--help"}, 0, "Usage: torvane [options] [NUMBER] [Qt options]\n", ""},
    {"ShortHelp", {"-h"}, 0, "Usage: torvane", ""},
    {"Letters",
     {"abc"},
     2,
     "",
     "torvane: the dungeon number must be a whole number from 1 to 2147483647, not 'abc'\n"},
    {"Zero",
     {"0"},
     2,
     "",
     "torvane: the dungeon number must be a whole number from 1 to 2147483647, not '0'\n"},
    {"TooLarge",
     {"2147483648"},
     2,
     "",
     "torvane: the dungeon number must be a whole number from 1 to 2147483647, not "
     "'2147483648'\n"},
    {"ANewLineIsEchoedEscaped",
     {"4\n2"},
     2,
     "",
     "torvane: the dungeon number must be a whole number from 1 to 2147483647, not '4\\n2'\n"},
    {"TwoNumbers", {"12", "13"}, 2, "", "torvane: give one dungeon number at most, not '12 13'\n"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramTest, ::testing::ValuesIn(programCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Built on WindowTest because the number must be set before the window is shown. The list of maps
// made is not cleared here, so it proves that 42 is made at once, with no map 1 before it.
TEST_F(WindowTest, TheStartNumberIsTheFirstMapAndIsSelectedInTheField) {
    window_->setStartNumber(42);
    showWindow();
    EXPECT_EQ(made_, std::vector<std::int32_t>{42});
    EXPECT_EQ(window_->windowTitle(), "Torvane - kvDun42");
    EXPECT_EQ(field()->selectedText(), "42");
}

}  // namespace
}  // namespace torvane::app
