// Whether the independent readers the tests read Torvane's files with really
// work on this machine: libwmf draws a metafile with its text, ImageMagick
// decodes a metafile, poppler reads, lists the fonts of, draws and extracts
// the text of a PDF document. A reader that is present but cannot work (no
// fonts, no metafile coder) would otherwise fail many tests in puzzling ways;
// the check names the Debian package that is missing instead.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvane::readers {

// What one run of a reader gave.
struct ReaderRun {
    bool started = false;
    int status = -1;  // -1 when the program did not end normally
    QByteArray err;
};

// A Debian package that is missing, and what shows it.
struct Missing {
    std::string package;
    std::string reason;
};

// One reader: the program, the package it comes with, its arguments for the
// sample files in `folder`, and what its output must show.
struct Reader {
    const char* name;
    QString program;
    const char* package;
    std::function<QStringList(const QString& folder)> arguments;
    // Nothing when the output in `folder` is right, otherwise why not.
    std::function<std::optional<std::string>(const QString& folder, const QByteArray& out)> verify;
};

// The readers the tests use.
std::vector<Reader> testReaders();

// Writes the sample files every reader reads (a metafile and a PDF document,
// both with text) into `folder`; false when they cannot be written.
bool writeSamples(const QString& folder);

// Runs the reader on the samples in `folder` and says which package is
// missing, if one is: the reader's own when the program is absent or fails
// in an unknown way, the one a known message of the reader names otherwise.
std::optional<Missing> checkReader(const Reader& reader, const QString& folder);

// The one line that names every missing package, or nothing when none is.
std::optional<std::string> missingLine(const std::vector<Missing>& missing);

}  // namespace torvane::readers
