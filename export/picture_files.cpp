#include "export/picture_files.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

namespace torvane::exporting {

std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName, const ExportOptions& options) {
    const QString shown = QDir::toNativeSeparators(fileName);
    auto failed = [&](const QString& reason) {
        return QStringLiteral("Cannot write %1: %2").arg(shown, reason);
    };
    if (QFileInfo(fileName).isDir()) {
        return failed(QStringLiteral("it is a folder"));
    }
    // The file is encoded straight into the save file, which replaces the
    // old one only on commit: whatever fails before, the old file stays. An
    // exception from the encoder drops the save file with it.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return failed(file.errorString());
    }
    encodePictureInto(file, picture, format, options);
    if (file.error() != QFileDevice::NoError) {
        QString reason = file.errorString();
        // A buffered write that fails midway (a full disk, a file-size limit)
        // is reported as an unknown error; the flush that commit() then tries
        // names the system's reason. commit() refuses to complete after a
        // write error and drops the temporary file, so the old file stays.
        file.commit();
        if (reason == QLatin1String("Unknown error") && !file.errorString().isEmpty()) {
            reason = file.errorString();
        }
        return failed(reason);
    }
    if (!file.commit()) {
        return failed(file.errorString());
    }
    return std::nullopt;
}

}  // namespace torvane::exporting
