// Saving from the window: the save dialog's entries, what the dialog is
// opened with and what the user chose in it, the options row below its
// entries, and the dialog itself.
#pragma once

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <utility>

#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/picture_encoding.h"
#include "pictures/picture_formats.h"
#include "pictures/sheet_image.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace torvane::app {

// The window names the export library's maps, formats and files as its own.
using namespace exporting;

// The save dialog's entries, one for each row of the format table: the
// original two, bitmap first, then the others.
constexpr int bitmapFilter = 0;
constexpr int metafileFilter = 1;
constexpr int pngFilter = 2;
constexpr int svgFilter = 3;
constexpr int pdfFilter = 4;
// Then the files written from the map model.
constexpr int universalVttFilter = 5;
constexpr int roomKeyFilter = 6;
constexpr int mapDataFilter = 7;
// Then the one-page dungeon, a PDF document of the map beside its stocked key.
constexpr int dungeonPageFilter = dungeonPageEntry;
static_assert(dungeonPageFilter == mapDataFilter + 1);

// The format that a save dialog entry writes; any other index writes a bitmap.
PictureFormat formatOfFilter(int filterIndex);

// The save dialog's entries, exactly as the dialog shows them: those of the
// export library's format table.
QStringList saveFilters();

// What the save dialog is opened with, and what the user chose in it: the
// file, the entry, and the options row below them.
struct SaveChoice {
    SaveChoice(QString fileName, int filterIndex = bitmapFilter, double scale = 1.0,
               LeaveOut leaveOut = {})
        : fileName(std::move(fileName)),
          filterIndex(filterIndex),
          scale(scale),
          leaveOut(leaveOut) {}

    QString fileName;
    int filterIndex;
    double scale;  // bitmaps and PNG images
    LeaveOut leaveOut;
    // The room key, the map data and the one-page dungeon are stocked with
    // the contents of `level`, 1 to 10; the key and the data are bare, sizes
    // and exits alone, without `contents`.
    int level = 1;
    bool contents = true;
    // PDF documents: the paper (a one-page dungeon lies on it landscape).
    QPageSize::PageSizeId paper = QPageSize::A4;
    // The one-page dungeon: with a second page, the players' copy of the map.
    bool playersPage = false;
};
// The dialog is opened with the proposed name in the folder of the last
// save, the last entry, scale, level and paper, and the other options at
// their defaults; its title says which map is saved. After a failed try it
// opens again with the name and options of that try and the reason it
// failed.
struct SaveRequest : SaveChoice {
    using SaveChoice::SaveChoice;
    std::int32_t number = 1;
    QString title;
    // Why the last try with this name failed, shown in the dialog; empty at first.
    QString problem;
};

// The name that a save proposes for map `number`: "kvDun12.bmp", with
// "-players" when the room numbers are left out and "-no-grid" when the grid
// dots are ("kvDun12-players.png").
QString proposedFileName(std::int32_t number, LeaveOut leaveOut, PictureFormat format);

// What a name chosen with an entry writes: a name that ends in a known
// extension, in any letter case, writes that format under that name,
// whatever the entry; any other name gets the entry's extension added. A
// PDF document chosen with the one-page dungeon's entry is a one-page
// dungeon.
struct SaveTarget {
    QString fileName;
    PictureFormat format;
    bool dungeonPage = false;
};
SaveTarget saveTarget(const QString& chosen, int filterIndex);

// How the file chosen is written: the options of `choice` that its format
// takes, as torvane-cli export takes them (--scale, --level, --no-contents,
// --paper, --key, --players). The map's drawing list and number are left
// for the caller.
ExportOptions exportOptionsOf(const SaveChoice& choice, const SaveTarget& target);

// Why nothing can be saved under `target`, in the words of a failed write
// ("Cannot write <file>: <reason>"): its folder does not exist or is a file,
// or it is a folder itself. Empty when the write can be tried.
QString targetProblem(const QString& target);

// The options row below the save dialog's entries: the scale of bitmaps and
// PNG images, what a players' copy leaves out; the level and the bare key
// of room keys and map data; the paper of PDF documents, and the players'
// page of a one-page dungeon.
class SaveOptionsRow : public QWidget {
    Q_OBJECT
  public:
    explicit SaveOptionsRow(const SaveRequest& request, QWidget* parent = nullptr);

    // Each option is open only for the formats that take it: the scale for
    // bitmaps and PNG images, the level for room keys, map data (unless
    // bare) and one-page dungeons, the bare key for room keys and map data,
    // the paper for PDF documents, the players' page for one-page dungeons.
    void formatChosen(PictureFormat format, bool dungeonPage);
    double scale() const;
    LeaveOut leaveOut() const;
    // The level, the contents, the paper and the players' page into `choice`.
    void stockingInto(SaveChoice& choice) const;
    // What stops the dialog from closing, in words; empty clears it.
    void showProblem(const QString& problem);

  signals:
    void leaveOutChanged(LeaveOut leaveOut);

  private:
    void showCell(double scale);
    void openOptions();

    QDoubleSpinBox* scale_;
    QLabel* cellPixels_;
    QCheckBox* noNumbers_;
    QCheckBox* noGrid_;
    QSpinBox* level_;
    QCheckBox* noContents_;
    QComboBox* paper_;
    QCheckBox* playersPage_;
    QLabel* problem_;
    PictureFormat format_ = PictureFormat::Bitmap;
    bool dungeonPage_ = false;
};

}  // namespace torvane::app
