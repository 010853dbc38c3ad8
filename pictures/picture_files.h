// Writing a picture file: the one place where the window's save and
// torvane-cli's export put bytes on disk, through the checked file writer.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "files/checked_file.h"
#include "pictures/picture_encoding.h"

namespace torvane::exporting {

// Why a picture file was not written.
struct SaveFailure {
    // The target was there already (or appeared meanwhile) and replacing was
    // not asked for; the message is then "<file> exists".
    bool alreadyThere = false;
    // One line that names the file: "Cannot write <file>: <reason>".
    QString message;
};

// The failure of a file as its one line: "<file> exists" when something was
// there already, "Cannot write <file>: <reason>" otherwise.
SaveFailure saveFailure(const QByteArray& fileName, const WriteFailure& failure);

// Encodes the picture into `file`, made for `fileName` (the name messages
// give), and completes it: every byte written and counted, not yet named.
std::optional<SaveFailure> encodeIntoFile(CheckedFile& file, const QByteArray& fileName,
                                          const platform::Picture& picture, PictureFormat format,
                                          const ExportOptions& options);

// Encodes the picture straight into a checked file at `fileName` (bytes, as
// the user gave them): every byte counted, flushed, and only then given the
// name, so a failure leaves the old file byte for byte. `write` says whether
// a file or symlink at the target is replaced.
std::optional<SaveFailure> savePicture(const platform::Picture& picture, PictureFormat format,
                                       const QByteArray& fileName, const ExportOptions& options,
                                       WriteOptions write);

// The same for a name in the window's terms (QFile::encodeName gives its
// bytes), replacing a regular file or symlink that is there: the save dialog
// has asked about that. Returns the message on failure.
std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName, const ExportOptions& options = {});

// A file name as messages show it: its bytes as text, every control
// character and every byte that is not UTF-8 escaped, so a message stays one
// line.
QString shownFileName(const QByteArray& fileName);

}  // namespace torvane::exporting
