#include "pictures/picture_files.h"

#include <QFile>
#include <exception>

#include "console/messages.h"

namespace torvane::exporting {

QString shownFileName(const QByteArray& fileName) {
    return escapeControls(argumentText(fileName));
}

std::optional<SaveFailure> savePicture(const platform::Picture& picture, PictureFormat format,
                                       const QByteArray& fileName, const ExportOptions& options,
                                       WriteOptions write) {
    const QString shown = shownFileName(fileName);
    const auto failed = [&](const std::string& reason) {
        return SaveFailure{false, QStringLiteral("Cannot write %1: %2")
                                      .arg(shown, escapeControls(QString::fromStdString(reason)))};
    };
    // A target that may not be written is refused before anything is made.
    CheckedFile file(fileName, write);
    if (const std::optional<WriteFailure>& refused = file.failure()) {
        if (refused->alreadyThere) {
            return SaveFailure{true, QStringLiteral("%1 exists").arg(shown)};
        }
        return failed(refused->reason);
    }
    try {
        CheckedFileDevice device(file);
        encodePictureInto(device, picture, format, options);
    } catch (const std::exception& e) {
        // The temporary file goes with `file`; the old one stays.
        return failed(e.what());
    }
    if (const std::optional<WriteFailure> failure = file.commit()) {
        if (failure->alreadyThere) {
            return SaveFailure{true, QStringLiteral("%1 exists").arg(shown)};
        }
        return failed(failure->reason);
    }
    return std::nullopt;
}

std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName, const ExportOptions& options) {
    if (std::optional<SaveFailure> failure =
            savePicture(picture, format, QFile::encodeName(fileName), options, {.replace = true})) {
        return failure->message;
    }
    return std::nullopt;
}

}  // namespace torvane::exporting
