#include "app/save_dialog.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QStyle>

namespace torvane::app {

QIcon NameOnlyIcons::icon(const QFileInfo& info) const {
    return QApplication::style()->standardIcon(info.isDir() ? QStyle::SP_DirIcon
                                                            : QStyle::SP_FileIcon);
}

QString NameOnlyIcons::type(const QFileInfo& info) const {
    if (info.isDir()) {
        return QObject::tr("Folder");
    }
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

SaveDialog::SaveDialog(QWidget* parent, const SaveRequest& request, NameOnlyIcons& icons)
    : QFileDialog(parent), number_(request.number), leaveOut_(request.leaveOut) {
    setObjectName(QStringLiteral("SaveDialog"));
    if (!request.title.isEmpty()) {
        setWindowTitle(request.title);
    }
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The overwrite question is asked after the extension has been added, for
    // the name that will really be written. Entries show their descriptions.
    // Qt's own dialog, for the options row below the entries: a native one
    // has no room for it.
    setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails |
               QFileDialog::DontUseNativeDialog);
    setIconProvider(&icons);
    const QStringList filters = saveFilters();
    setNameFilters(filters);
    selectNameFilter(filters.value(request.filterIndex, filters.first()));
    const QFileInfo proposed(request.fileName);
    if (proposed.isAbsolute()) {
        setDirectory(proposed.absolutePath());
    }
    selectFile(proposed.fileName());

    options_ = new SaveOptionsRow(request);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->addWidget(options_, grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        layout()->addWidget(options_);
    }
    options_->formatChosen(formatOfFilter(request.filterIndex),
                           request.filterIndex == dungeonPageFilter);
    options_->showProblem(request.problem);
    connect(this, &QFileDialog::filterSelected, this, &SaveDialog::entryChosen);
    connect(options_, &SaveOptionsRow::leaveOutChanged, this, &SaveDialog::optionsChanged);
}

int SaveDialog::entryIndex(const QString& nameFilter) const {
    // With the details hidden the dialog names the entry by its description.
    const QStringList filters = nameFilters();
    for (int i = 0; i < filters.size(); ++i) {
        if (nameFilter == filters[i] ||
            nameFilter == filters[i].left(filters[i].lastIndexOf(QLatin1String(" (")))) {
            return i;
        }
    }
    return bitmapFilter;
}

QString SaveDialog::typedName() const {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit != nullptr ? edit->text() : QString();
}

void SaveDialog::setTypedName(const QString& name) {
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        edit->setText(name);
    }
}

void SaveDialog::entryChosen(const QString& nameFilter) {
    const int entry = entryIndex(nameFilter);
    const PictureFormat format = formatOfFilter(entry);
    options_->formatChosen(format, entry == dungeonPageFilter);
    // A name that ends in an extension would pick its own format: it takes
    // the extension of the entry just chosen.
    const QString name = typedName();
    if (const std::optional<PictureFormat> named = formatOfFileName(name)) {
        setTypedName(name.left(name.size() - extensionOf(*named).size()) + extensionOf(format));
    }
}

void SaveDialog::optionsChanged(LeaveOut leaveOut) {
    // The proposed name follows the options for as long as it is not edited.
    const PictureFormat format = formatOfFilter(entryIndex());
    if (typedName() == proposedFileName(number_, leaveOut_, format)) {
        setTypedName(proposedFileName(number_, leaveOut, format));
    }
    leaveOut_ = leaveOut;
}

void SaveDialog::filterList(const QString& typed) {
    const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString folder = typed.left(slash + 1);
        const QDir dir(QDir::isAbsolutePath(folder) ? folder : directory().filePath(folder));
        if (dir.exists()) {
            setDirectory(dir.absolutePath());
        }
    }
    const QString pattern = typed.mid(slash + 1);
    if (auto* files = findChild<QFileSystemModel*>()) {
        files->setNameFilters({pattern});
    }
    setTypedName(pattern);
    options_->showProblem({});
}

void SaveDialog::accept() {
    // As in file dialogs everywhere, wildcards filter the list: no file
    // called "*.png" is written.
    const QString typed = typedName();
    const QString typedFile = typed.section(QLatin1Char('/'), -1);
    if (typedFile.contains(QLatin1Char('*')) || typedFile.contains(QLatin1Char('?'))) {
        filterList(typed);
        return;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
        // A folder typed as the name: the dialog opens it.
        options_->showProblem({});
        QFileDialog::accept();
        return;
    }
    const QString problem = targetProblem(saveTarget(files.first(), entryIndex()).fileName);
    options_->showProblem(problem);
    if (problem.isEmpty()) {
        QFileDialog::accept();
    }
}

SaveChoice SaveDialog::choice() const {
    SaveChoice chosen{selectedFiles().value(0), entryIndex(), options_->scale(),
                      options_->leaveOut()};
    options_->stockingInto(chosen);
    return chosen;
}

std::optional<SaveChoice> runSaveDialog(QWidget* parent, const SaveRequest& request) {
    NameOnlyIcons icons;
    SaveDialog dialog(parent, request, icons);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.choice();
}

}  // namespace torvane::app
