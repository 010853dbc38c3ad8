// Reading the number field, the map and export names, and the names a save writes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/number_field.h"
#include "pictures/map_names.h"
#include "pictures/model_file_bytes.h"
#include "pictures/picture_formats.h"

namespace torvane::exporting {
namespace {

// Checks the small text rules around a map: how the number field's text becomes a 32-bit number,
// how names are built from a number, and how a file name, a format name or a save dialog entry
// leads to a picture format. Tables of cases feed the parameterized tests, and the case's name
// becomes part of the test's name. The format tests also tie the lists of formats, extensions and
// dialog entries to each other, so that their orders can't drift apart. One test works on pixels
// instead, cutting the map's cells out of a sheet.
struct NumberCase {
    const char* name;
    QByteArray text;
    std::int32_t expected;
};

class ReadDungeonNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The view carries the text's length, so a NUL inside the text reaches the reader instead of
// ending the text early.
TEST_P(ReadDungeonNumberTest, ReadsTheFieldAsA32BitInteger) {
    EXPECT_EQ(readDungeonNumber(QByteArrayView(GetParam().text)), GetParam().expected);
}

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// Reading skips white space, takes at most one sign, then digits up to the first other byte; no
// digits give 0. Too large values wrap modulo 2^32: 4294967297 is 2^32 + 1 and gives 1, and
// 2147483648 becomes the lowest number. The sign is applied with the same wrap: 2147483649 wraps
// to -2147483647, which negated is the highest number. Literals are split after \xB2 and \0
// because the escape would otherwise swallow the digit that follows. The length 4 keeps the bytes
// after the NUL.
const NumberCase numberCases[] = {
    {"Plain", "7", 7},
    {"Empty", "", 0},
    {"Letters", "abc", 0},
    {"Zero", "0", 0},
    {"SpacesSignAndTrailingText", "  +12x", 12},
    {"Negative", "-5", -5},
    {"SignWithoutDigits", "-", 0},
    {"TwoSigns", "+-3", 0},
    {"SpaceAfterSign", "- 3", 0},
    {"EveryWhiteSpaceCode", QByteArray("\t\n\v\f\r 42"), 42},
    {"NonBreakingSpaceIsNotWhiteSpace",
     QByteArray("\xA0"
                "42"),
     0},
    {"HighByteEndsTheDigits",
     QByteArray("12\xB2"
                "3"),
     12},
    {"NulEndsTheDigits",
     QByteArray("12\0"
                "3",
                4),
     12},
    {"LeadingZeros", "0000123", 123},
    {"Highest", "2147483647", highest},
    {"Lowest", "-2147483648", lowest},
    {"OneAboveHighestWraps", "2147483648", lowest},
    {"FourBillionWraps", "4294967297", 1},
    {"LongRunOfDigitsWraps", "99999999999999999999", 1661992959},
    {"NegatedWrap", "-2147483649", highest},
};

// The framework accepts only letters, digits and underscores in these names and needs them unique,
// so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P(Field, ReadDungeonNumberTest, ::testing::ValuesIn(numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A foreign character before the digits stops the reading at once and gives 0; after a digit it
// just ends the number, so 5 stays 5.
TEST(ReadDungeonNumberText, CharactersBeyondLatin1AreNeitherSpaceNorDigit) {
    EXPECT_EQ(readDungeonNumber(QStringLiteral("\u3000"
                                               "5")),
              0);                                                // ideographic space
    EXPECT_EQ(readDungeonNumber(QStringLiteral("5\u0663")), 5);  // an Arabic-Indic three
    EXPECT_EQ(readDungeonNumber(QStringLiteral(" 19")), 19);
}

// The browser page hands the field's text in as UTF-8: read as Latin-1, its
// bytes give the number that the window's field gives for the text.
TEST(ReadDungeonNumberText, Utf8BytesReadAsTheText) {
    // This holds because UTF-8 writes a character beyond ASCII with bytes of 0x80 and above, none
    // of which is an ASCII digit or space. The no-break space becomes C2 A0, and C2 already stops
    // the reading, so both ways give 0. The superscript two becomes C2 B2 and ends the number
    // after the 4.
    for (const QString& text :
         {QStringLiteral("  +12x"), QStringLiteral("\u00a042"), QStringLiteral("4\u00b22"),
          QStringLiteral("-7\u0663"), QStringLiteral("\t\u000b 7 dwarves"),
          QStringLiteral("\U0001F600 5"), QStringLiteral("99999999999")}) {
        // The bytes need a named variable, since the string view below points into them without
        // owning them.
        const QByteArray utf8 = text.toUtf8();
        EXPECT_EQ(readDungeonNumber(std::string_view(utf8.constData(), utf8.size())),
                  readDungeonNumber(text))
            << text.toStdString();
    }
}

// A Universal VTT picture is the map's cells cut from the sheet at PX / 20:
// from pixel (PX / 2, PX), 24 PX by 32 PX.
TEST(MapCells, AreCutFromTheSheetAtTheGridsCorner) {
    // At 70 pixels a cell the scale is 3.5, so the sheet of 500 by 680 units takes 1750 by 2380
    // pixels.
    std::vector<std::uint32_t> sheet(1750 * 2380);
    const platform::PixelRows rows{sheet.data(), 1750, 2380, 1750};
    const platform::PixelRows cells = mapCellsOf(rows, 70);
    // Row 70, column 35: one cell down and half a cell in. The result points into the sheet's own
    // pixels, so the sheet must outlive it.
    EXPECT_EQ(cells.first, sheet.data() + 70 * 1750 + 35);
    EXPECT_EQ(cells.width, 24 * 70);
    EXPECT_EQ(cells.height, 32 * 70);
    // The stride stays that of the sheet, not the 1680 of the cut: stepping by the width would
    // slide 70 pixels off with each row.
    EXPECT_EQ(cells.stride, 1750);
    // A cell of 9 pixels would fit in this sheet, so the refusal comes from the range 10 to 400
    // itself.
    EXPECT_THROW(mapCellsOf(rows, 9), std::invalid_argument);
    EXPECT_THROW(mapCellsOf(rows, 401), std::invalid_argument);
    // The cells end at column 35 + 1680 = 1715 and row 70 + 2240 = 2310, so these sheets are one
    // pixel too narrow and one too short.
    EXPECT_THROW(mapCellsOf({sheet.data(), 1714, 2380, 1750}, 70), std::invalid_argument);
    EXPECT_THROW(mapCellsOf({sheet.data(), 1750, 2309, 1750}, 70), std::invalid_argument);
}

// The shown name ends in .gif, which is no format that can be saved, while the export name is bare
// and leaves the extension to the chosen format.
TEST(MapNames, ShownAndExportedNames) {
    EXPECT_EQ(mapName(7), "kvDun7.gif");
    EXPECT_EQ(exportName(12), "kvDun12");
    EXPECT_EQ(exportName(2147483647), "kvDun2147483647");
}

struct ExtensionCase {
    const char* name;
    const char* chosen;
    PictureFormat format;
    const char* written;
};

class WithExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

// The chosen name is returned as typed when it already ends in the format's extension, in whatever
// case.
TEST_P(WithExtensionTest, AppendsTheExtensionOnlyWhenMissing) {
    EXPECT_EQ(withExtension(QString::fromUtf8(GetParam().chosen), GetParam().format),
              QString::fromUtf8(GetParam().written));
}

// Only the end of the name counts: a dot in a folder's name or a bare "bmp" without a dot doesn't.
// Another format's extension is kept and the right one added after it, so old.bmp saved as a
// metafile becomes old.bmp.wmf.
const ExtensionCase extensionCases[] = {
    {"BareName", "kvDun12", PictureFormat::Bitmap, "kvDun12.bmp"},
    {"ExistingBitmapName", "old.bmp", PictureFormat::Bitmap, "old.bmp"},
    {"UpperCase", "OLD.BMP", PictureFormat::Bitmap, "OLD.BMP"},
    {"MixedCase", "/maps/Old.Wmf", PictureFormat::Metafile, "/maps/Old.Wmf"},
    {"OtherFormatsExtension", "old.bmp", PictureFormat::Metafile, "old.bmp.wmf"},
    {"ExtensionWithoutName", ".wmf", PictureFormat::Metafile, ".wmf"},
    {"DotInFolder", "/a.bmp/map", PictureFormat::Bitmap, "/a.bmp/map.bmp"},
    {"NearMiss", "mapbmp", PictureFormat::Bitmap, "mapbmp.bmp"},
    {"Png", "map", PictureFormat::Png, "map.png"},
    {"SvgInCapitals", "MAP.SVG", PictureFormat::Svg, "MAP.SVG"},
    {"PdfAfterAPng", "map.png", PictureFormat::Pdf, "map.png.pdf"},
};

INSTANTIATE_TEST_SUITE_P(Save, WithExtensionTest, ::testing::ValuesIn(extensionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The last extension decides, so a.bmp.PDF is a PDF. A trailing slash, a missing dot or an empty
// name gives no format rather than a default. The extensions .dd2vtt and .uvtt lead to two
// separate values.
TEST(FormatOfFileName, KnowsEveryExtensionInAnyCase) {
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.bmp")), PictureFormat::Bitmap);
    EXPECT_EQ(formatOfFileName(QStringLiteral("A.BMP")), PictureFormat::Bitmap);
    EXPECT_EQ(formatOfFileName(QStringLiteral("dir/a.WmF")), PictureFormat::Metafile);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.png")), PictureFormat::Png);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.Svg")), PictureFormat::Svg);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.bmp.PDF")), PictureFormat::Pdf);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.DD2VTT")), PictureFormat::UniversalVtt);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.uvtt")), PictureFormat::Uvtt);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.md")), PictureFormat::RoomKey);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.Json")), PictureFormat::MapData);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.gif")), std::nullopt);
    EXPECT_EQ(formatOfFileName(QStringLiteral("abmp")), std::nullopt);
    EXPECT_EQ(formatOfFileName(QStringLiteral("a.pdf/")), std::nullopt);
    EXPECT_EQ(formatOfFileName(QString()), std::nullopt);
}

