// The real save dialog: its entries, the proposed name, its options row, the
// names it refuses to close on, and folders of special files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "generator/dungeon.h"
#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

// Runs `act` on the real save dialog once it is open, and `again` on the
// dialog opened again after a failed save, then checks that the dialogs
// were answered.
void withRealSaveDialog(Tbrixen& window, const std::function<void(QFileDialog&)>& act,
                        int guardMilliseconds = 30000,
                        const std::function<void(QFileDialog&)>& again = {}) {
    // Set before `act` is called, so a second dialog goes to `again`. The locals here are captured
    // by reference, which holds because click() below returns only once the save is over.
    bool ran = false;
    // Acts as soon as a dialog is up, however loaded the machine.
    QTimer poll;
    // The ticks arrive in the dialog's own event loop, while click() below is still waiting. The
    // cast gives null as long as no modal widget is up or the one on top is something else than a
    // file dialog, and the next tick then looks again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->property("answered").toBool()) {
            return;
        }
        // The mark stays on the dialog, so a later tick that finds the same one still open neither
        // answers it twice nor hands it to `again`. A dialog without the mark counts as opened
        // again; with no `again` given it is left alone until the guard closes it, which fails the
        // test.
        dialog->setProperty("answered", true);
        if (!ran) {
            ran = true;
            act(*dialog);
        } else if (again) {
            again(*dialog);
        }
    });
    poll.start(50);
    QTimer guard;  // should the dialog stay open, close it so as not to hang
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    guard.start(guardMilliseconds);
    window.findChild<QToolButton*>("SaveBtn")->click();
    EXPECT_TRUE(ran) << "no save dialog came up";
    // A single-shot timer is inactive once it has fired, so an active guard means that the dialogs
    // ended without its help.
    EXPECT_TRUE(guard.isActive()) << "the dialog was not accepted";
}

// A window with the real dialog, map 12 in its field and errors caught.
class RealDialogTest : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running. The number is typed last and nothing
    // makes the map, so the tests save map 12 from the field alone while the window still shows
    // the map it started with.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        window_.showError = [this](const QString& message) { errors_ << message; };
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        ASSERT_TRUE(processUntil([this] { return window_.mapPicture() != nullptr; }));
        window_.findChild<QLineEdit*>("dungeonNo")->setText("12");
    }
    QTemporaryDir dir_;
    Tbrixen window_;
    QStringList errors_;
};

