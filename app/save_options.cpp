/*
 * Turns what the save dialog collects into a file name, a format and export options, and provides
 * the row of widgets that collects it. The row starts from a SaveRequest; formatChosen then tells
 * it the format, and openOptions enables just the widgets that the format uses. Its values are
 * read back through scale, leaveOut and stockingInto. From there saveTarget settles the name and
 * format, targetProblem checks the place, and exportOptionsOf combines choice and target.
 */
#include "app/save_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "contents/tables.h"

namespace torvane::app {

PictureFormat formatOfFilter(int filterIndex) {
    return formatOfDialogEntry(filterIndex);
}

QStringList saveFilters() {
    return saveDialogEntries();
}

QString proposedFileName(std::int32_t number, LeaveOut leaveOut, PictureFormat format) {
    // The save dialog compares the typed name with this result to see whether the user has edited
    // it, so equal arguments must give equal names.
    return QString::fromStdString(exportName(number, leaveOut)) + extensionOf(format);
}

SaveTarget saveTarget(const QString& chosen, int filterIndex) {
    SaveTarget target{chosen, formatOfFilter(filterIndex)};
    // An extension in the name wins over the chosen entry: a name that ends as a PNG image under a
    // PDF entry is written as PNG, unchanged. Any other name gets the entry's extension appended.
    if (const std::optional<PictureFormat> named = formatOfFileName(chosen)) {
        target.format = *named;
    } else {
        target.fileName += extensionOf(target.format);
    }
    // Tested after the format is settled, as a typed extension may have turned the one-page
    // dungeon entry into another format.
    target.dungeonPage = filterIndex == dungeonPageFilter && target.format == PictureFormat::Pdf;
    return target;
}

ExportOptions exportOptionsOf(const SaveChoice& choice, const SaveTarget& target) {
    ExportOptions options;
    // Other formats keep the default scale of ExportOptions, whatever the scale box still holds.
    if (isRaster(target.format)) {
        options.scale = choice.scale;
    }
    // The formats that take no level, contents or paper never read them.
    options.contents = choice.contents;
    options.level = choice.level;
    options.pages.pageSize = QPageSize(choice.paper);
    options.dungeonPage = target.dungeonPage;
    // The box can stay checked while it is disabled, so its value counts only together with the
    // dungeon page.
    options.playersPage = target.dungeonPage && choice.playersPage;
    return options;
}

// Gives the text to show the user, or an empty string when none of these checks fails; the dialog
// stays open until it is empty. Nothing is written to find out, and a file that already exists is
// no problem here. The order matters for the message: a missing folder is told apart from a file
// standing where the folder should be.
QString targetProblem(const QString& target) {
    const QFileInfo info(target);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.isDir()) {
        return QObject::tr("Cannot write %1: it is a folder").arg(file);
    }
    const QFileInfo folder(info.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.exists()) {
        return QObject::tr("Cannot write %1: the folder %2 does not exist").arg(file, folderName);
    }
    if (!folder.isDir()) {
        return QObject::tr("Cannot write %1: %2 is not a folder").arg(file, folderName);
    }
    return {};
}

