// torvane-cli as a hostile or unlucky user meets it: a disk that fills up
// in every format, a file size limit, odd things at the target, two batches
// into one folder, a name that is not UTF-8, an argument holding a line
// break, and a stdout that fails. Every failure is one line on stderr and
// exit status 1 (2 for a usage error), and what was there stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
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

// Every format torvane-cli writes, by its extension.
const char* const everyExtension[] = {"bmp",    "wmf", "png",  "svg", "pdf",
                                      "dd2vtt", "md",  "json", "uvtt"};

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
        // Whatever a run writes by a relative name lands in the test's folder.
        if (setup.workingFolder.empty()) {
            setup.workingFolder = QFile::encodeName(dir_.path()).toStdString();
        }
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
    // The old files, then a filler that takes every byte left.
    for (const char* extension : everyExtension) {
        writeFile(folder + "/kvDun4." + extension, oldPicture);
    }
    const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);
    for (const char* extension : everyExtension) {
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
              std::size(everyExtension) + 1)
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

// What stands at the target, and what export must do without and with
// --force: a regular file's replacement, or the message after the name.
struct TargetRow {
    const char* name;
    std::function<std::string(const std::string& target, const std::string& elsewhere)> make;
    const char* withoutForce;  // nullptr: written
    const char* withForce;
};
void PrintTo(const TargetRow& row, std::ostream* out) {
    *out << row.name;
}

constexpr char existsMessage[] = " exists; use --force to replace it";

const TargetRow cliTargets[] = {
    {"SymlinkToAFileElsewhere",
     [](const std::string& target, const std::string& elsewhere) {
         writeFile(elsewhere, oldPicture);
         return symlink(elsewhere.c_str(), target.c_str()) == 0 ? "" : "no symlink";
     },
     existsMessage, nullptr},
    {"DanglingSymlink",
     [](const std::string& target, const std::string& elsewhere) {
         return symlink(elsewhere.c_str(), target.c_str()) == 0 ? "" : "no symlink";
     },
     existsMessage, nullptr},
    // A program writing through the link would write into the device: a
    // symlink to one is refused as the device itself is.
    {"SymlinkToADevice",
     [](const std::string& target, const std::string&) {
         return symlink("/dev/null", target.c_str()) == 0 ? "" : "no symlink";
     },
     ": it is a symlink to a device, not a regular file",
     ": it is a symlink to a device, not a regular file"},
    {"Fifo",
     [](const std::string& target, const std::string&) {
         return mkfifo(target.c_str(), 0644) == 0 ? "" : "no FIFO";
     },
     ": it is a FIFO, not a regular file", ": it is a FIFO, not a regular file"},
    {"DeviceNode",
     [](const std::string& target, const std::string&) -> std::string {
         if (mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
             return std::string("cannot make a device node here: ") + std::strerror(errno);
         }
         return "";
     },
     ": it is a device, not a regular file", ": it is a device, not a regular file"},
    {"Folder",
     [](const std::string& target, const std::string&) {
         return mkdir(target.c_str(), 0755) == 0 ? "" : "no folder";
     },
     ": it is a folder", ": it is a folder"},
};

class CliTargetTest : public CliWritesTest, public ::testing::WithParamInterface<TargetRow> {};

