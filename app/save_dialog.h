// The save dialog: Qt's own file dialog with the options row below its
// entries. It never opens a file to guess its type, so a folder of special
// files (/proc, /dev) cannot stall it, and it stays open, with the name as
// typed, while the name cannot be saved under. A name with * or ? in it
// shows the files it matches instead of being saved under.
#pragma once

#include <QFileDialog>
#include <QFileIconProvider>
#include <optional>

#include "app/save_options.h"

namespace torvane::app {

// Icons and type names from the name and the kind of entry alone. Qt's own
// provider asks the MIME database, which reads a file without a known
// extension to guess its type: reading /proc/kmsg waits for the kernel's
// next message.
class NameOnlyIcons : public QFileIconProvider {
  public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

class SaveDialog : public QFileDialog {
    Q_OBJECT
  public:
    // The icons outlive the dialog: its file system model asks them from a
    // thread of its own until the model is gone.
    SaveDialog(QWidget* parent, const SaveRequest& request, NameOnlyIcons& icons);
    // What was chosen, once the dialog has been accepted.
    SaveChoice choice() const;

  public slots:
    void accept() override;

  private:
    int entryIndex(const QString& nameFilter) const;
    int entryIndex() const { return entryIndex(selectedNameFilter()); }
    QString typedName() const;
    void setTypedName(const QString& name);
    void entryChosen(const QString& nameFilter);
    void optionsChanged(LeaveOut leaveOut);
    // Shows the files that `typed`, a name with wildcards, matches.
    void filterList(const QString& typed);

    SaveOptionsRow* options_;
    std::int32_t number_;
    LeaveOut leaveOut_;
};

// Runs the save dialog; none when cancelled.
std::optional<SaveChoice> runSaveDialog(QWidget* parent, const SaveRequest& request);

}  // namespace torvane::app
