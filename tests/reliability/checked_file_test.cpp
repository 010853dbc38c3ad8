// The checked file writer against what can stand at its target (a file, a
// symlink to a file elsewhere, a dangling symlink, a FIFO, a device node, a
// socket, a folder), against a full disk and a file size limit, against a
// second writer of the same name, and with a name that is not UTF-8. Whatever
// fails, what was there stays byte for byte and no temporary file is left.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/checked_file.h"
#include "files/file_group.h"
#include "files/temporary_names.h"
#include "obstacles.h"

namespace torvane::exporting {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteFailure. The prefix shows the flag, since two failures may share a reason and differ only
// there.
void PrintTo(const WriteFailure& f, std::ostream* out) {
    *out << (f.alreadyThere ? "already there: " : "failed: ") << f.reason;
}
}  // namespace torvane::exporting

namespace torvane::reliability {
namespace {

using exporting::CheckedFile;
using exporting::WriteFailure;
using exporting::WriteOptions;

// Nothing means the path could not be opened. O_NOFOLLOW makes a symlink count as that, so a link
// is not mistaken for the file behind it, and O_NONBLOCK keeps a FIFO without a writer from
// hanging the test. A FIFO or a folder opens but yields no data, so it reads as empty bytes.
std::optional<QByteArray> readBytes(const QByteArray& path) {
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray bytes;
    char chunk[65536];
    // A read error ends the loop as the end of the file does, and what was read so far is
    // returned.
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, n);
    }
    close(fd);
    return bytes;
}

// The mode counts only when the file is created; an existing one is truncated and keeps its own. A
// failed ASSERT leaves this helper, not the test that called it.
void writeBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(write(fd, bytes.constData(), bytes.size()), bytes.size());
    close(fd);
}

