// Reading the arguments of torvane-cli export into a request.
#include <QRegularExpression>
#include <tuple>

#include "cli/export_command.h"
#include "export/picture_formats.h"
#include "export/sheet_image.h"
#include "model/map_files.h"

namespace torvane::cli {

namespace {

using exporting::PictureFormat;

// The largest printed size of a grid cell: 5 mm a sheet unit, so that a true
// scale print stays within a couple of hundred pages.
constexpr double maxCellMillimetres = 100.0;

// A positive decimal number with an optional fraction ("2", "3.5", ".25"),
// at most `high`: no sign, exponent, infinity or NaN.
std::optional<double> parseDecimal(const QString& text, double high) {
    static const QRegularExpression decimal(
        QStringLiteral("^([0-9]{1,9}(\\.[0-9]{0,9})?|\\.[0-9]{1,9})$"));
    if (!decimal.match(text).hasMatch()) {
        return std::nullopt;
    }
    const double value = text.toDouble();
    if (!(value > 0 && value <= high)) {
        return std::nullopt;
    }
    return value;
}

QString extensionWord(PictureFormat format) {
    return exporting::extensionOf(format).mid(1);
}

const QString description = QStringLiteral(
    "Writes the map of dungeon number N to FILE, as the window's save does: a 500 by 680 "
    "Windows bitmap for a name ending in .bmp, a placeable Windows metafile for .wmf, a "
    "PNG image for .png, an SVG drawing for .svg, a PDF document for .pdf. With --from, "
    "--to and --out, writes the maps of every number from A to B into DIR, one file each "
    "named kvDun<N>.<ext>, on all cores, with a progress bar when stderr is a terminal "
    "and a closing summary line; the exit status is 0 only when every file was "
    "written.\n\n"
    "A grid cell is 20 sheet units: 20 pixels at scale 1; map (0, 0) lies at sheet "
    "(10, 20), the grid lines at x = 10 + 20 i and y = 20 + 20 j.");

void describe(CommandParser& parser) {
    QCommandLineParser& qt = parser.qt();
    qt.addOption({{QStringLiteral("f"), QStringLiteral("force")},
                  QStringLiteral("Replace a regular file or symlink that exists (the link itself, "
                                 "not what it points to); never a folder, device, FIFO or "
                                 "socket.")});
    qt.addOption({QStringLiteral("format"),
                  QStringLiteral("Picture format: %1 (default: FILE's extension; bmp for a range).")
                      .arg(exporting::formatNameList()),
                  QStringLiteral("F")});
    qt.addOption({QStringLiteral("scale"),
                  QStringLiteral("Bitmaps and PNG images: pixels per sheet unit, above 0 and at "
                                 "most 20 (default 1: 500 by 680 pixels)."),
                  QStringLiteral("S")});
    qt.addOption({QStringLiteral("cell"),
                  QStringLiteral("Bitmaps and PNG images: pixels per grid cell (scale PX / 20), "
                                 "at most 400; for example 50, 70, 100 or 140. Universal VTT "
                                 "files: the picture's pixels per grid cell, a whole number "
                                 "from 10 to 400 (default 100)."),
                  QStringLiteral("PX")});
    qt.addOption({QStringLiteral("cell-mm"),
                  QStringLiteral("PDF documents: true scale, a grid cell MM millimetres wide (at "
                                 "most 100), tiled over A4 pages (default: the sheet fitted to "
                                 "one page)."),
                  QStringLiteral("MM")});
    qt.addOption({QStringLiteral("no-numbers"), QStringLiteral("Leave out the room numbers.")});
    qt.addOption({QStringLiteral("no-grid"), QStringLiteral("Leave out the grid dots.")});
    parser.addRange(QStringLiteral("First number A of a range."),
                    QStringLiteral("Last number B of a range."));
    qt.addOption({QStringLiteral("out"),
                  QStringLiteral("Folder for the files of a range; made if missing."),
                  QStringLiteral("DIR")});
    parser.addThreads(QStringLiteral("Threads that make and write the maps of a range (default: "
                                     "all cores)."),
                      QStringLiteral("N"), true);
    qt.addOption({QStringLiteral("memory"),
                  QStringLiteral("The memory in MB that the pictures a range holds at once may "
                                 "take (default: a quarter of the machine's); fewer jobs run at "
                                 "a time when the pictures are big."),
                  QStringLiteral("MB")});
    qt.addPositionalArgument(QStringLiteral("N"), QStringLiteral("dungeon number, 1 or more"));
    qt.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("picture file to write"));
}

// --format F, when given.
std::variant<std::optional<PictureFormat>, Exit> formatOption(const CommandParser& parser) {
    if (!parser.isSet(QStringLiteral("format"))) {
        return std::nullopt;
    }
    const QString value = parser.qt().value(QStringLiteral("format"));
    const std::optional<PictureFormat> format = exporting::formatNamed(value);
    if (!format) {
        return usageError(QStringLiteral("--format must be %1, not '%2'")
                              .arg(exporting::formatNameList(), value));
    }
    return format;
}

bool ranged(const CommandParser& parser) {
    return parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to")) ||
           parser.isSet(QStringLiteral("out"));
}

// --from A --to B --out DIR [--threads N]
std::optional<Exit> readBatch(const CommandParser& parser, std::optional<PictureFormat> format,
                              ExportRequest& request) {
    if (!parser.rangeGiven() || !parser.isSet(QStringLiteral("out"))) {
        return usageError(QStringLiteral("a range needs --from A, --to B and --out DIR together"));
    }
    const QStringList positional = parser.qt().positionalArguments();
    if (!positional.isEmpty()) {
        return usageError(QStringLiteral("a range takes no N FILE, not '%1'")
                              .arg(positional.join(QLatin1Char(' '))));
    }
    ExportBatch batch;
    const std::variant<Range, Exit> range =
        parser.range(QStringLiteral("must be a dungeon number (1 to 2147483647)"));
    if (const Exit* exit = std::get_if<Exit>(&range)) {
        return *exit;
    }
    batch.range = std::get<Range>(range);
    batch.folder = parser.qt().value(QStringLiteral("out"));
    if (batch.folder.isEmpty()) {
        return usageError(QStringLiteral("--out needs a folder"));
    }
    request.output.format = format.value_or(PictureFormat::Bitmap);
    const std::variant<int, Exit> threads = parser.threads(batch.range.count());
    if (const Exit* exit = std::get_if<Exit>(&threads)) {
        return *exit;
    }
    batch.threads = std::get<int>(threads);
    if (parser.isSet(QStringLiteral("memory"))) {
        const QString text = parser.qt().value(QStringLiteral("memory"));
        constexpr std::int64_t maxMegabytes = std::int64_t{1} << 30;
        const std::optional<std::int64_t> megabytes = parseWhole(text, 1, maxMegabytes);
        if (!megabytes) {
            return usageError(QStringLiteral("--memory must be a whole number of MB from 1 to %1, "
                                             "not '%2'")
                                  .arg(maxMegabytes)
                                  .arg(text));
        }
        batch.memoryBytes = static_cast<std::uint64_t>(*megabytes) << 20;
    }
    request.batch = batch;
    return std::nullopt;
}

// N FILE
std::optional<Exit> readSingle(const CommandParser& parser, std::optional<PictureFormat> format,
                               ExportRequest& request) {
    const QStringList positional = parser.qt().positionalArguments();
    if (positional.size() != 2) {
        return usageError(
            QStringLiteral("export needs a dungeon number and a file name: export N FILE"));
    }
    const std::optional<std::int32_t> number = parseDungeonNumber(positional[0]);
    if (!number) {
        return usageError(
            QStringLiteral("'%1' is not a dungeon number (1 to 2147483647)").arg(positional[0]));
    }
    request.number = *number;
    request.fileName = positional[1];
    const std::optional<PictureFormat> named = exporting::formatOfFileName(request.fileName);
    if (format && named && *named != *format) {
        return usageError(
            QStringLiteral("'%1' names a %2 file, but --format is %3")
                .arg(request.fileName, extensionWord(*named), extensionWord(*format)));
    }
    if (!format && !named) {
        return usageError(QStringLiteral("cannot tell the picture format of '%1': the name must "
                                         "end in %2, or give --format")
                              .arg(request.fileName, exporting::extensionList()));
    }
    request.output.format = format ? *format : *named;
    if (parser.threadsGiven()) {
        return usageError(
            QStringLiteral("%1 is for a range (--from, --to, --out)").arg(parser.threadsName()));
    }
    if (parser.isSet(QStringLiteral("memory"))) {
        return usageError(QStringLiteral("--memory is for a range (--from, --to, --out)"));
    }
    return std::nullopt;
}

// --scale S or --cell PX for bitmaps and PNG images, --cell-mm MM for PDF.
std::optional<Exit> readLayout(const CommandParser& parser, ExportOutput& output) {
    if (parser.isSet(QStringLiteral("scale")) && parser.isSet(QStringLiteral("cell"))) {
        return usageError(QStringLiteral("give --scale or --cell, not both"));
    }
    using exporting::maxScale;
    using exporting::sheetUnitsPerCell;
    // A Universal VTT file's picture is made of whole pixels a grid cell.
    if (exporting::isUniversalVtt(output.format)) {
        if (parser.isSet(QStringLiteral("scale"))) {
            return usageError(QStringLiteral("--scale is for bitmaps and PNG images; a %1 file "
                                             "takes --cell PX, its pixels per grid cell")
                                  .arg(extensionWord(output.format)));
        }
        if (parser.isSet(QStringLiteral("cell"))) {
            const QString text = parser.qt().value(QStringLiteral("cell"));
            const std::optional<std::int64_t> value =
                parseWhole(text, model::minPixelsPerCell, model::maxPixelsPerCell);
            if (!value) {
                return usageError(QStringLiteral("--cell must be a whole number from %1 to %2 "
                                                 "for a %3 file, not '%4'")
                                      .arg(model::minPixelsPerCell)
                                      .arg(model::maxPixelsPerCell)
                                      .arg(extensionWord(output.format), text));
            }
            output.options.pixelsPerCell = static_cast<int>(*value);
        }
    }
    for (const auto& [name, perUnit, high] :
         {std::tuple{QStringLiteral("scale"), 1.0, maxScale},
          {QStringLiteral("cell"), 1.0 / sheetUnitsPerCell, maxScale * sheetUnitsPerCell}}) {
        if (!parser.isSet(name) || exporting::isUniversalVtt(output.format)) {
            continue;
        }
        if (!exporting::isRaster(output.format)) {
            return usageError(QStringLiteral("--%1 is for bitmaps and PNG images, not %2 files")
                                  .arg(name, extensionWord(output.format)));
        }
        const QString text = parser.qt().value(name);
        const std::optional<double> value = parseDecimal(text, high);
        if (!value) {
            return usageError(
                QStringLiteral("--%1 must be a number above 0 and at most %2, not '%3'")
                    .arg(name)
                    .arg(high)
                    .arg(text));
        }
        output.options.scale = *value * perUnit;
    }
    if (parser.isSet(QStringLiteral("cell-mm"))) {
        if (output.format != PictureFormat::Pdf) {
            return usageError(QStringLiteral("--cell-mm is for PDF documents, not %1 files")
                                  .arg(extensionWord(output.format)));
        }
        const QString text = parser.qt().value(QStringLiteral("cell-mm"));
        const std::optional<double> value = parseDecimal(text, maxCellMillimetres);
        if (!value) {
            return usageError(
                QStringLiteral("--cell-mm must be a number above 0 and at most %1, not '%2'")
                    .arg(maxCellMillimetres)
                    .arg(text));
        }
        output.options.pages.mode = platform::PageOptions::Mode::TrueScale;
        output.options.pages.cellMillimetres = *value;
    }
    return std::nullopt;
}

}  // namespace

