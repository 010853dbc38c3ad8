// Carrying out an export: one file, or a batch of files on a pool of threads.
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>

#include "cli/batch_support.h"
#include "cli/export_command.h"
#include "export/map_names.h"
#include "export/picture_files.h"

namespace torvane::cli {

namespace {

// Makes the folder of a batch unless it is there. Returns whether it is.
bool makeFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists() ? info.isDir() : QDir().mkpath(folder)) {
        return true;
    }
    printError(QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    return false;
}

// What a batch has done so far.
struct BatchCounts {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> written{0};
    std::atomic<std::int64_t> existing{0};
    std::atomic<std::int64_t> failed{0};
};

int runBatch(const ExportBatch& batch, const ExportOutput& output) {
    if (!makeFolder(batch.folder)) {
        return exitFailure;
    }
    const QDir dir(batch.folder);
    const QString extension = exporting::extensionOf(output.format);
    const std::int64_t total = batch.range.count();

    std::atomic<std::int64_t> next{0};
    BatchCounts counts;
    std::mutex outputLock;
    ProgressBar progress(total, "files", "not written");

    // Each thread takes the next number, makes its map and writes its file.
    const auto work = [&] {
        for (std::int64_t i = next++; i < total; i = next++) {
            const auto number = static_cast<std::int32_t>(batch.range.from + i);
            const QString fileName =
                dir.filePath(QString::fromStdString(exporting::exportName(number)) + extension);
            const bool wasThere = QFileInfo(fileName).isFile();
            if (const std::optional<QString> error = exportOne(number, fileName, output)) {
                ++(wasThere && !output.force ? counts.existing : counts.failed);
                const std::lock_guard lock(outputLock);
                progress.clear();
                printError(*error);
            } else {
                ++counts.written;
            }
            ++counts.done;
        }
    };
    runOnThreads(batch.threads, outputLock, work,
                 [&] { progress.draw(counts.done, counts.failed + counts.existing); });
    progress.clear();
    std::printf("wrote %lld of %lld files: %lld failed, %lld already there\n",
                static_cast<long long>(counts.written.load()), static_cast<long long>(total),
                static_cast<long long>(counts.failed.load()),
                static_cast<long long>(counts.existing.load()));
    return checkStdout(counts.written == total ? exitOk : exitFailure);
}

}  // namespace

std::optional<QString> exportOne(std::int32_t number, const QString& fileName,
                                 const ExportOutput& output) {
    const QString shown = QDir::toNativeSeparators(fileName);
    const QFileInfo target(fileName);
    // A folder in the way is a failure that --force does not mend.
    if (target.exists() && !target.isDir() && !output.force) {
        return QStringLiteral("%1 exists; use --force to replace it").arg(shown);
    }
    try {
        const exporting::MadeMap made =
            exporting::makeMap(number, exporting::exportName(number), output.leaveOut);
        // The formats written from the map model read the map's drawing list.
        exporting::ExportOptions options = output.options;
        options.map = made.draw.get();
        options.number = number;
        return exporting::writePicture(*made.picture, output.format, fileName, options);
    } catch (const std::exception& e) {
        return QStringLiteral("Cannot write %1: %2").arg(shown, QString::fromLocal8Bit(e.what()));
    }
}

int runExport(const ExportRequest& request) {
    if (request.batch) {
        return runBatch(*request.batch, request.output);
    }
    if (const std::optional<QString> error =
            exportOne(request.number, request.fileName, request.output)) {
        printError(*error);
        return exitFailure;
    }
    return exitOk;
}

}  // namespace torvane::cli