SaveOptionsRow::SaveOptionsRow(const SaveRequest& request, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SaveOptions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    auto* label = new QLabel(tr("Scale:"), this);
    scale_ = new QDoubleSpinBox(this);
    scale_->setObjectName(QStringLiteral("SaveScale"));
    scale_->setRange(0.1, maxScale);
    scale_->setDecimals(2);
    scale_->setSingleStep(0.5);
    scale_->setValue(request.scale);
    scale_->setToolTip(tr("Pixels per sheet unit of a bitmap or PNG image"));
    label->setBuddy(scale_);
    cellPixels_ = new QLabel(this);
    cellPixels_->setObjectName(QStringLiteral("SaveCellPixels"));
    noNumbers_ = new QCheckBox(tr("No room numbers"), this);
    noNumbers_->setObjectName(QStringLiteral("SaveNoNumbers"));
    noNumbers_->setChecked(request.leaveOut.roomNumbers);
    noGrid_ = new QCheckBox(tr("No grid dots"), this);
    noGrid_->setObjectName(QStringLiteral("SaveNoGrid"));
    noGrid_->setChecked(request.leaveOut.gridDots);
    row->addWidget(label);
    row->addWidget(scale_);
    row->addWidget(cellPixels_);
    row->addStretch(1);
    row->addWidget(noNumbers_);
    row->addWidget(noGrid_);

    // What is stocked, and the paper.
    auto* stocking = new QHBoxLayout;
    column->addLayout(stocking);
    auto* levelLabel = new QLabel(tr("Level:"), this);
    level_ = new QSpinBox(this);
    level_->setObjectName(QStringLiteral("SaveLevel"));
    level_->setRange(contents::lowestLevel, contents::highestLevel);
    level_->setValue(std::clamp(request.level, contents::lowestLevel, contents::highestLevel));
    level_->setToolTip(
        tr("The level the rooms of a room key, map data or one-page dungeon "
           "are stocked for"));
    levelLabel->setBuddy(level_);
    noContents_ = new QCheckBox(tr("No contents"), this);
    noContents_->setObjectName(QStringLiteral("SaveNoContents"));
    // The box says the opposite of the request's flag; stockingInto turns it back.
    noContents_->setChecked(!request.contents);
    noContents_->setToolTip(tr("A bare room key or map data: sizes and exits, no contents"));
    auto* paperLabel = new QLabel(tr("Paper:"), this);
    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("SavePaper"));
    for (const Paper& paper : papers) {
        // Each entry carries its page size as data, so reading it back depends neither on the
        // shown name nor on the order of the list.
        paper_->addItem(QString::fromLatin1(paper.shownName), static_cast<int>(paper.size));
    }
    // findData gives -1 for a paper that is not in the list; the first entry is then chosen
    // instead of none.
    paper_->setCurrentIndex(std::max(0, paper_->findData(static_cast<int>(request.paper))));
    paper_->setToolTip(tr("The paper of a PDF document; a one-page dungeon lies on it landscape"));
    paperLabel->setBuddy(paper_);
    playersPage_ = new QCheckBox(tr("Players' page"), this);
    playersPage_->setObjectName(QStringLiteral("SavePlayersPage"));
    playersPage_->setChecked(request.playersPage);
    playersPage_->setToolTip(
        tr("A second page with the players' copy of the map, at the same scale"));
    stocking->addWidget(levelLabel);
    stocking->addWidget(level_);
    stocking->addWidget(noContents_);
    stocking->addStretch(1);
    stocking->addWidget(paperLabel);
    stocking->addWidget(paper_);
    stocking->addWidget(playersPage_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("SaveProblem"));
    QPalette red = problem_->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    problem_->setPalette(red);
    problem_->setWordWrap(true);
    problem_->hide();
    column->addWidget(problem_);
    connect(scale_, &QDoubleSpinBox::valueChanged, this, &SaveOptionsRow::showCell);
    // The value was set before the connection, so the label needs this first call.
    showCell(scale_->value());
    for (QCheckBox* box : {noNumbers_, noGrid_}) {
        // Both boxes are read anew, so that the signal carries the whole state and not just the
        // box that changed.
        connect(box, &QCheckBox::toggled, this, [this] { emit leaveOutChanged(leaveOut()); });
    }
    connect(noContents_, &QCheckBox::toggled, this, &SaveOptionsRow::openOptions);
    openOptions();
}

void SaveOptionsRow::showProblem(const QString& problem) {
    // Hidden when empty, so that the label takes no room in the dialog.
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
}

void SaveOptionsRow::formatChosen(PictureFormat format, bool dungeonPage) {
    format_ = format;
    // The flag holds only for a PDF, the same rule that saveTarget applies to the finished name.
    dungeonPage_ = dungeonPage && format == PictureFormat::Pdf;
    openOptions();
}

void SaveOptionsRow::openOptions() {
    // These two formats can go without contents. For a room key with "No contents" checked, the
    // level is disabled and the box stays enabled to undo it. For a one-page dungeon the box is
    // disabled and ignored, so the level is open even if it is still checked. Disabling changes no
    // value: returning to a format brings back what was set.
    const bool keyed = format_ == PictureFormat::RoomKey || format_ == PictureFormat::MapData;
    scale_->setEnabled(isRaster(format_));
    // A level or no contents, as torvane-cli takes --level or --no-contents.
    level_->setEnabled(dungeonPage_ || (keyed && !noContents_->isChecked()));
    noContents_->setEnabled(keyed);
    paper_->setEnabled(format_ == PictureFormat::Pdf);
    playersPage_->setEnabled(dungeonPage_);
}

void SaveOptionsRow::stockingInto(SaveChoice& choice) const {
    // Values of disabled widgets are copied as well; exportOptionsOf and the export sort out which
    // of them apply.
    choice.level = level_->value();
    choice.contents = !noContents_->isChecked();
    choice.paper = static_cast<QPageSize::PageSizeId>(paper_->currentData().toInt());
    choice.playersPage = playersPage_->isChecked();
}

double SaveOptionsRow::scale() const {
    return scale_->value();
}

LeaveOut SaveOptionsRow::leaveOut() const {
    return LeaveOut{noNumbers_->isChecked(), noGrid_->isChecked()};
}

void SaveOptionsRow::showCell(double scale) {
    // Four significant digits: a cell of 13.3333 pixels is shown as 13.33.
    cellPixels_->setText(tr("(%1 px a grid cell)").arg(scale * sheetUnitsPerCell, 0, 'g', 4));
}

}  // namespace torvane::app
