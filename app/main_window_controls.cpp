// Building the main window: its row of buttons and the field, the map view
// in its scroll area, the status bar, the commands with their keys and the
// menus that hold them, and the titles the commands show.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/map_gestures.h"
#include "app/room_key_panel.h"
#include "contents/tables.h"

namespace torvane::app {

namespace {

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

// "Save (Ctrl+S)": a tool tip that names the key.
QString withKey(const QString& tip, const QKeySequence& key) {
    return QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText));
}

}  // namespace

void Tbrixen::createControls() {
    setFont(systemFont(16));
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The row stays put above the map, as wide as the window.
    buttonRow_ = new QFrame(central);
    buttonRow_->setObjectName(QStringLiteral("SpeedPanel"));
    buttonRow_->setFixedHeight(rowHeight);
    buttonRow_->setFrameShape(QFrame::Panel);
    buttonRow_->setFrameShadow(QFrame::Raised);
    buttonRow_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(12, 3, 12, 3);
    row->setSpacing(8);

    // Speed buttons are reached with Tab but a click leaves the focus where it was.
    auto speedButton = [this](const char* name, const QString& glyphName) {
        auto* button = new QToolButton(buttonRow_);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(31, 31);
        button->setFocusPolicy(Qt::TabFocus);
        button->setIcon(glyph(QStringLiteral(":/torvane/%1.xpm").arg(glyphName),
                              QStringLiteral(":/torvane/%1_disabled.xpm").arg(glyphName)));
        button->setIconSize(QSize(20, 20));
        return button;
    };
    saveButton_ = speedButton("SaveBtn", QStringLiteral("save"));
    exitButton_ = speedButton("ExitBtn", QStringLiteral("exit"));
    setHint(exitButton_, withKey(tr("Exit"), exitAction_->shortcut()) + QLatin1Char('|'));
    exitButton_->setAccessibleName(tr("Exit"));
    exitButton_->setAccessibleDescription(tr("End the program"));

    const QFont controlFont = systemFont(17);
    QPalette black = buttonRow_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::ButtonText, Qt::black);
    black.setColor(QPalette::Text, Qt::black);

    // Alt+D goes to the field, Alt+M makes the map.
    numberLabel_ = new QLabel(QStringLiteral("&Dungeon:"), buttonRow_);
    numberLabel_->setObjectName(QStringLiteral("Label1"));
    numberLabel_->setFont(controlFont);
    numberLabel_->setPalette(black);

    numberField_ = new QLineEdit(QStringLiteral("1"), buttonRow_);
    numberField_->setObjectName(QStringLiteral("dungeonNo"));
    numberField_->setFont(controlFont);
    numberField_->setPalette(black);
    numberField_->setFixedHeight(28);
    // Wide enough for the longest number a 32-bit field holds, sign and all.
    numberField_->setMinimumWidth(
        QFontMetrics(controlFont).horizontalAdvance(QStringLiteral("-2147483648")) + 16);
    numberField_->setToolTip(tr("The dungeon number, 1 or more"));
    numberField_->setAccessibleName(tr("Dungeon number"));
    numberField_->setAccessibleDescription(
        tr("The number of the map to make, 1 or more; Make makes its map"));
    numberLabel_->setBuddy(numberField_);

    auto makeButton = [&](const char* name, const QString& caption, int width) {
        auto* button = new QPushButton(caption, buttonRow_);
        button->setObjectName(QLatin1String(name));
        button->setFont(controlFont);
        button->setPalette(black);
        button->setFixedSize(width, 23);
        // No button is a default button: Enter in the number field makes no map.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    // Each button's name and description, which screen readers say.
    auto describe = [](QWidget* control, const QString& name, const QString& description) {
        control->setAccessibleName(name);
        control->setAccessibleDescription(description);
    };
    makeButton_ = makeButton("MakeButton", QStringLiteral("&Make"), 81);
    makeButton_->setToolTip(tr("Make the map of the number"));
    describe(makeButton_, tr("Make"), tr("Make the map of the number in the field"));
    previousButton_ = makeButton("PrevButton", QStringLiteral("<-"), 61);
    previousButton_->setToolTip(withKey(tr("Previous map"), QKeySequence(Qt::Key_PageUp)));
    describe(previousButton_, tr("Previous map"),
             tr("Make the map of the number before the one in the field"));
    nextButton_ = makeButton("NextButton", QStringLiteral("->"), 54);
    nextButton_->setToolTip(withKey(tr("Next map"), QKeySequence(Qt::Key_PageDown)));
    describe(nextButton_, tr("Next map"),
             tr("Make the map of the number after the one in the field, at most 1000001"));
    // A die, as small as the speed buttons: the row fits a screen of 683 pixels.
    randomButton_ = speedButton("RandomButton", QStringLiteral("random"));
    setHint(randomButton_,
            withKey(tr("A random map"), randomAction_->shortcut()) + QLatin1Char('|'));
    describe(randomButton_, tr("Random map"), tr("Make the map of a number from 1 to 1000001"));

    row->addWidget(saveButton_);
    row->addWidget(exitButton_);
    row->addSpacing(4);
    row->addWidget(numberLabel_);
    row->addWidget(numberField_);
    row->addWidget(makeButton_);
    row->addWidget(previousButton_);
    row->addWidget(nextButton_);
    row->addWidget(randomButton_);
    row->addStretch(1);

    // Only the map scrolls.
    mapScroller_ = new QScrollArea(central);
    mapScroller_->setObjectName(QStringLiteral("MapScroller"));
    mapScroller_->setFrameShape(QFrame::NoFrame);
    // With the focus, the arrow keys scroll the map.
    mapScroller_->setFocusPolicy(Qt::StrongFocus);
    mapScroller_->setAccessibleDescription(
        tr("The map on show; the arrow keys scroll it, Ctrl and the wheel zoom it, a drag "
           "pans it, and a drag out of the window drops it as a PNG image"));
    mapScroller_->setWidgetResizable(false);
    mapScroller_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mapScroller_->setBackgroundRole(QPalette::Base);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    mapScroller_->setPalette(white);

    mapView_ = new MapView;
    mapView_->setObjectName(QStringLiteral("PaintBox1"));
    mapView_->setFocusPolicy(Qt::NoFocus);
    mapView_->resize(sheetWidth, sheetHeight);
    mapScroller_->setWidget(mapView_);
    roomMark_ = new RoomMark(mapView_);
    gestures_ = new MapGestures(mapScroller_, mapView_);

    column->addWidget(buttonRow_);
    column->addWidget(mapScroller_, 1);
    setCentralWidget(central);

    // The room key beside the map, hidden until View, Room key.
    keyDock_ = new QDockWidget(tr("Room key"), this);
    keyDock_->setObjectName(QStringLiteral("RoomKeyPanel"));
    keyDock_->setFeatures(QDockWidget::DockWidgetClosable);
    keyDock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* keyPanel = new QWidget(keyDock_);
    auto* keyColumn = new QVBoxLayout(keyPanel);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    // The level the key's rooms are stocked for, above the key.
    auto* levelRow = new QHBoxLayout;
    levelRow->setContentsMargins(4, 2, 4, 0);
    auto* levelLabel = new QLabel(tr("&Level:"), keyPanel);
    keyLevel_ = new QSpinBox(keyPanel);
    keyLevel_->setObjectName(QStringLiteral("RoomKeyLevel"));
    keyLevel_->setRange(contents::lowestLevel, contents::highestLevel);
    keyLevel_->setAccessibleName(tr("Level of the room key"));
    keyLevel_->setAccessibleDescription(
        tr("The level, 1 to 10, that the rooms of the key are stocked for"));
    levelLabel->setBuddy(keyLevel_);
    levelRow->addWidget(levelLabel);
    levelRow->addWidget(keyLevel_);
    levelRow->addStretch(1);
    keyColumn->addLayout(levelRow);
    keyText_ = new RoomKeyText(keyPanel);
    keyText_->setObjectName(QStringLiteral("RoomKey"));
    keyText_->setTabChangesFocus(true);
    keyText_->setFont(QApplication::font());
    keyText_->setAccessibleName(tr("Room key"));
    keyText_->setAccessibleDescription(
        tr("The room key of the map on show; a room's section marks the room on the map"));
    keyColumn->addWidget(keyText_, 1);
    keyDock_->setWidget(keyPanel);
    keyDock_->hide();
    addDockWidget(Qt::RightDockWidgetArea, keyDock_);
    connect(keyText_, &RoomKeyText::roomsChosen, this, &Tbrixen::roomsChosenInKey);
    connect(keyLevel_, &QSpinBox::valueChanged, this, &Tbrixen::keyLevelChosen);
    connect(keyDock_, &QDockWidget::visibilityChanged, this, &Tbrixen::keyVisibilityChanged);

    // How the field reads, when its text is not plainly the number.
    readingLabel_ = new QLabel(statusBar());
    readingLabel_->setObjectName(QStringLiteral("ReadingLabel"));
    statusBar()->addWidget(readingLabel_, 1);
    zoomLabel_ = new QLabel(statusBar());
    zoomLabel_->setObjectName(QStringLiteral("ZoomLabel"));
    statusBar()->addPermanentWidget(zoomLabel_);
    statusBar()->setSizeGripEnabled(false);

    connect(saveButton_, &QToolButton::clicked, this, &Tbrixen::SaveItemClick);
    connect(exitButton_, &QToolButton::clicked, this, &Tbrixen::ExitItemClick);
    connect(makeButton_, &QPushButton::clicked, this, &Tbrixen::doDungeon);
    connect(previousButton_, &QPushButton::clicked, this, &Tbrixen::PrevButtonClick);
    connect(nextButton_, &QPushButton::clicked, this, &Tbrixen::NextButtonClick);
    connect(randomButton_, &QToolButton::clicked, this, &Tbrixen::RandomButtonClick);
    connect(numberField_, &QLineEdit::textChanged, this, &Tbrixen::showCommandTitles);
    connect(numberField_, &QLineEdit::textChanged, this, &Tbrixen::showReading);
}

