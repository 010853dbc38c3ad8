#include "app/main_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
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

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapView::setPicture(const platform::Picture* picture) {
    picture_ = picture;
    // A new picture may lie where an old one lay: its address tells nothing.
    played_ = QImage();
    update();
}

void MapView::setZoom(double zoom) {
    zoom_ = zoom;
    resize(sheetSizeAt(zoom));
    update();
}

void MapView::paintEvent(QPaintEvent* event) {
    emit aboutToPaint();
    QPainter painter(this);
    if (picture_ == nullptr) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    if (played_.isNull() || playedZoom_ != zoom_) {
        played_ = renderSheet(*picture_, zoom_);
        playedZoom_ = zoom_;
    }
    // The sheet covers its part of the box; only the rest is painted white.
    const QRegion outside = QRegion(event->rect()).subtracted(QRegion(played_.rect()));
    for (const QRect& r : outside) {
        painter.fillRect(r, Qt::white);
    }
    painter.drawImage(event->rect().topLeft(), played_, event->rect());
}

PictureFormat formatOfFilter(int filterIndex) {
    switch (filterIndex) {
        case metafileFilter:
            return PictureFormat::Metafile;
        case pngFilter:
            return PictureFormat::Png;
        case svgFilter:
            return PictureFormat::Svg;
        case pdfFilter:
            return PictureFormat::Pdf;
        default:
            return PictureFormat::Bitmap;
    }
}

Tbrixen::Tbrixen(QWidget* parent) : QMainWindow(parent) {
    generate = [](std::int32_t number, const char* name, kvDraw& draw) {
        makeDungeon(number, name, draw);
    };
    chooseSaveFile = [this](const SaveRequest& request) { return runSaveDialog(request); };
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
        return runPrintDialog(printer, last);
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

    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("brixenClient"));
    client_->setFixedSize(clientWidth, clientHeight);
    client_->setAutoFillBackground(true);
    client_->setPalette(white);

    SpeedPanel = new QFrame(client_);
    SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
    SpeedPanel->setGeometry(0, 0, clientWidth, panelHeight);
    SpeedPanel->setFrameShape(QFrame::Panel);
    SpeedPanel->setFrameShadow(QFrame::Raised);
    SpeedPanel->setAutoFillBackground(true);
    SpeedPanel->setPalette(QWidget::palette());

    // Speed buttons never take the focus.
    SaveBtn = new QToolButton(SpeedPanel);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setGeometry(13, 3, 31, 31);
    SaveBtn->setFocusPolicy(Qt::NoFocus);
    SaveBtn->setIcon(
        glyph(QStringLiteral(":/torvane/save.xpm"), QStringLiteral(":/torvane/save_disabled.xpm")));
    SaveBtn->setIconSize(QSize(20, 20));
    setHint(SaveBtn, QStringLiteral("Save|"));

    ExitBtn = new QToolButton(SpeedPanel);
    ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
    ExitBtn->setGeometry(54, 3, 31, 31);
    ExitBtn->setFocusPolicy(Qt::NoFocus);
    ExitBtn->setIcon(
        glyph(QStringLiteral(":/torvane/exit.xpm"), QStringLiteral(":/torvane/exit_disabled.xpm")));
    ExitBtn->setIconSize(QSize(20, 20));
    setHint(ExitBtn, QStringLiteral("Exit|"));

    const QFont controlFont = systemFont(17);
    QPalette black = SpeedPanel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::ButtonText, Qt::black);
    black.setColor(QPalette::Text, Qt::black);

    Label1 = new QLabel(QStringLiteral("Dungeon:"), SpeedPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(92, 8, 93, 20);
    Label1->setFont(controlFont);
    Label1->setPalette(black);

    auto makeButton = [&](const char* name, const QString& caption, QRect geometry) {
        auto* button = new QPushButton(caption, SpeedPanel);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(geometry);
        button->setFont(controlFont);
        button->setPalette(black);
        // No button is a default button: Enter in the number field makes no map.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    MakeButton = makeButton("MakeButton", QStringLiteral("Make"), QRect(264, 8, 81, 23));
    PrevButton = makeButton("PrevButton", QStringLiteral("<-"), QRect(356, 8, 61, 23));
    NextButton = makeButton("NextButton", QStringLiteral("->"), QRect(424, 8, 54, 23));

    // The field lies on the form itself, over the panel.
    dungeonNo = new QLineEdit(QStringLiteral("1"), client_);
    dungeonNo->setObjectName(QStringLiteral("dungeonNo"));
    dungeonNo->setGeometry(192, 3, 63, 28);
    dungeonNo->setFont(controlFont);
    dungeonNo->setPalette(black);
    dungeonNo->raise();

    PaintBox1 = new MapView(client_);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(0, panelHeight, sheetWidth, sheetHeight);

    scroller_->setWidget(client_);
    setCentralWidget(scroller_);

    connect(SaveBtn, &QToolButton::clicked, this, &Tbrixen::SaveItemClick);
    connect(ExitBtn, &QToolButton::clicked, this, &Tbrixen::ExitItemClick);
    connect(MakeButton, &QPushButton::clicked, this, &Tbrixen::doDungeon);
    connect(PrevButton, &QPushButton::clicked, this, &Tbrixen::PrevButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &Tbrixen::NextButtonClick);
    connect(PaintBox1, &MapView::aboutToPaint, this, &Tbrixen::FormPaint);
}

void Tbrixen::createMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Print1 = File1->addAction(QStringLiteral("Print..."));
    Print1->setObjectName(QStringLiteral("Print1"));
    Print1->setShortcut(QKeySequence::Print);
    connect(Print1, &QAction::triggered, this, &Tbrixen::PrintItemClick);
    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("&About..."));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, &Tbrixen::About1Click);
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
    SpeedPanel->setFocusPolicy(Qt::ClickFocus);
    QWidget::setTabOrder(SpeedPanel, PrevButton);
    QWidget::setTabOrder(PrevButton, NextButton);
    QWidget::setTabOrder(NextButton, MakeButton);
    QWidget::setTabOrder(MakeButton, dungeonNo);
    SpeedPanel->setFocus();
}

