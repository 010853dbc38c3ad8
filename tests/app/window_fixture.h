// The fixture of the window tests: the real main window on the offscreen
// platform, with its generator counted and its dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/cli_run.h"
#include "app/main_window.h"
#include "generator/dungeon.h"

namespace torvane::app::window_test {

// Runs the event loop until `done` holds or `limit` milliseconds (two
// seconds unless told) have passed.
template <typename Predicate>
inline bool processUntil(Predicate done, int limit = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Lets pending paints and timers run.
inline void settle() {
    QTest::qWait(50);
}

inline QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file FILE that `torvane-cli export N FILE OPTIONS...` writes, read
// back; the test fails when the command does.
inline QByteArray cliExport(std::int32_t number, const QString& file,
                            const QStringList& options = {}) {
    const QStringList args = QStringList{QString::number(number), file, "--force"} + options;
    const test_support::CliRun run = test_support::runCli(
        QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli"), QStringLiteral("export"), args);
    EXPECT_EQ(run.status, 0) << "export " << test_support::joined(args) << ": "
                             << run.err.toStdString();
    return readAll(file);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { createWindow(); }

    // A new window in place of the old one, with the settings of the fixture
    // (none: it remembers nothing) and its seams answered by the test.
    void createWindow() {
        window_.reset();
        window_ = std::make_unique<Tbrixen>(settings_);
        // Every generation is counted, with the number and name it was given.
        window_->generate = [this](std::int32_t n, const char* name, kvDraw& draw,
                                   FeatureList* features) {
            made_.push_back(n);
            names_.emplace_back(name);
            waitCursorWhileMaking_.push_back(QGuiApplication::overrideCursor() != nullptr &&
                                             QGuiApplication::overrideCursor()->shape() ==
                                                 Qt::WaitCursor);
            if (failNext_) {
                failNext_ = false;
                throw std::runtime_error("out of drawing paper");
            }
            makeDungeonMap(n, name, draw, features);
        };
        window_->showError = [this](const QString& message) { errors_ << message; };
        window_->chooseSaveFile = [this](const SaveRequest& request) -> std::optional<SaveChoice> {
            requests_.push_back(request);
            if (answers_.empty()) {
                return std::nullopt;
            }
            std::optional<SaveChoice> answer;
            answer.swap(answers_.front());
            answers_.erase(answers_.begin());
            return answer;
        };
        window_->confirmOverwrite = [this](const QString& fileName) {
            overwriteAsked_ << fileName;
            return replaceExisting_;
        };
    }

    void TearDown() override {
        window_.reset();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor was left set";
    }

    void showWindow() {
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        ASSERT_TRUE(processUntil([this] { return window_->mapPicture() != nullptr; }))
            << "no map made on the first paint";
    }

    template <typename T = QWidget>
    T* child(const char* name) const {
        T* widget = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* field() const { return child<QLineEdit>("dungeonNo"); }
    void click(const char* button) {
        QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton);
    }

    std::string shownName() const {
        return window_->mapPicture() ? window_->mapPicture()->description : std::string("(none)");
    }

    QSettings* settings_ = nullptr;
    std::unique_ptr<Tbrixen> window_;
    std::vector<std::int32_t> made_;
    std::vector<std::string> names_;
    std::vector<bool> waitCursorWhileMaking_;
    bool failNext_ = false;
    QStringList errors_;
    std::vector<SaveRequest> requests_;
    std::vector<std::optional<SaveChoice>> answers_;
    QStringList overwriteAsked_;
    bool replaceExisting_ = true;
};

// A window shown and active, as a user's is when typing into it.
class ShownWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWindow();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
};

}  // namespace torvane::app::window_test
