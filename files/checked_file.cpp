#include "files/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>

namespace torvane::exporting {

namespace {

// What is at a target that may not be replaced even when asked to; nothing
// for a regular file or a symlink.
std::optional<std::string> refusedKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a FIFO, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    if (!S_ISREG(mode) && !S_ISLNK(mode)) {
        return "it is not a regular file";
    }
    return std::nullopt;
}

// What is at `name` in the folder that may not be replaced even when asked
// to: refusedKind of what stands there (`there`, not followed), and for a
// symlink that of what it points to when that is a device, FIFO or socket,
// which a program that writes through the link would write into.
std::optional<std::string> refusedAt(int folderFd, const char* name, const struct stat& there) {
    if (std::optional<std::string> kind = refusedKind(there.st_mode)) {
        return kind;
    }
    struct stat pointed {};
    if (S_ISLNK(there.st_mode) && fstatat(folderFd, name, &pointed, 0) == 0 &&
        (S_ISCHR(pointed.st_mode) || S_ISBLK(pointed.st_mode) || S_ISFIFO(pointed.st_mode) ||
         S_ISSOCK(pointed.st_mode))) {
        if (std::optional<std::string> kind = refusedKind(pointed.st_mode)) {
            return "it is a symlink to " + kind->substr(std::string_view("it is ").size());
        }
    }
    return std::nullopt;
}

// A fresh name for a temporary file: hidden, short whatever the target's
// name, and unlikely to be taken (O_EXCL makes sure).
QByteArray temporaryName() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    char name[64];
    std::snprintf(name, sizeof name, ".torvane-%ld-%u-%08x.tmp", static_cast<long>(getpid()),
                  counter++, static_cast<unsigned>(random()));
    return QByteArray(name);
}

}  // namespace

CheckedFile::CheckedFile(QByteArray target, WriteOptions options)
    : target_(std::move(target)), options_(options) {
    const qsizetype slash = target_.lastIndexOf('/');
    folder_ = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target_.left(slash);
    name_ = target_.mid(slash + 1);
    if (name_.isEmpty() || name_ == "." || name_ == "..") {
        fail("it is a folder");
        return;
    }
    folderFd_ = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        fail(errno);
        return;
    }
    // What is there now: a symlink is looked at itself, never followed, and
    // a dangling one counts as an existing file.
    struct stat there {};
    if (fstatat(folderFd_, name_.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const std::optional<std::string> kind =
                refusedAt(folderFd_, name_.constData(), there)) {
            fail(*kind);
            return;
        }
        if (!options_.replace) {
            fail("it exists", true);
            return;
        }
        if (S_ISREG(there.st_mode)) {
            carried_ = Carried{there.st_mode & 0777, there.st_uid, there.st_gid};
        }
    } else if (errno != ENOENT) {
        fail(errno);
        return;
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryName();
        fd_ = openat(folderFd_, temporary_.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        fail(errno);
    }
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    removeTemporary();
    if (folderFd_ >= 0) {
        ::close(folderFd_);
    }
}

void CheckedFile::fail(int error) {
    fail(systemReason(error));
}

void CheckedFile::fail(std::string reason, bool alreadyThere) {
    if (!failure_) {
        failure_ = WriteFailure{alreadyThere, std::move(reason)};
    }
}

void CheckedFile::removeTemporary() {
    if (!temporary_.isEmpty() && folderFd_ >= 0) {
        unlinkat(folderFd_, temporary_.constData(), 0);
    }
    temporary_.clear();
}

bool CheckedFile::flushBuffer() {
    if (failure_) {
        return false;
    }
    if (const std::optional<std::string> error =
            writeAllTo(fd_, buffer_.constData(), static_cast<std::size_t>(buffer_.size()))) {
        fail(*error);
    }
    buffer_.clear();
    return !failure_;
}

bool CheckedFile::write(const char* data, std::size_t size) {
    if (failure_) {
        return false;
    }
    // Small writes (an encoder's rows) gather in the buffer; large ones go
    // straight to the file.
    if (static_cast<std::size_t>(buffer_.size()) + size > bufferBytes) {
        if (!flushBuffer()) {
            return false;
        }
    }
    if (size >= bufferBytes) {
        if (const std::optional<std::string> error = writeAllTo(fd_, data, size)) {
            fail(*error);
            return false;
        }
        return true;
    }
    if (buffer_.capacity() < static_cast<qsizetype>(bufferBytes)) {
        buffer_.reserve(static_cast<qsizetype>(bufferBytes));
    }
    buffer_.append(data, static_cast<qsizetype>(size));
    return true;
}

