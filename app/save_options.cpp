#include "app/save_options.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace torvane::app {

PictureFormat formatOfFilter(int filterIndex) {
    return formatOfDialogEntry(filterIndex);
}

QStringList saveFilters() {
    return saveDialogEntries();
}

SaveOptionsRow::SaveOptionsRow(const SaveRequest& request, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SaveOptions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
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
    connect(scale_, &QDoubleSpinBox::valueChanged, this, &SaveOptionsRow::showCell);
    showCell(scale_->value());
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

std::optional<SaveChoice> runSaveDialog(QWidget* parent, const SaveRequest& request) {
    QFileDialog dialog(parent);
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
    QObject::connect(&dialog, &QFileDialog::filterSelected, options, [&](const QString& filter) {
        options->formatChosen(formatOfFilter(indexOf(filter)));
    });

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return SaveChoice{dialog.selectedFiles().first(), indexOf(dialog.selectedNameFilter()),
                      options->scale(), options->leaveOut()};
}

}  // namespace torvane::app