void Tbrixen::createActions() {
    auto add = [this](const char* name, const QKeySequence& key, void (Tbrixen::*handler)()) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
        return action;
    };
    saveAction_ = add("Save1", QKeySequence::Save, &Tbrixen::SaveItemClick);
    printAction_ = add("Print1", QKeySequence::Print, &Tbrixen::PrintItemClick);
    // The number field keeps its own Ctrl+C: while it has the focus, the key
    // copies its text, not the map.
    copyAction_ = add("CopyMap", QKeySequence::Copy, &Tbrixen::CopyItemClick);
    exitAction_ = add("Exit1", QKeySequence(Qt::CTRL | Qt::Key_Q), &Tbrixen::ExitItemClick);
    exitAction_->setText(tr("E&xit"));
    // Ctrl+plus, with or without the shift that plus takes on many keyboards.
    zoomInAction_ = add("ZoomIn", QKeySequence(Qt::CTRL | Qt::Key_Plus), &Tbrixen::ZoomInClick);
    zoomInAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomInAction_->setText(tr("Zoom &in"));
    zoomOutAction_ = add("ZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus), &Tbrixen::ZoomOutClick);
    zoomOutAction_->setText(tr("Zoom &out"));
    actualSizeAction_ =
        add("ZoomReset", QKeySequence(Qt::CTRL | Qt::Key_0), &Tbrixen::ZoomResetClick);
    actualSizeAction_->setText(tr("&Actual size"));
    fitAction_ = add("FitToWindow", QKeySequence(Qt::CTRL | Qt::Key_9), &Tbrixen::FitToWindowClick);
    fitAction_->setText(tr("&Fit to window"));
    randomAction_ =
        add("RandomMap", QKeySequence(Qt::CTRL | Qt::Key_R), &Tbrixen::RandomButtonClick);
    randomAction_->setText(tr("&Random map"));
    backAction_ = add("Back1", QKeySequence(Qt::ALT | Qt::Key_Left), &Tbrixen::BackClick);
    backAction_->setText(tr("&Back"));
    forwardAction_ = add("Forward1", QKeySequence(Qt::ALT | Qt::Key_Right), &Tbrixen::ForwardClick);
    forwardAction_->setText(tr("&Forward"));
    // Keys of the whole window, in no menu.
    add("PrevMap", QKeySequence(Qt::Key_PageUp), &Tbrixen::PrevButtonClick);
    add("NextMap", QKeySequence(Qt::Key_PageDown), &Tbrixen::NextButtonClick);
    aboutAction_ = new QAction(QStringLiteral("&About..."), this);
    aboutAction_->setObjectName(QStringLiteral("About1"));
    connect(aboutAction_, &QAction::triggered, this, &Tbrixen::About1Click);
}

