// Carrying out an export: one file, or a batch of files on a pool of threads.
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "cli/batch_memory.h"
#include "cli/batch_support.h"
#include "cli/export_command.h"
#include "console/messages.h"
#include "console/standard_output.h"
#include "files/file_group.h"
#include "files/temporary_names.h"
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

// A failure as export reports it: an existing file with the hint.
exporting::SaveFailure reported(exporting::SaveFailure failure) {
    if (failure.alreadyThere) {
        failure.message += QStringLiteral("; use --force to replace it");
    }
    return failure;
}

// Makes the map of `number` and encodes it into `file`, made for `fileName`
// (bytes, the name messages give): completed, not named yet. A target that
// may not be written is refused before the map is made.
std::optional<exporting::SaveFailure> drawInto(exporting::CheckedFile& file, std::int32_t number,
                                               const QByteArray& fileName,
                                               const ExportOutput& output) {
    if (const std::optional<exporting::WriteFailure>& refused = file.failure()) {
        return reported(exporting::saveFailure(fileName, *refused));
    }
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
                exporting::encodeIntoFile(file, fileName, *made.picture, output.format, options)) {
            return reported(*failure);
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        return exporting::SaveFailure{
            false, QStringLiteral("Cannot write %1: %2")
                       .arg(exporting::shownFileName(fileName), QString::fromLocal8Bit(e.what()))};
    }
}

// Removes what runs of this program killed outright left in the folder, when
// it may be listed.
void removeStale(const exporting::Folder& folder) {
    if (folder.readable()) {
        exporting::removeStaleTemporaries(folder.fd());
    }
}

// The jobs that run at a time: those asked for, fewer when the pictures are
// big for the memory budget (said once), never more than there are maps.
int jobsToRun(const ExportBatch& batch, const ExportOutput& output) {
    const std::uint64_t budget =
        batch.memoryBytes != 0 ? batch.memoryBytes : exporting::defaultMemoryBudget();
    const std::uint64_t perJob =
        exporting::bytesPerJob(output.format, output.options.scale, output.options.pixelsPerCell);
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
    QByteArray path = exporting::argumentBytes(batch.folder);
    if (!makeFolder(path)) {
        return exitFailure;
    }
    // Opened once: every file is made and named in this folder, even if its
    // path comes to lead elsewhere meanwhile.
    const exporting::Folder folder(path);
    if (const std::optional<std::string>& reason = folder.failure()) {
        printError(QStringLiteral("cannot open the folder %1: %2")
                       .arg(exporting::shownFileName(path), QString::fromStdString(*reason)));
        return exitFailure;
    }
    removeStale(folder);
    if (!path.endsWith('/')) {
        path += '/';
    }
    const QByteArray extension = exporting::extensionOf(output.format).toLatin1();
    const std::int64_t total = batch.range.count();
    const int jobs = jobsToRun(batch, output);
    // The files are flushed in groups, each before its names are given,
    // rather than one by one.
    const exporting::WriteOptions write{output.force, false};
    exporting::FileGroup group(folder, exporting::FileGroup::defaultCapacity());

    std::atomic<std::int64_t> next{0};
    BatchCounts counts;
    std::mutex outputLock;
    ProgressBar progress(total, "files", "not written");

    const auto failed = [&](const exporting::SaveFailure& failure) {
        ++(failure.alreadyThere ? counts.existing : counts.failed);
        ++counts.done;
        const std::lock_guard lock(outputLock);
        progress.clear();
        printError(failure.message);
    };
    const auto named = [&](const std::vector<exporting::FileGroup::Named>& files) {
        for (const exporting::FileGroup::Named& file : files) {
            if (file.failure) {
                failed(reported(exporting::saveFailure(path + file.name, *file.failure)));
            } else {
                ++counts.written;
                ++counts.done;
            }
        }
    };
    // Each thread takes the next number, makes its map and writes its file.
    const auto work = [&] {
        for (std::int64_t i = next++; i < total; i = next++) {
            const auto number = static_cast<std::int32_t>(batch.range.from + i);
            const QByteArray name =
                QByteArray::fromStdString(exporting::exportName(number)) + extension;
            auto file = std::make_unique<exporting::CheckedFile>(folder, name, write);
            if (const std::optional<exporting::SaveFailure> failure =
                    drawInto(*file, number, path + name, output)) {
                failed(*failure);
            } else {
                named(group.add(name, std::move(file)));
            }
        }
    };
    const ThreadsStarted started = runOnThreads(jobs, outputLock, work, [&] {
        progress.draw(counts.done, counts.failed + counts.existing);
    });
    named(group.finish());
    progress.clear();
    if (!started.failure.empty()) {
        printError(threadsMessage(started, jobs));
    }
    printOut("wrote " + std::to_string(counts.written.load()) + " of " + std::to_string(total) +
             " files: " + std::to_string(counts.failed.load()) + " failed, " +
             std::to_string(counts.existing.load()) + " already there\n");
    return counts.written == total ? exitOk : exitFailure;
}

}  // namespace

std::optional<QString> exportOne(std::int32_t number, const QString& fileName,
                                 const ExportOutput& output) {
    const QByteArray path = exporting::argumentBytes(fileName);
    const exporting::SplitPath split = exporting::splitPath(path);
    const exporting::Folder folder(split.folder);
    removeStale(folder);
    exporting::CheckedFile file(folder, split.name, {output.force, true});
    if (const std::optional<exporting::SaveFailure> failure =
            drawInto(file, number, path, output)) {
        return failure->message;
    }
    if (const std::optional<exporting::WriteFailure> failure = file.giveName()) {
        return reported(exporting::saveFailure(path, *failure)).message;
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
