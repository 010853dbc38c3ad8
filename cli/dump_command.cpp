// torvane-cli dump: a map's drawing list in Torvane's plain-text map format, or
// a catalogue of map digests made on all cores.
#include <QByteArray>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "cli/batch_support.h"
#include "cli/commands.h"
#include "generator/map_dump.h"

namespace torvane::cli {

namespace {

constexpr int maxThreads = 1024;

// A whole number on the command line, from `low` to `high` (at most
// 2147483647).
std::optional<std::int32_t> parseNumber(const QString& text, std::int64_t low, std::int64_t high) {
    const std::optional<std::int64_t> value = parseWhole(text, low, high);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

int badNumber(const QString& what, const QString& text) {
    return usageError(
        QStringLiteral("%1 must be a whole number from 1 to 2147483647, not '%2'").arg(what, text));
}

// A failed write sets the stream's error flag, which finishOutput reports.
void writeOut(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int finishOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        printError(QStringLiteral("cannot write to standard output"));
        return exitFailure;
    }
    return exitOk;
}

std::string sha256Hex(const std::string& bytes) {
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

int dumpOne(const QStringList& positional) {
    const auto number = parseNumber(positional[0], 1, INT32_MAX);
    if (!number) {
        return badNumber(QStringLiteral("the dungeon number"), positional[0]);
    }
    std::string name = defaultMapName(*number);
    if (positional.size() == 2) {
        // One text per line in the format: a line break would forge lines.
        if (positional[1].contains(QLatin1Char('\n')) ||
            positional[1].contains(QLatin1Char('\r'))) {
            return usageError(QStringLiteral("the map name must not contain a line break"));
        }
        name = positional[1].toLocal8Bit().toStdString();
    }
    if (parseOnly) {
        return exitOk;
    }
    writeOut(dumpMap(*number, name.c_str()));
    return finishOutput();
}

int dumpDigests(std::int32_t from, std::int32_t to, int threads) {
    catalogueMaps(
        std::int64_t{to} - from + 1,
        [from](std::int64_t i) { return static_cast<std::int32_t>(from + i); }, threads,
        [](std::int32_t number, const std::string& dump) {
            return std::to_string(number) + ' ' + sha256Hex(dump) + '\n';
        },
        [](const std::string& line) { writeOut(line); });
    return finishOutput();
}

}  // namespace

int runDump(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("dump N [NAME]: prints the drawing list of map N in Torvane's plain-text "
                       "map format, one line per colour slot and per command, then 'draws <n>'.\n"
                       "dump --digest --from A --to B [--threads T]: prints '<N> <sha256 of that "
                       "text>' for every number from A to B, in order."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption digest(QStringLiteral("digest"),
                                    QStringLiteral("Print a digest line per map instead."));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First number A."),
                                  QStringLiteral("A"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last number B."),
                                QStringLiteral("B"));
    const QCommandLineOption threads(
        QStringLiteral("threads"), QStringLiteral("Threads to make maps on (default: all cores)."),
        QStringLiteral("T"));
    parser.addOptions({digest, from, to, threads});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("The dungeon number."));
    parser.addPositionalArgument(QStringLiteral("NAME"),
                                 QStringLiteral("The map name (default kvDun<N>.gif)."),
                                 QStringLiteral("[NAME]"));

    // A negative number would otherwise read as an unknown option.
    for (const QString& arg : args) {
        if (arg.size() > 1 && arg.startsWith(QLatin1Char('-')) && arg[1].isDigit()) {
            return badNumber(QStringLiteral("a dungeon number"), arg);
        }
    }
    if (!parser.parse(QStringList{QStringLiteral("torvane-cli dump")} + args)) {
        return usageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        if (parseOnly) {
            return exitOk;
        }
        printCommandHelp(parser, QStringLiteral("dump"));
        return exitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (!parser.isSet(digest)) {
        for (const QCommandLineOption* option : {&from, &to, &threads}) {
            if (parser.isSet(*option)) {
                return usageError(
                    QStringLiteral("--%1 belongs with --digest").arg(option->names().constFirst()));
            }
        }
        if (positional.isEmpty()) {
            return usageError(
                QStringLiteral("no dungeon number given (see torvane-cli dump --help)"));
        }
        if (positional.size() > 2) {
            return usageError(QStringLiteral("too many arguments: '%1'").arg(positional[2]));
        }
        return dumpOne(positional);
    }

    if (!positional.isEmpty()) {
        return usageError(
            QStringLiteral("--digest takes no number or name, but got '%1'").arg(positional[0]));
    }
    if (!parser.isSet(from) || !parser.isSet(to)) {
        return usageError(QStringLiteral("--digest needs --from A and --to B"));
    }
    const auto first = parseNumber(parser.value(from), 1, INT32_MAX);
    if (!first) {
        return badNumber(QStringLiteral("--from"), parser.value(from));
    }
    const auto last = parseNumber(parser.value(to), 1, INT32_MAX);
    if (!last) {
        return badNumber(QStringLiteral("--to"), parser.value(to));
    }
    if (*last < *first) {
        return usageError(QStringLiteral("--to %1 lies below --from %2").arg(*last).arg(*first));
    }
    int threadCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (parser.isSet(threads)) {
        const auto t = parseNumber(parser.value(threads), 1, maxThreads);
        if (!t) {
            return usageError(
                QStringLiteral("--threads must be a whole number from 1 to %1, not '%2'")
                    .arg(maxThreads)
                    .arg(parser.value(threads)));
        }
        threadCount = *t;
    }
    if (parseOnly) {
        return exitOk;
    }
    return dumpDigests(*first, *last, threadCount);
}

}  // namespace torvane::cli
