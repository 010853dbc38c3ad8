// Messages that stay one line: what the user typed is echoed with its control
// characters escaped, command-line arguments are read and given back as the
// very bytes they were, and the libraries' own notes are kept off stderr.
// The escaping itself works on bytes, without Qt (export/escaped_text.h).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace torvane::exporting {

// The text with every character that could break or forge a line shown as
// an escape: \n, \r and \t, other control characters as \xNN (C1 controls and
// the line and paragraph separators as \uNNNN), and the bytes of a name that
// are not UTF-8 (as argumentText keeps them) as \xNN.
QString escapeControls(QStringView text);

// An argument's bytes as text: UTF-8 decoded, and every byte that is not part
// of valid UTF-8 kept as a code unit of its own (U+DC80 + byte), so that
// argumentBytes gives back exactly the bytes that were typed.
QString argumentText(QByteArrayView bytes);
// The bytes of a text that argumentText made, or UTF-8 for any other text.
QByteArray argumentBytes(QStringView text);

// Installs a Qt message handler for the program: libpng's own notes (a write
// error that the file writer reports anyway) and Qt's note on making its own
// runtime folder are dropped; every other message is printed as one line,
// its control characters escaped.
void installMessageFilter();

}  // namespace torvane::exporting