TEST_P(CliTargetTest, OnlyARegularFileOrALinkItselfIsReplacedAndOnlyWithForce) {
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "no --force");
        QTemporaryDir dir;
        QTemporaryDir other;
        ASSERT_TRUE(dir.isValid() && other.isValid());
        const std::string target = QFile::encodeName(dir.path()).toStdString() + "/kvDun7.png";
        const std::string elsewhere =
            QFile::encodeName(other.path()).toStdString() + "/elsewhere.png";
        if (const std::string skip = GetParam().make(target, elsewhere); !skip.empty()) {
            GTEST_SKIP() << skip;
        }
        struct stat before {};
        ASSERT_EQ(lstat(target.c_str(), &before), 0);
        std::vector<std::string> args{"export", "7", target};
        if (force) {
            args.emplace_back("--force");
        }
        const ChildRun result = run(args);
        const char* message = force ? GetParam().withForce : GetParam().withoutForce;
        if (message == nullptr) {
            EXPECT_EQ(result.status, 0) << result.err;
            struct stat after {};
            ASSERT_EQ(lstat(target.c_str(), &after), 0);
            EXPECT_TRUE(S_ISREG(after.st_mode)) << "the link was followed";
            EXPECT_EQ(readFile(target).substr(1, 3), "PNG");
        } else {
            const bool exists = std::string(message) == existsMessage;
            expectOneLineFailure(result, exists ? "torvane-cli: " + target + message
                                                : "torvane-cli: Cannot write " + target + message);
            struct stat after {};
            ASSERT_EQ(lstat(target.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        // What a link points to is never written or made.
        if (std::string(GetParam().name) == "SymlinkToAFileElsewhere") {
            EXPECT_EQ(readFile(elsewhere), oldPicture);
        } else {
            EXPECT_EQ(readFile(elsewhere), "<none>");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CliTargetTest, ::testing::ValuesIn(cliTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// The summary line's counts: written, failed, already there.
struct Summary {
    long written = -1;
    long failed = -1;
    long existing = -1;
};
Summary summaryOf(const std::string& out) {
    Summary s;
    long total = 0;
    std::sscanf(out.c_str(), "wrote %ld of %ld files: %ld failed, %ld already there", &s.written,
                &total, &s.failed, &s.existing);
    return s;
}

TEST_F(CliWritesTest, TwoBatchesIntoOneFolderWriteEachFileOnceBetweenThem) {
    const std::string folder = path("shared");
    constexpr int maps = 300;
    std::vector<std::string> args{"export", "--from", "1",        "--to", std::to_string(maps),
                                  "--out",  folder,   "--format", "png",  "--jobs",
                                  "4"};
    ChildRun first;
    ChildRun second;
    {
        std::jthread a([&] { first = run(args); });
        std::jthread b([&] { second = run(args); });
    }
    const Summary one = summaryOf(first.out);
    const Summary two = summaryOf(second.out);
    EXPECT_EQ(one.written + two.written, maps) << first.out << second.out;
    EXPECT_EQ(one.existing + two.existing, maps) << first.out << second.out;
    EXPECT_EQ(one.failed + two.failed, 0) << first.err << second.err;
    EXPECT_EQ(lineCount(first.err) + lineCount(second.err), maps);
    EXPECT_EQ(QDir(QString::fromStdString(folder))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              maps);
    // Each file is whole: the same bytes as a file written alone.
    const std::string alone = path("alone.png");
    ASSERT_EQ(run({"export", "123", alone}).status, 0);
    EXPECT_EQ(readFile(folder + "/kvDun123.png"), readFile(alone));
}

TEST_F(CliWritesTest, NamesAreCreatedWithTheBytesTyped) {
    const std::string file = path("caf\xe9.png");
    ASSERT_EQ(run({"export", "1", file}).status, 0);
    EXPECT_EQ(readFile(file).substr(1, 3), "PNG");
    const std::string folder = path("d\xe9");
    const ChildRun batch =
        run({"export", "--from", "1", "--to", "2", "--out", folder, "--format", "svg"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_NE(readFile(folder + "/kvDun2.svg"), "<none>");
    // The map name of a dump is printed with the same bytes.
    const ChildRun dump = run({"dump", "1", "caf\xe9"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find(" caf\xe9\n"), std::string::npos);
    // And a message shows them escaped.
    const ChildRun exists = run({"export", "1", file});
    expectOneLineFailure(exists, "torvane-cli: " + path("caf\\xe9.png") + existsMessage);
}

TEST_F(CliWritesTest, AnArgumentHoldingALineBreakGivesOneLine) {
    const std::vector<std::vector<std::string>> runs = {
        {"dump", "5\nfake: line"},
        {"export", "5\nfake", "x.png"},
        {"export", "5", "x.p\nng"},
        {"export", "--format", "p\nng", "5", "x"},
        {"no\ncommand"},
        {"check", "--from", "1\n2", "--to", "3"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[args.size() > 1 ? 1 : 0]);
        const ChildRun result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_NE(result.err.find("\\n"), std::string::npos) << result.err;
    }
}

TEST_F(CliWritesTest, DumpIntoAFullStdoutStopsAtOnce) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    ChildSetup full;
    full.stdoutPath = "/dev/full";
    full.timeoutSeconds = 60;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", "--digest", "--from", "1", "--to", "2000000",
                                   "--threads", "2"},
          std::vector<std::string>{"dump", "7"}}) {
        SCOPED_TRACE(args[1]);
        const ChildRun result = run(args, full);
        EXPECT_FALSE(result.killed) << "it ran on for a minute";
        // Generous, for a loaded machine and the sanitizers: it must stop, not
        // be fast; the whole range takes half an hour.
        EXPECT_LT(result.seconds, 20.0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "torvane-cli: cannot write to standard output: No space left on device\n");
    }
}

TEST_F(CliWritesTest, SmallerMistakesAreClearUsageErrors) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* part;  // in the one line on stderr
    };
    const Row rows[] = {
        {"a file name that starts with a minus", {"export", "5", "-5.png"}, 2, "--"},
        {"--version with more", {"--version", "extra"}, 2, "extra"},
        {"a repeated option",
         {"export", "5", "x.png", "--scale", "2", "--scale", "3"},
         2,
         "--scale"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ChildRun result = run(row.args);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(row.part), std::string::npos) << result.err;
    }
    // After --, a name that starts with a minus is a name; and a -- before
    // the command's name ends the program's options, for export as for dump.
    const ChildRun dashed = run({"export", "5", "--", "-5.png"});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(readFile(path("-5.png")).substr(1, 3), "PNG");
    const ChildRun first = run({"--", "export", "6", "--", "-6.png"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(readFile(path("-6.png")).substr(1, 3), "PNG");
}

// Started with some of the standard descriptors closed, the program's own
// files must not take their numbers: a message to stderr would land in a map
// file. A batch into a folder that holds every other file has something to
// say about half of its maps.
TEST_F(CliWritesTest, ClosedStandardDescriptorsNeverCarryMessagesIntoFiles) {
    constexpr int maps = 120;
    const std::string placeholder = "kept\n";
    for (const std::vector<int>& closed :
         {std::vector<int>{0}, std::vector<int>{0, 2}, std::vector<int>{0, 1, 2}}) {
        std::string name = "closed";
        for (const int fd : closed) {
            name += "-" + std::to_string(fd);
        }
        SCOPED_TRACE(name);
        const std::string folder = path(name);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        for (int n = 1; n <= maps; n += 2) {
            writeFile(folder + "/kvDun" + std::to_string(n) + ".json", placeholder);
        }
        ChildSetup setup;
        setup.closedDescriptors = closed;
        const ChildRun result = run({"export", "--from", "1", "--to", std::to_string(maps), "--out",
                                     folder, "--format", "json", "--threads", "4"},
                                    setup);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 1) << "half the files were there";
        for (int n = 1; n <= maps; ++n) {
            const std::string bytes = readFile(folder + "/kvDun" + std::to_string(n) + ".json");
            if (n % 2 == 1) {
                EXPECT_EQ(bytes, placeholder) << n;
                continue;
            }
            const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
            EXPECT_EQ(json["number"].toInt(), n) << bytes.substr(0, 200);
        }
        // The messages went to stderr, or nowhere when it was closed.
        const bool stderrOpen = closed.size() == 1;
        EXPECT_EQ(lineCount(result.err), stderrOpen ? maps / 2 : 0) << result.err;
        if (stderrOpen) {
            EXPECT_EQ(result.err.rfind("torvane-cli: " + folder + "/kvDun", 0), 0u) << result.err;
        }
        EXPECT_EQ(result.out, closed.size() == 3 ? ""
                                                 : "wrote 60 of 120 files: 0 failed, 60 already "
                                                   "there\n");
    }
}

// A profile that names a desktop platform, under cron or ssh with no display:
// the export still draws offscreen, saying nothing.
TEST_F(CliWritesTest, ExportDrawsOffscreenWhateverPlatformTheEnvironmentNames) {
    for (const char* platform : {"xcb", "wayland", "no-such-platform", ""}) {
        SCOPED_TRACE(platform);
        ChildSetup setup;
        setup.environment = {{"QT_QPA_PLATFORM", platform},
                             {"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt}};
        const std::string target = path(std::string("platform-") + platform + ".png");
        const ChildRun result = run({"export", "3", target}, setup);
        EXPECT_EQ(result.signal, 0) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(readFile(target).substr(1, 3), "PNG");
    }
}

TEST_F(CliWritesTest, BigPicturesRunFewerJobsWithinTheMemoryBudget) {
    // A PNG at scale 2 holds an image of 1000 by 1360 pixels, 5.2 MB, and the
    // map besides: 32 MB fit two jobs, not four.
    const std::string folder = path("budget");
    const ChildRun result = run({"export", "--from", "1", "--to", "6", "--out", folder, "--format",
                                 "png", "--scale", "2", "--jobs", "4", "--memory", "32"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "torvane-cli: running 2 jobs at a time, not 4: a picture takes about 16 MB and the "
              "pictures may take 32 MB (--memory)\n");
    EXPECT_EQ(result.out, "wrote 6 of 6 files: 0 failed, 0 already there\n");
    // Within the budget nothing is said.
    const ChildRun roomy = run({"export", "--from", "1", "--to", "6", "--out", folder + "2",
                                "--format", "png", "--jobs", "4", "--memory", "1000"});
    EXPECT_EQ(roomy.status, 0);
    EXPECT_EQ(roomy.err, "");
}

// What a batch's jobs really hold, as the peak resident memory of a run of
// one job against a run that writes room keys: never more than the picture
// is charged ("a picture takes about N MB"), in every format.
TEST_F(CliWritesTest, EachPictureIsChargedAtLeastWhatItsJobHolds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocator and shadow memory are not what a job holds";
#endif
    const auto peakOf = [&](const std::vector<std::string>& options, const char* name,
                            long* chargedMb) {
        std::vector<std::string> args{"export",   "--from",    "1", "--to",     "2", "--out",
                                      path(name), "--threads", "2", "--memory", "1"};
        args.insert(args.end(), options.begin(), options.end());
        const ChildRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        std::sscanf(result.err.c_str(),
                    "torvane-cli: running 1 job at a time, not 2: a picture "
                    "takes about %ld MB",
                    chargedMb);
        return result.peakKilobytes;
    };
    long ignored = 0;
    const long baseline = peakOf({"--format", "md"}, "keys", &ignored);
    const std::vector<std::vector<std::string>> rows = {
        {"--format", "bmp", "--scale", "8"},      {"--format", "png", "--scale", "8"},
        {"--format", "png", "--scale", "1.5"},    {"--format", "dd2vtt", "--cell", "160"},
        {"--format", "dd2vtt", "--cell", "55"},   {"--format", "svg"},
        {"--format", "pdf", "--cell-mm", "25.4"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& options = rows[i];
        SCOPED_TRACE(options[1] + (options.size() > 2 ? " " + options[3] : ""));
        long chargedMb = 0;
        const long peak = peakOf(options, ("held-" + std::to_string(i)).c_str(), &chargedMb);
        EXPECT_GT(chargedMb, 0);
        EXPECT_LE(peak - baseline, chargedMb * 1024)
            << "held " << (peak - baseline) / 1024 << " MB";
    }
}

// The biggest Universal VTT pictures, 400 pixels a cell, four threads and a
// budget of 500 MB: one job runs, and the batch stays within the budget and
// the fixed margin of 64 MB.
TEST_F(CliWritesTest, TheBiggestTabletopPicturesStayWithinTheBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocator and shadow memory are not what a job holds";
#endif
    const ChildRun result =
        run({"export", "--from", "1", "--to", "2", "--out", path("big"), "--format", "dd2vtt",
             "--cell", "400", "--threads", "4", "--memory", "500"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("torvane-cli: running 1 job at a time, not 2"), std::string::npos)
        << result.err;
    EXPECT_LE(result.peakKilobytes, (500 + 64) * 1024);
}

TEST_F(CliWritesTest, AFolderThatCannotBeMadeGivesTheReason) {
    const std::string file = path("plain");
    writeFile(file, oldPicture);
    const ChildRun result =
        run({"export", "--from", "1", "--to", "2", "--out", file + "/maps", "--format", "svg"});
    expectOneLineFailure(result,
                         "torvane-cli: cannot make the folder " + file + "/maps: Not a directory");
}

// The names in a folder, sorted; hidden ones too.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name :
         QDir(QFile::decodeName(folder.c_str()))
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDir::Name)) {
        names.push_back(QFile::encodeName(name).toStdString());
    }
    return names;
}

bool isWholePng(const std::string& bytes) {
    return bytes.size() > 20 && bytes.substr(1, 3) == "PNG" &&
           bytes.substr(bytes.size() - 8, 4) == "IEND";
}

// Whether a descriptor of the process points into `folder`: it is writing a
// file there (named or not).
bool writesInto(pid_t pid, const std::string& folder) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const std::string& fd : namesIn(fds)) {
        char link[4096];
        const ssize_t n = readlink((fds + "/" + fd).c_str(), link, sizeof link - 1);
        if (n > 0 && std::string(link, static_cast<std::size_t>(n)).starts_with(folder + "/")) {
            return true;
        }
    }
    return false;
}

// A batch of PNG images that takes a few seconds, signalled midway: it ends
// by that signal, as it would without a handler, and leaves no temporary
// file behind, only whole files under their names.
TEST_F(CliWritesTest, ASignalMidwayEndsTheBatchAndLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string folder = path("signalled-" + std::to_string(signal));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ChildSetup setup;
        setup.watch = [&](pid_t pid) {
            if (!writesInto(pid, folder)) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(pid, signal);
            return true;
        };
        const ChildRun result = run({"export", "--from", "1", "--to", "400", "--out", folder,
                                     "--format", "png", "--scale", "4", "--threads", "4"},
                                    setup);
        EXPECT_EQ(result.signal, signal) << result.status << " " << result.err;
        for (const std::string& name : namesIn(folder)) {
            EXPECT_EQ(name.rfind("kvDun", 0), 0u) << name;
            EXPECT_TRUE(isWholePng(readFile(folder + "/" + name))) << name;
        }
    }
}

// Temporary files that a killed run left: removed by the next run into the
// folder when they are provably its own (the exact name, a regular file of
// this user, a process that is gone), kept otherwise.
TEST_F(CliWritesTest, ALaterRunRemovesTheTemporaryFilesOfKilledRuns) {
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(getpid());
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "a batch" : "one file");
        const std::string folder = path(batch ? "stale-batch" : "stale-one");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::vector<std::string> kept = {
            ".torvane-" + alive + "-4-0badf00d.tmp",     // its process runs
            ".torvane-" + dead + "-6-0badf00d.tmp.bak",  // not the name
            ".torvane-" + dead + "-7-0BADF00D.tmp",      // not the name
            ".torvane-0" + dead + "-8-0badf00d.tmp",     // not the name
            "notes.txt",
        };
        for (const std::string& name : kept) {
            writeFile(folder + "/" + name, oldPicture);
        }
        writeFile(folder + "/.torvane-" + dead + "-3-0badf00d.tmp", "");
        writeFile(folder + "/.torvane-" + dead + "-30-deadbeef.tmp", oldPicture);
        ASSERT_EQ(symlink("notes.txt", (folder + "/.torvane-" + dead + "-5-0badf00d.tmp").c_str()),
                  0);
        std::vector<std::string> expected = kept;
        expected.push_back(".torvane-" + dead + "-5-0badf00d.tmp");  // a symlink
        if (geteuid() == 0) {
            const std::string others = folder + "/.torvane-" + dead + "-9-0badf00d.tmp";
            writeFile(others, oldPicture);
            ASSERT_EQ(chown(others.c_str(), 4321, 4321), 0);
            expected.push_back(".torvane-" + dead + "-9-0badf00d.tmp");  // another user's
        }
        const ChildRun result =
            batch ? run({"export", "--from", "1", "--to", "2", "--out", folder, "--format", "md"})
                  : run({"export", "1", folder + "/kvDun1.md"});
        EXPECT_EQ(result.status, 0) << result.err;
        expected.push_back("kvDun1.md");
        if (batch) {
            expected.push_back("kvDun2.md");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(folder), expected);
    }
}

