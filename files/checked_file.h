// Writing a file so that nothing is lost and nothing is forged: every byte
// written is counted, the file's data is on the disk before it takes its
// name, an existing file is replaced only when asked to, and only a regular
// file or a symlink (the link itself, never what it points to). The new file
// is made without a name (O_TMPFILE) in the target's folder and linked in on
// commit, so no one ever sees it half-written, a killed program leaves
// nothing, and a failure leaves the old file byte for byte as it was. Where
// the file system cannot make a file without a name, it is made under a
// temporary name when its first bytes are ready and renamed on commit.
// Either way it has its final permission bits from the start.
//
// File names are bytes: what the user typed is what is created.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "console/standard_output.h"
#include "files/temporary_names.h"

namespace torvane::exporting {

// Why a file was not written.
struct WriteFailure {
    // Something is at the target and replacing was not asked for (or it
    // appeared while the file was being written); otherwise the write failed.
    bool alreadyThere = false;
    // The system's reason ("No space left on device", "File too large") or
    // what is at the target ("it is a folder").
    std::string reason;
    friend bool operator==(const WriteFailure&, const WriteFailure&) = default;
};

struct WriteOptions {
    // Replace a regular file or a symlink at the target.
    bool replace = false;
    // Flush the file's data to the disk before it takes its name, and the
    // name after. A batch turns this off and names its files in groups, each
    // group after one flush of them all (FileGroup).
    bool syncEach = true;
};

// A path as the folder a file is made in and its name there: "." for a
// name alone, "/" for a name at the root.
struct SplitPath {
    QByteArray folder;
    QByteArray name;
};
SplitPath splitPath(const QByteArray& target);

// A folder opened once, for every file written into it: each file is made,
// looked at and named through this descriptor, so that a folder swapped for
// a symlink midway changes nothing. Opened for reading where it may be
// listed, and as a path alone (O_PATH) where it may only be written into
// (mode 0333), as cp writes there.
class Folder {
  public:
    explicit Folder(const QByteArray& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The system's reason when it could not be opened.
    const std::optional<std::string>& failure() const { return failure_; }
    int fd() const { return fd_; }
    // Opened for reading: it can be listed and flushed by itself.
    bool readable() const { return readable_; }

  private:
    int fd_ = -1;
    bool readable_ = false;
    std::optional<std::string> failure_;
};

// A file being written beside `target`, until commit. Dropping it without a
// commit leaves nothing behind.
class CheckedFile {
  public:
    // `target` is a path; its folder is opened for this file alone.
    CheckedFile(QByteArray target, WriteOptions options);
    // `name`, a name without a slash, in a folder opened for many files,
    // which must outlive this.
    CheckedFile(const Folder& folder, QByteArray name, WriteOptions options);
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // The failure so far: the target refused before anything was written,
    // the file not made, or a write that failed.
    const std::optional<WriteFailure>& failure() const { return failure_; }

    // Writes every byte, however many calls the system needs; after the first
    // failure it writes nothing more and returns false.
    bool write(const char* data, std::size_t size);
    bool write(const QByteArray& bytes) {
        return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    // Writes what is gathered and readies the file for its name: flushed to
    // the disk when syncEach, otherwise only on its way there. Returns the
    // failure, if any.
    std::optional<WriteFailure> complete();

    // Gives a completed file the target's name: without `replace` only if the
    // name is still free, with it in place of what is there if that is a
    // regular file or a symlink to anything but a device, FIFO or socket. A
    // replaced regular file's permission bits and owner carry over. When
    // syncEach, the folder is flushed after. Returns the failure, if any;
    // nothing is left under another name either way.
    std::optional<WriteFailure> giveName();

    // complete(), then giveName().
    std::optional<WriteFailure> commit();

    // The descriptor of the file, while it is open: for a FileGroup's flush.
    int descriptor() const { return fd_; }

  private:
    // What a replaced regular file hands on to the new one.
    struct Carried {
        unsigned mode;  // the permission bits
        unsigned uid;
        unsigned gid;
    };
    static constexpr std::size_t bufferBytes = 64 * 1024;

    void start();
    bool makeFile();
    bool makeNamedFile();
    void takeCarried();
    bool writeOut(const char* data, std::size_t size);
    bool flushBuffer();
    void fail(int error);
    void fail(std::string reason, bool alreadyThere = false);
    void removeTemporary();
    std::optional<WriteFailure> linkAs(const char* name);
    std::optional<WriteFailure> commitName();
    void syncFolder();

    std::unique_ptr<Folder> ownFolder_;
    int folderFd_ = -1;
    bool folderReadable_ = false;
    QByteArray name_;
    WriteOptions options_;
    // Made without a name, to be linked in; otherwise named temporary_.
    bool anonymous_ = false;
    QByteArray temporary_;
    std::unique_ptr<RegisteredName> registered_;
    int fd_ = -1;
    bool completed_ = false;
    std::optional<Carried> carried_;
    QByteArray buffer_;
    std::optional<WriteFailure> failure_;
};

// A QIODevice that writes into a CheckedFile, for encoders that write to a
// device (Qt's image writers). A failed write is kept in the file and never
// reported to the encoder: the encoder runs on without printing messages of
// its own (libpng's "Write Error"), the rest of its bytes are dropped, and
// the commit reports the system's reason.
class CheckedFileDevice final : public QIODevice {
  public:
    explicit CheckedFileDevice(CheckedFile& file);

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    CheckedFile& file_;
};

// Makes the folder and the folders above it that are missing, as mkdir -p
// does; returns the system's reason when one cannot be made, or when
// something that is not a folder stands in the way ("Not a directory").
std::optional<std::string> makeFolders(const QByteArray& folder);

}  // namespace torvane::exporting
