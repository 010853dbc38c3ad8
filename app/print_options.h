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
// given size, tiled over pages; and what a players' copy leaves out.
struct PrintChoice {
    bool trueScale = false;
    double cellMillimetres = 25.4;
    LeaveOut leaveOut;
};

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
    QCheckBox* noNumbers_;
    QCheckBox* noGrid_;
};

// Runs Qt's print dialog on the printer, with the map tab opened at the last
// choice and the title given; none when cancelled.
std::optional<PrintChoice> runPrintDialog(QWidget* parent, QPrinter& printer,
                                          const PrintChoice& last, const QString& title);

}  // namespace torvane::app
