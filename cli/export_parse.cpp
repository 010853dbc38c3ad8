// Reading the arguments of torvane-cli export into a request.
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <tuple>

#include "cli/export_command.h"
#include "contents/tables.h"
#include "drawing/sheet.h"
#include "model/map_files.h"
#include "pictures/picture_formats.h"
#include "pictures/sheet_image.h"

namespace torvane::cli {

namespace {

using exporting::PictureFormat;

// The largest printed size of a grid cell: 5 mm a sheet unit, so that a true
// scale print stays within a couple of hundred pages.
constexpr double maxCellMillimetres = 100.0;

// A positive decimal number with an optional fraction ("2", "3.5", ".25"),
// at most `high`: no sign, exponent, infinity or NaN.
std::optional<double> parseDecimal(const QString& text, double high) {
    // Shared by all calls and built on the first. One branch wants digits before the point, the
    // other after it, so "3.", "3.5" and ".5" pass but "." and the empty text do not.
    static const QRegularExpression decimal(
        QStringLiteral("^([0-9]{1,9}(\\.[0-9]{0,9})?|\\.[0-9]{1,9})$"));
    if (!decimal.match(text).hasMatch()) {
        return std::nullopt;
    }
    const double value = text.toDouble();
    // Catches what the pattern cannot: zero in any spelling, and values over the limit. A value
    // equal to `high` is accepted.
    if (!(value > 0 && value <= high)) {
        return std::nullopt;
    }
    return value;
}

QString extensionWord(PictureFormat format) {
    // Drops the leading dot, so ".png" reads as "png" in messages.
    return exporting::extensionOf(format).mid(1);
}

// The sheet's size and grid, in the words of the help.
std::string sheetSize() {
    // Used by the description and by the help for --scale, so the two agree on the size.
    return std::to_string(sheet::width) + " by " + std::to_string(sheet::height);
}

// The sheet's measures come from the constants of the drawing code, so the help text follows a
// change to them.
std::string description() {
    const std::string cell = std::to_string(sheet::unitsPerCell);
    const std::string left = std::to_string(sheet::gridLeft);
    const std::string top = std::to_string(sheet::gridTop);
    return "Writes the map of dungeon number N to FILE, as the window's save does: a " +
           sheetSize() +
           " Windows bitmap for a name ending in .bmp, a placeable Windows metafile for .wmf, a "
           "PNG image for .png, an SVG drawing for .svg, a PDF document for .pdf. With --from, "
           "--to and --out, writes the maps of every number from A to B into DIR, one file each "
           "named kvDun<N>.<ext>, on all cores, with a progress bar when stderr is a terminal "
           "and a closing summary line; the exit status is 0 only when every file was "
           "written.\n\n"
           "A grid cell is " +
           cell + " sheet units: " + cell + " pixels at scale 1; map (0, 0) lies at sheet (" +
           left + ", " + top + "), the grid lines at x = " + left + " + " + cell +
           " i and y = " + top + " + " + cell + " j.";
}

// An argument's bytes as text; exporting::argumentBytes gives them back.
QString text(const std::string& argument) {
    // QString::fromStdString would replace bytes that are not valid UTF-8, and neither a file name
    // nor an error line could then give back what was typed.
    return exporting::argumentText(QByteArrayView(argument.data(), std::ssize(argument)));
}

// The value of an option as text.
QString valueOf(const CommandParser& parser, std::string_view name) {
    return text(parser.value(name));
}

// Declares the options under the names that the read functions below pass to isSet and value. The
// last field names an option's value, and empty braces make it a plain switch. An option with a
// value also needs an entry in valueOptions in parseExport, or a negative value after it would be
// reported as a stray argument.
void describe(CommandParser& parser) {
    OptionParser& options = parser.options();
    options.addOption({{"f", "force"},
                       "Replace a regular file or symlink that exists (the link itself, not what "
                       "it points to); never a folder, device, FIFO or socket.",
                       {}});
    options.addOption({{"format"},
                       "Picture format: " + exporting::formatNameList().toStdString() +
                           " (default: FILE's extension; bmp for a range).",
                       "F"});
    options.addOption({{"scale"},
                       "Bitmaps and PNG images: pixels per sheet unit, above 0 and at most 20 "
                       "(default 1: " +
                           sheetSize() + " pixels).",
                       "S"});
    options.addOption({{"cell"},
                       "Bitmaps and PNG images: pixels per grid cell (scale PX / 20), at most "
                       "400; for example 50, 70, 100 or 140. Universal VTT files: the picture's "
                       "pixels per grid cell, a whole number from 10 to 400 (default 100).",
                       "PX"});
    options.addOption({{"cell-mm"},
                       "PDF documents: true scale, a grid cell MM millimetres wide (at most 100), "
                       "tiled over A4 pages (default: the sheet fitted to one page).",
                       "MM"});
    options.addOption({{"level"},
                       "Room keys, map data and one-page dungeons: stock the rooms for dungeon "
                       "level L, 1 to 10 (default 1).",
                       "L"});
    options.addOption({{"no-contents"},
                       "Room keys and map data: the bare key, sizes and exits, with no contents.",
                       {}});
    options.addOption({{"key"},
                       "PDF documents: the one-page dungeon, the map beside its stocked key and "
                       "the wandering-monster table, on one landscape page.",
                       {}});
    options.addOption({{"players"},
                       "With --key: a second page with the players' copy of the map at the same "
                       "scale.",
                       {}});
    options.addOption({{"paper"}, "PDF documents: the paper, a4 (default) or letter.", "P"});
    options.addOption({{"no-numbers"}, "Leave out the room numbers.", {}});
    options.addOption({{"no-grid"}, "Leave out the grid dots.", {}});
    parser.addRange("First number A of a range.", "Last number B of a range.");
    options.addOption({{"out"}, "Folder for the files of a range; made if missing.", "DIR"});
    parser.addThreads("Threads that make and write the maps of a range (default: all cores).", "N",
                      true);
    options.addOption({{"memory"},
                       "The memory in MB that the pictures a range holds at once may take "
                       "(default: a quarter of the machine's); fewer jobs run at a time when the "
                       "pictures are big.",
                       "MB"});
    options.addPositional("N", "dungeon number, 1 or more");
    options.addPositional("FILE", "picture file to write");
}

// --format F, when given.
std::variant<std::optional<PictureFormat>, Exit> formatOption(const CommandParser& parser) {
    // There are three outcomes: an empty optional when the option is absent, a format when its
    // name is known, or an Exit. The caller needs the first, because only then may the file's
    // extension or the default for a range decide.
    if (!parser.isSet("format")) {
        return std::nullopt;
    }
    const QString value = valueOf(parser, "format");
    const std::optional<PictureFormat> format = exporting::formatNamed(value);
    if (!format) {
        return usageError(QStringLiteral("--format must be %1, not '%2'")
                              .arg(exporting::formatNameList(), value));
    }
    return format;
}

// One of the three is enough, so that a half-given range reaches readBatch and gets its message
// about what belongs together.
bool ranged(const CommandParser& parser) {
    return parser.isSet("from") || parser.isSet("to") || parser.isSet("out");
}

// --from A --to B --out DIR [--threads N]
std::optional<Exit> readBatch(const CommandParser& parser, std::optional<PictureFormat> format,
                              ExportRequest& request) {
    // Fills request.batch and the output format for the range form. The number and fileName of the
    // request keep their defaults.
    if (!parser.rangeGiven() || !parser.isSet("out")) {
        return usageError("a range needs --from A, --to B and --out DIR together");
    }
    const Arguments& positional = parser.positional();
    if (!positional.empty()) {
        return usageError("a range takes no N FILE, not '" + joined(positional) + "'");
    }
    ExportBatch batch;
    // The text passed in is the wording for a bad end of the range; the parser supplies the Exit,
    // which is returned unchanged.
    const std::variant<Range, Exit> range =
        parser.range("must be a dungeon number (1 to 2147483647)");
    if (const Exit* exit = std::get_if<Exit>(&range)) {
        return *exit;
    }
    batch.range = std::get<Range>(range);
    batch.folder = valueOf(parser, "out");
    // Tested by itself because isSet is also true for --out with an empty value, and Qt takes an
    // empty path for the current folder.
    if (batch.folder.isEmpty()) {
        return usageError("--out needs a folder");
    }
    // A range has no file name from which to tell the format, hence the fixed default.
    request.output.format = format.value_or(PictureFormat::Bitmap);
    // The range has to be read first, since its count is passed along with the request for the
    // threads.
    const std::variant<int, Exit> threads = parser.threads(batch.range.count());
    if (const Exit* exit = std::get_if<Exit>(&threads)) {
        return *exit;
    }
    batch.threads = std::get<int>(threads);
    if (parser.isSet("memory")) {
        const std::string value = parser.value("memory");
        // The cap of 2^30 MB keeps the conversion to bytes well inside 64 bits: shifted left by
        // 20, it comes to 2^50.
        constexpr std::int64_t maxMegabytes = std::int64_t{1} << 30;
        const std::optional<std::int64_t> megabytes = parseWhole(value, 1, maxMegabytes);
        if (!megabytes) {
            return usageError("--memory must be a whole number of MB from 1 to " +
                              std::to_string(maxMegabytes) + ", not '" + value + "'");
        }
        // Megabytes are binary here: 512 becomes 536870912 bytes. Without the option the field
        // stays 0, which selects the default budget; a typed 0 is refused above, so the two cannot
        // be confused.
        batch.memoryBytes = static_cast<std::uint64_t>(*megabytes) << 20;
    }
    // Set only after the checks have passed. Its presence is what marks the request as a range.
    request.batch = batch;
    return std::nullopt;
}

// N FILE
std::optional<Exit> readSingle(const CommandParser& parser, std::optional<PictureFormat> format,
                               ExportRequest& request) {
    // Fills the number, the file name and the output format for the one-file form. request.batch
    // stays empty.
    const Arguments& positional = parser.positional();
    if (positional.size() != 2) {
        return usageError("export needs a dungeon number and a file name: export N FILE");
    }
    const std::optional<std::int32_t> number = parseDungeonNumber(positional[0]);
    if (!number) {
        return usageError("'" + positional[0] + "' is not a dungeon number (1 to 2147483647)");
    }
    request.number = *number;
    request.fileName = text(positional[1]);
    // Empty when the extension is not one of the known ones, which is allowed as long as --format
    // is given.
    const std::optional<PictureFormat> named = exporting::formatOfFileName(request.fileName);
    // .dd2vtt and .uvtt name one format, whichever --format names of the two.
    const auto sameFormat = [](PictureFormat a, PictureFormat b) {
        // Equal formats match, and so do any two Universal VTT ones: "5 map.uvtt --format dd2vtt"
        // is accepted.
        return a == b || (exporting::isUniversalVtt(a) && exporting::isUniversalVtt(b));
    };
    if (format && named && !sameFormat(*named, *format)) {
        return usageError(
            QStringLiteral("'%1' names a %2 file, but --format is %3")
                .arg(request.fileName, extensionWord(*named), extensionWord(*format)));
    }
    if (!format && !named) {
        return usageError(QStringLiteral("cannot tell the picture format of '%1': the name must "
                                         "end in %2, or give --format")
                              .arg(request.fileName, exporting::extensionList()));
    }
    // --format takes precedence. After the checks above it can differ from the extension only
    // within the Universal VTT pair, or where the extension says nothing.
    request.output.format = format ? *format : *named;
    // An option that would have no effect on a single file is refused, not silently dropped; the
    // same goes for --memory below.
    if (parser.threadsGiven()) {
        return usageError(parser.threadsName() + " is for a range (--from, --to, --out)");
    }
    if (parser.isSet("memory")) {
        return usageError("--memory is for a range (--from, --to, --out)");
    }
    return std::nullopt;
}

// --scale S or --cell PX for bitmaps and PNG images, --cell-mm MM for PDF.
std::optional<Exit> readLayout(const CommandParser& parser, ExportOutput& output) {
    // Both options set the same size, so neither could win without surprising the user. The test
    // comes first and holds for all formats.
    if (parser.isSet("scale") && parser.isSet("cell")) {
        return usageError("give --scale or --cell, not both");
    }
    using exporting::maxScale;
    using exporting::sheetUnitsPerCell;
    // A Universal VTT file's picture is made of whole pixels a grid cell.
    if (exporting::isUniversalVtt(output.format)) {
        // A scale could give a broken number of pixels per cell: 1.33 times 20 units is 26.6. Only
        // --cell is taken for these files.
        if (parser.isSet("scale")) {
            return usageError(QStringLiteral("--scale is for bitmaps and PNG images; a %1 file "
                                             "takes --cell PX, its pixels per grid cell")
                                  .arg(extensionWord(output.format)));
        }
        if (parser.isSet("cell")) {
            const QString text = valueOf(parser, "cell");
            // Read as a whole number, so "70.5" is refused here although parseDecimal would accept
            // it for a PNG image.
            const std::optional<std::int64_t> value =
                parseWhole(parser.value("cell"), model::minPixelsPerCell, model::maxPixelsPerCell);
            if (!value) {
                // The last two texts go in with one arg call, which fills both placeholders at
                // once; a "%" followed by a digit in the typed value is then left alone.
                return usageError(QStringLiteral("--cell must be a whole number from %1 to %2 "
                                                 "for a %3 file, not '%4'")
                                      .arg(model::minPixelsPerCell)
                                      .arg(model::maxPixelsPerCell)
                                      .arg(extensionWord(output.format), text));
            }
            // Goes into a field of its own, not into options.scale, which the loop below sets for
            // bitmaps and PNG images.
            output.options.pixelsPerCell = static_cast<int>(*value);
            // Written all the same; the line says which importers fail there.
            if (const std::string warning =
                    model::pixelsPerCellWarning(output.options.pixelsPerCell);
                !warning.empty()) {
                // Only a note: reading goes on and the request stays valid. It is printed while
                // the arguments are still being read, so a usage error from readContents may
                // follow it.
                printError("note: " + warning);
            }
        }
    }
    // Each row holds an option's name, the factor that turns its value into pixels per sheet unit,
    // and its largest value. At most one row applies, as giving both options was refused above.
    for (const auto& [name, perUnit, high] :
         {std::tuple{"scale", 1.0, maxScale},
          {"cell", 1.0 / sheetUnitsPerCell, maxScale * sheetUnitsPerCell}}) {
        // For a Universal VTT file --cell has been dealt with already; without this test it would
        // reach the raster check below as well.
        if (!parser.isSet(name) || exporting::isUniversalVtt(output.format)) {
            continue;
        }
        // The remaining formats have no pixel size to set, so the option is an error there.
        if (!exporting::isRaster(output.format)) {
            return usageError(QStringLiteral("--%1 is for bitmaps and PNG images, not %2 files")
                                  .arg(QLatin1String(name), extensionWord(output.format)));
        }
        const QString text = valueOf(parser, name);
        const std::optional<double> value = parseDecimal(text, high);
        if (!value) {
            return usageError(
                QStringLiteral("--%1 must be a number above 0 and at most %2, not '%3'")
                    .arg(QLatin1String(name))
                    .arg(high)
                    .arg(text));
        }
        // For example, --cell 70 gives 70 / 20 = 3.5 pixels per sheet unit, the same as --scale
        // 3.5.
        output.options.scale = *value * perUnit;
    }
    if (parser.isSet("cell-mm")) {
        // Tests the format settled by readBatch or readSingle, so this function must run after
        // them.
        if (output.format != PictureFormat::Pdf) {
            return usageError(QStringLiteral("--cell-mm is for PDF documents, not %1 files")
                                  .arg(extensionWord(output.format)));
        }
        const QString text = valueOf(parser, "cell-mm");
        const std::optional<double> value = parseDecimal(text, maxCellMillimetres);
        if (!value) {
            return usageError(
                QStringLiteral("--cell-mm must be a number above 0 and at most %1, not '%2'")
                    .arg(maxCellMillimetres)
                    .arg(text));
        }
        // Both fields are needed: the mode switches from one fitted page to tiling, and the size
        // sets how wide a cell prints.
        output.options.pages.mode = platform::PageOptions::Mode::TrueScale;
        output.options.pages.cellMillimetres = *value;
    }
    return std::nullopt;
}

// --key, --players and --paper for PDF documents; --level and --no-contents
// for what is stocked.
std::optional<Exit> readContents(const CommandParser& parser, ExportOutput& output) {
    const bool pdf = output.format == PictureFormat::Pdf;
    // The two text formats that describe the rooms. They take --level and --no-contents without
    // needing --key.
    const bool keyed =
        output.format == PictureFormat::RoomKey || output.format == PictureFormat::MapData;
    exporting::ExportOptions& options = output.options;
    // Read before --players and --level, because both look at options.dungeonPage, which is set
    // here.
    if (parser.isSet("key")) {
        if (!pdf) {
            return usageError(QStringLiteral("--key is for PDF documents, not %1 files")
                                  .arg(extensionWord(output.format)));
        }
        // True scale tiles the map over several pages, which contradicts a one-page layout.
        if (parser.isSet("cell-mm")) {
            return usageError("give --key or --cell-mm, not both: a one-page dungeon is one page");
        }
        options.dungeonPage = true;
    }
    if (parser.isSet("players")) {
        // This covers the format as well: dungeonPage can only be true for a PDF, so --players
        // needs no test of its own for that.
        if (!options.dungeonPage) {
            return usageError("--players is for a one-page dungeon: give --key too");
        }
        options.playersPage = true;
    }
    if (parser.isSet("paper")) {
        if (!pdf) {
            return usageError(QStringLiteral("--paper is for PDF documents, not %1 files")
                                  .arg(extensionWord(output.format)));
        }
        // Lower-cased for the comparison, so "A4" and "Letter" are accepted; the error message
        // shows the value as it was typed.
        const QString paper = valueOf(parser, "paper").toLower();
        const auto named = std::find_if(
            std::begin(exporting::papers), std::end(exporting::papers),
            [&paper](const exporting::Paper& p) { return paper == QLatin1String(p.name); });
        // The choices come from exporting::papers, but the message and the help spell out a4 and
        // letter, so a new paper needs a change in both texts.
        if (named == std::end(exporting::papers)) {
            return usageError(QStringLiteral("--paper must be a4 or letter, not '%1'")
                                  .arg(valueOf(parser, "paper")));
        }
        options.pages.pageSize = QPageSize(named->size);
    }
    if (parser.isSet("level")) {
        // A level only matters where rooms are stocked: in room keys, map data or a PDF with
        // --key. A plain PDF or a picture is refused.
        if (!keyed && !options.dungeonPage) {
            return usageError(QStringLiteral("--level is for room keys (.md), map data (.json) "
                                             "and one-page dungeons (.pdf --key), not %1 files")
                                  .arg(extensionWord(output.format)));
        }
        // The bounds come from the contents tables, while the message below and the help state 1
        // to 10 in words; they have to be changed together.
        const std::optional<std::int64_t> level =
            parseWhole(parser.value("level"), contents::lowestLevel, contents::highestLevel);
        if (!level) {
            return usageError(
                QStringLiteral("--level must be a whole number from 1 to 10, not '%1'")
                    .arg(valueOf(parser, "level")));
        }
        options.level = static_cast<int>(*level);
    }
    if (parser.isSet("no-contents")) {
        // Narrower than the test for --level: a PDF with --key is refused here, as its page is
        // built around the stocked key.
        if (!keyed) {
            return usageError(QStringLiteral("--no-contents is for room keys (.md) and map data "
                                             "(.json), not %1 files")
                                  .arg(extensionWord(output.format)));
        }
        // A level says how to stock the rooms and --no-contents leaves them bare, so the pair
        // makes no sense together.
        if (parser.isSet("level")) {
            return usageError("give --level or --no-contents, not both");
        }
        options.contents = false;
    }
    return std::nullopt;
}

}  // namespace

// Turns the arguments into a complete request, or into the Exit of the first check that fails. No
// map is made and no file is written here. The form of the command is read first because it
// settles the output format, which readLayout and readContents test their options against.
Parsed<ExportRequest> parseExport(const Arguments& args) {
    CommandParser parser("export", description());
    describe(parser);
    // A negative number would read as a cluster of one-letter options. The
    // value of an option may start with a minus; it is checked as a value.
    const std::vector<std::string_view> valueOptions{"--format", "--scale",  "--cell",  "--cell-mm",
                                                     "--from",   "--to",     "--out",   "--threads",
                                                     "--jobs",   "--memory", "--level", "--paper"};
    // Has to run before parser.parse, which would otherwise complain about unknown options instead
    // of naming the argument.
    if (const std::optional<std::string> negative = negativeNumberAmong(args, valueOptions)) {
        // Skips the minus and looks at the rest. "-5" is all digits and was meant as a number;
        // "-5.png" is not, so the user is shown how to pass it as a file name.
        if (std::all_of(negative->begin() + 1, negative->end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            return usageError("'" + *negative + "' is not a dungeon number (1 to 2147483647)");
        }
        // A file name such as -5.png.
        return usageError("'" + *negative +
                          "' reads as options; to name a file that starts with '-', put -- "
                          "before it: export N -- " +
                          *negative);
    }
    // The usage line names the command, in both of its forms.
    constexpr std::string_view usage =
        "Usage: torvane-cli export [options] N FILE\n"
        "       torvane-cli export --from A --to B --out DIR [options]";
    if (std::optional<Exit> exit = parser.parse(args, usage)) {
        return *exit;
    }

    ExportRequest request;
    request.output.force = parser.isSet("force");
    request.output.leaveOut = {parser.isSet("no-numbers"), parser.isSet("no-grid")};
    const auto format = formatOption(parser);
    if (const Exit* exit = std::get_if<Exit>(&format)) {
        return *exit;
    }
    // Empty when --format was not given. An Exit has been returned above, so this get cannot
    // throw.
    const std::optional<PictureFormat> chosen = std::get<std::optional<PictureFormat>>(format);
    // Exactly one of the two runs, and an empty result means success. Either way
    // request.output.format is set from here on.
    if (std::optional<Exit> exit = ranged(parser) ? readBatch(parser, chosen, request)
                                                  : readSingle(parser, chosen, request)) {
        return *exit;
    }
    if (std::optional<Exit> exit = readLayout(parser, request.output)) {
        return *exit;
    }
    // Comes last, so a clash of sizes or layouts is reported before one about contents.
    if (std::optional<Exit> exit = readContents(parser, request.output)) {
        return *exit;
    }
    return request;
}

}  // namespace torvane::cli