// The names in a folder, as bytes, sorted.
std::vector<std::string> namesIn(const QByteArray& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list. Hidden names are kept, so a leftover
    // temporary file shows up in every comparison.
    if (DIR* dir = opendir(folder.constData())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    // readdir promises no order, and the tests compare with literal lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `bytes` to `target` through the writer: its failure, if any.
std::optional<WriteFailure> save(const QByteArray& target, const QByteArray& bytes,
                                 WriteOptions options = {}) {
    // Nothing is checked between the steps: a failure on opening or writing has to come out of
    // commit(), which is what the tests using this helper rely on.
    CheckedFile file(target, options);
    file.write(bytes);
    return file.commit();
}

// 12 bytes repeated 100 times are 1200, well below both limits of the full disk test; newBytes, at
// 12 times 9000 or 108000, is above the 64 KiB disk and the 32 KiB limit, so a write of it breaks
// off midway.
const QByteArray oldBytes = QByteArray("old picture ").repeated(100);
const QByteArray newBytes = QByteArray("new picture ").repeated(9000);

// Each test gets a folder of its own, which goes away with the fixture, so exact listings of it
// are possible.
class CheckedFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QByteArray path(const char* name) const { return QFile::encodeName(dir_.path()) + "/" + name; }
    QTemporaryDir dir_;
};

TEST_F(CheckedFileTest, WritesEveryByteUnderTheNameAndLeavesNoTemporaryFile) {
    const QByteArray target = path("kvDun1.bmp");
    EXPECT_EQ(save(target, newBytes), std::nullopt);
    EXPECT_EQ(readBytes(target), newBytes);
    // A batch's files, named in a group after one flush: none has its name
    // before the group is named, each has it after.
    const exporting::Folder folder(QFile::encodeName(dir_.path()));
    {
        // The group lives in this inner scope, so it is gone before the last listing of the
        // folder.
        exporting::FileGroup group(folder, 3);
        for (const char* name : {"kvDun2.bmp", "kvDun3.bmp"}) {
            auto file = std::make_unique<CheckedFile>(folder, name, WriteOptions{false, false});
            // The name is appended to the content, so two files given each other's names would be
            // noticed.
            file->write(newBytes + name);
            // complete() takes the place of commit() here: the data is finished but the file still
            // has no name, and giving it one is left to the group.
            ASSERT_EQ(file->complete(), std::nullopt);
            EXPECT_TRUE(group.add(name, std::move(file)).empty());
        }
        // This listing must come before finish(), which gives the names.
        EXPECT_EQ(namesIn(QFile::encodeName(dir_.path())), std::vector<std::string>{"kvDun1.bmp"});
        const std::vector<exporting::FileGroup::Named> named = group.finish();
        ASSERT_EQ(named.size(), 2u);
        for (const exporting::FileGroup::Named& file : named) {
            EXPECT_EQ(file.failure, std::nullopt) << file.name.constData();
            EXPECT_EQ(readBytes(path(file.name.constData())), newBytes + file.name);
        }
    }
    EXPECT_EQ(namesIn(QFile::encodeName(dir_.path())),
              (std::vector<std::string>{"kvDun1.bmp", "kvDun2.bmp", "kvDun3.bmp"}));
}

TEST_F(CheckedFileTest, TheNameIsTheBytesGiven) {
    // Latin-1 é, which is not UTF-8, and a UTF-8 é beside it.
    const QByteArray name = "caf\xe9 caf\xc3\xa9.png";
    // A detour through QString would not keep the lone byte E9, so both the path and the listing
    // are compared as raw bytes.
    EXPECT_EQ(save(path(name.constData()), newBytes), std::nullopt);
    EXPECT_EQ(namesIn(QFile::encodeName(dir_.path())),
              (std::vector<std::string>{name.toStdString()}));
    // QTemporaryDir cannot remove a name that is not UTF-8.
    unlink(path(name.constData()).constData());
}

// What stands at the target before the save, and what the save must do.
struct TargetRow {
    // Also the suffix of the test's name, so it may hold only letters, digits and underscores.
    // TargetTest compares it with "SymlinkToAFileElsewhere" to choose its check; rename both
    // together.
    const char* name;
    // Makes the thing at `target`; `elsewhere` is a file outside the folder
    // that a symlink may point to. Returns a reason to skip, or "".
    std::function<std::string(const QByteArray& target, const QByteArray& elsewhere)> make;
    // Without and with replace: nothing for a written file, else the failure.
    std::optional<WriteFailure> withoutReplace;
    std::optional<WriteFailure> withReplace;
};
void PrintTo(const TargetRow& row, std::ostream* out) {
    *out << row.name;
}

// The flag tells a name that is taken, which replacing can resolve, from a refusal, which stays
// the same with replace. Objects in one source file are initialized in order, so this must stand
// above targetRows, which copies it.
const WriteFailure exists{true, "it exists"};

const TargetRow targetRows[] = {
    {"Nothing", [](const QByteArray&, const QByteArray&) { return std::string(); }, std::nullopt,
     std::nullopt},
    {"RegularFile",
     [](const QByteArray& target, const QByteArray&) {
         writeBytes(target, oldBytes);
         return std::string();
     },
     exists, std::nullopt},
    {"SymlinkToAFileElsewhere",
     [](const QByteArray& target, const QByteArray& elsewhere) {
         writeBytes(elsewhere, oldBytes);
         return symlink(elsewhere.constData(), target.constData()) == 0 ? "" : "no symlink";
     },
     exists, std::nullopt},
    {"DanglingSymlink",
     [](const QByteArray& target, const QByteArray& elsewhere) {
         // Nothing is written to `elsewhere`, which leaves the link dangling. The test later
         // checks that the save did not create that file through it.
         return symlink(elsewhere.constData(), target.constData()) == 0 ? "" : "no symlink";
     },
     exists, std::nullopt},
    // Through a link, a writer would write into what it points to: a link to
    // a device or a FIFO is refused as the thing itself is.
    {"SymlinkToADevice",
     [](const QByteArray& target, const QByteArray&) {
         return symlink("/dev/null", target.constData()) == 0 ? "" : "no symlink";
     },
     WriteFailure{false, "it is a symlink to a device, not a regular file"},
     WriteFailure{false, "it is a symlink to a device, not a regular file"}},
    {"SymlinkToAFifo",
     [](const QByteArray& target, const QByteArray&) {
         // The FIFO stands beside the target because the link's text, "pipe", is relative and
         // resolves from the link's own folder.
         const QByteArray fifo = target.left(target.lastIndexOf('/')) + "/pipe";
         return mkfifo(fifo.constData(), 0644) == 0 && symlink("pipe", target.constData()) == 0
                    ? ""
                    : "no FIFO";
     },
     WriteFailure{false, "it is a symlink to a FIFO, not a regular file"},
     WriteFailure{false, "it is a symlink to a FIFO, not a regular file"}},
    {"Fifo",
     [](const QByteArray& target, const QByteArray&) {
         return mkfifo(target.constData(), 0644) == 0 ? "" : "no FIFO";
     },
     WriteFailure{false, "it is a FIFO, not a regular file"},
     WriteFailure{false, "it is a FIFO, not a regular file"}},
    {"DeviceNode",
     [](const QByteArray& target, const QByteArray&) -> std::string {
         // The null device's numbers; making a node needs root.
         if (mknod(target.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
             return std::string("cannot make a device node here: ") + std::strerror(errno);
         }
         return "";
     },
     WriteFailure{false, "it is a device, not a regular file"},
     WriteFailure{false, "it is a device, not a regular file"}},
    {"Socket",
     [](const QByteArray& target, const QByteArray&) -> std::string {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The path must be shorter than the array, not equal to it, so that a zero byte from the
         // cleared struct still ends it: with 108 bytes, as on Linux, 107 characters fit.
         if (static_cast<std::size_t>(target.size()) >= sizeof address.sun_path) {
             return "the folder's name is too long for a socket";
         }
         std::memcpy(address.sun_path, target.constData(), target.size());
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         // bind() makes the socket's name in the folder, and closing the descriptor does not
         // remove it, so the socket still stands there for the save.
         const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(fd);
         return bound ? "" : "no socket";
     },
     WriteFailure{false, "it is a socket, not a regular file"},
     WriteFailure{false, "it is a socket, not a regular file"}},
    {"Folder",
     [](const QByteArray& target, const QByteArray&) {
         // The file inside makes the folder non-empty.
         mkdir(target.constData(), 0755);
         writeBytes(target + "/kept.txt", oldBytes);
         return std::string();
     },
     WriteFailure{false, "it is a folder"}, WriteFailure{false, "it is a folder"}},
};

class TargetTest : public ::testing::TestWithParam<TargetRow> {};

// Both passes build their target anew in fresh folders, because a successful save changes what
// stands there. A reason to skip ends the whole test, not just the pass.
TEST_P(TargetTest, IsReplacedOnlyWhenItIsAFileOrALinkAndReplacingWasAsked) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "with replace" : "without replace");
        QTemporaryDir dir;
        QTemporaryDir other;
        ASSERT_TRUE(dir.isValid() && other.isValid());
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray target = folder + "/kvDun7.png";
        const QByteArray elsewhere = QFile::encodeName(other.path()) + "/elsewhere.png";
        if (const std::string skip = GetParam().make(target, elsewhere); !skip.empty()) {
            GTEST_SKIP() << skip;
        }
        // lstat looks at a link itself. ENOENT is accepted for the row that puts nothing at the
        // target, and `before` then stays zeroed.
        struct stat before {};
        ASSERT_TRUE(lstat(target.constData(), &before) == 0 || errno == ENOENT);
        const std::vector<std::string> namesBefore = namesIn(folder);
        // Nothing for a symlink or a socket, which readBytes cannot open; the comparison after a
        // failure then expects nothing again.
        const std::optional<QByteArray> bytesBefore = readBytes(target);

        const std::optional<WriteFailure> failure = save(target, newBytes, {replace, true});
        const std::optional<WriteFailure>& expected =
            replace ? GetParam().withReplace : GetParam().withoutReplace;
        EXPECT_EQ(failure, expected);
        // A symlink's file elsewhere is never written, whatever happens.
        if (std::string(GetParam().name) == "SymlinkToAFileElsewhere") {
            EXPECT_EQ(readBytes(elsewhere), oldBytes);
        } else {
            // For the other rows the second folder must stay empty; a file here would mean the
            // writer went through the dangling link.
            EXPECT_EQ(readBytes(elsewhere), std::nullopt) << "a file was made elsewhere";
        }
        // The same inode as well as the same mode shows that the old thing was left alone, not
        // removed and made again with equal content.
        if (failure) {
            EXPECT_EQ(namesIn(folder), namesBefore) << "a temporary file was left";
            struct stat after {};
            EXPECT_EQ(lstat(target.constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(readBytes(target), bytesBefore);
        } else {
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"kvDun7.png"});
            struct stat after {};
            // lstat, not stat: a link still standing at the target would otherwise pass as the
            // regular file it points to.
            ASSERT_EQ(lstat(target.constData(), &after), 0);
            EXPECT_TRUE(S_ISREG(after.st_mode));
            EXPECT_EQ(readBytes(target), newBytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetTest, ::testing::ValuesIn(targetRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckedFileTest, AReplacedFileKeepsItsPermissionBitsAndOwner) {
    const QByteArray target = path("kvDun3.svg");
    writeBytes(target, oldBytes);
    // 0604 is an unlikely result of a default: a new file under the usual umask 022 would have
    // 0644, so only copied bits pass the check below.
    ASSERT_EQ(chmod(target.constData(), 0604), 0);
    // As root, the old file can belong to someone else, and stays theirs.
    const bool root = geteuid() == 0;
    // Only root may give a file away, so without root the test covers the permission bits alone.
    if (root) {
        ASSERT_EQ(chown(target.constData(), 4321, 4322), 0);
    }
    EXPECT_EQ(save(target, newBytes, {true, true}), std::nullopt);
    struct stat after {};
    ASSERT_EQ(stat(target.constData(), &after), 0);
    // The mask takes in the set-user-ID, set-group-ID and sticky bits too, so none may appear on
    // the new file.
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 4322u);
    }
    EXPECT_EQ(readBytes(target), newBytes);
}

TEST_F(CheckedFileTest, AFileThatAppearsWhileWritingIsAlreadyThereAndStays) {
    const QByteArray target = path("kvDun5.wmf");
    CheckedFile file(target, {});
    // The target is still free at this point, so the writer must start without a failure; the
    // clash can only be found when commit() gives the name.
    ASSERT_EQ(file.failure(), std::nullopt);
    file.write(newBytes);
    writeBytes(target, oldBytes);  // another writer, meanwhile
    EXPECT_EQ(file.commit(), exists);
    EXPECT_EQ(readBytes(target), oldBytes);
    EXPECT_EQ(namesIn(QFile::encodeName(dir_.path())), std::vector<std::string>{"kvDun5.wmf"});
}

TEST_F(CheckedFileTest, OfWritersRacingForOneNameExactlyOneWins) {
    constexpr int writers = 8;
    for (int round = 0; round < 20; ++round) {
        // A new name for each round, so that every race starts with a free name; the 20 names are
        // counted at the end.
        const QByteArray target = path(("kvDun" + std::to_string(round) + ".pdf").c_str());
        // Each thread writes only its own element, so no lock is needed.
        std::vector<std::optional<WriteFailure>> results(writers);
        {
            // The threads join when this scope closes, so the results are complete before they are
            // read below.
            std::vector<std::jthread> threads;
            for (int w = 0; w < writers; ++w) {
                threads.emplace_back([&, w] {
                    // Writer 3 saves 1000 times the digit 3. A file mixed from two writers, or one
                    // replaced by a loser, would not match the winner's bytes.
                    results[w] = save(target, QByteArray::number(w).repeated(1000), {false, false});
                });
            }
        }
        int won = 0;
        for (int w = 0; w < writers; ++w) {
            if (!results[w]) {
                ++won;
                EXPECT_EQ(readBytes(target), QByteArray::number(w).repeated(1000));
            } else {
                EXPECT_EQ(*results[w], exists);
            }
        }
        EXPECT_EQ(won, 1) << "round " << round;
    }
    EXPECT_EQ(namesIn(QFile::encodeName(dir_.path())).size(), 20u) << "temporary files were left";
}

TEST_F(CheckedFileTest, FoldersAreMadeAsNeededOrTheReasonIsGiven) {
    EXPECT_EQ(exporting::makeFolders(path("a/b/c")), std::nullopt);
    // A trailing slash and folders that already exist both count as success.
    EXPECT_EQ(exporting::makeFolders(path("a/b/c/")), std::nullopt);
    EXPECT_EQ(exporting::makeFolders(path("a/b")), std::nullopt);
    writeBytes(path("a/file"), oldBytes);
    // A file in the way gives the same reason whether it is the last part of the path or a part in
    // the middle.
    EXPECT_EQ(exporting::makeFolders(path("a/file")), "Not a directory");
    EXPECT_EQ(exporting::makeFolders(path("a/file/d")), "Not a directory");
    EXPECT_EQ(save(path("a/b/c/kvDun1.bmp"), newBytes), std::nullopt);
}

TEST_F(CheckedFileTest, AFolderThatIsNotThereGivesTheSystemsReason) {
    // The writer does not make a missing folder itself; that is the work of makeFolders.
    EXPECT_EQ(save(path("missing/kvDun1.bmp"), newBytes),
              (WriteFailure{false, "No such file or directory"}));
}

// A file system that fills up, and a file size limit, midway through the
// file: the system's reason, the old file as it was, nothing left behind.
TEST_F(CheckedFileTest, AFullDiskOrAFileSizeLimitMidwayKeepsTheOldFile) {
    struct Row {
        const char* name;
        // Makes the obstacle, or fills in `skip`. The pointer is to void with its own deleter, so
        // that two unrelated classes fit one kind of row; each deleter must cast back to the type
        // that was created.
        std::function<std::unique_ptr<void, void (*)(void*)>(const QByteArray& folder,
                                                             std::string& skip)>
            obstacle;
        const char* reason;
    };
    const Row rows[] = {
        {"full disk",
         [](const QByteArray& folder, std::string& skip) {
             auto* mount = new SmallFileSystem(QString::fromUtf8(folder), "64k");
             if (!mount->mounted()) {
                 skip = mount->error();
             }
             return std::unique_ptr<void, void (*)(void*)>(
                 mount, [](void* m) { delete static_cast<SmallFileSystem*>(m); });
         },
         "No space left on device"},
        {"file size limit",
         [](const QByteArray&, std::string&) {
             return std::unique_ptr<void, void (*)(void*)>(
                 new FileSizeLimit(32 * 1024),
                 [](void* l) { delete static_cast<FileSizeLimit*>(l); });
         },
         "File too large"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray folder = path(row.name);
        ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
        std::string skip;
        // Held until the end of the pass, where its deleter runs, also on `continue`, so that one
        // row's obstacle does not last into the next.
        const auto obstacle = row.obstacle(folder, skip);
        // Not GTEST_SKIP, which would leave the test and drop the remaining rows.
        if (!skip.empty()) {
            std::printf("skipped %s: %s\n", row.name, skip.c_str());
            continue;
        }
        const QByteArray target = folder + "/kvDun9.bmp";
        // Written after the obstacle is in place: the old file has to lie on the small file
        // system, not in the folder hidden beneath the mount.
        writeBytes(target, oldBytes);
        for (const bool replace : {false, true}) {
            // Without replace a free name is needed, since the old file's name would fail with "it
            // exists" before the obstacle mattered.
            const QByteArray name = replace ? target : folder + "/kvDun10.bmp";
            EXPECT_EQ(save(name, newBytes, {replace, true}), (WriteFailure{false, row.reason}));
            EXPECT_EQ(readBytes(target), oldBytes);
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"kvDun9.bmp"});
        }
    }
}

