// The main window: the dungeon number field, the buttons that make a map and
// step through the numbers, the save and exit buttons, the menus, and the map
// view that shows the map on show.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/map_view.h"
#include "app/number_field.h"
#include "app/print_options.h"
#include "app/save_options.h"
#include "drawing/draw_list.h"
#include "model/map_model.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/picture_files.h"
#include "pictures/sheet_image.h"
#include "platform/picture.h"

class QAction;
class QDockWidget;
class QMimeData;
class QTemporaryDir;
class QFrame;
class QSettings;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace torvane::app {

class MapGestures;
class RoomKeyText;
class RoomMark;
class TAboutBox;

// The zoom levels of the view, natural size among them.
inline constexpr double zoomLevels[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

class Tbrixen : public QMainWindow {
    Q_OBJECT
  public:
    // With settings, the window remembers the last map made, the save folder,
    // entry and scale, the print output file and the zoom, and starts with
    // them; without, it starts afresh at map 1 and remembers nothing.
    explicit Tbrixen(QSettings* settings = nullptr, QWidget* parent = nullptr);
    ~Tbrixen() override;

    // The about box that About1Click shows; created separately at start-up,
    // as a dialog of this window.
    void setAboutBox(TAboutBox* box) { aboutBox_ = box; }
    // The number the window starts with (`torvane N`), in place of the last
    // map made.
    void setStartNumber(std::int32_t number);

    // The handlers, named after the controls they serve.
    void FormCreate();
    void doDungeon();
    void PrevButtonClick();
    void NextButtonClick();
    void SaveItemClick();
    void PrintItemClick();
    void ExitItemClick();
    void About1Click();
    void ShowHint(const QString& hint);
    // Ctrl+R: the map of a random number from 1 to 1000001.
    void RandomButtonClick();
    // Alt+Left and Alt+Right, and the mouse's back and forward buttons: the
    // map made before or after the one on show in this session.
    void BackClick();
    void ForwardClick();
    // Ctrl+C: the map of the number in the field onto the clipboard, as an
    // image at natural size.
    void CopyItemClick();
    // Ctrl+plus, Ctrl+minus, Ctrl+0: the next zoom level up or down, natural
    // size; and the zoom at which the whole sheet fits the window.
    void ZoomInClick();
    void ZoomOutClick();
    void ZoomResetClick();
    void FitToWindowClick();

    // The map on show: its drawing list and the picture recorded from it, both
    // null until the first map is made. A Make keeps only the list, which the
    // view plays; the picture is recorded from it when first asked for.
    const kvDraw* mapDraw() const { return mapDraw_.get(); }
    const platform::Picture* mapPicture() const;

    // The number of the map on show, once there is one.
    std::optional<std::int32_t> shownNumber() const { return shownNumber_; }
    // The model of the map on show, made when first asked for after a Make.
    const model::MapModel& mapModel();

    // Test seams. Each is set to the real thing in the constructor; tests
    // replace them to count generations, answer the dialogs and catch errors.
    Generator generate;
    std::function<std::optional<SaveChoice>(const SaveRequest&)> chooseSaveFile;
    std::function<bool(const QString& fileName)> confirmOverwrite;
    std::function<void(const QString& message)> showError;
    // Runs the print dialog on the printer, which it sets up; none when cancelled.
    std::function<std::optional<PrintChoice>(QPrinter& printer, const PrintChoice& last)>
        choosePrinter;

    // Hands the map dragged out of the window to the system's drag.
    std::function<void(std::unique_ptr<QMimeData> data)> startDrag;
    // The random number of Random, 1 to 1000001.
    std::function<std::int32_t()> randomNumber;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The row of buttons above the sheet.
    static constexpr int rowHeight = 38;

    void createControls();
    void createActions();
    void createMenus();
    void setTabOrderOfControls();
    void readSettings();
    void remember(const char* key, const QVariant& value);
    void placeOnScreen();
    void makeFirstMap();
    void makeShownMap();
    // Makes the map of `number`, written into the field unless told, with a
    // new entry in the history unless it is the history's own step.
    void makeNumber(std::int32_t number, bool fromHistory = false, bool intoField = true);
    void stepNumber(std::int64_t step);
    void stepHistory(int step);
    void rememberRecent(std::int32_t number);
    void fillRecentMenu();
    // The status bar says how the field reads when its text is not the number.
    void showReading();
    // The accessible names that carry the map on show.
    void nameTheMap();
    // What waits until the new map is on show: its model, the names that
    // tell of it, and the room key.
    void afterMake();
    void showKey();
    // View, Room key (F2) turned on or off: remembered, and the window made
    // wider for the key where the screen has room.
    void keyShown(bool shown);
    void keyVisibilityChanged(bool visible);
    // Another level chosen beside the key: remembered, and the key shown at it.
    void keyLevelChosen(int level);
    void roomsChosenInKey(const std::vector<int>& rooms);
    // Frames the rooms on the map, and scrolls the map to them if told.
    void markRooms(const std::vector<int>& rooms, bool scrollMap);
    // A click on the map at a point of the view: the room there is marked
    // and the key scrolled to it.
    void clickMap(QPoint at);
    // The map on show as a drag carries it: its PNG file, named as a save
    // names it, and its image.
    std::unique_ptr<QMimeData> mapDragData();
    void dragMapOut();
    // The next zoom level above (+1) or below (-1) the view's zoom.
    double nextZoomLevel(int step) const;
    void saveMap();
    void printMap();
    void copyMap();
    void setZoom(double zoom);
    // Save, Print and Copy name the map they make when it is not the one on show.
    void showCommandTitles();
    // The number in the field as Make and Save read it: 1 or more.
    std::int32_t fieldNumber() const;
    // Runs one handler; an exception becomes an error box and the window goes on.
    template <typename Handler>
    void guarded(Handler handler);

    std::unique_ptr<kvDraw> mapDraw_;
    // What the map on show holds: its rooms for the key and for clicks; the
    // number of the map it was made for.
    model::MapModel mapModel_;
    std::optional<std::int32_t> modelNumber_;
    // The number of the map whose key the panel shows, and its level.
    std::optional<std::int32_t> keyNumber_;
    int keyShownLevel_ = 0;
    // Where a map dragged out is written.
    std::unique_ptr<QTemporaryDir> dragFolder_;
    mutable std::unique_ptr<platform::Picture> mapPicture_;
    // The number of the map on show, once there is one.
    std::optional<std::int32_t> shownNumber_;
    // The maps made in this session, oldest first, and the one on show.
    std::vector<std::int32_t> history_;
    std::size_t historyAt_ = 0;
    // The recent maps of File, Recent maps, the latest first.
    QList<std::int32_t> recent_;
    std::optional<std::int32_t> startNumber_;
    bool firstMapQueued_ = false;
    // Set once the window manager's frame has been taken into the placement.
    bool placedWithFrame_ = false;
    // The window took the size and place it had when last closed.
    bool restoredGeometry_ = false;
    std::function<void(const QString&)> hintHandler_;
    QSettings* settings_;

    // What the save and print dialogs remember between uses.
    QString saveFolder_;
    int saveFilterIndex_ = bitmapFilter;
    double saveScale_ = 1.0;
    int saveLevel_ = 1;
    QPageSize::PageSizeId savePaper_ = QPageSize::A4;
    PrintChoice lastPrint_;
    QString printOutputFile_;

    TAboutBox* aboutBox_ = nullptr;

    QScrollArea* mapScroller_ = nullptr;
    QFrame* buttonRow_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QToolButton* exitButton_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QLineEdit* numberField_ = nullptr;
    QPushButton* makeButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QToolButton* randomButton_ = nullptr;
    MapView* mapView_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* readingLabel_ = nullptr;
    QDockWidget* keyDock_ = nullptr;
    RoomKeyText* keyText_ = nullptr;
    QSpinBox* keyLevel_ = nullptr;
    RoomMark* roomMark_ = nullptr;
    MapGestures* gestures_ = nullptr;
    QAction* keyAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* zoomInAction_ = nullptr;
    QAction* zoomOutAction_ = nullptr;
    QAction* actualSizeAction_ = nullptr;
    QAction* fitAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* randomAction_ = nullptr;
    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
};

}  // namespace torvane::app
