// The main window: the dungeon number field, the buttons that make a map and
// step through the numbers, the save and exit buttons, the Help menu, and the
// paint box that shows the map on show.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/map_export.h"
#include "drawing/draw_list.h"
#include "platform/picture.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace torvane::app {

class TAboutBox;

// The paint box: shows a recorded picture at natural size at its top-left
// corner. It keeps only a pointer to the picture; its owner keeps the picture
// alive and calls setPicture again when it replaces it.
class MapView : public QWidget {
    Q_OBJECT
  public:
    explicit MapView(QWidget* parent = nullptr);
    void setPicture(const platform::Picture* picture);
    const platform::Picture* picture() const { return picture_; }

  signals:
    // Sent at the start of every paint, before the picture is replayed.
    void aboutToPaint();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const platform::Picture* picture_ = nullptr;
};

// The save dialog's two entries, bitmap first.
constexpr int bitmapFilter = 0;
constexpr int metafileFilter = 1;

// What the save dialog is opened with, and what the user chose in it.
struct SaveRequest {
    QString fileName;  // the proposed name, in the folder of the last save
    int filterIndex = bitmapFilter;
};
struct SaveChoice {
    QString fileName;
    int filterIndex = bitmapFilter;
};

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
    void ExitItemClick();
    void About1Click();
    void ShowHint(const QString& hint);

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
    // Runs one handler; an exception becomes an error box and the window goes on.
    template <typename Handler>
    void guarded(Handler handler);
    void reportError(const QString& message);

    std::unique_ptr<kvDraw> mapDraw_;
    std::unique_ptr<platform::Picture> mapPicture_;
    bool firstMakeTried_ = false;
    bool painting_ = false;
    std::function<void(const QString&)> hintHandler_;

    // What the save dialog remembers between uses.
    QString saveFolder_;
    int saveFilterIndex_ = bitmapFilter;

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
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;
};

}  // namespace torvane::app
