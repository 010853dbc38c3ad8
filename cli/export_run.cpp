// Carrying out an export: one file, or a batch of files on a pool of threads.
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>

#include "cli/batch_memory.h"
#include "cli/batch_support.h"
#include "cli/export_command.h"
#include "console/messages.h"
#include "console/standard_output.h"
#include "pictures/map_names.h"
#include "pictures/picture_files.h"

namespace torvane::cli {

namespace {

// Makes the folder of a batch unless it is there. Returns whether it is.
bool makeFolder(const QByteArray& folder) {
    if (const std::optional<std::string> reason = exporting::makeFolders(folder)) {
        printError(QStringLiteral("cannot make the folder %1: %2")
                       .arg(exporting::shownFileName(folder), QString::fromStdString(*reason)));
        return false;
    }
    return true;
}

// Writes the map of `number` to `fileName` (bytes), as `write` says.
std::optional<exporting::SaveFailure> saveOne(std::int32_t number, const QByteArray& fileName,
                                              const ExportOutput& output,
                                              exporting::WriteOptions write) {
    try {
        // Bitmaps and PNG images are drawn from the list itself.
        const exporting::MadeMap made =
            exporting::makeMap(number, exporting::exportName(number), output.leaveOut,
                               exporting::isRaster(output.format) ? exporting::Record::ListOnly
                                                                  : exporting::Record::Picture);
        // The formats written from the map model read the map's drawing list.
        exporting::ExportOptions options = output.options;
        options.map = made.draw.get();
        options.number = number;
        if (std::optional<exporting::SaveFailure> failure =
                exporting::savePicture(*made.picture, output.format, fileName, options, write)) {
            if (failure->alreadyThere) {
                failure->message += QStringLiteral("; use --force to replace it");
            }
            return failure;
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        return exporting::SaveFailure{
            false, QStringLiteral("Cannot write %1: %2")
                       .arg(exporting::shownFileName(fileName), QString::fromLocal8Bit(e.what()))};
    }
}

// The jobs that run at a time: those asked for, fewer when the pictures are
// big for the memory budget (said once), never more than there are maps.
int jobsToRun(const ExportBatch& batch, const ExportOutput& output) {
    const std::uint64_t budget =
        batch.memoryBytes != 0 ? batch.memoryBytes : exporting::defaultMemoryBudget();
    const std::uint64_t perJob = exporting::bytesPerJob(output.format, output.options.scale);
    const int jobs =
        exporting::jobsWithinBudget(batch.threads, batch.range.count(), perJob, budget);
    if (jobs < std::min<std::int64_t>(batch.threads, batch.range.count())) {
        constexpr std::uint64_t mb = 1 << 20;
        printError(
            QStringLiteral("running %1 at a time, not %2: a picture takes about %3 MB "
                           "and the pictures may take %4 MB (--memory)")
                .arg(jobs == 1 ? QStringLiteral("1 job") : QStringLiteral("%1 jobs").arg(jobs))
                .arg(batch.threads)
                .arg((perJob + mb - 1) / mb)
                .arg(budget / mb));
    }
    return jobs;
}

// What a batch has done so far.
struct BatchCounts {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> written{0};
    std::atomic<std::int64_t> existing{0};
    std::atomic<std::int64_t> failed{0};
};

int runBatch(const ExportBatch& batch, const ExportOutput& output) {
    QByteArray folder = exporting::argumentBytes(batch.folder);
    if (!makeFolder(folder)) {
        return exitFailure;
    }
    if (!folder.endsWith('/')) {
        folder += '/';
    }
    const QByteArray extension = exporting::extensionOf(output.format).toLatin1();
    const std::int64_t total = batch.range.count();
    const int jobs = jobsToRun(batch, output);
    // Each file is flushed with the rest once, before the summary, rather
    // than one by one.
    const exporting::WriteOptions write{output.force, false};

    std::atomic<std::int64_t> next{0};
    BatchCounts counts;
    std::mutex outputLock;
    ProgressBar progress(total, "files", "not written");

    // Each thread takes the next number, makes its map and writes its file.
    const auto work = [&] {
        for (std::int64_t i = next++; i < total; i = next++) {
            const auto number = static_cast<std::int32_t>(batch.range.from + i);
            const QByteArray fileName =
                folder + QByteArray::fromStdString(exporting::exportName(number)) + extension;
            if (const std::optional<exporting::SaveFailure> failure =
                    saveOne(number, fileName, output, write)) {
                ++(failure->alreadyThere ? counts.existing : counts.failed);
                const std::lock_guard lock(outputLock);
                progress.clear();
                printError(failure->message);
            } else {
                ++counts.written;
            }
            ++counts.done;
        }
    };
    const ThreadsStarted started = runOnThreads(jobs, outputLock, work, [&] {
        progress.draw(counts.done, counts.failed + counts.existing);
    });
    progress.clear();
    if (!started.failure.empty()) {
        printError(threadsMessage(started, jobs));
    }
    int status = counts.written == total ? exitOk : exitFailure;
    if (counts.written > 0) {
        if (const std::optional<std::string> reason = exporting::syncFolder(folder)) {
            printError(QStringLiteral("cannot flush the files in %1 to the disk: %2")
                           .arg(exporting::shownFileName(folder), QString::fromStdString(*reason)));
            status = exitFailure;
        }
    }
    printOut("wrote " + std::to_string(counts.written.load()) + " of " + std::to_string(total) +
             " files: " + std::to_string(counts.failed.load()) + " failed, " +
             std::to_string(counts.existing.load()) + " already there\n");
    return status;
}

}  // namespace

std::optional<QString> exportOne(std::int32_t number, const QString& fileName,
                                 const ExportOutput& output) {
    if (std::optional<exporting::SaveFailure> failure =
            saveOne(number, exporting::argumentBytes(fileName), output, {output.force, true})) {
        return failure->message;
    }
    return std::nullopt;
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
