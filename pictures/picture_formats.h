// The formats a map is saved in, in one table: each format's extension, its
// entry in the save dialog, whether it is made of pixels, and whether it is
// written from the map model (walls, doors and rooms) rather than only from
// the picture.
// A new format is a new row here (and its encoder in picture_encoding.cpp).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace torvane::exporting {

// Bitmap and Metafile are the original two; the others follow them. A
// Universal VTT file is written under either of its two extensions.
enum class PictureFormat { Bitmap, Metafile, Png, Svg, Pdf, UniversalVtt, Uvtt, RoomKey, MapData };

struct FormatRow {
    PictureFormat format;
    // With its dot, in lower case: ".bmp".
    std::string_view extension;
    // The save dialog's entry, before its mask: "Windows bitmap" shows as
    // "Windows bitmap (*.bmp)" (see saveDialogEntry).
    std::string_view dialogText;
    // Bitmaps and PNG images are made of pixels; they alone take a scale.
    bool raster;
    // Written from the map model: Universal VTT, the room key, the map data.
    bool fromModel = false;
    // Offered by the save dialog.
    bool inDialog = true;
};

// In the order of the save dialog's entries, the bitmap first.
inline constexpr FormatRow formatTable[] = {
    {PictureFormat::Bitmap, ".bmp", "Windows bitmap", true},
    {PictureFormat::Metafile, ".wmf", "Placeable Windows metafile", false},
    {PictureFormat::Png, ".png", "PNG image", true},
    {PictureFormat::Svg, ".svg", "SVG drawing", false},
    {PictureFormat::Pdf, ".pdf", "PDF document", false},
    {PictureFormat::UniversalVtt, ".dd2vtt", "Universal VTT", false, true},
    {PictureFormat::RoomKey, ".md", "Room key", false, true},
    {PictureFormat::MapData, ".json", "Map data", false, true},
    {PictureFormat::Uvtt, ".uvtt", "Universal VTT", false, true, false},
};

// Every format, in the table's order.
inline constexpr auto allFormats = [] {
    std::array<PictureFormat, std::size(formatTable)> formats{};
    for (std::size_t i = 0; i < formats.size(); ++i) {
        formats[i] = formatTable[i].format;
    }
    return formats;
}();

// The save dialog's entries are those of the formats it offers, in the
// table's order, and after them the one-page dungeon: a PDF document of the
// map beside its stocked key (dungeon_page.h), under the PDF extension.
inline constexpr std::string_view dungeonPageText = "One-page dungeon";
// The index of the one-page dungeon's entry, after the formats' entries.
inline constexpr int dungeonPageEntry = [] {
    int entries = 0;
    for (const FormatRow& row : formatTable) {
        entries += row.inDialog ? 1 : 0;
    }
    return entries;
}();

// The row of a format.
constexpr const FormatRow& rowOf(PictureFormat format) {
    for (const FormatRow& row : formatTable) {
        if (row.format == format) {
            return row;
        }
    }
    return formatTable[0];
}

constexpr bool isRaster(PictureFormat format) {
    return rowOf(format).raster;
}

constexpr bool isFromModel(PictureFormat format) {
    return rowOf(format).fromModel;
}

constexpr bool isUniversalVtt(PictureFormat format) {
    return format == PictureFormat::UniversalVtt || format == PictureFormat::Uvtt;
}

// The extension of the format with its dot: ".bmp", ".wmf", ".png", ".svg", ".pdf".
QString extensionOf(PictureFormat format);
// The format that a file name's extension names, in any letter case; none for
// any other name.
std::optional<PictureFormat> formatOfFileName(const QString& fileName);
// The format named by its extension without the dot ("png", "PDF"); none for
// any other word.
std::optional<PictureFormat> formatNamed(const QString& name);
// The name that a save really writes: `fileName` with the format's extension
// appended, unless it already ends with it in any letter case.
QString withExtension(const QString& fileName, PictureFormat format);

// The save dialog's entry of a format, all in one style, its masks in both
// letter cases last (Qt reads them from the last parentheses and the dialog
// hides them): "Windows bitmap (*.bmp) (*.BMP *.bmp)".
QString saveDialogEntry(PictureFormat format);
// The entries of every format the dialog offers, in the table's order, then
// the one-page dungeon's: "One-page dungeon (*.pdf) (*.PDF *.pdf)".
QStringList saveDialogEntries();
// The format of the dialog's entry `index` (counted as saveDialogEntries
// counts): PDF for the one-page dungeon, the bitmap for any other index.
PictureFormat formatOfDialogEntry(int index);

// The extensions as a list for a message: ".bmp, .wmf, .png, .svg, .pdf, .dd2vtt, .md, .json or
// .uvtt".
QString extensionList();
// The same without the dots, as --format takes them: "bmp, wmf, ... or uvtt".
QString formatNameList();

}  // namespace torvane::exporting
