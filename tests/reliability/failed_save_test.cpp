// Failed saves lose nothing: the window's save and torvane-cli export, each
// against a folder it may not write into, a target that is a folder, a file
// system that fills up midway and a file size limit reached midway. The file
// or folder that was there is byte for byte as it was, nothing is left
// behind, one clear message names the file, and the program goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "obstacles.h"

namespace torvane::reliability {
namespace {

using app::PictureFormat;

QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file and folder under `folder`, with the bytes of each file: what a
// failed save must leave exactly as it found.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (info.isDir()) {
            entries << info.fileName() + "/";
            for (const QString& inner : snapshot(info.filePath())) {
                entries << info.fileName() + "/" + inner;
            }
        } else {
            entries << info.fileName() + " " + readAll(info.filePath()).toHex();
        }
    }
    return entries;
}

// An old picture of a few kilobytes, where the new one is a 1 MB bitmap.
const QByteArray oldPicture = QByteArray("BM old picture ").repeated(700);

// What preparing an obstacle leaves to the test: a reason to skip it, and a
// mount to keep for as long as the test runs.
struct Preparation {
    std::string skip;
    std::unique_ptr<SmallFileSystem> mount;
};

// One way for a save to fail. `prepare` makes the target in the test's folder
// and returns its name; `inProcess` holds the obstacle during the window's
// save, `inChild` sets it up in torvane-cli's process. `probeChild`: first
// make sure that a child set up so cannot make a file beside the target.
struct Obstacle {
    const char* name;
    std::function<QString(const QDir& folder, Preparation& preparation)> prepare;
    std::function<std::unique_ptr<void, void (*)(void*)>()> inProcess;
    std::function<void()> inChild;
    bool probeChild = false;
    // The reason the message gives after the file's name; nullptr where only
    // some reason is required.
    const char* reason = nullptr;
};
void PrintTo(const Obstacle& o, std::ostream* out) {
    *out << o.name;
}

// Runs the event loop until `done` holds or five seconds have passed.
template <typename Predicate>
bool processUntil(Predicate done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

template <typename Guard, typename... Args>
std::unique_ptr<void, void (*)(void*)> hold(Args... args) {
    return {new Guard(args...), [](void* g) { delete static_cast<Guard*>(g); }};
}
std::unique_ptr<void, void (*)(void*)> nothing() {
    return {nullptr, [](void*) {}};
}

constexpr off_t sizeLimit = 64 * 1024;

// Where a folder of mode 0555 holds the old file. As root, permissions are
// made to apply by taking away the capabilities that override them.
QString lockedFolder(const QDir& folder, Preparation& preparation) {
    folder.mkdir("locked");
    const QString target = folder.filePath("locked/kvDun4.bmp");
    writeAll(target, oldPicture);
    QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::ExeGroup |
                                                         QFile::ReadOther | QFile::ExeOther);
    const WithoutFileOverride limited;
    if (!refusesNewFiles(folder.filePath("locked"))) {
        preparation.skip =
            "permissions do not stop this process from writing into a folder of mode 0555";
    }
    return target;
}

// The old file on a file system of 256 KB, too small for the new bitmap.
QString fullFileSystem(const QDir& folder, Preparation& preparation) {
    folder.mkdir("small");
    preparation.mount = std::make_unique<SmallFileSystem>(folder.filePath("small"), "256k");
    if (!preparation.mount->mounted()) {
        preparation.skip = preparation.mount->error();
        return {};
    }
    const QString target = folder.filePath("small/kvDun4.bmp");
    writeAll(target, oldPicture);
    return target;
}

class FailedSaveTest : public ::testing::TestWithParam<Obstacle> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(runtime_.isValid());
        target_ = GetParam().prepare(QDir(dir_.path()), preparation_);
        if (!preparation_.skip.empty()) {
            GTEST_SKIP() << preparation_.skip;
        }
        before_ = snapshot(dir_.path());
    }
    void TearDown() override {
        // The locked folder must be removable again.
        QFile::setPermissions(dir_.filePath("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        preparation_.mount.reset();
    }

    // The message is "<lead><file>: <reason>".
    void expectReason(const QString& message, const QString& lead) const {
        const QString reason =
            message.mid((lead + QDir::toNativeSeparators(target_) + ": ").size());
        EXPECT_FALSE(reason.trimmed().isEmpty()) << "no reason in: " << message.toStdString();
        if (const char* expected = GetParam().reason) {
            EXPECT_EQ(reason, expected) << message.toStdString();
        }
    }

    // What every failed save must leave: the folder as it was, old file included.
    void expectNothingLost() const {
        EXPECT_EQ(snapshot(dir_.path()), before_);
        if (QFileInfo(target_).isFile()) {
            EXPECT_EQ(readAll(target_), oldPicture) << "the old file changed";
        }
    }

    QTemporaryDir dir_;
    QTemporaryDir runtime_;  // Qt's runtime folder for torvane-cli
    Preparation preparation_;
    QString target_;
    QStringList before_;
};

TEST_P(FailedSaveTest, TheWindowShowsOneMessageLosesNothingAndGoesOn) {
    app::Tbrixen window;
    // The reason is shown in the dialog opened again, which the user then
    // cancels; any error box besides is caught below.
    QStringList shown;
    window.chooseSaveFile = [this, &shown](const app::SaveRequest& request) {
        if (!request.problem.isEmpty()) {
            shown << request.problem;
            return std::optional<app::SaveChoice>();
        }
        return std::optional<app::SaveChoice>(app::SaveChoice{target_, app::bitmapFilter});
    };
    window.confirmOverwrite = [](const QString&) { return true; };
    // The real error box; a timer reads it and closes it as a user would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(processUntil([&] { return window.mapPicture() != nullptr; }));
    window.findChild<QLineEdit*>("dungeonNo")->setText("4");

    {
        const auto obstacle = GetParam().inProcess();
        window.SaveItemClick();
    }
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith("Cannot write " + QDir::toNativeSeparators(target_) + ": "))
        << shown[0].toStdString();
    expectReason(shown[0], "Cannot write ");
    expectNothingLost();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor was left set";

    // The window goes on: the next map is made, and a save elsewhere works.
    window.NextButtonClick();
    EXPECT_EQ(window.mapPicture()->description, "kvDun5.gif");
    window.chooseSaveFile = [this, &shown](const app::SaveRequest& request) {
        if (!request.problem.isEmpty()) {
            shown << request.problem;
            return std::optional<app::SaveChoice>();
        }
        return std::optional<app::SaveChoice>(
            app::SaveChoice{dir_.filePath("elsewhere"), app::bitmapFilter});
    };
    window.SaveItemClick();
    EXPECT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_EQ(
        readAll(dir_.filePath("elsewhere.bmp")),
        app::encodePicture(*app::makeMap(5, app::exportName(5)).picture, PictureFormat::Bitmap));
}

