#include "app/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "app/about_box.h"
#include "generator/dungeon.h"

namespace torvane::app {

namespace {

// The window's content: the panel of 38 pixels on top of the 500 by 680 paint box.
constexpr int clientWidth = 500;
constexpr int panelHeight = 38;
constexpr int clientHeight = panelHeight + sheetHeight;
// Next never writes a number above this one.
constexpr std::int64_t highestStep = 1000001;

// The forms were laid out in the platform's bold "System" raster font, which
// Linux does not have: a bold sans-serif stands in, at the em height in pixels
// that the layout's negative font heights give.
QFont systemFont(int emPixels) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(emPixels);
    font.setBold(true);
    return font;
}

// A hint "tip|long hint": the part before the bar is the tool tip, the part
// after it goes to the application's hint handler as the status tip.
void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    widget->setStatusTip(hint.section(QLatin1Char('|'), 1));
}

QIcon glyph(const QString& normal, const QString& disabled) {
    QIcon icon;
    icon.addFile(normal, QSize(20, 20), QIcon::Normal);
    icon.addFile(disabled, QSize(20, 20), QIcon::Disabled);
    return icon;
}

// The wait cursor for as long as the guard lives, restored however the scope ends.
class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

Tbrixen::Tbrixen(QWidget* parent) : QMainWindow(parent) {
    generate = [](std::int32_t number, const char* name, kvDraw& draw) {
        makeDungeon(number, name, draw);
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
    choosePrinter = [this](QPrinter& printer, const PrintChoice& last) {
        return runPrintDialog(this, printer, last);
    };

    setObjectName(QStringLiteral("brixen"));
    setWindowTitle(QStringLiteral("Torvane"));
    setWindowIcon(QIcon(QStringLiteral(":/torvane/torvane.xpm")));
    setFont(systemFont(16));
    createControls();
    createMenu();
    createShortcuts();
    setTabOrderOfControls();

    // The window is placed and sized so that the whole sheet shows; when it is
    // made smaller, the content scrolls.
    move(433, 7);
    resize(clientWidth, menuBar()->sizeHint().height() + clientHeight);

    FormCreate();
}

Tbrixen::~Tbrixen() = default;

void Tbrixen::createControls() {
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setWidgetResizable(false);
    scroller_->setBackgroundRole(QPalette::Base);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    scroller_->setPalette(white);

    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("brixenClient"));
    content_->setFixedSize(clientWidth, clientHeight);
    content_->setAutoFillBackground(true);
    content_->setPalette(white);

    buttonRow_ = new QFrame(content_);
    buttonRow_->setObjectName(QStringLiteral("SpeedPanel"));
    buttonRow_->setGeometry(0, 0, clientWidth, panelHeight);
    buttonRow_->setFrameShape(QFrame::Panel);
    buttonRow_->setFrameShadow(QFrame::Raised);
    buttonRow_->setAutoFillBackground(true);
    buttonRow_->setPalette(QWidget::palette());

    // Speed buttons never take the focus.
    saveButton_ = new QToolButton(buttonRow_);
    saveButton_->setObjectName(QStringLiteral("SaveBtn"));
    saveButton_->setGeometry(13, 3, 31, 31);
    saveButton_->setFocusPolicy(Qt::NoFocus);
    saveButton_->setIcon(
        glyph(QStringLiteral(":/torvane/save.xpm"), QStringLiteral(":/torvane/save_disabled.xpm")));
    saveButton_->setIconSize(QSize(20, 20));
    setHint(saveButton_, QStringLiteral("Save|"));

    exitButton_ = new QToolButton(buttonRow_);
    exitButton_->setObjectName(QStringLiteral("ExitBtn"));
    exitButton_->setGeometry(54, 3, 31, 31);
    exitButton_->setFocusPolicy(Qt::NoFocus);
    exitButton_->setIcon(
        glyph(QStringLiteral(":/torvane/exit.xpm"), QStringLiteral(":/torvane/exit_disabled.xpm")));
    exitButton_->setIconSize(QSize(20, 20));
    setHint(exitButton_, QStringLiteral("Exit|"));

    const QFont controlFont = systemFont(17);
    QPalette black = buttonRow_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::ButtonText, Qt::black);
    black.setColor(QPalette::Text, Qt::black);

    numberLabel_ = new QLabel(QStringLiteral("Dungeon:"), buttonRow_);
    numberLabel_->setObjectName(QStringLiteral("Label1"));
    numberLabel_->setGeometry(92, 8, 93, 20);
    numberLabel_->setFont(controlFont);
    numberLabel_->setPalette(black);

    auto makeButton = [&](const char* name, const QString& caption, QRect geometry) {
        auto* button = new QPushButton(caption, buttonRow_);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(geometry);
        button->setFont(controlFont);
        button->setPalette(black);
        // No button is a default button: Enter in the number field makes no map.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    makeButton_ = makeButton("MakeButton", QStringLiteral("Make"), QRect(264, 8, 81, 23));
    previousButton_ = makeButton("PrevButton", QStringLiteral("<-"), QRect(356, 8, 61, 23));
    nextButton_ = makeButton("NextButton", QStringLiteral("->"), QRect(424, 8, 54, 23));

    // The field lies on the form itself, over the panel.
    numberField_ = new QLineEdit(QStringLiteral("1"), content_);
    numberField_->setObjectName(QStringLiteral("dungeonNo"));
    numberField_->setGeometry(192, 3, 63, 28);
    numberField_->setFont(controlFont);
    numberField_->setPalette(black);
    numberField_->raise();

    mapView_ = new MapView(content_);
    mapView_->setObjectName(QStringLiteral("PaintBox1"));
    mapView_->setGeometry(0, panelHeight, sheetWidth, sheetHeight);

    scroller_->setWidget(content_);
    setCentralWidget(scroller_);

    connect(saveButton_, &QToolButton::clicked, this, &Tbrixen::SaveItemClick);
    connect(exitButton_, &QToolButton::clicked, this, &Tbrixen::ExitItemClick);
    connect(makeButton_, &QPushButton::clicked, this, &Tbrixen::doDungeon);
    connect(previousButton_, &QPushButton::clicked, this, &Tbrixen::PrevButtonClick);
    connect(nextButton_, &QPushButton::clicked, this, &Tbrixen::NextButtonClick);
}

