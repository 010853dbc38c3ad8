// Making a map into a recorded picture, and writing a picture to a file: what
// the main window and torvane-cli share, so both write the same files.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drawing/draw_list.h"
#include "platform/picture.h"
#include "platform/vector_formats.h"

namespace torvane::app {

// The sheet is 500 by 680 sheet units; at natural size one unit is one pixel.
constexpr int sheetWidth = 500;
constexpr int sheetHeight = 680;
// A grid cell is 10 map units, 20 sheet units; map (0, 0) lies at sheet
// (10, 20), so the grid lines run at sheet x = 10 + 20 i and y = 20 + 20 j.
constexpr int sheetUnitsPerCell = 20;
// The largest factor a raster export is played at: 10000 by 13600 pixels.
constexpr double maxScale = 20.0;

// Recorded as the creator of every picture that a map is made into.
inline constexpr char creatorText[] = "Quendle Arkwend(TM) Torvane";

// The number in a text field: leading white space (codes 9 to 13 and 32), one
// optional sign, then decimal digits in 32-bit arithmetic that wraps around;
// the first character that is not a digit ends the number. A text without
// digits gives 0. The bytes are taken as 8-bit Latin-1.
std::int32_t readDungeonNumber(QByteArrayView latin1);
// The same for the text of an edit field; characters outside Latin-1 are
// neither white space nor digits.
std::int32_t readDungeonNumber(const QString& text);

// "kvDun<n>.gif", the name of the map on show, and "kvDun<n>", the name of an
// exported map and the file name that the save dialog proposes.
std::string mapName(std::int32_t number);
std::string exportName(std::int32_t number);

// What fills a drawing list with a map: makeDungeon, or a stand-in in tests.
using Generator = std::function<void(std::int32_t number, const char* mapName, kvDraw& draw)>;

// What a copy of a map leaves out. The game master's copy leaves out nothing
// and is the map of the number, stroke for stroke; a players' copy leaves out
// the room numbers, the grid dots or both, and keeps every other stroke.
struct LeaveOut {
    bool roomNumbers = false;
    bool gridDots = false;
    bool nothing() const { return !roomNumbers && !gridDots; }
    friend bool operator==(const LeaveOut&, const LeaveOut&) = default;
};

// A copy of the drawing list without what `leaveOut` names: the room numbers
// are the text commands before the last two (the credit line and the map
// name), the grid dots are the pixel commands. Every other command is copied
// as it is, in order, and the colour table with it.
std::unique_ptr<kvDraw> copyWithout(const kvDraw& draw, LeaveOut leaveOut);

// One made map: its drawing list and the picture recorded from it.
struct MadeMap {
    std::unique_ptr<kvDraw> draw;
    std::unique_ptr<platform::Picture> picture;
};

// Makes the map of `number` into a fresh drawing list, leaves out what
// `leaveOut` names, and records it into a new picture described by `name`,
// with creatorText as its creator.
MadeMap makeMap(std::int32_t number, const std::string& name, const Generator& generate,
                LeaveOut leaveOut = {});
MadeMap makeMap(std::int32_t number, const std::string& name, LeaveOut leaveOut = {});

// The size in pixels of the sheet played at `scale`: 500 S by 680 S, rounded up.
QSize sheetSizeAt(double scale);

// The picture played onto a white image, one sheet unit `scale` pixels wide
// (1: natural size, 500 by 680). At any scale the picture is played again, so
// strokes and texts stay sharp. Throws when the image cannot be allocated.
QImage renderSheet(const platform::Picture& picture, double scale = 1.0);

// Bitmap and Metafile are the original two; the others follow them.
enum class PictureFormat { Bitmap, Metafile, Png, Svg, Pdf };
inline constexpr PictureFormat allFormats[] = {PictureFormat::Bitmap, PictureFormat::Metafile,
                                               PictureFormat::Png, PictureFormat::Svg,
                                               PictureFormat::Pdf};

// Bitmaps and PNG images are made of pixels; they alone take a scale.
constexpr bool isRaster(PictureFormat format) {
    return format == PictureFormat::Bitmap || format == PictureFormat::Png;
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

// How a picture is laid out in its file, beyond its format.
struct ExportOptions {
    // Bitmaps and PNG images: pixels per sheet unit, above 0 and at most maxScale.
    double scale = 1.0;
    // PDF documents: fitted to one page, or at true scale tiled over pages.
    // The pages are labelled with the title, or the picture's description
    // when the title is empty.
    platform::PageOptions pages;
};

// The bytes of the file: a 24-bit Windows bitmap of the sheet, a placeable
// Windows metafile, a PNG image, an SVG drawing or a PDF document. Bitmaps and
// PNG images of the same picture at the same scale hold the same pixels.
QByteArray encodePicture(const platform::Picture& picture, PictureFormat format,
                         const ExportOptions& options = {});

// Writes the picture to `fileName` through a QSaveFile, so that a failed write
// leaves an existing file as it was. Returns the reason on failure, a sentence
// that names the file.
std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName, const ExportOptions& options = {});

}  // namespace torvane::app