QStringList Tbrixen::saveFilters() {
    // Qt reads the masks from the last parentheses; both letter cases match.
    return {QStringLiteral("Windows Bitmap(.bmp) (*.BMP *.bmp)"),
            QStringLiteral("WMF Metafile(*.wmf) (*.WMF *.wmf)"),
            QStringLiteral("PNG Image(*.png) (*.PNG *.png)"),
            QStringLiteral("SVG Drawing(*.svg) (*.SVG *.svg)"),
            QStringLiteral("PDF Document(*.pdf) (*.PDF *.pdf)")};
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

void Tbrixen::FormPaint() {
    // The first paint makes the first map, once: should it fail, the error box
    // would otherwise paint, fail and report again without end.
    if (mapDraw_ == nullptr && !firstMakeTried_) {
        firstMakeTried_ = true;
        painting_ = true;
        doDungeon();
        painting_ = false;
    }
    // Otherwise the paint box replays mapPicture itself.
}

template <typename Handler>
void Tbrixen::guarded(Handler handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(tr("An unexpected error stopped the command."));
    }
}

void Tbrixen::reportError(const QString& message) {
    if (painting_) {
        // No modal box from inside a paint: show it once the paint is over.
        QTimer::singleShot(0, this, [this, message] { showError(message); });
        return;
    }
    showError(message);
}

void Tbrixen::makeShownMap() {
    const WaitCursor wait;
    const std::int32_t n = fieldNumber();
    // The new map is complete before it replaces the old one, so a failure
    // leaves the map on show as it was.
    MadeMap made = makeMap(n, mapName(n), generate);
    PaintBox1->setPicture(made.picture.get());
    mapDraw_ = std::move(made.draw);
    mapPicture_ = std::move(made.picture);
}