TEST_P(FailedSaveTest, TheCommandLinePrintsOneLineExitsWithOneAndLosesNothing) {
    const Obstacle& obstacle = GetParam();
    if (obstacle.probeChild) {
        QProcess probe;
        probe.setChildProcessModifier(obstacle.inChild);
        const QString file = QFileInfo(target_).dir().filePath(".probe");
        probe.start("/bin/sh", {"-c", "printf x > \"$1\"", "sh", file});
        ASSERT_TRUE(probe.waitForFinished(10000));
        if (QFile::remove(file)) {
            GTEST_SKIP() << "a child process cannot be kept from writing into a folder of mode "
                            "0555 here";
        }
    }
    QProcess cli;
    cli.setChildProcessModifier(obstacle.inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(TORVANE_CLI), {"export", "4", target_, "--force"});
    ASSERT_TRUE(cli.waitForFinished(120000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << "torvane-cli crashed";
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
    const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(
        err.startsWith("torvane-cli: Cannot write " + QDir::toNativeSeparators(target_) + ": "))
        << err.toStdString();
    expectReason(err.trimmed(), "torvane-cli: Cannot write ");
    expectNothingLost();
}

const Obstacle obstacles[] = {
    {"NoWritePermission", lockedFolder, [] { return hold<WithoutFileOverride>(); },
     dropFileOverrideInChild, true, "Permission denied"},
    {"TargetIsAFolder",
     [](const QDir& folder, Preparation&) {
         folder.mkpath("kvDun4.bmp/inside");
         writeAll(folder.filePath("kvDun4.bmp/inside/kept.txt"), "kept");
         return folder.filePath("kvDun4.bmp");
     },
     nothing, [] {}, false, "it is a folder"},
    {"FullFileSystem", fullFileSystem, nothing, [] {}, false, "No space left on device"},
    {"FileSizeLimitMidway",
     [](const QDir& folder, Preparation&) {
         const QString target = folder.filePath("kvDun4.bmp");
         writeAll(target, oldPicture);
         return target;
     },
     [] { return hold<FileSizeLimit>(sizeLimit); }, [] { limitFileSizeInChild(sizeLimit); }, false,
     "File too large"},
};

INSTANTIATE_TEST_SUITE_P(Obstacles, FailedSaveTest, ::testing::ValuesIn(obstacles),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's save in every format onto a full disk:
// one message with the system's reason each time, every old file as it was.
TEST(FullDiskSave, TheWindowFailsEveryFormatAndKeepsTheOldFile) {
    // The extension of each of the save dialog's entries, in its order, the
    // one-page dungeon's last.
    QStringList extensions;
    for (int entry = 0; entry < app::saveFilters().size(); ++entry) {
        extensions << exporting::extensionOf(app::formatOfFilter(entry));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("small");
    const QString folder = dir.filePath("small");
    const SmallFileSystem mount(folder, "128k");
    if (!mount.mounted()) {
        GTEST_SKIP() << mount.error();
    }
    for (const QString& extension : extensions) {
        writeAll(folder + "/kvDun4" + extension, oldPicture);
    }
    {
        QFile filler(folder + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0 && filler.flush()) {
        }
    }
    const QStringList before = snapshot(folder);

    app::Tbrixen window;
    int filterChosen = 0;
    // The reason is shown in the dialog opened again, which the user cancels.
    QStringList shown;
    window.chooseSaveFile = [&](const app::SaveRequest& request) {
        if (!request.problem.isEmpty()) {
            shown << request.problem;
            return std::optional<app::SaveChoice>();
        }
        return std::optional<app::SaveChoice>(app::SaveChoice{folder + "/kvDun4", filterChosen});
    };
    window.confirmOverwrite = [](const QString&) { return true; };
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(processUntil([&] { return window.mapPicture() != nullptr; }));
    window.findChild<QLineEdit*>("dungeonNo")->setText("4");
    for (filterChosen = 0; filterChosen < extensions.size(); ++filterChosen) {
        const QString target = folder + "/kvDun4" + extensions[filterChosen];
        SCOPED_TRACE(target.toStdString());
        shown.clear();
        window.SaveItemClick();
        ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
        EXPECT_EQ(shown[0].toStdString(),
                  ("Cannot write " + target + ": No space left on device").toStdString());
    }
    EXPECT_EQ(snapshot(folder), before);
}

}  // namespace
}  // namespace torvane::reliability
