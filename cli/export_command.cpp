// torvane-cli export N FILE [--force]: the map of N written as the window's
// save writes it, a 500 by 680 bitmap or a placeable Windows metafile, the
// format taken from FILE's extension.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdint>
#include <limits>

#include "app/map_export.h"
#include "cli/commands.h"

namespace torvane::cli {

namespace {

// A dungeon number on the command line: decimal digits, from 1 to 2147483647.
std::optional<std::int32_t> parseNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 10) {
        return std::nullopt;
    }
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    const qint64 value = text.toLongLong();
    if (value < 1 || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

int runExport(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the map of dungeon number N to FILE, as the window's save does: "
                       "a 500 by 680 Windows bitmap for a name ending in .bmp, a placeable "
                       "Windows metafile for .wmf."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption force({QStringLiteral("f"), QStringLiteral("force")},
                                   QStringLiteral("Replace FILE if it exists."));
    parser.addOption(help);
    parser.addOption(force);
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("dungeon number, 1 or more"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("picture file to write"));
    // A negative number would read as a cluster of one-letter options.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--")) {
            break;
        }
        if (arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1].isDigit()) {
            return usageError(
                QStringLiteral("'%1' is not a dungeon number (1 to 2147483647)").arg(arg));
        }
    }
    if (!parser.parse(QStringList{QStringLiteral("torvane-cli export")} + args)) {
        return usageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        if (parseOnly) {
            return exitOk;
        }
        QTextStream(stdout) << parser.helpText();
        return exitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        return usageError(
            QStringLiteral("export needs a dungeon number and a file name: export N FILE"));
    }
    const std::optional<std::int32_t> number = parseNumber(positional[0]);
    if (!number) {
        return usageError(
            QStringLiteral("'%1' is not a dungeon number (1 to 2147483647)").arg(positional[0]));
    }
    const QString fileName = positional[1];
    const std::optional<app::PictureFormat> format = app::formatOfFileName(fileName);
    if (!format) {
        return usageError(
            QStringLiteral("cannot tell the picture format of '%1': the name must end in .bmp "
                           "or .wmf")
                .arg(fileName));
    }
    if (parseOnly) {
        return exitOk;
    }
    if (QFileInfo::exists(fileName) && !parser.isSet(force)) {
        printError(QStringLiteral("%1 exists; use --force to replace it")
                       .arg(QDir::toNativeSeparators(fileName)));
        return exitFailure;
    }

    const app::MadeMap made = app::makeMap(*number, app::exportName(*number));
    if (const std::optional<QString> error = app::writePicture(*made.picture, *format, fileName)) {
        printError(*error);
        return exitFailure;
    }
    return exitOk;
}

}  // namespace torvane::cli
