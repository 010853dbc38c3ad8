// Writing a picture file: the one place where the window's save and
// torvane-cli's export put bytes on disk.
#pragma once

#include <QString>
#include <optional>

#include "export/picture_encoding.h"

namespace torvane::exporting {

// Writes the picture to `fileName` through a QSaveFile, so that a failed write
// leaves an existing file as it was. Returns the reason on failure, a sentence
// that names the file.
std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName, const ExportOptions& options = {});

}  // namespace torvane::exporting
