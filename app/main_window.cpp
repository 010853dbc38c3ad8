#include "app/main_window.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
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
    update();
}

void MapView::paintEvent(QPaintEvent*) {
    emit aboutToPaint();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (picture_ != nullptr) {
        painter.drawImage(0, 0, renderSheet(*picture_));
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

    setObjectName(QStringLiteral("brixen"));
    setWindowTitle(QStringLiteral("Torvane"));
    setWindowIcon(QIcon(QStringLiteral(":/torvane/torvane.xpm")));
    setFont(systemFont(16));
    createControls();
    createMenu();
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
    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("&About..."));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, &Tbrixen::About1Click);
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
            QStringLiteral("WMF Metafile(*.wmf) (*.WMF *.wmf)")};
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
    std::int32_t n = readDungeonNumber(dungeonNo->text());
    if (n < 1) {
        n = 1;
    }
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

std::optional<SaveChoice> Tbrixen::runSaveDialog(const SaveRequest& request) {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is asked after the extension has been added, for
    // the name that will really be written. Entries show their descriptions.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    const QStringList filters = saveFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(request.filterIndex, filters.first()));
    const QFileInfo proposed(request.fileName);
    if (proposed.isAbsolute()) {
        dialog.setDirectory(proposed.absolutePath());
    }
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // With the details hidden the dialog names the entry by its description.
    const QString selected = dialog.selectedNameFilter();
    int index = bitmapFilter;
    for (int i = 0; i < filters.size(); ++i) {
        if (selected == filters[i] || selected == filters[i].left(filters[i].lastIndexOf(" ("))) {
            index = i;
        }
    }
    return SaveChoice{dialog.selectedFiles().first(), index};
}

void Tbrixen::saveMap() {
    std::int32_t n = readDungeonNumber(dungeonNo->text());
    if (n < 1) {
        n = 1;
    }
    const std::string name = exportName(n);
    const QString proposed = QString::fromStdString(name);
    SaveRequest request{saveFolder_.isEmpty() ? proposed : QDir(saveFolder_).filePath(proposed),
                        saveFilterIndex_};
    QString target;
    PictureFormat format = PictureFormat::Bitmap;
    for (;;) {
        const std::optional<SaveChoice> choice = chooseSaveFile(request);
        if (!choice || choice->fileName.isEmpty()) {
            return;
        }
        saveFolder_ = QFileInfo(choice->fileName).absolutePath();
        saveFilterIndex_ = choice->filterIndex;
        format =
            choice->filterIndex == metafileFilter ? PictureFormat::Metafile : PictureFormat::Bitmap;
        target = withExtension(choice->fileName, format);
        if (!QFileInfo::exists(target) || confirmOverwrite(target)) {
            break;
        }
        // Not replacing: back to the dialog with the name as chosen.
        request = SaveRequest{choice->fileName, choice->filterIndex};
    }
    if (mapPicture_ == nullptr) {
        return;
    }
    const MadeMap exported = makeMap(n, name, generate);
    if (const std::optional<QString> error = writePicture(*exported.picture, format, target)) {
        reportError(*error);
    }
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