void Tbrixen::createMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("File1"));
    printAction_ = fileMenu_->addAction(QStringLiteral("Print..."));
    printAction_->setObjectName(QStringLiteral("Print1"));
    printAction_->setShortcut(QKeySequence::Print);
    connect(printAction_, &QAction::triggered, this, &Tbrixen::PrintItemClick);
    helpMenu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu_->setObjectName(QStringLiteral("Help1"));
    aboutAction_ = helpMenu_->addAction(QStringLiteral("&About..."));
    aboutAction_->setObjectName(QStringLiteral("About1"));
    connect(aboutAction_, &QAction::triggered, this, &Tbrixen::About1Click);
}

void Tbrixen::createShortcuts() {
    // Keys of the whole window, in no menu. The number field keeps its own:
    // while it has the focus, Ctrl+C copies its text, not the map.
    auto addShortcut = [this](const char* name, const QList<QKeySequence>& keys,
                              void (Tbrixen::*handler)()) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    addShortcut("PrevMap", {QKeySequence(Qt::Key_PageUp)}, &Tbrixen::PrevButtonClick);
    addShortcut("NextMap", {QKeySequence(Qt::Key_PageDown)}, &Tbrixen::NextButtonClick);
    addShortcut("CopyMap", {QKeySequence::Copy}, &Tbrixen::CopyItemClick);
    // Ctrl+plus, with or without the shift that plus takes on many keyboards.
    addShortcut("ZoomIn",
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                &Tbrixen::ZoomInClick);
    addShortcut("ZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &Tbrixen::ZoomOutClick);
    addShortcut("ZoomReset", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &Tbrixen::ZoomResetClick);
}

void Tbrixen::setTabOrderOfControls() {
    // The panel first, with its buttons in this order, then the field. The
    // panel holds the focus at start but Tab passes over it.
    buttonRow_->setFocusPolicy(Qt::ClickFocus);
    QWidget::setTabOrder(buttonRow_, previousButton_);
    QWidget::setTabOrder(previousButton_, nextButton_);
    QWidget::setTabOrder(nextButton_, makeButton_);
    QWidget::setTabOrder(makeButton_, numberField_);
    buttonRow_->setFocus();
}

bool Tbrixen::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        if (hintHandler_) {
            hintHandler_(static_cast<QStatusTipEvent*>(event)->tip());
        }
        return true;
    }
    return QMainWindow::event(event);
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
        QMetaObject::invokeMethod(this, &Tbrixen::doDungeon, Qt::QueuedConnection);
    }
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
    const WaitCursor wait;
    const std::int32_t n = fieldNumber();
    // The new map is complete before it replaces the old one, so a failure
    // leaves the map on show as it was.
    MadeMap made = makeMap(n, mapName(n), generate);
    mapView_->setPicture(made.picture.get());
    mapDraw_ = std::move(made.draw);
    mapPicture_ = std::move(made.picture);
}

void Tbrixen::doDungeon() {
    guarded([this] { makeShownMap(); });
}

