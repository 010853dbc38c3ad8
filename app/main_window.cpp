#include "app/main_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QDrag>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrinter>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "app/about_box.h"
#include "app/map_gestures.h"
#include "app/room_key_panel.h"
#include "app/save_dialog.h"
#include "app/window_placement.h"
#include "console/messages.h"
#include "contents/tables.h"
#include "generator/dungeon.h"

namespace torvane::app {

namespace {

// Where the window's frame opens when the screen has room for it there.
constexpr QPoint describedPosition(433, 7);

// "&Save map 12..." as a dialog's title: "Save map 12".
QString titleOf(const QAction* action) {
    return action->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
}

// The name under which a paper is remembered, that of --paper: "a4".
QString paperName(QPageSize::PageSizeId size) {
    for (const Paper& paper : papers) {
        if (paper.size == size) {
            return QLatin1String(paper.name);
        }
    }
    return QLatin1String(papers[0].name);
}

// The wait cursor for as long as the guard lives, restored however the scope ends.
class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The names under which the settings are kept.
constexpr char lastMapKey[] = "map/last";
constexpr char saveFolderKey[] = "save/folder";
constexpr char saveEntryKey[] = "save/entry";
constexpr char saveScaleKey[] = "save/scale";
constexpr char saveLevelKey[] = "save/level";
constexpr char savePaperKey[] = "save/paper";
constexpr char printFileKey[] = "print/outputFile";
constexpr char printTrueScaleKey[] = "print/trueScale";
constexpr char printCellKey[] = "print/cellMillimetres";
constexpr char printOverlapKey[] = "print/overlapMillimetres";
constexpr char geometryKey[] = "window/geometry";
constexpr char zoomKey[] = "view/zoom";
constexpr char roomKeyKey[] = "view/roomKey";
constexpr char roomKeyLevelKey[] = "view/roomKeyLevel";
constexpr char recentKey[] = "map/recent";

// How many maps File, Recent maps lists, and how many a session's history keeps.
constexpr qsizetype recentCount = 10;
constexpr std::size_t historyLength = 1000;

// The longest part of the field's text that the status bar echoes.
constexpr qsizetype echoedLength = 24;

}  // namespace

Tbrixen::Tbrixen(QSettings* settings, QWidget* parent) : QMainWindow(parent), settings_(settings) {
    generate = makeDungeonMap;
    randomNumber = [] {
        return static_cast<std::int32_t>(
            QRandomGenerator::global()->bounded(1, static_cast<int>(highestStep) + 1));
    };
    chooseSaveFile = [this](const SaveRequest& request) { return runSaveDialog(this, request); };
    confirmOverwrite = [this](const QString& fileName) {
        return QMessageBox::question(this, windowTitle(),
                                     tr("%1 already exists.\nDo you want to replace it?")
                                         .arg(QDir::toNativeSeparators(fileName))) ==
               QMessageBox::Yes;
    };
    showError = [this](const QString& message) {
        QMessageBox::critical(this, windowTitle(), message);
    };
    startDrag = [this](std::unique_ptr<QMimeData> data) {
        auto* drag = new QDrag(mapView_);
        const QImage image = qvariant_cast<QImage>(data->imageData());
        drag->setPixmap(QPixmap::fromImage(image.scaledToWidth(120, Qt::SmoothTransformation)));
        drag->setMimeData(data.release());
        drag->exec(Qt::CopyAction);
    };
    choosePrinter = [this](QPrinter& printer, const PrintChoice& last) {
        return runPrintDialog(this, printer, last, titleOf(printAction_));
    };

    setObjectName(QStringLiteral("brixen"));
    setWindowTitle(QStringLiteral("Torvane"));
    setWindowIcon(QIcon(QStringLiteral(":/torvane/torvane.xpm")));
    createActions();
    createControls();
    createMenus();
    setTabOrderOfControls();
    readSettings();
    showCommandTitles();
    showReading();
    nameTheMap();
    placeOnScreen();
    // The size and place of the last run, where they still fit the screen.
    if (settings_ != nullptr) {
        restoredGeometry_ =
            restoreGeometry(settings_->value(QLatin1String(geometryKey)).toByteArray());
    }
    gestures_->setZoom = [this](double zoom) { setZoom(zoom); };
    gestures_->zoomStep = [this](int step) { return nextZoomLevel(step); };
    gestures_->clicked = [this](QPoint at) { guarded([&] { clickMap(at); }); };
    gestures_->draggedOut = [this] { guarded([this] { dragMapOut(); }); };
    // Typing at start types the number: the field has the focus, its text selected.
    numberField_->setFocus();
    numberField_->selectAll();
    // The mouse's back and forward buttons, wherever in the window they are pressed.
    qApp->installEventFilter(this);

    FormCreate();
}

Tbrixen::~Tbrixen() {
    // Nothing of what is torn down after this reaches the window's handlers,
    // which are gone by then.
    qApp->removeEventFilter(this);
    for (QObject* sender : {static_cast<QObject*>(keyDock_), static_cast<QObject*>(keyAction_),
                            static_cast<QObject*>(keyText_)}) {
        QObject::disconnect(sender, nullptr, this, nullptr);
    }
}

void Tbrixen::readSettings() {
    double zoom = 1.0;
    if (settings_ != nullptr) {
        // A value that makes no sense, left by hand or by another version,
        // counts as none.
        auto number = [this](const char* key, double lowest, double highest, double fallback) {
            bool ok = false;
            const double value = settings_->value(QLatin1String(key)).toDouble(&ok);
            return ok && value >= lowest && value <= highest ? value : fallback;
        };
        // A level is a whole number from 1 to 10.
        auto level = [this](const char* key) {
            bool ok = false;
            const int value = settings_->value(QLatin1String(key)).toInt(&ok);
            return ok && value >= contents::lowestLevel && value <= contents::highestLevel
                       ? value
                       : contents::lowestLevel;
        };
        const double last = number(lastMapKey, 1, 2147483647.0, 1);
        numberField_->setText(QString::number(static_cast<std::int32_t>(last)));
        saveFolder_ = settings_->value(QLatin1String(saveFolderKey)).toString();
        const double lastEntry = static_cast<double>(saveFilters().size()) - 1;
        saveFilterIndex_ = static_cast<int>(number(saveEntryKey, 0, lastEntry, bitmapFilter));
        saveScale_ = number(saveScaleKey, 0.1, maxScale, 1.0);
        saveLevel_ = level(saveLevelKey);
        const QString paper = settings_->value(QLatin1String(savePaperKey)).toString();
        for (const Paper& known : papers) {
            if (paper == QLatin1String(known.name)) {
                savePaper_ = known.size;
            }
        }
        keyLevel_->setValue(level(roomKeyLevelKey));
        printOutputFile_ = settings_->value(QLatin1String(printFileKey)).toString();
        lastPrint_.trueScale = settings_->value(QLatin1String(printTrueScaleKey)).toBool();
        lastPrint_.cellMillimetres = number(printCellKey, 1, 100, lastPrint_.cellMillimetres);
        lastPrint_.overlapMillimetres =
            number(printOverlapKey, 0, maxOverlapMillimetres, lastPrint_.overlapMillimetres);
        zoom = number(zoomKey, std::begin(zoomLevels)[0], std::end(zoomLevels)[-1], 1.0);
        for (const QString& entry : settings_->value(QLatin1String(recentKey)).toStringList()) {
            bool ok = false;
            const qlonglong n = entry.toLongLong(&ok);
            if (ok && n >= 1 && n <= 2147483647 && recent_.size() < recentCount &&
                !recent_.contains(static_cast<std::int32_t>(n))) {
                recent_ << static_cast<std::int32_t>(n);
            }
        }
    }
    fillRecentMenu();
    keyDock_->setVisible(settings_ != nullptr &&
                         settings_->value(QLatin1String(roomKeyKey)).toBool());
    setZoom(zoom);
}

void Tbrixen::setStartNumber(std::int32_t number) {
    numberField_->setText(QString::number(number));
    numberField_->selectAll();
}

void Tbrixen::remember(const char* key, const QVariant& value) {
    if (settings_ != nullptr) {
        settings_->setValue(QLatin1String(key), value);
    }
}

void Tbrixen::placeOnScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) {
        return;
    }
    // The whole sheet and the bars around it, when the screen has room.
    // With the room key beside the map when it is on.
    const int key = keyDock_->isHidden() ? 0 : keyDock_->sizeHint().width();
    const QSize wanted(std::max(sheetWidth, buttonRow_->sizeHint().width()) + key,
                       menuBar()->sizeHint().height() + rowHeight + sheetHeight +
                           statusBar()->sizeHint().height());
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    const WindowPlacement place =
        placeWindow(wanted, frame, screen->availableGeometry(), describedPosition);
    resize(place.size);
    move(place.framePosition);
}

