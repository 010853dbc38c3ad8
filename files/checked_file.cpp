#include "files/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// A file made without a name is given one by linking its entry in
// /proc/self/fd, which any user may do (linking the descriptor itself takes
// a privilege). Without /proc, files are made under a temporary name.
bool canLinkUnnamedFiles() {
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

bool isFolderName(const QByteArray& name) {
    return name.isEmpty() || name == "." || name == "..";
}

}  // namespace

Folder::Folder(const QByteArray& path) {
    const char* where = path.isEmpty() ? "." : path.constData();
    fd_ = ::open(where, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    readable_ = fd_ >= 0;
    if (fd_ < 0 && errno == EACCES) {
        // Writable but not listable: files can still be made and named in it.
        fd_ = ::open(where, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        failure_ = systemReason(errno);
    }
}

Folder::~Folder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

SplitPath splitPath(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return {slash < 0    ? QByteArray(".")
            : slash == 0 ? QByteArray("/")
                         : target.left(slash),
            target.mid(slash + 1)};
}

CheckedFile::CheckedFile(QByteArray target, WriteOptions options) : options_(options) {
    SplitPath split = splitPath(target);
    name_ = std::move(split.name);
    if (isFolderName(name_)) {
        fail("it is a folder");
        return;
    }
    ownFolder_ = std::make_unique<Folder>(split.folder);
    if (ownFolder_->failure()) {
        fail(*ownFolder_->failure());
        return;
    }
    folderFd_ = ownFolder_->fd();
    folderReadable_ = ownFolder_->readable();
    start();
}

CheckedFile::CheckedFile(const Folder& folder, QByteArray name, WriteOptions options)
    : name_(std::move(name)), options_(options) {
    if (isFolderName(name_) || name_.contains('/')) {
        fail("it is a folder");
        return;
    }
    if (folder.failure()) {
        fail(*folder.failure());
        return;
    }
    folderFd_ = folder.fd();
    folderReadable_ = folder.readable();
    start();
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    removeTemporary();
}

void CheckedFile::start() {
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
    makeFile();
}

bool CheckedFile::makeFile() {
    if (!canLinkUnnamedFiles()) {
        return true;  // made under a temporary name when its first bytes are ready
    }
    const mode_t mode = carried_ ? carried_->mode : 0666;
    fd_ = openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) {
        anonymous_ = true;
        takeCarried();
        return !failure_;
    }
    // A file system that cannot make a file without a name (or a kernel that
    // predates such files) says so in one of these ways; anything else
    // would stop a named file as well.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        return true;
    }
    fail(errno);
    return false;
}

bool CheckedFile::makeNamedFile() {
    const mode_t mode = carried_ ? carried_->mode : 0666;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryName();
        // Listed before it exists, so that a signal never finds it unlisted.
        registered_ = std::make_unique<RegisteredName>(folderFd_, temporary_);
        fd_ = openat(folderFd_, temporary_.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd_ < 0) {
            const int error = errno;
            registered_.reset();
            temporary_.clear();
            if (error != EEXIST) {
                fail(error);
                return false;
            }
        }
    }
    if (fd_ < 0) {
        fail(EEXIST);
        return false;
    }
    takeCarried();
    return !failure_;
}

