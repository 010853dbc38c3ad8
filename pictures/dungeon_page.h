// The one-page dungeon: a PDF page to print and run the same evening. The
// map on one side at the largest scale that fits, the stocked key in columns
// on the other, the dungeon's name and level as the title, the wandering-
// monster table; with a players' page, a second page holding the players'
// copy of the map (no room numbers) at the same scale and place.
#pragma once

#include <QByteArray>

#include "pictures/picture_encoding.h"
#include "platform/picture.h"

namespace torvane::exporting {

// The page's layout: the paper turned landscape, inside its margins.
struct DungeonPageLayout {
    QRectF title;  // the strip with the name and level
    QRectF map;    // the map's cells
    QRectF key;    // the key's columns
};

// Where the parts go on a page of `pageMillimetres` (landscape, margins
// taken off), in millimetres from the printable area's top-left corner,
// given the title strip's height.
DungeonPageLayout layOutDungeonPage(const QSizeF& pageMillimetres, double titleMillimetres);

// The one-page dungeon of options.map (the game master's drawing list of
// options.number, with its room numbers) and `picture`, its recording:
// stocked at options.level on options.pages.pageSize, with the players'
// page when options.playersPage. Real text with the fonts embedded. Throws
// std::invalid_argument when options.map is not set or the level is out of
// range, std::runtime_error when the document cannot be made.
QByteArray encodeDungeonPage(const platform::Picture& picture, const ExportOptions& options);

}  // namespace torvane::exporting
