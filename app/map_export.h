// Making a map into a recorded picture, and writing a picture to a file: what
// the main window and torvane-cli share, so both write the same files.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drawing/draw_list.h"
#include "platform/picture.h"

namespace torvane::app {

// The sheet is 500 by 680 sheet units; at natural size one unit is one pixel.
constexpr int sheetWidth = 500;
constexpr int sheetHeight = 680;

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

// One made map: its drawing list and the picture recorded from it.
struct MadeMap {
    std::unique_ptr<kvDraw> draw;
    std::unique_ptr<platform::Picture> picture;
};

// Makes the map of `number` into a fresh drawing list and records it into a
// new picture described by `name`, with creatorText as its creator.
MadeMap makeMap(std::int32_t number, const std::string& name, const Generator& generate);
MadeMap makeMap(std::int32_t number, const std::string& name);

// The picture played onto a white 500 by 680 image at natural size.
QImage renderSheet(const platform::Picture& picture);

enum class PictureFormat { Bitmap, Metafile };

// The extension of the format with its dot: ".bmp" or ".wmf".
QString extensionOf(PictureFormat format);
// The format that a file name's extension names, in any letter case; none for
// any other name.
std::optional<PictureFormat> formatOfFileName(const QString& fileName);
// The name that a save really writes: `fileName` with the format's extension
// appended, unless it already ends with it in any letter case.
QString withExtension(const QString& fileName, PictureFormat format);

// The bytes of the file: a 24-bit Windows bitmap of the sheet, or a placeable
// Windows metafile.
QByteArray encodePicture(const platform::Picture& picture, PictureFormat format);

// Writes the picture to `fileName` through a QSaveFile, so that a failed write
// leaves an existing file as it was. Returns the reason on failure, a sentence
// that names the file.
std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName);

}  // namespace torvane::app