TEST_F(RealDialogTest, ItsOptionsRowSetsTheScaleAndThePlayersCopy) {
    // Start values are the opposite of what is expected, so the checks after the dialog fail if
    // the action below never gets as far as reading them.
    bool scaleForMetafile = true;
    bool scaleForPng = false;
    withRealSaveDialog(window_, [&](QFileDialog& dialog) {
        auto* scale = dialog.findChild<QDoubleSpinBox*>("SaveScale");
        auto* noGrid = dialog.findChild<QCheckBox*>("SaveNoGrid");
        auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
        // Inside the lambda a failed ASSERT leaves only the lambda. The dialog then stays open
        // until the guard closes it, and the checks after withRealSaveDialog still run.
        ASSERT_NE(scale, nullptr);
        ASSERT_NE(noGrid, nullptr);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(scale->isVisibleTo(&dialog));
        // Chosen as the user chooses it in the entries' list, which then
        // tells both the index and the text.
        auto choose = [combo](int index) {
            // Setting the index from code does not emit activated or textActivated, which Qt keeps
            // for choices made by the user, so both are sent by hand after the index is in place.
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            emit combo->textActivated(combo->itemText(index));
        };
        choose(metafileFilter);
        scaleForMetafile = scale->isEnabled();
        choose(pngFilter);
        scaleForPng = scale->isEnabled();
        scale->setValue(3.5);
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The proposed name follows the entry and the options.
        EXPECT_EQ(name->text().toStdString(), "kvDun12.png");
        noGrid->setChecked(true);
        EXPECT_EQ(name->text().toStdString(), "kvDun12-no-grid.png");
        noGrid->setChecked(false);
        EXPECT_EQ(name->text().toStdString(), "kvDun12.png");
        noGrid->setChecked(true);
        dialog.setDirectory(dir_.path());
        name->setText("tabletop");
        // QFileDialog::accept() is protected, while QDialog declares it public and virtual. Going
        // through the base class therefore still runs the file dialog's own override, with its
        // checks of the name.
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_FALSE(scaleForMetafile) << "a metafile has no scale";
    EXPECT_TRUE(scaleForPng);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ExportOptions seventyPixels;
    seventyPixels.scale = 3.5;
    const QByteArray png = readAll(dir_.filePath("tabletop.png"));
    // At scale 1 the picture is 500 by 680 pixels: 500 x 3.5 = 1750 and 680 x 3.5 = 2380.
    EXPECT_EQ(QImage::fromData(png).size(), QSize(1750, 2380));
    EXPECT_EQ(png, encodePicture(*makeMap(12, "kvDun12", LeaveOut{.gridDots = true}).picture,
                                 PictureFormat::Png, seventyPixels));
}

TEST_F(RealDialogTest, EachEntryOpensTheOptionsItsFormatTakes) {
    // Which of scale, level, no contents, paper and players' page are open.
    struct Row {
        int entry;
        // The words of the open options joined by spaces, in the order of the `options` array
        // below; empty when the entry opens none.
        const char* open;
    };
    const Row rows[] = {
        {bitmapFilter, "scale"},
        {metafileFilter, ""},
        {pngFilter, "scale"},
        {svgFilter, ""},
        {pdfFilter, "paper"},
        {universalVttFilter, ""},
        {roomKeyFilter, "level contents"},
        {mapDataFilter, "level contents"},
        {dungeonPageFilter, "level paper players"},
    };
    withRealSaveDialog(window_, [&](QFileDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
        auto* level = dialog.findChild<QSpinBox*>("SaveLevel");
        auto* noContents = dialog.findChild<QCheckBox*>("SaveNoContents");
        auto* paper = dialog.findChild<QComboBox*>("SavePaper");
        auto* players = dialog.findChild<QCheckBox*>("SavePlayersPage");
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(combo && level && noContents && paper && players && name);
        auto choose = [combo](int index) {
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            emit combo->textActivated(combo->itemText(index));
        };
        EXPECT_EQ(level->value(), 1);
        EXPECT_EQ(level->minimum(), 1);
        EXPECT_EQ(level->maximum(), 10);
        EXPECT_EQ(paper->currentText(), "A4");
        for (const Row& row : rows) {
            SCOPED_TRACE(row.entry);
            choose(row.entry);
            QStringList open;
            const std::pair<QWidget*, const char*> options[] = {
                {dialog.findChild<QDoubleSpinBox*>("SaveScale"), "scale"},
                {level, "level"},
                {noContents, "contents"},
                {paper, "paper"},
                {players, "players"}};
            for (const auto& [widget, word] : options) {
                if (widget->isEnabled()) {
                    open << QLatin1String(word);
                }
            }
            EXPECT_EQ(open.join(' ').toStdString(), row.open);
        }
        // A bare key has no level.
        choose(roomKeyFilter);
        // Put back before saving, since the file is compared with one that torvane-cli makes with
        // contents at level 4.
        noContents->setChecked(true);
        EXPECT_FALSE(level->isEnabled());
        noContents->setChecked(false);
        EXPECT_TRUE(level->isEnabled());
        level->setValue(4);
        dialog.setDirectory(dir_.path());
        name->setText("stocked");
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(readAll(dir_.filePath("stocked.md")),
              cliExport(12, dir_.filePath("cli.md"), {"--level", "4"}));

    // The one-page dungeon on letter paper with the players' page, at the
    // level of the last save.
    withRealSaveDialog(window_, [&](QFileDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
        auto* level = dialog.findChild<QSpinBox*>("SaveLevel");
        auto* paper = dialog.findChild<QComboBox*>("SavePaper");
        auto* players = dialog.findChild<QCheckBox*>("SavePlayersPage");
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(combo && level && paper && players && name);
        // Level 4 was chosen in the first dialog and its save succeeded, so the window proposes it
        // again instead of 1.
        EXPECT_EQ(level->value(), 4);
        combo->setCurrentIndex(dungeonPageFilter);
        emit combo->activated(dungeonPageFilter);
        emit combo->textActivated(combo->itemText(dungeonPageFilter));
        EXPECT_EQ(name->text().toStdString(), "kvDun12.pdf");
        paper->setCurrentIndex(paper->findText("Letter"));
        players->setChecked(true);
        // The folder is not set this time: the dialog opens in the one of the last save, where
        // dungeon.pdf is looked for below.
        name->setText("dungeon");
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {dir_.filePath("dungeon.pdf")});
    if (pdfinfo.waitForFinished(60000) && pdfinfo.exitCode() == 0) {
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        // The two pages are the dungeon and the players' page. Letter paper is 11 by 8.5 inches,
        // which at 72 points an inch is 792 by 612, width first: the page lies on its side.
        EXPECT_TRUE(info.contains("Pages:           2\n")) << info.toStdString();
        EXPECT_TRUE(info.contains("792 x 612 pts (letter)")) << info.toStdString();
    } else {
        EXPECT_TRUE(readAll(dir_.filePath("dungeon.pdf")).startsWith("%PDF-"));
    }
}

TEST_F(RealDialogTest, OffersTheOriginalTwoEntriesFirstAndProposesTheExportName) {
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
        // Index 1 is the second entry, the metafile. The name typed below has no extension, so the
        // entry alone decides the format and the name chosen.wmf.
        dialog->selectNameFilter(filters.value(1));
        dialog->setDirectory(dir_.path());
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
    guard.start(30000);
    window_.findChild<QToolButton*>("SaveBtn")->click();
    EXPECT_TRUE(guard.isActive()) << "the dialog was not accepted";

    EXPECT_EQ(filters, saveFilters());
    // Texts and order are both fixed here: the filter constants used across these tests are
    // positions in this list, so an entry moved within it would change what each number writes.
    EXPECT_EQ(shownEntries,
              (QStringList{"Windows bitmap (*.bmp)", "Placeable Windows metafile (*.wmf)",
                           "PNG image (*.png)", "SVG drawing (*.svg)", "PDF document (*.pdf)",
                           "Universal VTT (*.dd2vtt)", "Room key (*.md)", "Map data (*.json)",
                           "One-page dungeon (*.pdf)"}));
    EXPECT_EQ(selectedFilter.toStdString(), "Windows bitmap (*.bmp)") << "bitmap first";
    EXPECT_EQ(QFileInfo(proposed).fileName().toStdString(), "kvDun12.bmp");
    // The dialog is given "chosen" while the file is chosen.wmf, so its own question could be
    // about a name that is not written.
    EXPECT_FALSE(confirmsItself) << "the window asks about the name it really writes";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).join(' ').toStdString(), "chosen.wmf");
    // The first four bytes are the placeable header's key 0x9AC6CDD7, stored low byte first.
    EXPECT_EQ(readAll(dir_.filePath("chosen.wmf")).left(4).toHex().toStdString(), "d7cdc69a")
        << "the metafile entry chosen in the dialog writes a metafile";
}

TEST_F(RealDialogTest, ANameThatCannotBeSavedUnderKeepsItOpenWithTheNameAndSaysWhy) {
    // A folder with a bitmap's name: "box" typed with the bitmap entry becomes box.bmp and meets
    // it.
    QDir(dir_.path()).mkpath("box.bmp");
    struct Row {
        const char* typed;
        const char* says;
    };
    const Row rows[] = {
        {"missing/map", "does not exist"},
        {"box", "it is a folder"},
    };
    withRealSaveDialog(window_, [&](QFileDialog& dialog) {
        dialog.setDirectory(dir_.path());
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        auto* problem = dialog.findChild<QLabel*>("SaveProblem");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(problem, nullptr);
        EXPECT_FALSE(problem->isVisibleTo(&dialog));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.typed);
            name->setText(QLatin1String(row.typed));
            // A refused accept() returns with the dialog still running, so one dialog can serve
            // the rows in turn.
            static_cast<QDialog&>(dialog).accept();
            EXPECT_TRUE(dialog.isVisible()) << "the dialog closed";
            EXPECT_EQ(name->text().toStdString(), row.typed) << "the name was not kept";
            EXPECT_TRUE(problem->isVisibleTo(&dialog));
            EXPECT_TRUE(problem->text().contains(QLatin1String(row.says)))
                << problem->text().toStdString();
        }
        name->setText("kvDun12");
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(dir_.filePath("kvDun12.bmp")).isFile());
}

TEST_F(RealDialogTest, WildcardsInTheNameFilterTheListAndWriteNothing) {
    for (const char* name : {"a.png", "b.png", "c.bmp", "d.svg"}) {
        QFile file(dir_.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dir_.path()).mkpath("sub");
    struct Row {
        const char* typed;
        QStringList filters;
        const char* nameAfter;
        QString folderAfter;
    };
    const Row rows[] = {
        {"*.png", {"*.png"}, "*.png", dir_.path()},
        {"?.bmp", {"?.bmp"}, "?.bmp", dir_.path()},
        {"sub/*", {"*"}, "*", dir_.filePath("sub")},
    };
    withRealSaveDialog(window_, [&](QFileDialog& dialog) {
        dialog.setDirectory(dir_.path());
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(name, nullptr);
        ASSERT_NE(files, nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.typed);
            name->setText(QLatin1String(row.typed));
            static_cast<QDialog&>(dialog).accept();
            EXPECT_TRUE(dialog.isVisible()) << "the dialog closed";
            EXPECT_EQ(files->nameFilters(), row.filters);
            EXPECT_EQ(name->text().toStdString(), row.nameAfter);
            EXPECT_EQ(dialog.directory().absolutePath(), row.folderAfter);
        }
        // Back out of sub, where the last row ended, so that the file lands beside the others.
        dialog.setDirectory(dir_.path());
        name->setText("kvDun12");
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).join(' ').toStdString(),
              "a.png b.png c.bmp d.svg kvDun12.bmp");
}

// Fails the test and ends the program when the dialog has not answered in
// time: a frozen event loop would never let the test report anything.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              // The predicate is checked before waiting and after each wake-up, so a test that is
              // done early or a spurious wake-up does no harm. The result is false only when the
              // limit has passed with finished_ still false.
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "the save dialog froze: no answer within %lld s\n",
                               static_cast<long long>(limit.count()));
                  // Ends the process without destructors or exit handlers, which could wait on the
                  // frozen main thread. The status 1 makes the run count as failed.
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            // Set under the lock, so the change cannot fall between the waiting thread's look at
            // the predicate and its going to sleep, where the wake-up would be lost. The inner
            // block releases the lock before the notification.
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        // The thread must end before the mutex and the condition are destroyed, and destroying a
        // std::thread that is still joinable terminates the program.
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Declared last because members are initialised in this order: the thread starts at once in
    // the constructor and uses the three above.
    std::thread thread_;
};

