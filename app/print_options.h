// Printing from the window: what the print dialog's map tab chose, the tab
// itself, and the dialog that holds it.
#pragma once

#include <QWidget>
#include <optional>

#include "pictures/made_map.h"

class QCheckBox;
class QDoubleSpinBox;
class QPrinter;
class QRadioButton;

namespace torvane::app {

// The window names the export library's maps, formats and files as its own.
using namespace exporting;

// The sheet fitted to the page, or at true scale with a grid cell of the
// given size, tiled over pages; what a players' copy leaves out; and at true
// scale, how much of the map neighbouring pages repeat for taping.
struct PrintChoice {
    bool trueScale = false;
    double cellMillimetres = 25.4;
    LeaveOut leaveOut;
    // None unless chosen: so a true-scale print keeps the pages it had
    // before there was a choice, the pages of torvane-cli's --cell-mm.
    double overlapMillimetres = 0;
};

// The largest overlap the map tab offers, in millimetres.
constexpr double maxOverlapMillimetres = 30;

// The map tab of the print dialog.
class PrintOptionsTab : public QWidget {
    Q_OBJECT
  public:
    explicit PrintOptionsTab(const PrintChoice& last, QWidget* parent = nullptr);
    PrintChoice choice() const;

  private:
    QRadioButton* fit_;
    QRadioButton* trueScale_;
    QDoubleSpinBox* cellMillimetres_;
    QDoubleSpinBox* overlapMillimetres_;
    QCheckBox* noNumbers_;
    QCheckBox* noGrid_;
};

// Runs Qt's print dialog on the printer, with the map tab opened at the last
// choice and the title given; none when cancelled.
std::optional<PrintChoice> runPrintDialog(QWidget* parent, QPrinter& printer,
                                          const PrintChoice& last, const QString& title);

}  // namespace torvane::app