// A folder swapped for a symlink to another while the batch runs: every
// file still lands in the folder the batch opened, none elsewhere.
TEST_F(CliWritesTest, ABatchWritesIntoTheFolderItOpenedWhateverItsPathComesToName) {
    const std::string folder = path("out");
    const std::string moved = path("moved");
    const std::string elsewhere = path("elsewhere");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    bool swapped = false;
    ChildSetup setup;
    setup.watch = [&](pid_t pid) {
        if (!writesInto(pid, folder)) {
            return false;
        }
        swapped = rename(folder.c_str(), moved.c_str()) == 0 &&
                  symlink(elsewhere.c_str(), folder.c_str()) == 0;
        return true;
    };
    constexpr int maps = 60;
    const ChildRun result = run({"export", "--from", "1", "--to", std::to_string(maps), "--out",
                                 folder, "--format", "png", "--scale", "3", "--threads", "2"},
                                setup);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{});
    EXPECT_EQ(namesIn(moved).size(), static_cast<std::size_t>(maps));
}

// The programs on PATH, for the tests that need one.
std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    for (const QString& folder : QString::fromLocal8Bit(path ? path : "").split(':')) {
        const std::string candidate = QFile::encodeName(folder).toStdString() + "/" + name;
        if (!folder.isEmpty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// A batch names no file before its data is on the disk: traced, its calls
// flush the file system (syncfs) before the first name is given, and flush
// again after the last, so that a power loss in between leaves no name over
// missing data.
TEST_F(CliWritesTest, ABatchFlushesEveryFilesDataBeforeItNamesOne) {
    const std::string strace = programOnPath("strace");
    if (strace.empty()) {
        GTEST_SKIP() << "strace is not installed (scripts/deps.sh test installs it)";
    }
    const std::string folder = path("durable");
    const std::string trace = path("trace.txt");
    const ChildRun result = runChild(
        {strace, "-f", "-qq", "-o", trace, "-e",
         "trace=syncfs,fsync,fdatasync,sync,link,linkat,rename,renameat,renameat2", cli, "export",
         "--from", "1", "--to", "6", "--out", folder, "--format", "json", "--threads", "3"},
        {});
    if (result.status != 0 && result.err.find("ptrace") != std::string::npos) {
        GTEST_SKIP() << "strace cannot trace here: " << result.err;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    // The calls in the order they started, each named "flush" or "name".
    std::vector<std::string> calls;
    std::istringstream lines(readFile(trace));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("resumed>") != std::string::npos) {
            continue;
        }
        const bool flush = line.find("syncfs(") != std::string::npos ||
                           line.find("fsync(") != std::string::npos ||
                           line.find("sync()") != std::string::npos;
        const bool naming =
            (line.find("link") != std::string::npos || line.find("rename") != std::string::npos) &&
            line.find("\"kvDun") != std::string::npos;
        if (flush || naming) {
            calls.push_back(flush ? "flush" : "name");
        }
    }
    const auto firstName = std::find(calls.begin(), calls.end(), "name");
    ASSERT_NE(firstName, calls.end()) << readFile(trace);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "name"), 6) << readFile(trace);
    EXPECT_NE(std::find(calls.begin(), firstName, "flush"), firstName)
        << "a name came before any flush:\n"
        << readFile(trace);
    EXPECT_EQ(calls.back(), "flush") << "no flush after the last name:\n" << readFile(trace);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(
                      readFile(folder + "/kvDun" + std::to_string(n) + ".json")))["number"]
                      .toInt(),
                  n);
    }
}

// A folder that may be written into but not listed (mode 0333), as cp
// writes there; seen as a user without root's overrides.
TEST_F(CliWritesTest, AFolderThatMayNotBeListedIsWrittenInto) {
    const std::string folder = path("drop-box");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0333), 0);
    ChildSetup setup;
    setup.withoutFileOverride = true;
    const ChildRun batch =
        run({"export", "--from", "1", "--to", "3", "--out", folder, "--format", "svg"}, setup);
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, "wrote 3 of 3 files: 0 failed, 0 already there\n");
    const ChildRun one = run({"export", "4", folder + "/kvDun4.png"}, setup);
    EXPECT_EQ(one.status, 0) << one.err;
    const ChildRun again = run({"export", "4", folder + "/kvDun4.png", "--force"}, setup);
    EXPECT_EQ(again.status, 0) << again.err;
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(namesIn(folder),
              (std::vector<std::string>{"kvDun1.svg", "kvDun2.svg", "kvDun3.svg", "kvDun4.png"}));
    EXPECT_TRUE(isWholePng(readFile(folder + "/kvDun4.png")));
}

}  // namespace
}  // namespace torvane::reliability
