// The main window: the dungeon number field, the buttons that make a map and
// step through the numbers, the save and exit buttons, the Help menu, and the
// paint box that shows the map on show.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/map_export.h"
#include "drawing/draw_list.h"
#include "platform/picture.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace torvane::app {

class TAboutBox;

// The paint box: shows a recorded picture at its top-left corner, at natural
// size or zoomed. It keeps only a pointer to the picture; its owner keeps the
// picture alive and calls setPicture again when it replaces it.
class MapView : public QWidget {
    Q_OBJECT
  public:
    explicit MapView(QWidget* parent = nullptr);
    void setPicture(const platform::Picture* picture);
    const platform::Picture* picture() const { return picture_; }
    // The picture is played again at the zoom, so that it stays sharp; the
    // view takes the size of the zoomed sheet.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

  signals:
    // Sent at the start of every paint, before the picture is replayed.
    void aboutToPaint();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const platform::Picture* picture_ = nullptr;
    double zoom_ = 1.0;
    // The picture as last played, at the zoom it was played at: a zoomed
    // sheet takes a while to play, and scrolling repaints often. Emptied
    // whenever the picture is replaced.
    QImage played_;
    double playedZoom_ = 0;
};

// The save dialog's entries: the original two, bitmap first, then the others.
constexpr int bitmapFilter = 0;
constexpr int metafileFilter = 1;
constexpr int pngFilter = 2;
constexpr int svgFilter = 3;
constexpr int pdfFilter = 4;

// The format that a save dialog entry writes; any other index writes a bitmap.
PictureFormat formatOfFilter(int filterIndex);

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
// The proposed name is in the folder of the last save.
using SaveRequest = SaveChoice;

// What the print dialog's map tab chose: the sheet fitted to the page, or at
// true scale with a grid cell of the given size, tiled over pages.
struct PrintChoice {
    bool trueScale = false;
    double cellMillimetres = 25.4;
    LeaveOut leaveOut;
};

// The zoom levels of the view, natural size among them.
inline constexpr double zoomLevels[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

class Tbrixen : public QMainWindow {
    Q_OBJECT
  public:
    explicit Tbrixen(QWidget* parent = nullptr);
    ~Tbrixen() override;

    // The about box that About1Click shows; created separately at start-up.
    void setAboutBox(TAboutBox* box) { aboutBox_ = box; }

    // The handlers, named after the controls they serve.
    void FormCreate();
    void FormPaint();
    void doDungeon();
    void PrevButtonClick();
    void NextButtonClick();
    void SaveItemClick();
    void PrintItemClick();
    void ExitItemClick();
    void About1Click();
    void ShowHint(const QString& hint);
    // Ctrl+C: the map on show onto the clipboard, as an image at natural size.
    void CopyItemClick();
    // Ctrl+plus, Ctrl+minus, Ctrl+0: the next zoom level up or down, natural size.
    void ZoomInClick();
    void ZoomOutClick();
    void ZoomResetClick();

    // The map on show: its drawing list and the picture recorded from it, both
    // null until the first map is made.
    const kvDraw* mapDraw() const { return mapDraw_.get(); }
    const platform::Picture* mapPicture() const { return mapPicture_.get(); }

    // The save dialog's entries, exactly as the dialog shows them.
    static QStringList saveFilters();

    // Test seams. Each is set to the real thing in the constructor; tests
    // replace them to count generations, answer the dialogs and catch errors.
    Generator generate;
    std::function<std::optional<SaveChoice>(const SaveRequest&)> chooseSaveFile;
    std::function<bool(const QString& fileName)> confirmOverwrite;
    std::function<void(const QString& message)> showError;
    // Runs the print dialog on the printer, which it sets up; none when cancelled.
    std::function<std::optional<PrintChoice>(QPrinter& printer, const PrintChoice& last)>
        choosePrinter;

  protected:
    bool event(QEvent* event) override;

  private:
    void createControls();
    void createMenu();
    void setTabOrderOfControls();
    void makeShownMap();
    void stepNumber(std::int64_t step);
    void saveMap();
    std::optional<SaveChoice> runSaveDialog(const SaveRequest& request);
    void printMap();
    std::optional<PrintChoice> runPrintDialog(QPrinter& printer, const PrintChoice& last);
    void createShortcuts();
    void setZoom(double zoom);
    // The number in the field as Make and Save read it: 1 or more.
    std::int32_t fieldNumber() const;
    // Runs one handler; an exception becomes an error box and the window goes on.
    template <typename Handler>
    void guarded(Handler handler);
    void reportError(const QString& message);

    std::unique_ptr<kvDraw> mapDraw_;
    std::unique_ptr<platform::Picture> mapPicture_;
    bool firstMakeTried_ = false;
    bool painting_ = false;
    std::function<void(const QString&)> hintHandler_;

    // What the save and print dialogs remember between uses.
    QString saveFolder_;
    int saveFilterIndex_ = bitmapFilter;
    double saveScale_ = 1.0;
    LeaveOut saveLeaveOut_;
    PrintChoice lastPrint_;

    TAboutBox* aboutBox_ = nullptr;

    QScrollArea* scroller_ = nullptr;
    QWidget* client_ = nullptr;
    QFrame* SpeedPanel = nullptr;
    QToolButton* SaveBtn = nullptr;
    QToolButton* ExitBtn = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* dungeonNo = nullptr;
    QPushButton* MakeButton = nullptr;
    QPushButton* PrevButton = nullptr;
    QPushButton* NextButton = nullptr;
    MapView* PaintBox1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Print1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;
};

}  // namespace torvane::app