Parsed<ExportRequest> parseExport(const QStringList& args) {
    CommandParser parser(QStringLiteral("export"), description);
    describe(parser);
    // A negative number would read as a cluster of one-letter options. The
    // value of an option may start with a minus; it is checked as a value.
    const QStringList valueOptions{QStringLiteral("--format"), QStringLiteral("--scale"),
                                   QStringLiteral("--cell"),   QStringLiteral("--cell-mm"),
                                   QStringLiteral("--from"),   QStringLiteral("--to"),
                                   QStringLiteral("--out"),    QStringLiteral("--threads"),
                                   QStringLiteral("--jobs"),   QStringLiteral("--memory")};
    if (const std::optional<QString> negative = negativeNumberAmong(args, valueOptions)) {
        static const QRegularExpression number(QStringLiteral("^-[0-9]+$"));
        if (number.match(*negative).hasMatch()) {
            return usageError(
                QStringLiteral("'%1' is not a dungeon number (1 to 2147483647)").arg(*negative));
        }
        // A file name such as -5.png.
        return usageError(QStringLiteral("'%1' reads as options; to name a file that starts with "
                                         "'-', put -- before it: export N -- %1")
                              .arg(*negative));
    }
    // The usage line names the command, in both of its forms.
    const QString usage = QStringLiteral(
        "Usage: torvane-cli export [options] N FILE\n"
        "       torvane-cli export --from A --to B --out DIR [options]");
    if (std::optional<Exit> exit = parser.parse(args, usage)) {
        return *exit;
    }

    ExportRequest request;
    request.output.force = parser.isSet(QStringLiteral("force"));
    request.output.leaveOut = {parser.isSet(QStringLiteral("no-numbers")),
                               parser.isSet(QStringLiteral("no-grid"))};
    const auto format = formatOption(parser);
    if (const Exit* exit = std::get_if<Exit>(&format)) {
        return *exit;
    }
    const std::optional<PictureFormat> chosen = std::get<std::optional<PictureFormat>>(format);
    if (std::optional<Exit> exit = ranged(parser) ? readBatch(parser, chosen, request)
                                                  : readSingle(parser, chosen, request)) {
        return *exit;
    }
    if (std::optional<Exit> exit = readLayout(parser, request.output)) {
        return *exit;
    }
    return request;
}

}  // namespace torvane::cli
