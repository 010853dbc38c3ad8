/*
 * Saves a picture in two stages: the bytes are encoded into a checked file and completed, and only
 * then does the file get its name. encodeIntoFile does the first stage alone, so its caller must
 * still call giveName; savePicture does both, and writePicture wraps it for names given as a
 * QString. An empty optional means success throughout.
 */
#include "pictures/picture_files.h"

#include <QFile>
#include <exception>

#include "console/messages.h"

namespace torvane::exporting {

QString shownFileName(const QByteArray& fileName) {
    return escapeControls(argumentText(fileName));
}

SaveFailure saveFailure(const QByteArray& fileName, const WriteFailure& failure) {
    const QString shown = shownFileName(fileName);
    if (failure.alreadyThere) {
        return SaveFailure{true, QStringLiteral("%1 exists").arg(shown)};
    }
    // Both values go into one arg call, which fills the places in a single pass: a file name that
    // itself holds "%2" is shown as it is and does not swallow the reason.
    return SaveFailure{false,
                       QStringLiteral("Cannot write %1: %2")
                           .arg(shown, escapeControls(QString::fromStdString(failure.reason)))};
}

std::optional<SaveFailure> encodeIntoFile(CheckedFile& file, const QByteArray& fileName,
                                          const platform::Picture& picture, PictureFormat format,
                                          const ExportOptions& options) {
    // A target that may not be written is refused before anything is made.
    if (const std::optional<WriteFailure>& refused = file.failure()) {
        return saveFailure(fileName, *refused);
    }
    // The device lives only inside this block, so it is gone before the file is completed.
    try {
        CheckedFileDevice device(file);
        encodePictureInto(device, picture, format, options);
    } catch (const std::exception& e) {
        // Nothing is left of the new file; the old one stays.
        return saveFailure(fileName, WriteFailure{false, e.what()});
    }
    // The encoders do not look at what device.write returns, so a write that failed raises no
    // exception above and has to be picked up here.
    if (const std::optional<WriteFailure> failure = file.complete()) {
        return saveFailure(fileName, *failure);
    }
    return std::nullopt;
}

std::optional<SaveFailure> savePicture(const platform::Picture& picture, PictureFormat format,
                                       const QByteArray& fileName, const ExportOptions& options,
                                       WriteOptions write) {
    CheckedFile file(fileName, write);
    if (std::optional<SaveFailure> failure =
            encodeIntoFile(file, fileName, picture, format, options)) {
        return failure;
    }
    if (const std::optional<WriteFailure> failure = file.giveName()) {
        return saveFailure(fileName, *failure);
    }
    return std::nullopt;
}

std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName, const ExportOptions& options) {
    // Only the message is handed on; a caller that must tell an existing target from other
    // failures needs savePicture.
    if (std::optional<SaveFailure> failure =
            savePicture(picture, format, QFile::encodeName(fileName), options, {.replace = true})) {
        return failure->message;
    }
    return std::nullopt;
}

}  // namespace torvane::exporting
