// Writing a file so that nothing is lost and nothing is forged: every byte
// written is counted, the file is flushed to the disk before it takes its
// name, an existing file is replaced only when asked to, and only a regular
// file or a symlink (the link itself, never what it points to). The new file
// is written under a temporary name in the target's folder and renamed on
// commit, so no one ever sees it half-written, and a failure leaves the old
// file byte for byte as it was.
//
// File names are bytes: what the user typed is what is created.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstddef>
#include <optional>
#include <string>

#include "console/standard_output.h"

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
    // Flush the file's data to the disk before it takes its name. A batch
    // turns this off and calls syncFolder once at its end instead.
    bool syncEach = true;
};

// A file being written under a temporary name beside `target`, until commit.
// Dropping it without a commit removes the temporary file.
class CheckedFile {
  public:
    CheckedFile(QByteArray target, WriteOptions options);
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // The failure so far: the target refused before anything was written,
    // the temporary file not made, or a write that failed.
    const std::optional<WriteFailure>& failure() const { return failure_; }

    // Writes every byte, however many calls the system needs; after the first
    // failure it writes nothing more and returns false.
    bool write(const char* data, std::size_t size);
    bool write(const QByteArray& bytes) {
        return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    // Flushes the file (when syncEach), closes it and gives it the target's
    // name: without `replace` only if the name is still free, with it in
    // place of what is there if that is a regular file or a symlink. A
    // replaced regular file's permission bits and owner carry over. Returns
    // the failure, if any; the temporary file is gone either way.
    std::optional<WriteFailure> commit();

  private:
    // What a replaced regular file hands on to the new one.
    struct Carried {
        unsigned mode;  // the permission bits
        unsigned uid;
        unsigned gid;
    };
    static constexpr std::size_t bufferBytes = 64 * 1024;

    bool flushBuffer();
    void fail(int error);
    void fail(std::string reason, bool alreadyThere = false);
    void removeTemporary();
    std::optional<WriteFailure> commitName();

    QByteArray target_;
    QByteArray folder_;
    QByteArray name_;
    QByteArray temporary_;
    WriteOptions options_;
    int folderFd_ = -1;
    int fd_ = -1;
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

// Flushes to the disk everything written on the file system that holds
// `folder`: what a batch does once, before its summary, instead of a flush
// per file. Returns the system's reason when that fails.
std::optional<std::string> syncFolder(const QByteArray& folder);

// Makes the folder and the folders above it that are missing, as mkdir -p
// does; returns the system's reason when one cannot be made, or when
// something that is not a folder stands in the way ("Not a directory").
std::optional<std::string> makeFolders(const QByteArray& folder);

}  // namespace torvane::exporting