// The files this process holds open in `folder` that are not `except`:
// a file being written, under a name or none.
std::vector<int> descriptorsInto(const QByteArray& folder, const QByteArray& except) {
    std::vector<int> fds;
    struct stat skipped {};
    // If `except` is missing, `skipped` stays zeroed and no file is left out on its account.
    stat(except.constData(), &skipped);
    for (const std::string& fd : namesIn("/proc/self/fd")) {
        char link[4096];
        // readlink adds no ending zero, so the length is used below. The listing also contains the
        // descriptor that namesIn itself had open; it is closed by now, and readlink normally
        // fails for it.
        const ssize_t n = readlink(("/proc/self/fd/" + fd).c_str(), link, sizeof link - 1);
        struct stat there {};
        // On Linux the link of an unnamed file still begins with its folder, so it is found here
        // too. The slash keeps out the folder's own descriptor and folders whose names merely
        // start alike.
        if (n > 0 && QByteArray(link, n).startsWith(folder + "/") &&
            fstat(std::stoi(fd), &there) == 0 && S_ISREG(there.st_mode) &&
            there.st_ino != skipped.st_ino) {
            fds.push_back(std::stoi(fd));
        }
    }
    return fds;
}

TEST_F(CheckedFileTest, TheNewFileHasNoNameAndItsFinalModeWhileItIsWritten) {
    const QByteArray folder = QFile::encodeName(dir_.path());
    const QByteArray target = path("private.dd2vtt");
    writeBytes(target, oldBytes);
    ASSERT_EQ(chmod(target.constData(), 0600), 0);
    // Replacing comes first: the other pass leaves new.dd2vtt behind, which would break the
    // listing expected in both passes.
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replacing a private file" : "a new file");
        const QByteArray name = replace ? target : path("new.dd2vtt");
        CheckedFile file(name, {replace, true});
        file.write(newBytes);
        // A second write must append, so the file ends up as newBytes twice.
        file.write(newBytes);
        // Nothing in the folder to open meanwhile, under any name.
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"private.dd2vtt"});
        const std::vector<int> writing = descriptorsInto(folder, target);
        ASSERT_EQ(writing.size(), 1u);
        struct stat made {};
        ASSERT_EQ(fstat(writing.front(), &made), 0);
        // The umask can only be read by setting it, so it is set to 0 and put back at once. It
        // belongs to the whole process: no other thread should create files in between.
        const mode_t umask = ::umask(0);
        ::umask(umask);
        // A replaced file has the old one's 0600 from the start, so its data is at no time open to
        // others. A new file has what open would give: 0666 under umask 022 is 0644.
        EXPECT_EQ(made.st_mode & 0777, replace ? 0600u : 0666u & ~umask);
        EXPECT_EQ(file.commit(), std::nullopt);
    }
    struct stat after {};
    ASSERT_EQ(stat(target.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_EQ(readBytes(target), newBytes + newBytes);
}

TEST(TemporaryNames, AreKnownByTheirExactForm) {
    // The form is a process number, a counter and eight lowercase hex digits. 2147483647 is the
    // largest process number taken; one more, zero, a leading zero or a number too long for a long
    // must give no owner, not a wrapped one.
    const struct {
        const char* name;
        std::optional<long> owner;
    } rows[] = {
        {".torvane-123-0-0badf00d.tmp", 123},
        {".torvane-2147483647-4294967295-ffffffff.tmp", 2147483647},
        {".torvane-2147483648-0-0badf00d.tmp", std::nullopt},
        {".torvane-0-0-0badf00d.tmp", std::nullopt},
        {".torvane-0123-0-0badf00d.tmp", std::nullopt},
        {".torvane-123--0badf00d.tmp", std::nullopt},
        {".torvane-123-0-0badf00.tmp", std::nullopt},
        {".torvane-123-0-0BADF00D.tmp", std::nullopt},
        {".torvane-123-0-0badf00d.tmp~", std::nullopt},
        {"torvane-123-0-0badf00d.tmp", std::nullopt},
        {".torvane-99999999999999999999-0-0badf00d.tmp", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(exporting::temporaryNameOwner(row.name), row.owner) << row.name;
    }
    // A name made here must be read back as this process's own, which ties the maker and the
    // parser together.
    const QByteArray fresh = exporting::temporaryName();
    EXPECT_EQ(exporting::temporaryNameOwner(fresh.toStdString()), static_cast<long>(getpid()));
}

// Where a file system needs a named temporary file, a signal removes the
// names in flight, and only those, before it ends the program.
TEST_F(CheckedFileTest, ASignalRemovesTheTemporaryNamesInFlightAndEndsTheProgram) {
    const QByteArray folder = QFile::encodeName(dir_.path());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Both names are made before the fork, so that the parent knows which file should be gone
        // and which should remain.
        const QByteArray inFlight = exporting::temporaryName();
        const QByteArray done = exporting::temporaryName();
        const pid_t child = fork();
        if (child == 0) {
            exporting::removeTemporariesOnSignals();
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
            { const exporting::RegisteredName finished(fd, done); }
            // The registration of this name ended with the block above, so the handler must leave
            // the file alone.
            writeBytes(folder + "/" + done, oldBytes);
            // Still registered when the signal is raised, so this is the one name to be removed.
            const exporting::RegisteredName registered(fd, inFlight);
            writeBytes(folder + "/" + inFlight, oldBytes);
            raise(signal);
            // Reached only if the signal did not end the child, which the parent then sees as a
            // normal exit. _exit keeps the child from running the parent's cleanup, such as
            // removing the shared folder.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must die of the signal itself, not exit with a status after handling it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{done.toStdString()});
        // Clears the folder so that the next signal's listing holds only its own file.
        unlink((folder + "/" + done).constData());
    }
}

}  // namespace
}  // namespace torvane::reliability
