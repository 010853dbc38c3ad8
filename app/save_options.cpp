#include "app/save_options.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvane::app {

PictureFormat formatOfFilter(int filterIndex) {
    return formatOfDialogEntry(filterIndex);
}

QStringList saveFilters() {
    return saveDialogEntries();
}

QString proposedFileName(std::int32_t number, LeaveOut leaveOut, PictureFormat format) {
    return QString::fromStdString(exportName(number, leaveOut)) + extensionOf(format);
}

SaveTarget saveTarget(const QString& chosen, int filterIndex) {
    if (const std::optional<PictureFormat> named = formatOfFileName(chosen)) {
        return {chosen, *named};
    }
    const PictureFormat format = formatOfFilter(filterIndex);
    return {chosen + extensionOf(format), format};
}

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
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("SaveProblem"));
    QPalette red = problem_->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    problem_->setPalette(red);
    problem_->setWordWrap(true);
    problem_->hide();
    column->addWidget(problem_);
    connect(scale_, &QDoubleSpinBox::valueChanged, this, &SaveOptionsRow::showCell);
    showCell(scale_->value());
    for (QCheckBox* box : {noNumbers_, noGrid_}) {
        connect(box, &QCheckBox::toggled, this, [this] { emit leaveOutChanged(leaveOut()); });
    }
}

void SaveOptionsRow::showProblem(const QString& problem) {
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
}

void SaveOptionsRow::formatChosen(PictureFormat format) {
    scale_->setEnabled(isRaster(format));
}

double SaveOptionsRow::scale() const {
    return scale_->value();
}

LeaveOut SaveOptionsRow::leaveOut() const {
    return LeaveOut{noNumbers_->isChecked(), noGrid_->isChecked()};
}

void SaveOptionsRow::showCell(double scale) {
    cellPixels_->setText(tr("(%1 px a grid cell)").arg(scale * sheetUnitsPerCell, 0, 'g', 4));
}

}  // namespace torvane::app
