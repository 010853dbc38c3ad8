/*
 * Answers questions about formats by walking formatTable or looking up a row, so a new row reaches
 * the name lookups, the dialog entries and the lists without a change here. Dialog indices are
 * positions among the rows with inDialog set, so saveDialogEntries and formatOfDialogEntry must
 * skip the same rows. The one-page dungeon has no row and is added after them.
 */
#include "pictures/picture_formats.h"

namespace torvane::exporting {

namespace {

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString extensionOf(PictureFormat format) {
    return latin1(rowOf(format).extension);
}

std::optional<PictureFormat> formatOfFileName(const QString& fileName) {
    for (const FormatRow& row : formatTable) {
        // The dot is part of the match: "cave.PNG" is a PNG image, while "cavepng" names no
        // format.
        if (fileName.endsWith(latin1(row.extension), Qt::CaseInsensitive)) {
            return row.format;
        }
    }
    return std::nullopt;
}

std::optional<PictureFormat> formatNamed(const QString& name) {
    for (const FormatRow& row : formatTable) {
        if (name.compare(latin1(row.extension.substr(1)), Qt::CaseInsensitive) == 0) {
            return row.format;
        }
    }
    return std::nullopt;
}

QString withExtension(const QString& fileName, PictureFormat format) {
    const QString extension = extensionOf(format);
    // Only this format's own extension counts: for Png, "cave.PNG" stays as it is and "cave.bmp"
    // becomes "cave.bmp.png".
    if (fileName.endsWith(extension, Qt::CaseInsensitive)) {
        return fileName;
    }
    return fileName + extension;
}

namespace {

// An entry of `text` for files of `format`.
QString dialogEntry(std::string_view text, PictureFormat format) {
    const QString extension = latin1(rowOf(format).extension);
    // Every entry shows its mask in its text: "Universal VTT (*.dd2vtt)".
    const QString shown = QStringLiteral("%1 (*%2)").arg(latin1(text), extension);
    return QStringLiteral("%1 (*%2 *%3)").arg(shown, extension.toUpper(), extension);
}

}  // namespace

QString saveDialogEntry(PictureFormat format) {
    return dialogEntry(rowOf(format).dialogText, format);
}

QStringList saveDialogEntries() {
    QStringList entries;
    for (const FormatRow& row : formatTable) {
        if (row.inDialog) {
            entries << saveDialogEntry(row.format);
        }
    }
    entries << dialogEntry(dungeonPageText, PictureFormat::Pdf);
    return entries;
}

PictureFormat formatOfDialogEntry(int index) {
    // The format alone does not tell this entry from the plain PDF one, so a caller that wants the
    // dungeon page must also compare the index with dungeonPageEntry.
    if (index == dungeonPageEntry) {
        return PictureFormat::Pdf;
    }
    int entry = 0;
    for (const FormatRow& row : formatTable) {
        // The count moves on only for offered rows, as && skips the increment for the rest. Index
        // 2 passes the bitmap at 0 and the metafile at 1, and stops at Png.
        if (row.inDialog && entry++ == index) {
            return row.format;
        }
    }
    return PictureFormat::Bitmap;
}

namespace {

// "a, b or c" of every format's extension, from `skip` characters on.
QString listOfExtensions(std::size_t skip) {
    QStringList names;
    for (const FormatRow& row : formatTable) {
        names << latin1(row.extension.substr(skip));
    }
    // Commas join all names but the last, which follows "or". last() needs a list that is not
    // empty, which the table's rows ensure.
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.last();
}

}  // namespace

QString extensionList() {
    return listOfExtensions(0);
}

QString formatNameList() {
    return listOfExtensions(1);
}

}  // namespace torvane::exporting
