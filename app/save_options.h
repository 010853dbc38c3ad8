// Saving from the window: the save dialog's entries, what the dialog is
// opened with and what the user chose in it, the options row below its
// entries, and the dialog itself.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <utility>

#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/picture_formats.h"
#include "pictures/sheet_image.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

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
};
// The dialog is opened with the proposed name in the folder of the last
// save, the last entry and scale, and the options at their defaults; its
// title says which map is saved. After a failed try it opens again with the
// name and options of that try and the reason it failed.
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
// whatever the entry; any other name gets the entry's extension added.
struct SaveTarget {
    QString fileName;
    PictureFormat format;
};
SaveTarget saveTarget(const QString& chosen, int filterIndex);

// Why nothing can be saved under `target`, in the words of a failed write
// ("Cannot write <file>: <reason>"): its folder does not exist or is a file,
// or it is a folder itself. Empty when the write can be tried.
QString targetProblem(const QString& target);

// The options row below the save dialog's entries: the scale of bitmaps and
// PNG images, and what a players' copy leaves out.
class SaveOptionsRow : public QWidget {
    Q_OBJECT
  public:
    explicit SaveOptionsRow(const SaveRequest& request, QWidget* parent = nullptr);

    // Only bitmaps and PNG images have a scale.
    void formatChosen(PictureFormat format);
    double scale() const;
    LeaveOut leaveOut() const;
    // What stops the dialog from closing, in words; empty clears it.
    void showProblem(const QString& problem);

  signals:
    void leaveOutChanged(LeaveOut leaveOut);

  private:
    void showCell(double scale);

    QDoubleSpinBox* scale_;
    QLabel* cellPixels_;
    QCheckBox* noNumbers_;
    QCheckBox* noGrid_;
    QLabel* problem_;
};

}  // namespace torvane::app