bool Tbrixen::event(QEvent* event) {
    // A window manager frames the window only after it is shown, so the first
    // placement may not have known the title bar; once the frame is known the
    // window is placed again, so that frame and all lie on the screen.
    if (event->type() == QEvent::Move && !placedWithFrame_ && isVisible() &&
        frameGeometry() != geometry()) {
        placedWithFrame_ = true;
        const QScreen* screen = this->screen();
        if (screen != nullptr && !screen->availableGeometry().contains(frameGeometry())) {
            QMetaObject::invokeMethod(this, &Tbrixen::placeOnScreen, Qt::QueuedConnection);
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Presses that no control took come here too.
        eventFilter(this, event);
    }
    if (event->type() == QEvent::StatusTip) {
        if (hintHandler_) {
            hintHandler_(static_cast<QStatusTipEvent*>(event)->tip());
        }
        return true;
    }
    return QMainWindow::event(event);
}

bool Tbrixen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            button == Qt::BackButton ? BackClick() : ForwardClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tbrixen::FormCreate() {
    hintHandler_ = [this](const QString& hint) { ShowHint(hint); };
}

void Tbrixen::ShowHint(const QString&) {}

void Tbrixen::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first map is made once the window is first shown, by a call of its
    // own after the events of showing: a paint only replays what is stored.
    if (!firstMapQueued_) {
        firstMapQueued_ = true;
        QMetaObject::invokeMethod(this, &Tbrixen::makeFirstMap, Qt::QueuedConnection);
    }
}

