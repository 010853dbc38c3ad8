// torvane-cli as a hostile or unlucky user meets it: a disk that fills up
// in every format, a file size limit, odd things at the target, two batches
// into one folder, a name that is not UTF-8, an argument holding a line
// break, and a stdout that fails. Every failure is one line on stderr and
// exit status 1 (2 for a usage error), and what was there stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "obstacles.h"

namespace torvane::reliability {
namespace {

const std::string cli = TORVANE_CLI;

std::string readFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return "<none>";
    }
    std::string bytes;
    char chunk[65536];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

const std::string oldPicture = std::string("old picture ") + std::string(3000, '.');

class CliWritesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid() && runtime_.isValid()); }
    std::string path(const std::string& name) const {
        return QFile::encodeName(dir_.path()).toStdString() + "/" + name;
    }
    ChildRun run(std::vector<std::string> args, ChildSetup setup = {}) const {
        args.insert(args.begin(), cli);
        setup.runtimeFolder = QFile::encodeName(runtime_.path()).toStdString();
        return runChild(args, setup);
    }
    QTemporaryDir dir_;
    QTemporaryDir runtime_;
};

// A failed run: status 1, nothing on stdout, one line on stderr that starts so.
void expectOneLineFailure(const ChildRun& run, const std::string& start) {
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
}

TEST_F(CliWritesTest, AFullDiskFailsEveryFormatAndKeepsTheOldFile) {
    const std::string folder = path("small");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const SmallFileSystem mount(QString::fromStdString(folder), "128k");
    if (!mount.mounted()) {
        GTEST_SKIP() << mount.error();
    }
    // The old files, then a filler that leaves a few kilobytes free: less
    // than the smallest map file.
    for (const char* extension : {"bmp", "wmf", "png", "svg", "pdf"}) {
        writeFile(folder + "/kvDun4." + extension, oldPicture);
    }
    const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (write(filler, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    ASSERT_EQ(ftruncate(filler, lseek(filler, 0, SEEK_CUR) - 4096), 0);
    close(filler);
    for (const char* extension : {"bmp", "wmf", "png", "svg", "pdf"}) {
        SCOPED_TRACE(extension);
        const std::string target = folder + "/kvDun4." + extension;
        const ChildRun result = run({"export", "4", target, "--force"});
        expectOneLineFailure(result,
                             "torvane-cli: Cannot write " + target + ": No space left on device");
        EXPECT_EQ(readFile(target), oldPicture);
    }
    EXPECT_EQ(QDir(QString::fromStdString(folder))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              6)
        << "a temporary file was left";
}

TEST_F(CliWritesTest, AFileSizeLimitGivesAClearErrorAndNoSignal) {
    const std::string target = path("kvDun4.bmp");
    writeFile(target, oldPicture);
    ChildSetup limited;
    limited.fileSizeLimit = 64 * 1024;
    const ChildRun result = run({"export", "4", target, "--force"}, limited);
    expectOneLineFailure(result, "torvane-cli: Cannot write " + target + ": File too large");
    EXPECT_EQ(readFile(target), oldPicture);
}

}  // namespace
}  // namespace torvane::reliability
