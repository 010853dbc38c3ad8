// torvane-cli export N FILE [options]: the map of N written as the window's
// save writes it, the format taken from FILE's extension or --format.
// torvane-cli export --from A --to B --out DIR [options]: one file per number,
// kvDun<N>.<ext>, made and written on all cores.
#pragma once

#include <QString>
#include <concepts>
#include <cstdint>
#include <optional>

#include "cli/command_line.h"
#include "console/messages.h"
#include "pictures/made_map.h"
#include "pictures/picture_encoding.h"

namespace torvane::cli {

// The one-line usage error and error line of a message made as a QString:
// the bytes of the arguments in it (as exporting::argumentText keeps them)
// are shown as they were typed. For a QString alone, so that a plain string
// goes to the functions of command_line.h.
template <std::same_as<QString> Text>
Exit usageError(const Text& message) {
    return usageError(exporting::argumentBytes(message).toStdString());
}
template <std::same_as<QString> Text>
void printError(const Text& message) {
    printError(exporting::argumentBytes(message).toStdString());
}

// What is written for each number, whichever form the command takes.
struct ExportOutput {
    exporting::PictureFormat format = exporting::PictureFormat::Bitmap;
    exporting::ExportOptions options;
    exporting::LeaveOut leaveOut;
    bool force = false;
};

// A range of numbers into a folder.
struct ExportBatch {
    Range range;
    QString folder;
    int threads = 1;
    // The memory the pictures held at once may take; 0: the default budget.
    std::uint64_t memoryBytes = 0;
};

struct ExportRequest {
    ExportOutput output;
    // One file, or a batch when set.
    std::int32_t number = 1;
    QString fileName;
    std::optional<ExportBatch> batch;
};

Parsed<ExportRequest> parseExport(const Arguments& args);
int runExport(const ExportRequest& request);

// Writes the map of `number` to `fileName`. Returns the one line that reports
// why the file was not written.
std::optional<QString> exportOne(std::int32_t number, const QString& fileName,
                                 const ExportOutput& output);

}  // namespace torvane::cli