std::optional<WriteFailure> CheckedFile::commit() {
    flushBuffer();
    if (!failure_ && carried_) {
        // The owner first: a change of owner clears the set-id bits that the
        // permission bits could otherwise carry. Only root may give a file
        // away; anyone else replaces it with a file of their own.
        struct stat made {};
        if (fstat(fd_, &made) == 0 &&
            (made.st_uid != carried_->uid || made.st_gid != carried_->gid) &&
            fchown(fd_, carried_->uid, carried_->gid) != 0 && errno != EPERM) {
            fail(errno);
        }
        if (!failure_ && fchmod(fd_, carried_->mode) != 0) {
            fail(errno);
        }
    }
    if (!failure_ && options_.syncEach && fsync(fd_) != 0) {
        fail(errno);
    }
    if (!failure_ && !options_.syncEach) {
        // Only started, not waited for: the disk writes this file while the
        // batch makes the next ones, and the batch's syncFolder waits for it
        // and reports a failure. A file system that cannot start it early
        // leaves it to syncFolder. 200 bitmaps on 8 jobs took 0.77 to 0.95 s
        // with it, 0.91 to 1.19 s without (three runs each); the disk takes
        // 0.7 s for their 200 MB whatever the jobs.
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    if (fd_ >= 0) {
        // A file system may report a failed write only when the file closes.
        if (::close(fd_) != 0 && errno != EINTR) {
            fail(errno);
        }
        fd_ = -1;
    }
    if (!failure_) {
        if (std::optional<WriteFailure> refused = commitName()) {
            failure_ = std::move(refused);
        }
    }
    removeTemporary();
    if (!failure_ && options_.syncEach) {
        // The new name itself, so that it survives a crash. Some file
        // systems cannot flush a folder; the file's data is flushed already.
        if (fsync(folderFd_) != 0 && errno != EINVAL && errno != EROFS) {
            fail(errno);
        }
    }
    return failure_;
}

std::optional<WriteFailure> CheckedFile::commitName() {
    const char* from = temporary_.constData();
    const char* to = name_.constData();
    if (options_.replace) {
        // Looked at again: what is there may have changed while writing.
        struct stat there {};
        if (fstatat(folderFd_, to, &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (const std::optional<std::string> kind = refusedAt(folderFd_, to, there)) {
                return WriteFailure{false, *kind};
            }
        }
        // A rename replaces the name, a symlink included, and never writes
        // through it.
        if (renameat(folderFd_, from, folderFd_, to) != 0) {
            return WriteFailure{false, systemReason(errno)};
        }
        temporary_.clear();
        return std::nullopt;
    }
    // The name is taken only while it is free, in one step: two writers never
    // replace each other's files, and a file that appeared while this one was
    // written stays.
    if (renameat2(folderFd_, from, folderFd_, to, RENAME_NOREPLACE) == 0) {
        temporary_.clear();
        return std::nullopt;
    }
    if (errno == EEXIST) {
        return WriteFailure{true, "it exists"};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return WriteFailure{false, systemReason(errno)};
    }
    // A file system without that rename: a hard link takes the name only
    // while it is free as well.
    if (linkat(folderFd_, from, folderFd_, to, 0) == 0) {
        return std::nullopt;  // the temporary name goes with removeTemporary
    }
    if (errno == EEXIST) {
        return WriteFailure{true, "it exists"};
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
        return WriteFailure{false, systemReason(errno)};
    }
    // Nor hard links (FAT): look, then rename; another writer could slip in
    // between the two.
    struct stat there {};
    if (fstatat(folderFd_, to, &there, AT_SYMLINK_NOFOLLOW) == 0) {
        return WriteFailure{true, "it exists"};
    }
    if (renameat(folderFd_, from, folderFd_, to) != 0) {
        return WriteFailure{false, systemReason(errno)};
    }
    temporary_.clear();
    return std::nullopt;
}

CheckedFileDevice::CheckedFileDevice(CheckedFile& file) : file_(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CheckedFileDevice::writeData(const char* data, qint64 size) {
    // A failure stays with the file; the encoder is told every byte went.
    file_.write(data, static_cast<std::size_t>(size));
    return size;
}

std::optional<std::string> makeFolders(const QByteArray& folder) {
    for (qsizetype end = 0; end <= folder.size(); ++end) {
        if (end < folder.size() && (folder[end] != '/' || end == 0)) {
            continue;
        }
        const QByteArray part = folder.left(end);
        if (part.isEmpty() || part.endsWith('/')) {
            continue;
        }
        if (mkdir(part.constData(), 0777) == 0) {
            continue;
        }
        const int error = errno;
        struct stat there {};
        if (error == EEXIST && stat(part.constData(), &there) == 0) {
            if (!S_ISDIR(there.st_mode)) {
                return systemReason(ENOTDIR);
            }
            continue;
        }
        return systemReason(error);
    }
    return std::nullopt;
}

std::optional<std::string> syncFolder(const QByteArray& folder) {
    const int fd =
        ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return systemReason(errno);
    }
    std::optional<std::string> reason;
    if (syncfs(fd) != 0) {
        reason = systemReason(errno);
    }
    ::close(fd);
    return reason;
}

}  // namespace torvane::exporting
