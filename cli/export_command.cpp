// torvane-cli export N FILE [options]: the map of N written as the window's
// save writes it, the format taken from FILE's extension or --format.
// torvane-cli export --from A --to B --out DIR [options]: one file per number,
// kvDun<N>.<ext>, made and written on all cores.

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli/batch_support.h"
#include "cli/commands.h"
#include "export/made_map.h"
#include "export/map_names.h"
#include "export/picture_files.h"
#include "export/sheet_image.h"

namespace torvane::cli {

namespace {

// The upper bound for --jobs. runExport lowers the accepted value further when the range has fewer
// files.
constexpr int maxJobs = 1024;
// The largest printed size of a grid cell: 5 mm a sheet unit, so that a true
// scale print stays within a couple of hundred pages.
constexpr double maxCellMillimetres = 100.0;

// A dungeon number on the command line: decimal digits, from 1 to 2147483647.
std::optional<std::int32_t> parseNumber(const QString& text) {
    // The bounds passed here keep the result within 32 bits, so the cast below loses nothing.
    const std::optional<std::int64_t> value =
        parseWhole(text, 1, std::numeric_limits<std::int32_t>::max());
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

// A positive decimal number with an optional fraction ("2", "3.5", ".25"),
// at most `high`: no sign, exponent, infinity or NaN.
std::optional<double> parseDecimal(const QString& text, double high) {
    // Static, so the pattern is built once and used again by later calls. It takes at most nine
    // digits on either side of the point; "2." passes, while a lone "." does not.
    static const QRegularExpression decimal(
        QStringLiteral("^([0-9]{1,9}(\\.[0-9]{0,9})?|\\.[0-9]{1,9})$"));
    if (!decimal.match(text).hasMatch()) {
        return std::nullopt;
    }
    const double value = text.toDouble();
    // The pattern lets zero through ("0", "0.00"), so the lower bound is enforced here. The upper
    // bound is inclusive: with a `high` of 20, "20" passes and "20.5" does not.
    if (!(value > 0 && value <= high)) {
        return std::nullopt;
    }
    return value;
}

// What is written for each number, whichever form the command takes.
struct Output {
    // runExport overwrites this in both forms of the command, since the format may come from
    // --format, from the file's extension or from the default for a range.
    exporting::PictureFormat format = exporting::PictureFormat::Bitmap;
    exporting::ExportOptions options;
    exporting::LeaveOut leaveOut;
    bool force = false;
};

// A range of numbers into a folder.
struct Batch {
    std::int32_t from = 1;
    std::int32_t to = 1;
    QString folder;
    int jobs = 1;
    // Both ends count: from 5 to 7 is 3 files. The result is 64 bits wide to match the counters in
    // runBatch, and it is at least 1 because runExport refuses a range whose end lies below its
    // start.
    std::int64_t count() const { return std::int64_t{to} - from + 1; }
};

// Writes the map of `number` to `fileName`. Returns the one line that reports
// why the file was not written.
std::optional<QString> exportOne(std::int32_t number, const QString& fileName,
                                 const Output& output) {
    const QString shown = QDir::toNativeSeparators(fileName);
    // The check is made before the map, so a file that is to be kept costs no drawing work.
    const QFileInfo target(fileName);
    // A folder in the way is a failure that --force does not mend.
    if (target.exists() && !target.isDir() && !output.force) {
        return QStringLiteral("%1 exists; use --force to replace it").arg(shown);
    }
    // An exception from making or writing the map becomes an error line like any other. In a batch
    // this lets the thread go on to the next number instead of losing the rest of the range.
    try {
        const exporting::MadeMap made =
            exporting::makeMap(number, exporting::exportName(number), output.leaveOut);
        // writePicture reports its own failures in the same form, so its result is returned as it
        // stands; an empty optional means the file was written.
        return exporting::writePicture(*made.picture, output.format, fileName, output.options);
    } catch (const std::exception& e) {
        return QStringLiteral("Cannot write %1: %2").arg(shown, QString::fromLocal8Bit(e.what()));
    }
}

// Writes one file per number on several threads. The threads share nothing but the counters, the
// progress bar and the lock; the format and options in `output` are only read. A number that fails
// is reported and counted, and the others still run. Returns exitOk only when the whole range was
// written.
int runBatch(const Batch& batch, const Output& output) {
    const QFileInfo folder(batch.folder);
    // A path that exists must be a folder; one that does not is created, along with any missing
    // parents. This comes before the threads start, so a bad folder gives one error rather than
    // one per file.
    if (folder.exists() ? !folder.isDir() : !QDir().mkpath(batch.folder)) {
        printError(QStringLiteral("cannot make the folder %1")
                       .arg(QDir::toNativeSeparators(batch.folder)));
        return exitFailure;
    }
    const QDir dir(batch.folder);
    const QString extension = exporting::extensionOf(output.format);
    const std::int64_t total = batch.count();

    // The index of the next number to hand out, counted from 0 rather than from batch.from.
    std::atomic<std::int64_t> next{0};
    // Numbers dealt with, whatever the outcome. Once the threads have finished it equals written +
    // existing + failed.
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> written{0};
    std::atomic<std::int64_t> existing{0};
    std::atomic<std::int64_t> failed{0};
    // Held while an error line is printed, and handed to runOnThreads along with the work. Without
    // it, error lines from two threads could mix with each other or with the bar.
    std::mutex outputLock;
    ProgressBar progress(total, "files", "not written");

    // Each thread takes the next number, makes its map and writes its file.
    const auto work = [&] {
        // The atomic increment gives each index to exactly one thread, so faster threads simply
        // take more numbers. A thread stops when it draws an index at or past total; the counter
        // may therefore end above total, for example at 14 for 10 files on 4 threads.
        for (std::int64_t i = next++; i < total; i = next++) {
            // The sum is taken in 64 bits and cannot exceed batch.to, as i stays below total; it
            // therefore fits the 32-bit number. With from = 5 and total = 3, the indices 0, 1 and
            // 2 give 5, 6 and 7.
            const auto number = static_cast<std::int32_t>(batch.from + i);
            const QString fileName =
                dir.filePath(QString::fromStdString(exporting::exportName(number)) + extension);
            // Must be read before exportOne, which may create the file itself; afterwards a file
            // that was already there could not be told from a new one.
            const bool wasThere = QFileInfo(fileName).isFile();
            if (const std::optional<QString> error = exportOne(number, fileName, output)) {
                // Picks the counter to increase. A regular file kept for want of --force counts as
                // already there; other errors count as failures, including a folder in the way,
                // for which isFile is false.
                ++(wasThere && !output.force ? existing : failed);
                const std::lock_guard lock(outputLock);
                // The bar is taken off the line first, so that the error does not run on from its
                // text.
                progress.clear();
                printError(*error);
            } else {
                ++written;
            }
            // Counted last, after the outcome is recorded, so that a number shown as done has its
            // result in one of the other counters.
            ++done;
        }
    };
    // The bar's second figure joins failed and existing files, since neither was written; the
    // summary below tells them apart.
    runOnThreads(batch.jobs, outputLock, work, [&] { progress.draw(done, failed + existing); });
    progress.clear();
    // The counters are final here because the work is over. With 10 files, 2 kept and 1 failed,
    // the line reads "wrote 7 of 10 files: 1 failed, 2 already there".
    std::printf("wrote %lld of %lld files: %lld failed, %lld already there\n",
                static_cast<long long>(written.load()), static_cast<long long>(total),
                static_cast<long long>(failed.load()), static_cast<long long>(existing.load()));
    // printf may only fill a buffer, so a full disk or closed pipe can show up as late as the
    // flush. ferror also catches an error from an earlier write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        printError(QStringLiteral("cannot write to standard output"));
        return exitFailure;
    }
    // Files that were already there make the status a failure too, so a second run over the same
    // folder without --force does not report success.
    return written == total ? exitOk : exitFailure;
}

}  // namespace

// Reads the arguments and then runs the export. The argument checks all come before the first map
// is made, so a usage error leaves no file behind. The order matters: the form of the command
// settles output.format, and the checks of --scale, --cell and --cell-mm depend on it.
int runExport(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the map of dungeon number N to FILE, as the window's save does: a 500 by 680 "
        "Windows bitmap for a name ending in .bmp, a placeable Windows metafile for .wmf, a PNG "
        "image for .png, an SVG drawing for .svg, a PDF document for .pdf. With --from, --to "
        "and --out, writes the maps of every number from A to B into DIR, one file each named "
        "kvDun<N>.<ext>, on all cores, with a progress bar when stderr is a terminal and a "
        "closing summary line; the exit status is 0 only when every file was written.\n\n"
        "A grid cell is 20 sheet units: 20 pixels at scale 1; map (0, 0) lies at sheet "
        "(10, 20), the grid lines at x = 10 + 20 i and y = 20 + 20 j."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption force({QStringLiteral("f"), QStringLiteral("force")},
                                   QStringLiteral("Replace files that exist."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Picture format: bmp, wmf, png, svg or pdf (default: FILE's extension; "
                       "bmp for a range)."),
        QStringLiteral("F"));
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"),
        QStringLiteral("Bitmaps and PNG images: pixels per sheet unit, above 0 and at most 20 "
                       "(default 1: 500 by 680 pixels)."),
        QStringLiteral("S"));
    const QCommandLineOption cellOption(
        QStringLiteral("cell"),
        QStringLiteral("Bitmaps and PNG images: pixels per grid cell (scale PX / 20), at most "
                       "400; for example 50, 70, 100 or 140."),
        QStringLiteral("PX"));
    const QCommandLineOption cellMillimetresOption(
        QStringLiteral("cell-mm"),
        QStringLiteral("PDF documents: true scale, a grid cell MM millimetres wide (at most "
                       "100), tiled over A4 pages (default: the sheet fitted to one page)."),
        QStringLiteral("MM"));
    const QCommandLineOption noNumbers(QStringLiteral("no-numbers"),
                                       QStringLiteral("Leave out the room numbers."));
    const QCommandLineOption noGrid(QStringLiteral("no-grid"),
                                    QStringLiteral("Leave out the grid dots."));
    const QCommandLineOption fromOption(
        QStringLiteral("from"), QStringLiteral("First number A of a range."), QStringLiteral("A"));
    const QCommandLineOption toOption(
        QStringLiteral("to"), QStringLiteral("Last number B of a range."), QStringLiteral("B"));
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Folder for the files of a range; made if missing."),
        QStringLiteral("DIR"));
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"),
        QStringLiteral("Threads that make and write the maps of a range (default: all cores)."),
        QStringLiteral("N"));
    parser.addOptions({help, force, formatOption, scaleOption, cellOption, cellMillimetresOption,
                       noNumbers, noGrid, fromOption, toOption, outOption, jobsOption});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("dungeon number, 1 or more"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("picture file to write"));
    // A negative number would read as a cluster of one-letter options. The
    // value of an option may start with a minus; it is checked as a value.
    const QStringList valueOptions{QStringLiteral("--format"), QStringLiteral("--scale"),
                                   QStringLiteral("--cell"),   QStringLiteral("--cell-mm"),
                                   QStringLiteral("--from"),   QStringLiteral("--to"),
                                   QStringLiteral("--out"),    QStringLiteral("--jobs")};
    // Finds arguments such as "-5" before the parser sees them. A bare "-5" is reported here,
    // while "--from -5" is stepped over and refused later by parseNumber with a message that names
    // --from.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // What follows "--" is positional to the parser, so a leading minus does no harm there.
        if (arg == QLatin1String("--")) {
            break;
        }
        // Skips the option together with its value. Only the separate form needs this: in
        // "--scale=-2" the second character is a dash, not a digit, so the test below passes it
        // by. An option that takes a value has to be in valueOptions for this to work.
        if (valueOptions.contains(arg)) {
            ++i;
            continue;
        }
        if (arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1].isDigit()) {
            return usageError(
                QStringLiteral("'%1' is not a dungeon number (1 to 2147483647)").arg(arg));
        }
    }
    // Qt takes the first element of the list as the program's name, so one is put in front;
    // without it the first real argument would be swallowed. parse(), unlike process(), returns on
    // an error, which leaves the wording and the exit status to this function.
    if (!parser.parse(QStringList{QStringLiteral("torvane-cli export")} + args)) {
        return usageError(parser.errorText());
    }
    // Answered before the values are checked, so help is shown even when N and FILE are absent.
    if (parser.isSet(help)) {
        if (parseOnly) {
            return exitOk;
        }
        // The usage line names the command, in both of its forms.
        QString text = parser.helpText();
        // Replaces Qt's own usage line, up to but not including its line break; the description
        // and the option list stay.
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: torvane-cli export [options] N FILE\n"
                                    "       torvane-cli export --from A --to B --out DIR "
                                    "[options]"));
        QTextStream(stdout) << text;
        return exitOk;
    }

    Output output;
    output.force = parser.isSet(force);
    // Filled by position: room numbers first, then grid dots.
    output.leaveOut = {parser.isSet(noNumbers), parser.isSet(noGrid)};
    // Stays empty when --format is absent, so that the extension or the default for a range can
    // decide. An unknown name is an error and does not fall back to them.
    std::optional<exporting::PictureFormat> format;
    if (parser.isSet(formatOption)) {
        format = exporting::formatNamed(parser.value(formatOption));
        if (!format) {
            return usageError(QStringLiteral("--format must be bmp, wmf, png, svg or pdf, not '%1'")
                                  .arg(parser.value(formatOption)));
        }
    }

    // One file, or a range into a folder.
    const bool ranged =
        parser.isSet(fromOption) || parser.isSet(toOption) || parser.isSet(outOption);
    const QStringList positional = parser.positionalArguments();
    std::int32_t number = 1;
    QString fileName;
    Batch batch;
    if (ranged) {
        // Any one of the three options selects the range form, so an incomplete range is told what
        // it lacks instead of being asked for N and FILE.
        if (!parser.isSet(fromOption) || !parser.isSet(toOption) || !parser.isSet(outOption)) {
            return usageError(
                QStringLiteral("a range needs --from A, --to B and --out DIR together"));
        }
        if (!positional.isEmpty()) {
            return usageError(QStringLiteral("a range takes no N FILE, not '%1'")
                                  .arg(positional.join(QLatin1Char(' '))));
        }
        // Pairs each option with the field that receives its value, so both ends share one check
        // and one message.
        for (const auto& [option, value] :
             {std::pair{&fromOption, &batch.from}, {&toOption, &batch.to}}) {
            const std::optional<std::int32_t> n = parseNumber(parser.value(*option));
            if (!n) {
                return usageError(
                    QStringLiteral("--%1 must be a dungeon number (1 to 2147483647), not '%2'")
                        .arg(option->names().constFirst(), parser.value(*option)));
            }
            *value = *n;
        }
        // Equal ends are allowed and make a range of one file. Refusing the reverse order keeps
        // batch.count() at 1 or more.
        if (batch.to < batch.from) {
            return usageError(
                QStringLiteral("--to %1 lies below --from %2").arg(batch.to).arg(batch.from));
        }
        batch.folder = parser.value(outOption);
        // QDir reads an empty path as the current folder, so an empty value would scatter the
        // files there.
        if (batch.folder.isEmpty()) {
            return usageError(QStringLiteral("--out needs a folder"));
        }
        output.format = format.value_or(exporting::PictureFormat::Bitmap);
        // hardware_concurrency may return 0 when the number of cores is unknown; the max then
        // leaves one thread.
        batch.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        if (parser.isSet(jobsOption)) {
            const std::optional<std::int32_t> jobs = parseNumber(parser.value(jobsOption));
            // parseNumber already demands digits and at least 1, so only the upper bound is left
            // to test.
            if (!jobs || *jobs > maxJobs) {
                return usageError(QStringLiteral("--jobs must be a whole number from 1 to %1, "
                                                 "not '%2'")
                                      .arg(maxJobs)
                                      .arg(parser.value(jobsOption)));
            }
            batch.jobs = *jobs;
        }
        // More threads than files would have nothing to do: a range of 3 with --jobs 8 runs on 3.
        // The comparison is made in 64 bits, and the smaller value fits an int.
        batch.jobs = static_cast<int>(std::min<std::int64_t>(batch.jobs, batch.count()));
    } else {
        if (positional.size() != 2) {
            return usageError(
                QStringLiteral("export needs a dungeon number and a file name: export N FILE"));
        }
        const std::optional<std::int32_t> n = parseNumber(positional[0]);
        if (!n) {
            return usageError(QStringLiteral("'%1' is not a dungeon number (1 to 2147483647)")
                                  .arg(positional[0]));
        }
        number = *n;
        fileName = positional[1];
        const std::optional<exporting::PictureFormat> named = exporting::formatOfFileName(fileName);
        // Refuses a contradiction such as "5 map.png --format pdf", which would leave a file whose
        // name belies its contents.
        if (format && named && *named != *format) {
            return usageError(QStringLiteral("'%1' names a %2 file, but --format is %3")
                                  .arg(fileName, exporting::extensionOf(*named).mid(1),
                                       exporting::extensionOf(*format).mid(1)));
        }
        // Either source is enough by itself: "5 map --format png" writes a PNG under the bare name
        // "map".
        if (!format && !named) {
            return usageError(QStringLiteral("cannot tell the picture format of '%1': the name "
                                             "must end in %2, or give --format")
                                  .arg(fileName, exporting::extensionList()));
        }
        output.format = format ? *format : *named;
        if (parser.isSet(jobsOption)) {
            return usageError(QStringLiteral("--jobs is for a range (--from, --to, --out)"));
        }
    }

    // The options of the formats.
    if (parser.isSet(scaleOption) && parser.isSet(cellOption)) {
        return usageError(QStringLiteral("give --scale or --cell, not both"));
    }
    // Both options end up in options.scale, in pixels per sheet unit. A cell is 20 units, so
    // --cell 50 is multiplied by 1/20 and gives a scale of 2.5; its limit is 20 times that of
    // --scale, which is 400.
    for (const auto& [option, perUnit, high] :
         {std::tuple{&scaleOption, 1.0, exporting::maxScale},
          {&cellOption, 1.0 / exporting::sheetUnitsPerCell,
           exporting::maxScale * exporting::sheetUnitsPerCell}}) {
        if (!parser.isSet(*option)) {
            continue;
        }
        const QString name = option->names().constFirst();
        // The option is refused for the other formats rather than ignored, so the user learns that
        // it has no effect there.
        if (!exporting::isRaster(output.format)) {
            return usageError(QStringLiteral("--%1 is for bitmaps and PNG images, not %2 files")
                                  .arg(name, exporting::extensionOf(output.format).mid(1)));
        }
        const std::optional<double> value = parseDecimal(parser.value(*option), high);
        if (!value) {
            // The typed value is filled in last: a "%1" inside it would otherwise be taken for a
            // placeholder by a later arg call.
            return usageError(QStringLiteral("--%1 must be a number above 0 and at most %2, not "
                                             "'%3'")
                                  .arg(name)
                                  .arg(high)
                                  .arg(parser.value(*option)));
        }
        output.options.scale = *value * perUnit;
    }
    if (parser.isSet(cellMillimetresOption)) {
        if (output.format != exporting::PictureFormat::Pdf) {
            return usageError(QStringLiteral("--cell-mm is for PDF documents, not %1 files")
                                  .arg(exporting::extensionOf(output.format).mid(1)));
        }
        const std::optional<double> value =
            parseDecimal(parser.value(cellMillimetresOption), maxCellMillimetres);
        if (!value) {
            return usageError(QStringLiteral("--cell-mm must be a number above 0 and at most "
                                             "%1, not '%2'")
                                  .arg(maxCellMillimetres)
                                  .arg(parser.value(cellMillimetresOption)));
        }
        // The size alone does not select true scale, so mode and size are set together. At the
        // limit of 100 mm a cell, each of its 20 sheet units prints 5 mm wide.
        output.options.pages.mode = platform::PageOptions::Mode::TrueScale;
        output.options.pages.cellMillimetres = *value;
    }

    // Ends here once the arguments have passed their checks, before a folder or file is made.
    if (parseOnly) {
        return exitOk;
    }
    if (ranged) {
        return runBatch(batch, output);
    }
    if (const std::optional<QString> error = exportOne(number, fileName, output)) {
        printError(*error);
        return exitFailure;
    }
    return exitOk;
}

}  // namespace torvane::cli