void Tbrixen::closeEvent(QCloseEvent* event) {
    remember(geometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

void Tbrixen::makeFirstMap() {
    // Now that the frame is known, the window is placed again should it not
    // fit, or should it not have the size and place of the last run.
    const QScreen* screen = this->screen();
    if (!restoredGeometry_ || screen == nullptr ||
        !screen->availableGeometry().contains(frameGeometry())) {
        placeOnScreen();
    }
    doDungeon();
}

template <typename Handler>
void Tbrixen::guarded(Handler handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(tr("An unexpected error stopped the command."));
    }
}

void Tbrixen::makeShownMap() {
    makeNumber(fieldNumber(), false, false);
}

void Tbrixen::makeNumber(std::int32_t number, bool fromHistory, bool intoField) {
    if (intoField) {
        numberField_->setText(QString::number(number));
    }
    const WaitCursor wait;
    const std::int32_t n = number;
    // The new map is complete before it replaces the old one, so a failure
    // leaves the map on show as it was. Only its drawing list is kept, which
    // the view plays: recording a picture of it too took BM_WindowMake from
    // 877 to 1127 us (medians of five runs, on a busy machine).
    MadeMap made = makeMap(n, mapName(n), generate, {}, Record::ListOnly);
    mapView_->setDrawing(made.draw.get());
    mapDraw_ = std::move(made.draw);
    mapPicture_.reset();
    roomMark_->clear();
    shownNumber_ = n;
    setWindowTitle(QStringLiteral("Torvane - %1").arg(QString::fromStdString(exportName(n))));
    if (!fromHistory && (history_.empty() || history_[historyAt_] != n)) {
        history_.resize(history_.empty() ? 0 : historyAt_ + 1);
        if (history_.size() == historyLength) {
            history_.erase(history_.begin());
        }
        history_.push_back(n);
        historyAt_ = history_.size() - 1;
    }
    showCommandTitles();
    nameTheMap();
    remember(lastMapKey, n);
    rememberRecent(n);
    // The model is made once the map is on show, not before it: the map
    // needs none of it.
    QMetaObject::invokeMethod(this, &Tbrixen::afterMake, Qt::QueuedConnection);
}

const model::MapModel& Tbrixen::mapModel() {
    if (shownNumber_ && modelNumber_ != shownNumber_) {
        mapModel_ = model::buildMapModel(*shownNumber_, exportName(*shownNumber_));
        modelNumber_ = shownNumber_;
    }
    return mapModel_;
}

void Tbrixen::afterMake() {
    guarded([this] {
        if (!shownNumber_ || modelNumber_ == shownNumber_) {
            return;
        }
        mapModel();
        nameTheMap();
        if (keyDock_->isVisible()) {
            showKey();
        }
    });
}

void Tbrixen::showKey() {
    const int level = keyLevel_->value();
    if (!shownNumber_ || mapDraw_ == nullptr ||
        (keyNumber_ == shownNumber_ && keyShownLevel_ == level)) {
        return;
    }
    const std::int32_t n = *shownNumber_;
    // Exactly the room key file that a save or torvane-cli export N FILE.md
    // --level L writes.
    ExportOptions options;
    options.map = mapDraw_.get();
    options.number = n;
    options.level = level;
    const QByteArray key = encodePicture(platform::Picture(), PictureFormat::RoomKey, options);
    keyText_->setKey(QString::fromUtf8(key));
    keyNumber_ = n;
    keyShownLevel_ = level;
    const QString name = QString::fromStdString(exportName(n));
    keyDock_->setWindowTitle(tr("Room key of %1").arg(name));
    keyText_->setAccessibleName(tr("Room key of %1").arg(name));
}

void Tbrixen::keyShown(bool shown) {
    remember(roomKeyKey, shown);
    if (!isVisible() || isMaximized() || isFullScreen()) {
        return;
    }
    // The map keeps its room: the window grows by the key's width, as far
    // as the screen allows, and shrinks by it again.
    const int width = keyDock_->sizeHint().width();
    const QScreen* screen = this->screen();
    const int room =
        screen != nullptr ? screen->availableGeometry().right() - frameGeometry().right() : 0;
    if (shown) {
        resize(this->width() + std::clamp(room, 0, width), height());
    } else if (this->width() - width >= minimumSizeHint().width()) {
        resize(this->width() - width, height());
    }
}

std::unique_ptr<QMimeData> Tbrixen::mapDragData() {
    if (!shownNumber_) {
        return nullptr;
    }
    const std::int32_t n = *shownNumber_;
    if (dragFolder_ == nullptr || !dragFolder_->isValid()) {
        dragFolder_ = std::make_unique<QTemporaryDir>();
        if (!dragFolder_->isValid()) {
            throw std::runtime_error(tr("The map cannot be dragged out: %1")
                                         .arg(dragFolder_->errorString())
                                         .toStdString());
        }
    }
    // The PNG image that a save of the map on show writes, under the name
    // the save proposes, in a folder of its own that lives as long as the window.
    const QString file = dragFolder_->filePath(proposedFileName(n, {}, PictureFormat::Png));
    const WaitCursor wait;
    const MadeMap made = makeMap(n, exportName(n), generate, {}, Record::ListOnly);
    ExportOptions options;
    options.map = made.draw.get();
    options.number = n;
    if (const std::optional<QString> error =
            writePicture(*made.picture, PictureFormat::Png, file, options)) {
        throw std::runtime_error(error->toStdString());
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(file)});
    data->setImageData(renderSheet(*made.draw));
    return data;
}

