// torvane-cli's parsers on a table of arguments, in this process: each row
// gives the request that the command would carry out, written as a line of
// text, or the exit it ends with: its status and a part of what it prints.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <string>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/dump_command.h"
#include "cli/export_command.h"

namespace torvane::cli {
namespace {

// The describe overloads are chosen by request type in outcomeOf. Their wording is a format
// private to this test: the request rows compare it in full, so a change here means changing the
// rows as well.
QString describe(const DumpRequest& r) {
    if (r.digest) {
        return QStringLiteral("digest %1..%2 threads %3")
            .arg(r.range.from)
            .arg(r.range.to)
            .arg(r.threads);
    }
    // The name is printed as the parser left it, so a row without a NAME also checks the default:
    // "dump 42" must give "dump 42 kvDun42.gif".
    return QStringLiteral("dump %1 %2").arg(r.number).arg(QString::fromStdString(r.name));
}

// The count is printed for both kinds of request. Without --spread it is the size of the range, so
// 1..5 reads "check 1..5 count 5"; with --spread 25 it is the 25 that was asked for.
QString describe(const CheckRequest& r) {
    return QStringLiteral("check %1..%2 %3 %4 threads %5")
        .arg(r.range.from)
        .arg(r.range.to)
        .arg(r.spread ? "spread" : "count")
        .arg(r.count)
        .arg(r.threads);
}

// The batch is optional, and its presence alone decides between the two forms. It is dereferenced
// only in the branch where it is set; number and file name are printed only when it is not.
QString describe(const ExportRequest& r) {
    QString text = r.batch ? QStringLiteral("batch %1..%2 into %3 threads %4")
                                 .arg(r.batch->range.from)
                                 .arg(r.batch->range.to)
                                 .arg(r.batch->folder)
                                 .arg(r.batch->threads)
                           : QStringLiteral("file %1 %2").arg(r.number).arg(r.fileName);
    const ExportOutput& o = r.output;
    // The number is written in its shortest form, so a scale of 1 appears as "1" and not "1.0",
    // while 3.5 stays "3.5". The extension carries its dot.
    text +=
        QStringLiteral(" %1 scale %2").arg(exporting::extensionOf(o.format)).arg(o.options.scale);
    // A cell size in millimetres is printed only in true-scale mode, so a row without " cell ...
    // mm" also checks that the mode was not switched on: --cell-mm 25.4 adds " cell 25.4 mm".
    if (o.options.pages.mode == platform::PageOptions::Mode::TrueScale) {
        text += QStringLiteral(" cell %1 mm").arg(o.options.pages.cellMillimetres);
    }
    // These words are added in a fixed order, whatever the order of the arguments. The PlayersCopy
    // row gives -f first, yet its text ends in "no numbers no grid force".
    text += o.leaveOut.roomNumbers ? " no numbers" : "";
    text += o.leaveOut.gridDots ? " no grid" : "";
    text += o.force ? " force" : "";
    return text;
}

// What the arguments end with: a request described as text, or an exit.
template <typename Request>
std::variant<std::string, Exit> outcomeOf(const Parsed<Request>& parsed) {
    // An exit is passed on unchanged, so that the test can look at its status, stdout and stderr
    // text separately. What remains in the variant is the request, so std::get cannot throw below.
    if (const Exit* exit = std::get_if<Exit>(&parsed)) {
        return *exit;
    }
    return describe(std::get<Request>(parsed)).toStdString();
}

// Takes the arguments through two stages: parseCommandLine handles the program's own options and
// splits off the command, then the parser of that command reads the rest. Either stage can end in
// an exit, and the caller cannot tell which one did.
std::variant<std::string, Exit> parse(const Arguments& arguments) {
    const auto call = parseCommandLine(arguments);
    if (const Exit* exit = std::get_if<Exit>(&call)) {
        return *exit;
    }
    // Both names refer into `call`, which therefore has to stay alive until the command's parser
    // has returned.
    const auto& [name, args] = std::get<CommandCall>(call);
    if (name == "dump") {
        return outcomeOf(parseDump(args));
    }
    if (name == "export") {
        return outcomeOf(parseExport(args));
    }
    // Whatever is neither dump nor export goes to parseCheck. An unknown command does not get this
    // far, as the UnknownCommand row expects parseCommandLine to end with an exit. A new command
    // needs its own branch above, or its arguments would be read as those of check.
    return outcomeOf(parseCheck(args));
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Marks a row that expects a request. The test chooses its branch by this value, so it must differ
// from every exit status used in the rows.
constexpr int request = -1;

// The name becomes part of a GoogleTest name, so it may hold only letters, digits and underscores
// and must be unique within its table. The same name in two tables is fine: "Negative" is in both
// dumpRows and exportRows, and the suite prefix tells them apart.
struct Row {
    const char* name;
    Arguments args;
    int status;  // `request`, or the exit's status
    // The request as text; or a part of the error line, or of the help on stdout.
    const char* expected;
};

// GoogleTest finds this overload through the namespace of Row. Without it a failing parameter
// would be printed as the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class ParseTable : public ::testing::TestWithParam<Row> {};

// A request is compared as a whole, while for an exit only a part of the output is looked for.
// Exits are split again: exitOk must print on stdout alone, any other status on stderr alone.
TEST_P(ParseTable, GivesItsRequestOrItsExit) {
    const Row& row = GetParam();
    const std::variant<std::string, Exit> outcome = parse(row.args);
    const std::string expected = row.expected;
    if (row.status == request) {
        // The streamed message is evaluated only when the assertion fails. At that point the
        // variant holds the other alternative, so this std::get does not throw and shows the error
        // that came in place of the request. The assertion further down works the same way round.
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << std::get<Exit>(outcome).err;
        EXPECT_EQ(std::get<std::string>(outcome), expected);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Exit>(outcome)) << std::get<std::string>(outcome);
    const Exit& exit = std::get<Exit>(outcome);
    EXPECT_EQ(exit.status, row.status);
    // Help and version end here. They are successful exits, so their text belongs on stdout.
    if (row.status == exitOk) {
        EXPECT_TRUE(exit.err.empty()) << exit.err;
        EXPECT_TRUE(contains(exit.out, expected)) << exit.out;
        return;
    }
    EXPECT_TRUE(exit.out.empty()) << "errors go to stderr only";
    EXPECT_TRUE(exit.err.starts_with("torvane-cli: ")) << exit.err;
    EXPECT_TRUE(exit.err.ends_with('\n'));
    // Together with the check for a line break at the end, a count of one means the error is
    // exactly one line. That is why echoed input must be escaped: a raw line break from "dr\naw"
    // would make the count two.
    EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1) << exit.err;
    EXPECT_TRUE(contains(exit.err, expected)) << exit.err;
}

const Row programRows[] = {
    {"Nothing", {}, exitUsage, "no command given (see torvane-cli --help)"},
    {"Help", {"--help"}, exitOk, "Commands:\n  dump      print the drawing list"},
    {"ShortHelp", {"-h"}, exitOk, "Run 'torvane-cli <command> --help'"},
    {"HelpBeforeACommand", {"--help", "dump"}, exitOk, "Commands:"},
    {"Version", {"--version"}, exitOk, "torvane-cli " TORVANE_TEST_VERSION "\n"},
    {"UnknownOption", {"--bogus"}, exitUsage, "unknown option '--bogus' (see torvane-cli --help)"},
    {"NegativeNumber", {"-5"}, exitUsage, "unknown option '-5'"},
    {"UnknownCommand", {"draw", "1"}, exitUsage, "unknown command 'draw' (see torvane-cli --help)"},
    // What the user typed is echoed with its control characters escaped.
    {"EchoedLineBreak", {"dr\naw"}, exitUsage, "unknown command 'dr\\naw'"},
    {"EchoedTerminalCodes",
     {"export", "1\x1b[2J\t", "a.bmp"},
     exitUsage,
     "'1\\x1b[2J\\t' is not a dungeon number"},
    {"EchoedC1Control", {"check", "--from", "\u00851", "--to", "5"}, exitUsage, "not '\\u00851'"},
    {"EchoedDelete", {"dump", "--digest", "--from", "1", "--to", "\x7f"}, exitUsage, "not '\\x7f'"},
};

// 2147483647 is the largest signed 32-bit number, so 2147483648 is the first one refused.
// 10000000001 guards against wrapping: cut to 32 bits it would be 1410065409, which looks like a
// valid number. With --digest the thread count is kept as given, 1024 even for the single map
// 7..7, whereas check and export lower it to the number of maps.
const Row dumpRows[] = {
    {"Map", {"dump", "42"}, request, "dump 42 kvDun42.gif"},
    {"NamedMap", {"dump", "42", "Cellar of Ash"}, request, "dump 42 Cellar of Ash"},
    {"Largest", {"dump", "2147483647"}, request, "dump 2147483647 kvDun2147483647.gif"},
    {"Zero",
     {"dump", "0"},
     exitUsage,
     "the dungeon number must be a whole number from 1 to 2147483647, not '0'"},
    {"Negative",
     {"dump", "-5"},
     exitUsage,
     "a dungeon number must be a whole number from 1 to 2147483647, not '-5'"},
    {"Plus", {"dump", "+5"}, exitUsage, "not '+5'"},
    {"TooLarge", {"dump", "2147483648"}, exitUsage, "not '2147483648'"},
    // Leading zeros count for nothing, however many there are.
    {"TenDigitsWithZeros", {"dump", "0000000001"}, request, "dump 1 kvDun1.gif"},
    {"ElevenDigitsWithZeros", {"dump", "00000000001"}, request, "dump 1 kvDun1.gif"},
    {"LargestWithZeros",
     {"dump", "0000002147483647"},
     request,
     "dump 2147483647 kvDun2147483647.gif"},
    {"TooLargeWithZeros", {"dump", "00002147483648"}, exitUsage, "not '00002147483648'"},
    {"ElevenSignificantDigits", {"dump", "10000000001"}, exitUsage, "not '10000000001'"},
    {"OnlyZeros", {"dump", "000000000000"}, exitUsage, "not '000000000000'"},
    {"LineBreakInName", {"dump", "1", "two\nlines"}, exitUsage, "must not contain a line break"},
    {"TooMany", {"dump", "1", "a", "b"}, exitUsage, "too many arguments: 'b'"},
    {"NoNumber", {"dump"}, exitUsage, "no dungeon number given"},
    {"RangeWithoutDigest", {"dump", "--from", "3", "1"}, exitUsage, "--from belongs with --digest"},
    {"ThreadsWithoutDigest",
     {"dump", "--threads", "3", "1"},
     exitUsage,
     "--threads belongs with --digest"},
    {"Digest",
     {"dump", "--digest", "--from", "1", "--to", "1000", "--threads", "3"},
     request,
     "digest 1..1000 threads 3"},
    {"DigestOfOneMap",
     {"dump", "--digest", "--to", "7", "--from", "7", "--threads", "1024"},
     request,
     "digest 7..7 threads 1024"},
    {"DigestWithANumber",
     {"dump", "--digest", "1"},
     exitUsage,
     "--digest takes no number or name, but got '1'"},
    {"DigestWithoutTo",
     {"dump", "--digest", "--from", "1"},
     exitUsage,
     "--digest needs --from A and --to B"},
    {"DigestBackwards",
     {"dump", "--digest", "--from", "5", "--to", "3"},
     exitUsage,
     "--to 3 lies below --from 5"},
    {"DigestFromZero",
     {"dump", "--digest", "--from", "0", "--to", "3"},
     exitUsage,
     "--from must be a whole number from 1 to 2147483647, not '0'"},
    {"DigestTooManyThreads",
     {"dump", "--digest", "--from", "1", "--to", "2", "--threads", "1025"},
     exitUsage,
     "--threads must be a whole number from 1 to 1024, not '1025'"},
    {"DumpHelp", {"dump", "--help"}, exitOk, "Usage: torvane-cli dump [options] N [NAME]"},
    {"DumpUnknownOption", {"dump", "--unknown"}, exitUsage, "Unknown option 'unknown'."},
};

// Rows here that expect a request give --threads, because the default depends on the cores of the
// machine and the text would then vary. The limit on threads follows the number of maps: 64
// threads for 1..5 become 5. A spread may not exceed the range, so 6 out of five numbers is
// refused.
const Row checkRows[] = {
    {"Range",
     {"check", "--from", "1", "--to", "5", "--threads", "2"},
     request,
     "check 1..5 count 5 threads 2"},
    {"ThreadsAtMostTheMaps",
     {"check", "--threads", "64", "--to", "5", "--from", "1"},
     request,
     "check 1..5 count 5 threads 5"},
    {"Spread",
     {"check", "--from", "1000002", "--to", "2147483647", "--spread", "25", "--threads", "4"},
     request,
     "check 1000002..2147483647 spread 25 threads 4"},
    {"NoRange", {"check"}, exitUsage, "check needs --from A and --to B"},
    {"Extra",
     {"check", "--from", "1", "--to", "5", "extra"},
     exitUsage,
     "check takes no arguments but its options, not 'extra'"},
    {"NegativeFrom",
     {"check", "--from", "-5", "--to", "5"},
     exitUsage,
     "--from must be a whole number from 1 to 2147483647, not '-5'"},
    {"EmptyFrom", {"check", "--from", "", "--to", "5"}, exitUsage, "not ''"},
    {"Backwards", {"check", "--from", "9", "--to", "5"}, exitUsage, "--to 5 lies below --from 9"},
    {"SpreadBeyondTheRange",
     {"check", "--from", "1", "--to", "5", "--spread", "6"},
     exitUsage,
     "--spread must be a whole number from 1 to 5, the numbers from 1 to 5, not '6'"},
    {"NoThreads",
     {"check", "--from", "1", "--to", "5", "--threads", "0"},
     exitUsage,
     "--threads must be a whole number from 1 to 1024, not '0'"},
    {"MissingValue", {"check", "--from"}, exitUsage, "Missing value after '--from'."},
    {"CheckHelp", {"check", "--help"}, exitOk, "checked <n> maps: <m> failed"},
};

// A cell is 20 pixels wide at scale 1, so --cell 70 gives 70 / 20 = 3.5, and the largest cell of
// 400 equals the largest scale of 20. --jobs and --threads set the same value, but an error names
// the spelling that was typed. Extensions match in either case, while the file name is kept as
// written. Where two names of one format meet, the one given to --format is shown.
const Row exportRows[] = {
    {"Bitmap", {"export", "12", "a.bmp"}, request, "file 12 a.bmp .bmp scale 1"},
    {"CellOfAPng",
     {"export", "12", "map.PNG", "--cell", "70"},
     request,
     "file 12 map.PNG .png scale 3.5"},
    {"TrueScalePdf",
     {"export", "12", "a.pdf", "--cell-mm", "25.4"},
     request,
     "file 12 a.pdf .pdf scale 1 cell 25.4 mm"},
    {"PlayersCopy",
     {"export", "-f", "12", "x", "--format", "svg", "--no-numbers", "--no-grid"},
     request,
     "file 12 x .svg scale 1 no numbers no grid force"},
    {"BatchWithJobs",
     {"export", "--from", "1", "--to", "3", "--out", "maps", "--jobs", "2", "--format", "png"},
     request,
     "batch 1..3 into maps threads 2 .png scale 1"},
    {"BatchWithThreads",
     {"export", "--from", "1", "--to", "3", "--out", "maps", "--threads", "2"},
     request,
     "batch 1..3 into maps threads 2 .bmp scale 1"},
    {"BatchThreadsAtMostTheMaps",
     {"export", "--from", "1", "--to", "3", "--out", "maps", "--jobs", "64"},
     request,
     "batch 1..3 into maps threads 3 .bmp scale 1"},
    {"NoJobs",
     {"export", "--from", "1", "--to", "2", "--out", "m", "--jobs", "0"},
     exitUsage,
     "--jobs must be a whole number from 1 to 1024, not '0'"},
    {"NoThreads",
     {"export", "--from", "1", "--to", "2", "--out", "m", "--threads", "0"},
     exitUsage,
     "--threads must be a whole number from 1 to 1024, not '0'"},
    {"JobsOfOneFile",
     {"export", "12", "a.bmp", "--jobs", "2"},
     exitUsage,
     "--jobs is for a range (--from, --to, --out)"},
    {"ThreadsOfOneFile",
     {"export", "12", "a.bmp", "--threads", "2"},
     exitUsage,
     "--threads is for a range (--from, --to, --out)"},
    {"Negative",
     {"export", "-5", "a.bmp"},
     exitUsage,
     "'-5' is not a dungeon number (1 to 2147483647)"},
    {"NegativeEnd",
     {"export", "--from", "1", "--to", "-4", "--out", "m"},
     exitUsage,
     "--to must be a dungeon number (1 to 2147483647), not '-4'"},
    {"RangeWithoutFolder",
     {"export", "--from", "1", "--to", "3"},
     exitUsage,
     "a range needs --from A, --to B and --out DIR together"},
    {"UnknownExtension",
     {"export", "12", "a.gif"},
     exitUsage,
     "the name must end in .bmp, .wmf, .png, .svg, .pdf, .dd2vtt, .md, .json or .uvtt, or give "
     "--format"},
    {"FormatAgainstTheName",
     {"export", "--format", "png", "12", "a.bmp"},
     exitUsage,
     "'a.bmp' names a bmp file, but --format is png"},
    {"ScaleOfASvg",
     {"export", "12", "a.svg", "--scale", "2"},
     exitUsage,
     "--scale is for bitmaps and PNG images, not svg files"},
    {"ScaleWithExponent",
     {"export", "12", "a.png", "--scale", "1e1"},
     exitUsage,
     "--scale must be a number above 0 and at most 20, not '1e1'"},
    {"CellTooLarge",
     {"export", "12", "a.png", "--cell", "401"},
     exitUsage,
     "--cell must be a number above 0 and at most 400, not '401'"},
    {"UnknownFormat",
     {"export", "--format", "gif", "12", "a"},
     exitUsage,
     "--format must be bmp, wmf, png, svg, pdf, dd2vtt, md, json or uvtt, not 'gif'"},
    {"ZerosInARange",
     {"export", "--from", "000000000001", "--to", "00000000003", "--out", "m", "--threads",
      "0000000000002"},
     request,
     "batch 1..3 into m threads 2 .bmp scale 1"},
    // .dd2vtt and .uvtt are one format under two names.
    {"TabletopNameAgainstItsOtherName",
     {"export", "--format", "dd2vtt", "12", "x.uvtt"},
     request,
     "file 12 x.uvtt .dd2vtt scale 1"},
    {"TabletopOtherNameAgainstTheName",
     {"export", "--format", "uvtt", "12", "x.DD2VTT"},
     request,
     "file 12 x.DD2VTT .uvtt scale 1"},
    {"TabletopNameAgainstAPicture",
     {"export", "--format", "png", "12", "x.uvtt"},
     exitUsage,
     "'x.uvtt' names a uvtt file, but --format is png"},
    {"TabletopFormat",
     {"export", "--format", "UVTT", "12", "a"},
     request,
     "file 12 a .uvtt scale 1"},
    {"ExportHelp",
     {"export", "--help"},
     exitOk,
     "Usage: torvane-cli export [options] N FILE\n"
     "       torvane-cli export --from A --to B --out DIR [options]\n"},
};

// How options are written: values in place or after, clusters of letters,
// "--" and "-", and what is reported when they are wrong.
const Row syntaxRows[] = {
    {"ValueInPlace",
     {"dump", "--digest", "--from=3", "--to=4", "--threads=2"},
     request,
     "digest 3..4 threads 2"},
    {"ValueThatStartsWithAMinus",
     {"export", "--from", "1", "--to", "2", "--out", "-maps", "--threads", "2"},
     request,
     "batch 1..2 into -maps threads 2 .bmp scale 1"},
    {"EmptyValueInPlace", {"check", "--from=", "--to", "5"}, exitUsage, "not ''"},
    {"ValueOfAnOptionWithout",
     {"dump", "--digest=yes", "--from", "1", "--to", "2"},
     exitUsage,
     "Unexpected value after '--digest'."},
    {"ValueOfALetterWithout",
     {"export", "-f=1", "1", "a.bmp"},
     exitUsage,
     "Unexpected value after '-f'."},
    {"LettersInACluster", {"export", "-fh"}, exitOk, "Usage: torvane-cli export [options] N FILE"},
    {"EveryUnknownOptionNamed",
     {"dump", "--bogus", "-xy", "1"},
     exitUsage,
     "Unknown options: bogus, x, y."},
    {"MissingValueBeforeUnknown",
     {"dump", "--bogus", "--from"},
     exitUsage,
     "Missing value after '--from'."},
    {"SameOptionByTwoNames",
     {"export", "--from", "1", "--to", "2", "--out", "m", "--threads", "1", "--jobs", "2"},
     exitUsage,
     "--threads is given more than once"},
    {"GivenTwice",
     {"check", "--from", "1", "--from", "2", "--to", "3"},
     exitUsage,
     "--from is given more than once"},
    {"HelpTwice", {"dump", "--help", "--help"}, exitUsage, "--help is given more than once"},
    {"DoubleDashEndsTheOptions",
     {"export", "5", "--", "-5.png"},
     request,
     "file 5 -5.png .png scale 1"},
    {"SingleDashIsAnArgument", {"dump", "-"}, exitUsage, "not '-'"},
    {"NegativeInAnotherScript",
     {"dump", "-\u0663"},
     exitUsage,
     "a dungeon number must be a whole number from 1 to 2147483647, not '-\u0663'"},
    {"LetterBeyondTheBasicPlane",
     {"dump", "-\U0001F5FA"},
     exitUsage,
     "Unknown options: \uFFFD, \uFFFD."},
    {"StrayByteInACluster", {"dump", "-\xff"}, exitUsage, "Unknown option '\\xff'."},
    {"QuestionMark", {"-?"}, exitUsage, "Unknown option '?'."},
    {"QuestionMarkOfACommand", {"check", "-?"}, exitUsage, "Unknown option '?'."},
    {"VersionAndHelpInACluster", {"-vh"}, exitOk, "Commands:"},
    {"HelpAll", {"--help-all"}, exitOk, "Commands:"},
    {"CommandHelpAll", {"check", "--help-all"}, exitOk, "Usage: torvane-cli check [options]\n"},
    {"CommandAfterDoubleDash", {"--", "dump", "7"}, request, "dump 7 kvDun7.gif"},
    {"OptionsAfterTheCommandAreItsOwn",
     {"dump", "--version"},
     exitUsage,
     "Unknown option 'version'."},
    {"VersionWithAnArgument",
     {"--version", "dump", "1"},
     exitUsage,
     "--version takes nothing after it, but got 'dump 1'"},
    {"ValueOfAProgramOption", {"--help=1"}, exitUsage, "unknown option '--help=1'"},
    // The help's columns: descriptions wrapped at a space before column 80.
    {"HelpWrapsItsDescriptions",
     {"export", "--help"},
     exitOk,
     "  -f, --force            Replace a regular file or symlink that exists (the\n"
     "                         link itself, not what it points to); never a folder,\n"
     "                         device, FIFO or socket.\n"},
    {"HelpNamesValuesAndSynonyms",
     {"export", "--help"},
     exitOk,
     "  --threads, --jobs <N>  Threads that make and write the maps of a range\n"},
    {"HelpOfDumpInFull",
     {"dump", "--help"},
     exitOk,
     "'draws <n>'.\ndump --digest --from A --to B [--threads T]: prints '<N> <sha256 of that "
     "text>' for every number from A to B, in order.\n\nOptions:\n"
     "  -h, --help     Displays help on commandline options.\n"
     "  --help-all     Displays help including Qt specific options.\n"
     "  --digest       Print a digest line per map instead.\n"
     "  --from <A>     First number A.\n"
     "  --to <B>       Last number B.\n"
     "  --threads <T>  Threads to make maps on (default: all cores).\n\n"
     "Arguments:\n"
     "  N              The dungeon number.\n"
     "  NAME           The map name (default kvDun<N>.gif).\n"},
};

// The generator appends the row's name in place of an index, so a test is called, for example,
// Program/ParseTable.GivesItsRequestOrItsExit/Help and can be picked by a filter that survives the
// insertion of new rows.
INSTANTIATE_TEST_SUITE_P(Program, ParseTable, ::testing::ValuesIn(programRows),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Dump, ParseTable, ::testing::ValuesIn(dumpRows),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Check, ParseTable, ::testing::ValuesIn(checkRows),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Export, ParseTable, ::testing::ValuesIn(exportRows),
                         [](const auto& info) { return std::string(info.param.name); });
// In this table the row with U+1F5FA expects two unknown options from one character: it takes two
// UTF-16 units, each is read as a letter of its own, and half a pair can only be shown as U+FFFD.
// Rows on the same --help text each check a different part of it, which works because only a part
// has to match.
INSTANTIATE_TEST_SUITE_P(Syntax, ParseTable, ::testing::ValuesIn(syntaxRows),
                         [](const auto& info) { return std::string(info.param.name); });

// 25 numbers over a span of 2146483645 leave 24 gaps of about 89436818.54, so the gaps cannot all
// be equal whole numbers. Adding a step rounded down to 89436818 would end at 2147483634, 13 short
// of the end, and multiplying the span by the index goes beyond 32 bits.
TEST(CheckRequest, SpreadNumbersKeepBothEndsOfTheRange) {
    // parseCheck is called directly here, so the command's name is not among the arguments.
    const auto parsed =
        parseCheck({"--from", "1000002", "--to", "2147483647", "--spread", "25", "--threads", "1"});
    ASSERT_TRUE(std::holds_alternative<CheckRequest>(parsed));
    const CheckRequest& r = std::get<CheckRequest>(parsed);
    EXPECT_EQ(r.numberAt(0), 1000002);
    // Indexes start at 0, so the last of 25 numbers is at 24.
    EXPECT_EQ(r.numberAt(24), 2147483647);
    // Strictly rising numbers mean that no map is checked twice and, with both ends fixed above,
    // that none lies outside the range. The loop starts at 1 because each number is compared with
    // the one before it.
    for (std::int64_t i = 1; i < r.count; ++i) {
        EXPECT_LT(r.numberAt(i - 1), r.numberAt(i)) << i;
    }
}

}  // namespace
}  // namespace torvane::cli