TEST_F(RealDialogTest, TypingProcAndSavingIntoItAnswersAtOnce) {
    // Each step waits for at most a few seconds; a frozen dialog never answers.
    const Watchdog watchdog(std::chrono::seconds(40));
    QString shownFolder;
    QString nameAgain;
    QString problemAgain;
    withRealSaveDialog(
        window_,
        [&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(name, nullptr);
            ASSERT_NE(buttons, nullptr);
            QPushButton* save = buttons->button(QDialogButtonBox::Save);
            ASSERT_NE(save, nullptr);
            dialog.setDirectory(dir_.path());
            QTest::qWait(100);
            // Nothing chosen in the list, which would count beside the typed name.
            if (auto* list = dialog.findChild<QAbstractItemView*>("listView")) {
                list->clearSelection();
            }
            // Typed in one go: typed key by key, the list also selects what
            // the first letters match, "/" among them.
            name->setText("/proc/");
            // The completer and the list look at the folder; the button is
            // enabled once the dialog knows the name to be a folder.
            QTest::qWait(300);
            processUntil([save] { return save->isEnabled(); }, 8000);
            // A click on a button that is still disabled does nothing, so a wait that ran out
            // shows up as the wrong folder further down.
            save->click();
            processUntil([&] { return dialog.directory().absolutePath() == "/proc"; }, 8000);
            QTest::qWait(500);  // the list of /proc fills, kmsg and all
            shownFolder = dialog.directory().absolutePath();
            if (shownFolder != "/proc") {
                dialog.reject();  // saves nowhere else
                return;
            }
            name->setText("kvDun12");
            processUntil([save] { return save->isEnabled(); }, 8000);
            save->click();
        },
        30000,
        [&](QFileDialog& dialog) {
            // Only reads what the new dialog shows and then rejects it, which ends the save. A
            // hidden label counts as no text, so a message that is set but not shown does not
            // pass.
            if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) {
                nameAgain = name->text();
            }
            if (auto* problem = dialog.findChild<QLabel*>("SaveProblem")) {
                problemAgain = problem->isVisibleTo(&dialog) ? problem->text() : QString();
            }
            dialog.reject();
        });
    EXPECT_EQ(shownFolder, "/proc");
    // The write fails, as it must in /proc, and the dialog opened again says so.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // The field holds the name as typed, without folder or extension, while the message names the
    // file tried: the default bitmap entry had added .bmp.
    EXPECT_EQ(nameAgain.toStdString(), "kvDun12");
    EXPECT_TRUE(problemAgain.startsWith("Cannot write /proc/kvDun12.bmp"))
        << problemAgain.toStdString();
}

}  // namespace
}  // namespace torvane::app