void CheckedFile::takeCarried() {
    if (!carried_) {
        return;
    }
    // The owner first: a change of owner clears the set-id bits that the
    // permission bits could otherwise carry. Only root may give a file away;
    // anyone else replaces it with a file of their own. The file was made
    // with the old file's bits less the umask, never more; now it has them.
    struct stat made {};
    if (fstat(fd_, &made) == 0 && (made.st_uid != carried_->uid || made.st_gid != carried_->gid) &&
        fchown(fd_, carried_->uid, carried_->gid) != 0 && errno != EPERM) {
        fail(errno);
    }
    if (!failure_ && fchmod(fd_, carried_->mode) != 0) {
        fail(errno);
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
    registered_.reset();
}

bool CheckedFile::writeOut(const char* data, std::size_t size) {
    if (fd_ < 0 && !makeNamedFile()) {
        return false;
    }
    if (const std::optional<std::string> error = writeAllTo(fd_, data, size)) {
        fail(*error);
        return false;
    }
    return true;
}

bool CheckedFile::flushBuffer() {
    if (failure_) {
        return false;
    }
    if (!buffer_.isEmpty()) {
        writeOut(buffer_.constData(), static_cast<std::size_t>(buffer_.size()));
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
        return writeOut(data, size);
    }
    if (buffer_.capacity() < static_cast<qsizetype>(bufferBytes)) {
        buffer_.reserve(static_cast<qsizetype>(bufferBytes));
    }
    buffer_.append(data, static_cast<qsizetype>(size));
    return true;
}

std::optional<WriteFailure> CheckedFile::complete() {
    if (completed_) {
        return failure_;
    }
    completed_ = true;
    flushBuffer();
    // A file waiting in a batch's group holds no memory.
    buffer_ = QByteArray();
    if (!failure_ && fd_ < 0) {
        makeNamedFile();  // an empty file
    }
    if (!failure_ && options_.syncEach && fsync(fd_) != 0) {
        fail(errno);
    }
    if (!failure_ && !options_.syncEach) {
        // Only started, not waited for: the disk writes this file while the
        // batch makes the next ones, and the group's one flush waits for it
        // and reports a failure. A file system that cannot start it early
        // leaves it to that flush. 200 bitmaps on 8 jobs took 0.77 to 0.95 s
        // with it, 0.91 to 1.19 s without (three runs each); the disk takes
        // 0.7 s for their 200 MB whatever the jobs.
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    return failure_;
}

std::optional<WriteFailure> CheckedFile::commit() {
    complete();
    return giveName();
}

std::optional<WriteFailure> CheckedFile::giveName() {
    complete();
    if (!failure_ && !anonymous_ && fd_ >= 0) {
        // A file system may report a failed write only when the file closes:
        // before the name, for the file systems that need a named file.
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
        syncFolder();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return failure_;
}

void CheckedFile::syncFolder() {
    // The new name itself, so that it survives a crash. Some file systems
    // cannot flush a folder; the file's data is flushed already. A folder
    // that may not be read cannot be flushed by itself: its file system is.
    if (folderReadable_) {
        if (fsync(folderFd_) != 0 && errno != EINVAL && errno != EROFS) {
            fail(errno);
        }
        return;
    }
    const int fd = fd_ >= 0 ? fd_
                            : openat(folderFd_, name_.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && syncfs(fd) != 0) {
        fail(errno);
    }
    if (fd >= 0 && fd != fd_) {
        ::close(fd);
    }
}

std::optional<WriteFailure> CheckedFile::linkAs(const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd_);
    if (linkat(AT_FDCWD, path, folderFd_, name, AT_SYMLINK_FOLLOW) == 0) {
        return std::nullopt;
    }
    if (errno == EEXIST) {
        return WriteFailure{true, "it exists"};
    }
    return WriteFailure{false, systemReason(errno)};
}

std::optional<WriteFailure> CheckedFile::commitName() {
    const char* to = name_.constData();
    if (options_.replace) {
        // Looked at again: what is there may have changed while writing.
        struct stat there {};
        if (fstatat(folderFd_, to, &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (const std::optional<std::string> kind = refusedAt(folderFd_, to, there)) {
                return WriteFailure{false, *kind};
            }
        }
        if (anonymous_) {
            // A link cannot replace a name: the file takes a temporary name
            // for as long as the rename takes.
            for (int attempt = 0; attempt < 100 && temporary_.isEmpty(); ++attempt) {
                temporary_ = temporaryName();
                registered_ = std::make_unique<RegisteredName>(folderFd_, temporary_);
                if (const std::optional<WriteFailure> failure = linkAs(temporary_.constData())) {
                    registered_.reset();
                    temporary_.clear();
                    if (!failure->alreadyThere) {
                        return failure;
                    }
                }
            }
            if (temporary_.isEmpty()) {
                return WriteFailure{false, systemReason(EEXIST)};
            }
        }
        // A rename replaces the name, a symlink included, and never writes
        // through it.
        if (renameat(folderFd_, temporary_.constData(), folderFd_, to) != 0) {
            return WriteFailure{false, systemReason(errno)};
        }
        temporary_.clear();
        return std::nullopt;
    }
    // The name is taken only while it is free, in one step: two writers never
    // replace each other's files, and a file that appeared while this one was
    // written stays.
    if (anonymous_) {
        return linkAs(to);
    }
    const char* from = temporary_.constData();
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

}  // namespace torvane::exporting