TEST(FormatNamed, KnowsEveryNameInAnyCase) {
    for (PictureFormat format : allFormats) {
        // Drops the leading dot, since a format's name is its extension without it; with the dot
        // it must not be recognised.
        const QString name = extensionOf(format).mid(1);
        EXPECT_EQ(formatNamed(name), format) << name.toStdString();
        EXPECT_EQ(formatNamed(name.toUpper()), format) << name.toStdString();
        EXPECT_EQ(formatNamed(extensionOf(format)), std::nullopt) << "not with its dot";
    }
    EXPECT_EQ(formatNamed(QStringLiteral("jpg")), std::nullopt);
    EXPECT_EQ(formatNamed(QString()), std::nullopt);
}

// The dialog's position numbers are turned back into formats, so the order of these entries
// matters. The format with .uvtt has no entry of its own, though the extension list names it.
TEST(FormatTable, GivesTheSaveDialogItsEntriesWithBothLetterCasesOfTheMask) {
    EXPECT_EQ(saveDialogEntries(),
              QStringList({QStringLiteral("Windows bitmap (*.bmp) (*.BMP *.bmp)"),
                           QStringLiteral("Placeable Windows metafile (*.wmf) (*.WMF *.wmf)"),
                           QStringLiteral("PNG image (*.png) (*.PNG *.png)"),
                           QStringLiteral("SVG drawing (*.svg) (*.SVG *.svg)"),
                           QStringLiteral("PDF document (*.pdf) (*.PDF *.pdf)"),
                           QStringLiteral("Universal VTT (*.dd2vtt) (*.DD2VTT *.dd2vtt)"),
                           QStringLiteral("Room key (*.md) (*.MD *.md)"),
                           QStringLiteral("Map data (*.json) (*.JSON *.json)"),
                           QStringLiteral("One-page dungeon (*.pdf) (*.PDF *.pdf)")}));
    EXPECT_EQ(extensionList(),
              QStringLiteral(".bmp, .wmf, .png, .svg, .pdf, .dd2vtt, .md, .json or .uvtt"));
    // The formats' own entries, then the one-page dungeon's, a PDF document.
    ASSERT_EQ(dungeonPageEntry, saveDialogEntries().size() - 1);
    // Entries before the one-page dungeon must stand in the order that formatOfDialogEntry
    // assumes; an entry moved in one place alone would save under the wrong format.
    for (int i = 0; i < dungeonPageEntry; ++i) {
        EXPECT_TRUE(saveDialogEntries()[i].startsWith(saveDialogEntry(formatOfDialogEntry(i))));
    }
    EXPECT_EQ(formatOfDialogEntry(5), PictureFormat::UniversalVtt);
    // The plain PDF entry gives this format too, so the format alone can't tell the two apart; the
    // entry's position can.
    EXPECT_EQ(formatOfDialogEntry(dungeonPageEntry), PictureFormat::Pdf);
    // A position past either end falls back to the bitmap, the first entry.
    EXPECT_EQ(formatOfDialogEntry(dungeonPageEntry + 1), PictureFormat::Bitmap);
    EXPECT_EQ(formatOfDialogEntry(-1), PictureFormat::Bitmap);
    // Both arrays must list the formats in the same order, so one index serves for both. Bitmap
    // and PNG alone count as raster formats.
    for (std::size_t i = 0; i < std::size(formatTable); ++i) {
        EXPECT_EQ(allFormats[i], formatTable[i].format);
        EXPECT_EQ(isRaster(allFormats[i]),
                  allFormats[i] == PictureFormat::Bitmap || allFormats[i] == PictureFormat::Png);
    }
}

}  // namespace
}  // namespace torvane::exporting