void Tbrixen::dragMapOut() {
    if (std::unique_ptr<QMimeData> data = mapDragData()) {
        startDrag(std::move(data));
    }
}

void Tbrixen::keyVisibilityChanged(bool visible) {
    if (visible) {
        guarded([this] { showKey(); });
    }
}

void Tbrixen::keyLevelChosen(int level) {
    remember(roomKeyLevelKey, level);
    if (keyDock_->isVisible()) {
        guarded([this] { showKey(); });
    }
}

void Tbrixen::roomsChosenInKey(const std::vector<int>& rooms) {
    guarded([&] { markRooms(rooms, true); });
}

void Tbrixen::markRooms(const std::vector<int>& rooms, bool scrollMap) {
    std::vector<QRect> rects;
    QRect all;
    for (const model::Room& room : mapModel().rooms) {
        if (std::find(rooms.begin(), rooms.end(), room.number) != rooms.end()) {
            rects.push_back(sheetRectOf(room));
            all |= rects.back();
        }
    }
    roomMark_->mark(rects, mapView_->zoom());
    if (scrollMap && !rects.empty()) {
        const double zoom = mapView_->zoom();
        const QPointF centre = QPointF(all.center()) * zoom;
        mapScroller_->ensureVisible(static_cast<int>(centre.x()), static_cast<int>(centre.y()),
                                    static_cast<int>(all.width() * zoom / 2) + 20,
                                    static_cast<int>(all.height() * zoom / 2) + 20);
    }
}

