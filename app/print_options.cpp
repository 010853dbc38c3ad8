/*
 * Builds the print dialog's tab for the map from the last choice and reads it back when the dialog
 * is accepted. The widgets themselves hold the state: the constructor sets them from a
 * PrintChoice, the true-scale button switches the millimetre fields on and off, and choice() reads
 * them together. runPrintDialog creates the tab, hands it to the dialog and returns the result by
 * value.
 */
#include "app/print_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace torvane::app {

PrintOptionsTab::PrintOptionsTab(const PrintChoice& last, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PrintOptions"));
    setWindowTitle(tr("Map"));
    auto* layout = new QVBoxLayout(this);
    fit_ = new QRadioButton(tr("Fit the sheet to the page"), this);
    fit_->setObjectName(QStringLiteral("PrintFit"));
    trueScale_ = new QRadioButton(tr("True scale, a grid cell of"), this);
    trueScale_->setObjectName(QStringLiteral("PrintTrueScale"));
    cellMillimetres_ = new QDoubleSpinBox(this);
    cellMillimetres_->setObjectName(QStringLiteral("PrintCellMillimetres"));
    // The range and the decimals come before the value, as a spin box cuts a value to the limits
    // it has at that moment: under Qt's default maximum of 99.99 a last choice of 100 would come
    // back changed.
    cellMillimetres_->setRange(1, 100);
    cellMillimetres_->setDecimals(1);
    cellMillimetres_->setSuffix(tr(" mm"));
    cellMillimetres_->setValue(last.cellMillimetres);
    cellMillimetres_->setToolTip(tr("25.4 mm is one inch a square, for miniatures"));
    auto* group = new QButtonGroup(this);
    group->addButton(fit_);
    group->addButton(trueScale_);
    (last.trueScale ? trueScale_ : fit_)->setChecked(true);
    // Set by hand, as the button was checked before the connection below was made and, for a
    // fitted sheet, has not toggled at all.
    cellMillimetres_->setEnabled(last.trueScale);
    connect(trueScale_, &QRadioButton::toggled, cellMillimetres_, &QWidget::setEnabled);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(trueScale_);
    scaleRow->addWidget(cellMillimetres_);
    scaleRow->addStretch(1);
    auto* overlapLabel = new QLabel(tr("&Overlap of the pages, for taping:"), this);
    overlapMillimetres_ = new QDoubleSpinBox(this);
    overlapMillimetres_->setObjectName(QStringLiteral("PrintOverlapMillimetres"));
    overlapMillimetres_->setRange(0, maxOverlapMillimetres);
    overlapMillimetres_->setDecimals(1);
    overlapMillimetres_->setSuffix(tr(" mm"));
    overlapMillimetres_->setValue(last.overlapMillimetres);
    overlapMillimetres_->setToolTip(
        tr("Neighbouring pages repeat this much of the map, with a line where to cut a page "
           "and one where to lay it over the page before; 0 mm: the pages meet edge to edge"));
    overlapLabel->setBuddy(overlapMillimetres_);
    overlapMillimetres_->setEnabled(last.trueScale);
    overlapLabel->setEnabled(last.trueScale);
    // Choosing the fit unchecks this button and so sends toggled(false): one signal serves both
    // directions.
    connect(trueScale_, &QRadioButton::toggled, overlapMillimetres_, &QWidget::setEnabled);
    connect(trueScale_, &QRadioButton::toggled, overlapLabel, &QWidget::setEnabled);
    auto* overlapRow = new QHBoxLayout;
    // Under the cell's size, as it belongs to true scale.
    overlapRow->addSpacing(20);
    overlapRow->addWidget(overlapLabel);
    overlapRow->addWidget(overlapMillimetres_);
    overlapRow->addStretch(1);
    noNumbers_ = new QCheckBox(tr("No room numbers"), this);
    noNumbers_->setObjectName(QStringLiteral("PrintNoNumbers"));
    noNumbers_->setChecked(last.leaveOut.roomNumbers);
    noGrid_ = new QCheckBox(tr("No grid dots"), this);
    noGrid_->setObjectName(QStringLiteral("PrintNoGrid"));
    noGrid_->setChecked(last.leaveOut.gridDots);
    layout->addWidget(fit_);
    layout->addLayout(scaleRow);
    layout->addLayout(overlapRow);
    layout->addWidget(noNumbers_);
    layout->addWidget(noGrid_);
    layout->addStretch(1);
}

PrintChoice PrintOptionsTab::choice() const {
    // The braces fill PrintChoice by position, so the values must keep the order of its fields,
    // with the overlap last. Fields that are switched off still give their numbers: a fitted print
    // returns its cell size too.
    return {trueScale_->isChecked(), cellMillimetres_->value(),
            LeaveOut{noNumbers_->isChecked(), noGrid_->isChecked()}, overlapMillimetres_->value()};
}

std::optional<PrintChoice> runPrintDialog(QWidget* parent, QPrinter& printer,
                                          const PrintChoice& last, const QString& title) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(title);
    // Made without a parent, because setOptionTabs passes ownership to the dialog. The tab dies
    // with the dialog at the end of this function, so its choice is read before that.
    auto* tab = new PrintOptionsTab(last);
    dialog.setOptionTabs({tab});
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return tab->choice();
}

}  // namespace torvane::app