void Tbrixen::doDungeon() {
    guarded([this] { makeShownMap(); });
}

void Tbrixen::stepNumber(std::int64_t step) {
    // In 64 bits, so that stepping past either end of the 32-bit range clamps
    // instead of wrapping around.
    std::int64_t n = std::int64_t{readDungeonNumber(dungeonNo->text())} + step;
    if (step < 0 && n < 1) {
        n = 1;
    }
    if (step > 0 && n > highestStep) {
        n = highestStep;
    }
    dungeonNo->setText(QString::number(n));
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

namespace {

// The options row below the save dialog's entries: the scale of bitmaps and
// PNG images, and what a players' copy leaves out.
class SaveOptionsRow : public QWidget {
  public:
    explicit SaveOptionsRow(const SaveRequest& request) {
        setObjectName(QStringLiteral("SaveOptions"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(tr("Scale:"), this);
        scale = new QDoubleSpinBox(this);
        scale->setObjectName(QStringLiteral("SaveScale"));
        scale->setRange(0.1, maxScale);
        scale->setDecimals(2);
        scale->setSingleStep(0.5);
        scale->setValue(request.scale);
        scale->setToolTip(tr("Pixels per sheet unit of a bitmap or PNG image"));
        label->setBuddy(scale);
        cell = new QLabel(this);
        cell->setObjectName(QStringLiteral("SaveCellPixels"));
        noNumbers = new QCheckBox(tr("No room numbers"), this);
        noNumbers->setObjectName(QStringLiteral("SaveNoNumbers"));
        noNumbers->setChecked(request.leaveOut.roomNumbers);
        noGrid = new QCheckBox(tr("No grid dots"), this);
        noGrid->setObjectName(QStringLiteral("SaveNoGrid"));
        noGrid->setChecked(request.leaveOut.gridDots);
        row->addWidget(label);
        row->addWidget(scale);
        row->addWidget(cell);
        row->addStretch(1);
        row->addWidget(noNumbers);
        row->addWidget(noGrid);
        connect(scale, &QDoubleSpinBox::valueChanged, this, &SaveOptionsRow::showCell);
        showCell(scale->value());
    }

    // Only bitmaps and PNG images have a scale.
    void formatChosen(PictureFormat format) { scale->setEnabled(isRaster(format)); }

    QDoubleSpinBox* scale;
    QLabel* cell;
    QCheckBox* noNumbers;
    QCheckBox* noGrid;

  private:
    void showCell(double value) {
        cell->setText(tr("(%1 px a grid cell)").arg(value * sheetUnitsPerCell, 0, 'g', 4));
    }
};

// The map tab of the print dialog: fit to the page or true scale, and what a
// players' copy leaves out.
class PrintOptionsTab : public QWidget {
  public:
    explicit PrintOptionsTab(const PrintChoice& last) {
        setObjectName(QStringLiteral("PrintOptions"));
        setWindowTitle(tr("Map"));
        auto* layout = new QVBoxLayout(this);
        fit = new QRadioButton(tr("Fit the sheet to the page"), this);
        fit->setObjectName(QStringLiteral("PrintFit"));
        trueScale = new QRadioButton(tr("True scale, a grid cell of"), this);
        trueScale->setObjectName(QStringLiteral("PrintTrueScale"));
        cell = new QDoubleSpinBox(this);
        cell->setObjectName(QStringLiteral("PrintCellMillimetres"));
        cell->setRange(1, 100);
        cell->setDecimals(1);
        cell->setSuffix(tr(" mm"));
        cell->setValue(last.cellMillimetres);
        cell->setToolTip(tr("25.4 mm is one inch a square, for miniatures"));
        auto* group = new QButtonGroup(this);
        group->addButton(fit);
        group->addButton(trueScale);
        (last.trueScale ? trueScale : fit)->setChecked(true);
        cell->setEnabled(last.trueScale);
        connect(trueScale, &QRadioButton::toggled, cell, &QWidget::setEnabled);
        auto* scaleRow = new QHBoxLayout;
        scaleRow->addWidget(trueScale);
        scaleRow->addWidget(cell);
        scaleRow->addStretch(1);
        noNumbers = new QCheckBox(tr("No room numbers"), this);
        noNumbers->setObjectName(QStringLiteral("PrintNoNumbers"));
        noNumbers->setChecked(last.leaveOut.roomNumbers);
        noGrid = new QCheckBox(tr("No grid dots"), this);
        noGrid->setObjectName(QStringLiteral("PrintNoGrid"));
        noGrid->setChecked(last.leaveOut.gridDots);
        layout->addWidget(fit);
        layout->addLayout(scaleRow);
        layout->addWidget(noNumbers);
        layout->addWidget(noGrid);
        layout->addStretch(1);
    }

    PrintChoice choice() const {
        return {trueScale->isChecked(), cell->value(),
                LeaveOut{noNumbers->isChecked(), noGrid->isChecked()}};
    }

    QRadioButton* fit;
    QRadioButton* trueScale;
    QDoubleSpinBox* cell;
    QCheckBox* noNumbers;
    QCheckBox* noGrid;
};

}  // namespace

std::optional<SaveChoice> Tbrixen::runSaveDialog(const SaveRequest& request) {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is asked after the extension has been added, for
    // the name that will really be written. Entries show their descriptions.
    // Qt's own dialog, for the options row below the entries.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails |
                      QFileDialog::DontUseNativeDialog);
    const QStringList filters = saveFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(request.filterIndex, filters.first()));
    const QFileInfo proposed(request.fileName);
    if (proposed.isAbsolute()) {
        dialog.setDirectory(proposed.absolutePath());
    }
    dialog.selectFile(proposed.fileName());

    // With the details hidden the dialog names the entry by its description.
    auto indexOf = [&filters](const QString& selected) {
        int index = bitmapFilter;
        for (int i = 0; i < filters.size(); ++i) {
            if (selected == filters[i] ||
                selected == filters[i].left(filters[i].lastIndexOf(QLatin1String(" (")))) {
                index = i;
            }
        }
        return index;
    };
    auto* options = new SaveOptionsRow(request);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(options, grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        dialog.layout()->addWidget(options);
    }
    options->formatChosen(formatOfFilter(request.filterIndex));
    connect(&dialog, &QFileDialog::filterSelected, options,
            [&](const QString& filter) { options->formatChosen(formatOfFilter(indexOf(filter))); });

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return SaveChoice{dialog.selectedFiles().first(), indexOf(dialog.selectedNameFilter()),
                      options->scale->value(),
                      LeaveOut{options->noNumbers->isChecked(), options->noGrid->isChecked()}};
}

std::int32_t Tbrixen::fieldNumber() const {
    const std::int32_t n = readDungeonNumber(dungeonNo->text());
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
        error = writePicture(*exported.picture, format, target, options);
    }
    if (error) {
        reportError(*error);
    }
}

void Tbrixen::PrintItemClick() {
    guarded([this] { printMap(); });
}

std::optional<PrintChoice> Tbrixen::runPrintDialog(QPrinter& printer, const PrintChoice& last) {
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    auto* tab = new PrintOptionsTab(last);
    dialog.setOptionTabs({tab});
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return tab->choice();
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
        reportError(tr("The map could not be printed: the printer %1 did not start.")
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
    PaintBox1->setZoom(zoom);
    client_->setFixedSize(std::max(clientWidth, PaintBox1->width()),
                          panelHeight + PaintBox1->height());
}

void Tbrixen::ZoomInClick() {
    for (double level : zoomLevels) {
        if (level > PaintBox1->zoom()) {
            setZoom(level);
            return;
        }
    }
}

void Tbrixen::ZoomOutClick() {
    for (auto level = std::rbegin(zoomLevels); level != std::rend(zoomLevels); ++level) {
        if (*level < PaintBox1->zoom()) {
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