void Tbrixen::clickMap(QPoint at) {
    if (!shownNumber_) {
        return;
    }
    const QPointF sheet = QPointF(at) / mapView_->zoom();
    for (const model::Room& room : mapModel().rooms) {
        if (!QRectF(sheetRectOf(room)).contains(sheet)) {
            continue;
        }
        // The whole section of the key that tells of the room.
        std::vector<int> rooms{room.number};
        if (keyDock_->isVisible()) {
            showKey();
            if (keyText_->showRoom(room.number)) {
                rooms = keyText_->roomsAtCursor();
            }
        }
        markRooms(rooms, false);
        return;
    }
    roomMark_->clear();
}

void Tbrixen::stepHistory(int step) {
    if (history_.empty()) {
        return;
    }
    const std::int64_t target = static_cast<std::int64_t>(historyAt_) + step;
    if (target < 0 || target >= static_cast<std::int64_t>(history_.size())) {
        return;
    }
    makeNumber(history_[static_cast<std::size_t>(target)], true);
    historyAt_ = static_cast<std::size_t>(target);
    showCommandTitles();
}

void Tbrixen::BackClick() {
    guarded([this] { stepHistory(-1); });
}

void Tbrixen::ForwardClick() {
    guarded([this] { stepHistory(+1); });
}

void Tbrixen::RandomButtonClick() {
    guarded([this] { makeNumber(randomNumber()); });
}

void Tbrixen::rememberRecent(std::int32_t number) {
    recent_.removeAll(number);
    recent_.prepend(number);
    if (recent_.size() > recentCount) {
        recent_.resize(recentCount);
    }
    QStringList entries;
    for (const std::int32_t n : recent_) {
        entries << QString::number(n);
    }
    remember(recentKey, entries);
    fillRecentMenu();
}

void Tbrixen::fillRecentMenu() {
    recentMenu_->clear();
    for (qsizetype i = 0; i < recent_.size(); ++i) {
        const std::int32_t n = recent_[i];
        // "&1 kvDun42": the first nine with their digit as the mnemonic.
        const QString name = QString::fromStdString(exportName(n));
        QAction* entry =
            recentMenu_->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(name) : name);
        connect(entry, &QAction::triggered, this,
                [this, n] { guarded([this, n] { makeNumber(n); }); });
    }
    recentMenu_->setEnabled(!recent_.isEmpty());
}

void Tbrixen::showReading() {
    const QString text = numberField_->text();
    const std::int32_t n = fieldNumber();
    QString reading;
    if (text.isEmpty()) {
        reading = tr("The empty field reads as map %1").arg(n);
    } else if (text.trimmed() != QString::number(n)) {
        // Echoed on one line, and short: a pasted page would not fit.
        QString echoed = escapeControls(text);
        if (echoed.size() > echoedLength) {
            echoed = echoed.left(echoedLength - 1) + QChar(0x2026);
        }
        reading = tr("%1 reads as map %2").arg(echoed).arg(n);
    }
    readingLabel_->setText(reading);
}

void Tbrixen::nameTheMap() {
    QString name = tr("Map");
    if (shownNumber_) {
        const QString map = QString::fromStdString(exportName(*shownNumber_));
        // The rooms are counted once the model is made, just after the map.
        const auto rooms = static_cast<int>(mapModel_.rooms.size());
        name = modelNumber_ != shownNumber_ ? tr("Map %1").arg(map)
               : rooms == 1                 ? tr("Map %1, 1 room").arg(map)
                                            : tr("Map %1, %2 rooms").arg(map).arg(rooms);
    }
    mapScroller_->setAccessibleName(name);
    mapView_->setAccessibleName(name);
}