void Tbrixen::createMenus() {
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addActions({saveAction_, printAction_, copyAction_});
    file->addSeparator();
    recentMenu_ = file->addMenu(tr("Recent &maps"));
    recentMenu_->setObjectName(QStringLiteral("RecentMaps"));
    file->addSeparator();
    file->addAction(exitAction_);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("View1"));
    view->addActions({zoomInAction_, zoomOutAction_, actualSizeAction_, fitAction_});
    view->addSeparator();
    keyAction_ = keyDock_->toggleViewAction();
    keyAction_->setObjectName(QStringLiteral("RoomKeyAction"));
    keyAction_->setText(tr("Room &key"));
    keyAction_->setShortcut(QKeySequence(Qt::Key_F2));
    keyAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(keyAction_);
    view->addAction(keyAction_);
    connect(keyAction_, &QAction::toggled, this, &Tbrixen::keyShown);
    QMenu* go = menuBar()->addMenu(tr("&Go"));
    go->setObjectName(QStringLiteral("Go1"));
    go->addActions({backAction_, forwardAction_, randomAction_});
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(aboutAction_);
}

void Tbrixen::setTabOrderOfControls() {
    // From the field through the buttons to the map; the panel takes no focus.
    buttonRow_->setFocusPolicy(Qt::NoFocus);
    QWidget* const chain[] = {numberField_,  makeButton_, previousButton_, nextButton_,
                              randomButton_, saveButton_, exitButton_,     mapScroller_,
                              keyLevel_,     keyText_};
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

void Tbrixen::showCommandTitles() {
    const std::int32_t n = fieldNumber();
    const bool other = shownNumber_ && *shownNumber_ != n;
    const QString map = other ? QStringLiteral(" map %1").arg(n) : QString();
    saveAction_->setText(tr("&Save%1...").arg(map));
    printAction_->setText(tr("&Print%1...").arg(map));
    copyAction_->setText(tr("&Copy%1").arg(map));
    setHint(saveButton_,
            withKey(tr("Save%1").arg(map), saveAction_->shortcut()) + QLatin1Char('|'));
    saveButton_->setAccessibleName(tr("Save%1").arg(map));
    saveButton_->setAccessibleDescription(tr("Save the map to a file"));
}

}  // namespace torvane::app
