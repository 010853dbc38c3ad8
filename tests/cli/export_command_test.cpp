// torvane-cli export, run as the user runs it: the files it writes in every
// format, scale and copy, and for every mistake one line on stderr, a
// non-zero status and no file touched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>
#include <string>

#include "tests/cli/export_fixture.h"

namespace torvane {
namespace {

using export_test::ExportCommandTest;
using export_test::Outcome;

// The tests run the export command in the fixture's folder, then compare the files found there
// with bytes that the export library makes in the test process. Single tests cover overwriting,
// map model files, help and PDF page counts. Two tables drive the rest: fileCases lists arguments
// with the picture they must give, and mistakes lists arguments with the status and message they
// must give. Each row becomes a test of its own, named by its first field.
TEST_F(ExportCommandTest, WritesTheBitmapThatTheWindowWrites) {
    const Outcome r = run({"12", "@kvDun12.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errorLines, QStringList{});
    const QByteArray bytes = readAll("kvDun12.bmp");
    // A BMP file header of 14 bytes and an info header of 40 make 54, so a larger file holds
    // pixels too. The assertion stops the test before byte 28 of a short file is read.
    ASSERT_GT(bytes.size(), 54);
    // Byte 28 is the low byte of the BMP field for bits per pixel.
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(bytes, exported(12, exporting::PictureFormat::Bitmap));
}

TEST_F(ExportCommandTest, TheExtensionChoosesTheFormatInAnyCase) {
    EXPECT_EQ(run({"7", "@map.WMF"}).status, 0);
    // These four bytes are the key of a placeable metafile, 0x9AC6CDD7, in little-endian order.
    EXPECT_EQ(readAll("map.WMF").left(4).toHex(), "d7cdc69a");
    EXPECT_EQ(readAll("map.WMF"), exported(7, exporting::PictureFormat::Metafile));
    EXPECT_EQ(run({"7", "@map.Bmp"}).status, 0);
    EXPECT_EQ(readAll("map.Bmp"), exported(7, exporting::PictureFormat::Bitmap));
}

TEST_F(ExportCommandTest, ReplacesAnExistingFileOnlyWithForce) {
    writeAll("old.bmp", "old");
    // The arguments are well formed here, so the refusal has status 1 rather than the 2 given for
    // bad arguments.
    const Outcome refused = run({"3", "@old.bmp"});
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.errorLines.size(), 1);
    EXPECT_TRUE(refused.errorLines[0].contains("--force")) << refused.errorLines[0].toStdString();
    EXPECT_EQ(readAll("old.bmp"), "old");

    for (const char* force : {"--force", "-f"}) {
        // The old content is put back for each spelling. Otherwise the -f round would find the
        // right picture left by --force, and a run that wrote nothing would pass the comparison.
        writeAll("old.bmp", "old");
        const Outcome forced = run({force, "3", "@old.bmp"});
        EXPECT_EQ(forced.status, 0) << force;
        EXPECT_EQ(readAll("old.bmp"), exported(3, exporting::PictureFormat::Bitmap)) << force;
    }
}

// The expected bytes come from a map made without room numbers, which is why the command gets
// --no-numbers. The encoder is handed the map's drawing list and number through its options.
TEST_F(ExportCommandTest, TheFilesOfTheMapModelAreReadFromTheMapsDrawingList) {
    for (const char* name : {"map.dd2vtt", "map.uvtt", "key.md", "data.json"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        const Outcome r = run({"12", "@" + file, "--no-numbers"});
        EXPECT_EQ(r.status, 0) << r.errorLines.join('\n').toStdString();
        const exporting::MadeMap made =
            exporting::makeMap(12, exporting::exportName(12), {.roomNumbers = true});
        exporting::ExportOptions options;
        // This is a borrowed pointer into made, so made has to stay alive until encodePicture has
        // returned.
        options.map = made.draw.get();
        options.number = 12;
        // The format is dereferenced unchecked, so a name added to the loop must have an extension
        // that formatOfFileName knows.
        const QByteArray expected =
            exporting::encodePicture(*made.picture, *exporting::formatOfFileName(file), options);
        // Two empty results would compare equal; the size check makes sure that there is real
        // content to compare.
        EXPECT_GT(expected.size(), 1000);
        EXPECT_EQ(readAll(file), expected);
    }
}

TEST_F(ExportCommandTest, HelpNamesTheArguments) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains("N FILE")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--force"));
}

exporting::ExportOptions atScale(double scale) {
    exporting::ExportOptions options;
    options.scale = scale;
    return options;
}

// One file in the formats beyond the original two, at a scale, or a players' copy.
struct FileCase {
    // It also becomes the GoogleTest name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    QStringList args;  // after the number 7; "@" is the test's folder
    const char* file;
    exporting::PictureFormat format;
    // These options and leaveOut restate args for the direct call to the library. Nothing derives
    // one from the other, so a changed row needs both sides changed.
    exporting::ExportOptions options;
    exporting::LeaveOut leaveOut;
    // Left empty for vector formats, where the test does not look at it.
    QSize size;  // of a raster picture
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Without it a failure would print the row as raw bytes.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds the parameter to the existing fixture, which stays usable for the plain
// TEST_F tests.
class ExportFileTest : public ExportCommandTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ExportFileTest, WritesThePictureOfTheFormatScaleAndCopy) {
    const FileCase& c = GetParam();
    // The number comes first and the row's arguments follow, so a row may put options between the
    // number and the file.
    const Outcome r = run(QStringList{"7"} + c.args);
    EXPECT_EQ(r.status, 0) << r.errorLines.join('\n').toStdString();
    EXPECT_EQ(r.errorLines, QStringList{});
    const QByteArray bytes = readAll(c.file);
    EXPECT_EQ(bytes, exported(7, c.format, c.options, c.leaveOut));
    // Decoding checks the size independently of the library's own bytes. An image that cannot be
    // decoded is null with size 0 by 0, and so fails as well.
    if (exporting::isRaster(c.format)) {
        EXPECT_EQ(QImage::fromData(bytes).size(), c.size);
    }
}

// The sizes follow from 500 by 680 at scale 1: a scale of 0.35 gives 175 by 238. A cell is 20
// pixels at scale 1, so --cell 70 equals scale 70 / 20 = 3.5 and gives 1750 by 2380, and --cell 50
// equals 2.5 and gives 1250 by 1700.
const FileCase fileCases[] = {
    {"Png", {"@map.png"}, "map.png", exporting::PictureFormat::Png, {}, {}, {500, 680}},
    {"Svg", {"@map.svg"}, "map.svg", exporting::PictureFormat::Svg, {}, {}, {}},
    {"FormatOptionWithoutExtension",
     {"@map", "--format", "PNG"},
     "map",
     exporting::PictureFormat::Png,
     {},
     {},
     {500, 680}},
    {"FormatOptionMatchingTheName",
     {"@map.wmf", "--format", "wmf"},
     "map.wmf",
     exporting::PictureFormat::Metafile,
     {},
     {},
     {}},
    {"ScaleTwo",
     {"@map.png", "--scale", "2"},
     "map.png",
     exporting::PictureFormat::Png,
     atScale(2),
     {},
     {1000, 1360}},
    {"FractionalScale",
     {"@map.bmp", "--scale", "0.35"},
     "map.bmp",
     exporting::PictureFormat::Bitmap,
     atScale(0.35),
     {},
     {175, 238}},
    {"SeventyPixelsACell",
     {"@map.png", "--cell", "70"},
     "map.png",
     exporting::PictureFormat::Png,
     atScale(3.5),
     {},
     {1750, 2380}},
    {"NoNumbers",
     {"@map.bmp", "--no-numbers"},
     "map.bmp",
     exporting::PictureFormat::Bitmap,
     {},
     {.roomNumbers = true},
     {500, 680}},
    {"NoGridAtACellOf50",
     {"--no-grid", "--cell", "50", "@map.png"},
     "map.png",
     exporting::PictureFormat::Png,
     atScale(2.5),
     {.gridDots = true},
     {1250, 1700}},
    {"PlayersCopyAsSvg",
     {"@map.svg", "--no-grid", "--no-numbers"},
     "map.svg",
     exporting::PictureFormat::Svg,
     {},
     {true, true},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Files, ExportFileTest, ::testing::ValuesIn(fileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes the number after "Pages:" in pdfinfo's output. If the tool cannot start or reports no such
// line, the result is -1, which matches no expected count.
int pdfPages(const QString& file) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {file});
    pdfinfo.waitForFinished(60000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
            .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST_F(ExportCommandTest, PdfFitsOnePageOrTilesPagesAtTrueScale) {
    // Without the tool pdfPages would return -1 and the rows would fail for a reason unrelated to
    // the export.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    }
    struct Row {
        const char* name;
        QStringList options;
        int pages;
    };
    // Halving the cell from 25.4 to 12.7 mm halves both sides of the map, and 16 pages become 4.
    // Leaving out numbers and grid must not change the count.
    const Row rows[] = {{"fit", {}, 1},
                        {"inch", {"--cell-mm", "25.4"}, 16},
                        {"half-inch", {"--cell-mm", "12.7"}, 4},
                        {"players", {"--cell-mm", "25.4", "--no-numbers", "--no-grid"}, 16}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row writes its own file, since a second export to the same name would be refused
        // without --force.
        const QString file = QString::fromLatin1(row.name) + ".pdf";
        const Outcome r = run(QStringList{"12", "@" + file} + row.options);
        EXPECT_EQ(r.status, 0) << r.errorLines.join('\n').toStdString();
        EXPECT_TRUE(readAll(file).startsWith("%PDF-"));
        EXPECT_EQ(pdfPages(path(file)), row.pages);
    }
}

struct Mistake {
    const char* name;
    QStringList args;
    // May be null, which means that the row needs nothing in the folder beforehand.
    std::function<void(const QDir&)> prepare;  // sets up the folder first
    // In this table 2 stands for arguments that are wrong in themselves, and 1 for well-formed
    // arguments whose file cannot be written.
    int status;
    const char* message;  // a part of the one line on stderr
};

void PrintTo(const Mistake& m, std::ostream* out) {
    *out << m.name;
}

class ExportMistakeTest : public ExportCommandTest,
                          public ::testing::WithParamInterface<Mistake> {};

TEST_P(ExportMistakeTest, GivesOneLineAndAStatusAndWritesNothing) {
    const Mistake& m = GetParam();
    // Calling an empty std::function would throw, so rows with nullptr skip this step.
    if (m.prepare) {
        m.prepare(QDir(dir_.path()));
    }
    // The listing is taken after prepare, so that what the row itself set up is not mistaken for
    // output of the command.
    const QStringList before = entries();
    const Outcome r = run(m.args);
    EXPECT_EQ(r.status, m.status);
    // An assertion rather than an expectation, because the lines below index the first element.
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('\n').toStdString();
    EXPECT_TRUE(r.errorLines[0].startsWith("torvane-cli: ")) << r.errorLines[0].toStdString();
    EXPECT_TRUE(r.errorLines[0].contains(QString::fromUtf8(m.message)))
        << r.errorLines[0].toStdString();
    EXPECT_EQ(entries(), before);
}

// Returns a prepare step that creates an empty file. Only the pointer is captured, so name must
// outlive the table, as a string literal does. The inner lambda returns void, which ASSERT_TRUE
// requires, and a failure there leaves only the lambda, not the test.
const auto makeFile = [](const char* name) {
    return [name](const QDir& dir) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
};

// Limits are tested just beyond their edge: 2147483648 for numbers, 20.5 for a scale of at most
// 20, 1025 for jobs. A cell of 401 would be scale 401 / 20 = 20.05. The scale 1e1 has an allowed
// value, 10, but is refused for its form. In FileNameEchoedOnOneLine the newline and the escape
// byte must come back as the visible text \n and \x1b, or the message would break into two lines.
const Mistake mistakes[] = {
    {"NoArguments", {}, nullptr, 2, "export N FILE"},
    {"NoFile", {"12"}, nullptr, 2, "export N FILE"},
    {"OneTooMany", {"12", "@a.bmp", "@b.bmp"}, nullptr, 2, "export N FILE"},
    {"Letters", {"abc", "@a.bmp"}, nullptr, 2, "'abc' is not a dungeon number"},
    {"Zero", {"0", "@a.bmp"}, nullptr, 2, "'0' is not a dungeon number"},
    {"Negative", {"-5", "@a.bmp"}, nullptr, 2, "'-5' is not a dungeon number"},
    {"TooLarge", {"2147483648", "@a.bmp"}, nullptr, 2, "'2147483648' is not a dungeon number"},
    {"TrailingText", {"12x", "@a.bmp"}, nullptr, 2, "'12x' is not a dungeon number"},
    {"UnknownExtension",
     {"12", "@a.gif"},
     nullptr,
     2,
     "must end in .bmp, .wmf, .png, .svg, .pdf, .dd2vtt, .md, .json or .uvtt"},
    {"NoExtension", {"12", "@kvDun12"}, nullptr, 2, "or give --format"},
    {"UnknownOption", {"--colour", "12", "@a.bmp"}, nullptr, 2, "colour"},
    {"MissingFolder", {"12", "@missing/a.bmp"}, nullptr, 1, "missing/a.bmp"},
    {"FileNameEchoedOnOneLine",
     {"12", "@missing/a\nb\x1b.bmp"},
     nullptr,
     1,
     "missing/a\\nb\\x1b.bmp"},
    {"ParentIsAFile", {"12", "@plain/a.bmp"}, makeFile("plain"), 1, "plain/a.bmp"},
    {"TargetIsAFolderEvenWithForce",
     {"--force", "12", "@folder.wmf"},
     [](const QDir& dir) { dir.mkdir("folder.wmf"); },
     1,
     "folder"},
    {"TargetIsAFolderWithoutForce",
     {"12", "@folder.png"},
     [](const QDir& dir) { dir.mkdir("folder.png"); },
     1,
     "it is a folder"},
    // Formats and their options.
    {"UnknownFormat", {"--format", "gif", "12", "@a"}, nullptr, 2, "--format must be bmp, wmf"},
    {"FormatAgainstTheName",
     {"--format", "png", "12", "@a.bmp"},
     nullptr,
     2,
     "but --format is png"},
    {"ScaleZero", {"12", "@a.png", "--scale", "0"}, nullptr, 2, "--scale must be a number above 0"},
    {"ScaleNegative", {"12", "@a.png", "--scale", "-1"}, nullptr, 2, "not '-1'"},
    {"ScaleTooLarge", {"12", "@a.png", "--scale", "20.5"}, nullptr, 2, "at most 20"},
    {"ScaleWithExponent", {"12", "@a.png", "--scale", "1e1"}, nullptr, 2, "not '1e1'"},
    {"ScaleNotANumber", {"12", "@a.png", "--scale", "nan"}, nullptr, 2, "not 'nan'"},
    {"ScaleInfinite", {"12", "@a.png", "--scale=inf"}, nullptr, 2, "not 'inf'"},
    {"CellTooLarge", {"12", "@a.png", "--cell", "401"}, nullptr, 2, "--cell must be"},
    {"ScaleAndCell", {"12", "@a.png", "--scale", "2", "--cell", "70"}, nullptr, 2, "not both"},
    {"ScaleOfAVectorPicture", {"12", "@a.svg", "--scale", "2"}, nullptr, 2, "not svg files"},
    {"CellOfAMetafile", {"12", "@a.wmf", "--cell", "70"}, nullptr, 2, "not wmf files"},
    {"CellMillimetresOfABitmap",
     {"12", "@a.bmp", "--cell-mm", "25.4"},
     nullptr,
     2,
     "--cell-mm is for PDF"},
    {"CellMillimetresZero", {"12", "@a.pdf", "--cell-mm", "0"}, nullptr, 2, "--cell-mm must be"},
    {"CellMillimetresTooLarge", {"12", "@a.pdf", "--cell-mm", "100.5"}, nullptr, 2, "at most 100"},
    // Ranges.
    {"JobsWithoutARange", {"12", "@a.bmp", "--jobs", "2"}, nullptr, 2, "--jobs is for a range"},
    {"RangeWithoutAFolder",
     {"--from", "1", "--to", "3"},
     nullptr,
     2,
     "--from A, --to B and --out DIR"},
    {"RangeWithoutItsEnd",
     {"--from", "1", "--out", "@maps"},
     nullptr,
     2,
     "--from A, --to B and --out DIR"},
    {"RangeAndAFile",
     {"--from", "1", "--to", "3", "--out", "@maps", "12", "@a.bmp"},
     nullptr,
     2,
     "takes no N FILE"},
    {"RangeBackwards",
     {"--from", "5", "--to", "4", "--out", "@maps"},
     nullptr,
     2,
     "--to 4 lies below --from 5"},
    {"RangeFromZero",
     {"--from", "0", "--to", "4", "--out", "@maps"},
     nullptr,
     2,
     "--from must be a dungeon number"},
    {"RangeToNegative", {"--from", "1", "--to", "-4", "--out", "@maps"}, nullptr, 2, "not '-4'"},
    {"RangeOfTheWrongFormat",
     {"--from", "1", "--to", "2", "--out", "@maps", "--format", "jpg"},
     nullptr,
     2,
     "not 'jpg'"},
    {"RangeScaleOfAPdf",
     {"--from", "1", "--to", "2", "--out", "@maps", "--format", "pdf", "--scale", "2"},
     nullptr,
     2,
     "not pdf files"},
    {"NoJobs",
     {"--from", "1", "--to", "2", "--out", "@maps", "--jobs", "0"},
     nullptr,
     2,
     "--jobs must be a whole number from 1 to 1024"},
    {"TooManyJobs",
     {"--from", "1", "--to", "2", "--out", "@maps", "--jobs", "1025"},
     nullptr,
     2,
     "not '1025'"},
};

// The name of a row completes the test name, so a single mistake can be picked with a GoogleTest
// filter.
INSTANTIATE_TEST_SUITE_P(Mistakes, ExportMistakeTest, ::testing::ValuesIn(mistakes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
