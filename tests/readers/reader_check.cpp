/*
 * Draws one small picture, writes it as a metafile and as a PDF document, runs outside programs on
 * the two files and judges what they give back. writeSamples must run before checkReader with the
 * same folder, because the arguments in testReaders name the sample files there. checkReader turns
 * the first thing that goes wrong into a package and a reason, and missingLine joins these into
 * one message. Throughout, an empty optional means that all is well.
 */
#include "tests/readers/reader_check.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

#include "platform/picture.h"
#include "platform/vector_formats.h"
#include "platform/wmf_writer.h"

namespace torvane::readers {

namespace {

// Drawn into the samples and searched for in the SVG and in the extracted text, so both sides must
// use this one constant.
constexpr char sampleText[] = "Torvane";
constexpr int sampleWidth = 200;
constexpr int sampleHeight = 100;

// Messages by which a reader says that a package it needs is missing.
struct KnownCause {
    // Looked for anywhere in the program's error output, so it must match the program's wording
    // exactly.
    const char* message;
    // Reported in place of the reader's own package, which is installed in this case.
    const char* package;
    const char* reason;
};
const KnownCause knownCauses[] = {
    {"failed to load *any* font", "fonts-urw-base35", "libwmf finds no fonts"},
    {"no decode delegate for this image format `WMF'", "libmagickcore-6.q16-6-extra",
     "ImageMagick has no metafile coder"},
};

// A white sheet with a red box and a black text.
platform::Picture samplePicture() {
    platform::Picture picture;
    picture.description = "reader check";
    platform::RecordingCanvas canvas(picture);
    canvas.setBrushStyle(platform::BrushStyle::Solid);
    canvas.setBrushColor(0xFFFFFF);
    canvas.fillRect({0, 0, sampleWidth, sampleHeight});
    // Red is the low byte of a colour. Neither the red box nor the white sheet counts as dark in
    // hasDarkPixels, so only the text can pass that check.
    canvas.setBrushColor(0x0000FF);
    canvas.fillRect({150, 10, 190, 50});
    canvas.setFontHeight(-28);
    canvas.setFontColor(0x000000);
    canvas.textOut(10, 40, sampleText);
    return picture;
}

bool writeFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    // A short write counts as a failure, and the flush brings out errors that buffering would
    // otherwise hide until the file is closed.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The first line of a reader's message, without control characters.
std::string firstLine(const QByteArray& message) {
    // Trimming first keeps a leading blank line from becoming the whole message.
    QByteArray line = message.trimmed();
    line.truncate(line.indexOf('\n') < 0 ? line.size() : line.indexOf('\n'));
    std::string text = line.toStdString();
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c >= 0 && c < 32; }, ' ');
    return text;
}

// Whether the image in `fileName` has dark pixels: drawn text.
std::optional<std::string> hasDarkPixels(const QString& fileName) {
    const QImage image(fileName);
    // The image is null both when the program wrote no file and when the file cannot be decoded.
    if (image.isNull()) {
        return "no image in " + QFileInfo(fileName).fileName().toStdString();
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The alpha test leaves out transparent pixels, which may be stored as black and would
            // pass for text. The limit of 100 lets softened edges of letters count.
            if (c.alpha() > 128 && c.red() < 100 && c.green() < 100 && c.blue() < 100) {
                return std::nullopt;
            }
        }
    }
    return "it drew no text";
}

std::optional<std::string> outputHolds(const QByteArray& out, const char* what) {
    // A case-sensitive search of the bytes; empty output is reported as lacking the text.
    if (out.contains(what)) {
        return std::nullopt;
    }
    return std::string("its output lacks '") + what + "'";
}

ReaderRun run(const QString& program, const QStringList& arguments, QByteArray& out) {
    ReaderRun result;
    QProcess process;
    // The arguments go to the program as a list, with no shell between, so a folder name with
    // spaces needs no quoting.
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        return result;
    }
    result.started = true;
    process.waitForFinished(60000);
    // The exit code means nothing after a crash, so -1 stands in, which checkReader treats like
    // any other nonzero status.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The two streams are kept apart: verify gets the standard output, while known messages are
    // looked for only in the error output.
    out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

}  // namespace