const platform::Picture* Tbrixen::mapPicture() const {
    if (mapPicture_ == nullptr && mapDraw_ != nullptr) {
        mapPicture_ = recordPicture(*mapDraw_, mapName(*shownNumber_));
    }
    return mapPicture_.get();
}

void Tbrixen::doDungeon() {
    guarded([this] { makeShownMap(); });
}

void Tbrixen::stepNumber(std::int64_t step) {
    numberField_->setText(QString::number(
        steppedNumber(readDungeonNumber(numberField_->text()), static_cast<int>(step))));
    makeShownMap();
}

void Tbrixen::PrevButtonClick() {
    guarded([this] { stepNumber(-1); });
}

void Tbrixen::NextButtonClick() {
    guarded([this] { stepNumber(+1); });
}

std::int32_t Tbrixen::fieldNumber() const {
    return mapNumberOf(readDungeonNumber(numberField_->text()));
}

void Tbrixen::SaveItemClick() {
    guarded([this] { saveMap(); });
}

void Tbrixen::saveMap() {
    const std::int32_t n = fieldNumber();
    const std::string name = exportName(n);
    // The options start from their defaults each time; the entry, the scale,
    // the level, the paper and the folder are those of the last save.
    const QString proposed = proposedFileName(n, {}, formatOfFilter(saveFilterIndex_));
    SaveRequest request{saveFolder_.isEmpty() ? proposed : QDir(saveFolder_).filePath(proposed),
                        saveFilterIndex_, saveScale_};
    request.level = saveLevel_;
    request.paper = savePaper_;
    request.number = n;
    request.title = titleOf(saveAction_);
    for (;;) {
        const std::optional<SaveChoice> choice = chooseSaveFile(request);
        if (!choice || choice->fileName.isEmpty()) {
            return;
        }
        // Should this try not save, the dialog opens again with the name
        // and options as chosen, and why.
        static_cast<SaveChoice&>(request) = *choice;
        request.problem.clear();
        const SaveTarget target = saveTarget(choice->fileName, choice->filterIndex);
        // The dialog stays open on a name that cannot be saved under; should
        // the name have become one since, no question about replacing it.
        request.problem = targetProblem(target.fileName);
        if (!request.problem.isEmpty()) {
            continue;
        }
        if (QFileInfo::exists(target.fileName) && !confirmOverwrite(target.fileName)) {
            continue;
        }
        if (mapDraw_ == nullptr) {
            return;
        }
        ExportOptions options = exportOptionsOf(*choice, target);
        std::optional<QString> error;
        {
            const WaitCursor wait;
            const MadeMap exported = makeMap(n, name, generate, choice->leaveOut);
            // The tabletop file, the room key, the map data and the one-page
            // dungeon are read from the map's own drawing list.
            options.map = exported.draw.get();
            options.number = n;
            error = writePicture(*exported.picture, target.format, target.fileName, options);
        }
        if (error) {
            request.problem = *error;
            continue;
        }
        // Only a save that worked sets where the next one starts.
        saveFolder_ = QFileInfo(choice->fileName).absolutePath();
        saveFilterIndex_ = choice->filterIndex;
        saveScale_ = choice->scale;
        saveLevel_ = choice->level;
        savePaper_ = choice->paper;
        remember(saveFolderKey, saveFolder_);
        remember(saveEntryKey, saveFilterIndex_);
        remember(saveScaleKey, saveScale_);
        remember(saveLevelKey, saveLevel_);
        remember(savePaperKey, paperName(savePaper_));
        return;
    }
}

void Tbrixen::PrintItemClick() {
    guarded([this] { printMap(); });
}

namespace {

// At true scale the sheet is tiled over as many pages as it needs: the
// orientation that needs fewer of them is taken, portrait when even.
QPageLayout::Orientation fewestPages(const platform::PageOptions& pages) {
    auto count = [&pages](QSizeF paper) {
        return platform::planTiles(sheetWidth, sheetHeight, platform::tileMillimetres(paper, pages),
                                   pages)
            .size();
    };
    const QSizeF portrait = pages.pageSize.size(QPageSize::Millimeter);
    return count(portrait.transposed()) < count(portrait) ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait;
}

}  // namespace