void Tbrixen::stepNumber(std::int64_t step) {
    // In 64 bits, so that stepping past either end of the 32-bit range clamps
    // instead of wrapping around.
    std::int64_t n = std::int64_t{readDungeonNumber(numberField_->text())} + step;
    if (step < 0 && n < 1) {
        n = 1;
    }
    if (step > 0 && n > highestStep) {
        n = highestStep;
    }
    numberField_->setText(QString::number(n));
    makeShownMap();
}

void Tbrixen::PrevButtonClick() {
    guarded([this] { stepNumber(-1); });
}

void Tbrixen::NextButtonClick() {
    guarded([this] { stepNumber(+1); });
}

void Tbrixen::SaveItemClick() {
    guarded([this] { saveMap(); });
}

std::int32_t Tbrixen::fieldNumber() const {
    const std::int32_t n = readDungeonNumber(numberField_->text());
    return n < 1 ? 1 : n;
}

void Tbrixen::saveMap() {
    const std::int32_t n = fieldNumber();
    const std::string name = exportName(n);
    const QString proposed = QString::fromStdString(name);
    SaveRequest request{saveFolder_.isEmpty() ? proposed : QDir(saveFolder_).filePath(proposed),
                        saveFilterIndex_, saveScale_, saveLeaveOut_};
    QString target;
    std::optional<SaveChoice> choice;
    for (;;) {
        choice = chooseSaveFile(request);
        if (!choice || choice->fileName.isEmpty()) {
            return;
        }
        saveFolder_ = QFileInfo(choice->fileName).absolutePath();
        saveFilterIndex_ = choice->filterIndex;
        saveScale_ = choice->scale;
        saveLeaveOut_ = choice->leaveOut;
        target = withExtension(choice->fileName, formatOfFilter(choice->filterIndex));
        if (!QFileInfo::exists(target) || confirmOverwrite(target)) {
            break;
        }
        // Not replacing: back to the dialog with the name as chosen.
        request =
            SaveRequest{choice->fileName, choice->filterIndex, choice->scale, choice->leaveOut};
    }
    if (mapPicture_ == nullptr) {
        return;
    }
    const PictureFormat format = formatOfFilter(choice->filterIndex);
    ExportOptions options;
    if (isRaster(format)) {
        options.scale = choice->scale;
    }
    std::optional<QString> error;
    {
        const WaitCursor wait;
        const MadeMap exported = makeMap(n, name, generate, choice->leaveOut);
        // The tabletop file, the room key and the map data are read from the
        // map's own drawing list.
        options.map = exported.draw.get();
        options.number = n;
        error = writePicture(*exported.picture, format, target, options);
    }
    if (error) {
        showError(*error);
    }
}

void Tbrixen::PrintItemClick() {
    guarded([this] { printMap(); });
}

void Tbrixen::printMap() {
    // Printed as saved: the map of the number in the field, under its export name.
    const std::int32_t n = fieldNumber();
    const std::string name = exportName(n);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(name));
    printer.setCreator(QLatin1String(creatorText));
    const std::optional<PrintChoice> choice = choosePrinter(printer, lastPrint_);
    if (!choice) {
        return;
    }
    lastPrint_ = *choice;
    bool printed = false;
    {
        const WaitCursor wait;
        const MadeMap made = makeMap(n, name, generate, choice->leaveOut);
        platform::PageOptions pages;
        pages.mode = choice->trueScale ? platform::PageOptions::Mode::TrueScale
                                       : platform::PageOptions::Mode::FitToPage;
        pages.cellMillimetres = choice->cellMillimetres;
        pages.unitsPerCell = sheetUnitsPerCell;
        pages.pageSize = printer.pageLayout().pageSize();
        pages.title = QString::fromStdString(name);
        printed = platform::paintPages(printer, *made.picture, sheetWidth, sheetHeight, pages);
    }
    if (!printed) {
        showError(tr("The map could not be printed: the printer %1 did not start.")
                      .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                           : printer.printerName()));
    }
}

void Tbrixen::CopyItemClick() {
    guarded([this] {
        if (mapPicture_ != nullptr) {
            QGuiApplication::clipboard()->setImage(renderSheet(*mapPicture_));
        }
    });
}

void Tbrixen::setZoom(double zoom) {
    mapView_->setZoom(zoom);
    content_->setFixedSize(std::max(clientWidth, mapView_->width()),
                           panelHeight + mapView_->height());
}

void Tbrixen::ZoomInClick() {
    for (double level : zoomLevels) {
        if (level > mapView_->zoom()) {
            setZoom(level);
            return;
        }
    }
}

void Tbrixen::ZoomOutClick() {
    for (auto level = std::rbegin(zoomLevels); level != std::rend(zoomLevels); ++level) {
        if (*level < mapView_->zoom()) {
            setZoom(*level);
            return;
        }
    }
}

void Tbrixen::ZoomResetClick() {
    setZoom(1.0);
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