std::vector<Reader> testReaders() {
    // The readers' functions capture this helper by value, since they are called after testReaders
    // has returned.
    const auto file = [](const QString& folder, const char* name) {
        return QDir(folder).filePath(QString::fromLatin1(name));
    };
    // Programs that write a file are judged by that file, the others by their standard output. The
    // order here is the order in which packages appear in the final message.
    return {
        {"libwmf's raster converter", QStringLiteral("wmf2gd"), "libwmf-bin",
         [=](const QString& f) {
             return QStringList{"-t", "png", "-o", file(f, "wmf2gd.png"), file(f, "sample.wmf")};
         },
         [=](const QString& f, const QByteArray&) { return hasDarkPixels(file(f, "wmf2gd.png")); }},
        {"libwmf's SVG converter", QStringLiteral("wmf2svg"), "libwmf-bin",
         [=](const QString& f) {
             return QStringList{"-o", file(f, "wmf2svg.svg"), file(f, "sample.wmf")};
         },
         [=](const QString& f, const QByteArray&) {
             QFile svg(file(f, "wmf2svg.svg"));
             // A file that cannot be opened is treated as empty, so it is reported as lacking the
             // text.
             return outputHolds(svg.open(QIODevice::ReadOnly) ? svg.readAll() : QByteArray(),
                                sampleText);
         }},
        {"ImageMagick", QStringLiteral("convert"), "imagemagick",
         [=](const QString& f) {
             // The density must come before the input file to apply when the metafile is turned
             // into pixels.
             return QStringList{"-density", "96", file(f, "sample.wmf"), file(f, "convert.png")};
         },
         [=](const QString& f, const QByteArray&) {
             return hasDarkPixels(file(f, "convert.png"));
         }},
        {"poppler's pdfinfo", QStringLiteral("pdfinfo"), "poppler-utils",
         [=](const QString& f) { return QStringList{file(f, "sample.pdf")}; },
         [](const QString&, const QByteArray& out) { return outputHolds(out, "Pages:"); }},
        {"poppler's pdffonts", QStringLiteral("pdffonts"), "poppler-utils",
         [=](const QString& f) { return QStringList{file(f, "sample.pdf")}; },
         [](const QString&, const QByteArray& out) { return outputHolds(out, "yes"); }},
        {"poppler's pdftoppm", QStringLiteral("pdftoppm"), "poppler-utils",
         [=](const QString& f) {
             // The program adds ".png" to the output name itself, and -singlefile keeps it from
             // adding a page number, so the result is the pdftoppm.png that is read below.
             return QStringList{
                 "-png", "-r", "72", "-singlefile", file(f, "sample.pdf"), file(f, "pdftoppm")};
         },
         [=](const QString& f, const QByteArray&) {
             return hasDarkPixels(file(f, "pdftoppm.png"));
         }},
        {"poppler's pdftotext", QStringLiteral("pdftotext"), "poppler-utils",
         [=](const QString& f) {
             // The dash sends the text to standard output, where verify looks for it.
             return QStringList{file(f, "sample.pdf"), "-"};
         },
         [](const QString&, const QByteArray& out) { return outputHolds(out, sampleText); }},
    };
}

bool writeSamples(const QString& folder) {
    const platform::Picture picture = samplePicture();
    const QDir dir(folder);
    platform::PageOptions pages;
    pages.title = QStringLiteral("reader check");
    // These two names must match those in testReaders. The PDF is not written when the metafile
    // fails.
    return writeFile(dir.filePath(QStringLiteral("sample.wmf")),
                     platform::encodeWmf(picture, sampleWidth, sampleHeight)) &&
           writeFile(dir.filePath(QStringLiteral("sample.pdf")),
                     platform::encodePdf(picture, sampleWidth, sampleHeight, pages));
}

std::optional<Missing> checkReader(const Reader& reader, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(reader.program);
    const std::string name = reader.program.toStdString();
    if (program.isEmpty()) {
        return Missing{reader.package, name + " is not installed"};
    }
    QByteArray out;
    const ReaderRun result = run(program, reader.arguments(folder), out);
    if (!result.started) {
        return Missing{reader.package, name + " does not start"};
    }
    // Checked before the exit status, so a known message counts even when the program reports
    // success, and it names a more exact package than the reader's own.
    for (const KnownCause& cause : knownCauses) {
        if (result.err.contains(cause.message)) {
            return Missing{cause.package, cause.reason};
        }
    }
    if (result.status != 0) {
        return Missing{reader.package, name + " fails: " + firstLine(result.err)};
    }
    // Reached only after exit status 0: some programs end normally and still draw no text.
    if (const std::optional<std::string> wrong = reader.verify(folder, out)) {
        return Missing{reader.package, name + ": " + *wrong};
    }
    return std::nullopt;
}

std::optional<std::string> missingLine(const std::vector<Missing>& missing) {
    if (missing.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> named;
    std::string line = "the tests' file readers do not work; missing: ";
    for (const Missing& m : missing) {
        // A package shared by several readers is named once, with the first reason given for it.
        if (std::find(named.begin(), named.end(), m.package) != named.end()) {
            continue;
        }
        // The list of named packages is still empty for the first one, so only later ones get a
        // comma in front.
        line += (named.empty() ? "" : ", ") + m.package + " (" + m.reason + ")";
        named.push_back(m.package);
    }
    return line + "; bash scripts/deps.sh test installs them";
}

}  // namespace torvane::readers