void Tbrixen::printMap() {
    // Printed as saved: the map of the number in the field, under its export name.
    const std::int32_t n = fieldNumber();
    const std::string name = exportName(n);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(name));
    printer.setCreator(QLatin1String(creatorText));
    if (!printOutputFile_.isEmpty()) {
        printer.setOutputFileName(printOutputFile_);
    }
    const std::optional<PrintChoice> choice = choosePrinter(printer, lastPrint_);
    if (!choice) {
        return;
    }
    lastPrint_ = *choice;
    remember(printTrueScaleKey, lastPrint_.trueScale);
    remember(printCellKey, lastPrint_.cellMillimetres);
    remember(printOverlapKey, lastPrint_.overlapMillimetres);
    // A file is remembered for the next print; a printer leaves none.
    printOutputFile_ =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    remember(printFileKey, printOutputFile_);
    platform::PageOptions pages;
    pages.mode = choice->trueScale ? platform::PageOptions::Mode::TrueScale
                                   : platform::PageOptions::Mode::FitToPage;
    pages.cellMillimetres = choice->cellMillimetres;
    pages.unitsPerCell = sheetUnitsPerCell;
    pages.overlapMillimetres = choice->overlapMillimetres;
    pages.pageSize = printer.pageLayout().pageSize();
    pages.title = QString::fromStdString(name);
    if (choice->trueScale) {
        printer.setPageOrientation(fewestPages(pages));
        const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        const double largest =
            platform::largestOverlapMillimetres(platform::tileMillimetres(paper, pages), pages);
        if (pages.overlapMillimetres > largest) {
            showError(tr("The map was not printed: an overlap of %1 mm is more than half of a "
                         "page's map on this paper, %2 mm at most.")
                          .arg(pages.overlapMillimetres)
                          .arg(std::floor(largest * 10) / 10));
            return;
        }
    }
    bool printed = false;
    {
        const WaitCursor wait;
        const MadeMap made = makeMap(n, name, generate, choice->leaveOut);
        printed = platform::paintPages(printer, *made.picture, sheetWidth, sheetHeight, pages);
    }
    if (!printed) {
        showError(tr("The map could not be printed: the printer %1 did not start.")
                      .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                           : printer.printerName()));
    }
}

void Tbrixen::CopyItemClick() {
    guarded([this] { copyMap(); });
}

void Tbrixen::copyMap() {
    const std::int32_t n = fieldNumber();
    if (shownNumber_ == n && mapDraw_ != nullptr) {
        QGuiApplication::clipboard()->setImage(renderSheet(*mapDraw_));
        return;
    }
    const WaitCursor wait;
    const MadeMap made = makeMap(n, mapName(n), generate);
    QGuiApplication::clipboard()->setImage(renderSheet(*made.picture));
}

void Tbrixen::setZoom(double zoom) {
    zoom = std::clamp(zoom, std::begin(zoomLevels)[0], std::end(zoomLevels)[-1]);
    mapView_->setZoom(zoom);
    roomMark_->setZoom(zoom);
    zoomLabel_->setText(tr("Zoom %1 %").arg(std::lround(zoom * 100)));
    remember(zoomKey, zoom);
}

double Tbrixen::nextZoomLevel(int step) const {
    const double zoom = mapView_->zoom();
    if (step > 0) {
        for (double level : zoomLevels) {
            if (level > zoom + 1e-9) {
                return level;
            }
        }
    } else {
        for (auto level = std::rbegin(zoomLevels); level != std::rend(zoomLevels); ++level) {
            if (*level < zoom - 1e-9) {
                return *level;
            }
        }
    }
    return zoom;
}

void Tbrixen::ZoomInClick() {
    setZoom(nextZoomLevel(+1));
}

void Tbrixen::ZoomOutClick() {
    setZoom(nextZoomLevel(-1));
}

void Tbrixen::ZoomResetClick() {
    setZoom(1.0);
}

void Tbrixen::FitToWindowClick() {
    // The room the map has without scroll bars.
    const QSize room = mapScroller_->maximumViewportSize();
    setZoom(std::min(double(room.width()) / sheetWidth, double(room.height()) / sheetHeight));
}

void Tbrixen::ExitItemClick() {
    close();
}

void Tbrixen::About1Click() {
    if (aboutBox_ != nullptr) {
        aboutBox_->exec();
    }
}

}  // namespace torvane::app
