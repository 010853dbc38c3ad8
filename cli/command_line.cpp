#include "cli/command_line.h"

#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <thread>

#include "export/checked_file.h"
#include "export/messages.h"
#include "export/standard_output.h"

namespace torvane::cli {

// Every message is one line, whatever the user typed into it.
Exit usageError(const QString& message) {
    return {
        exitUsage,
        {},
        QStringLiteral("torvane-cli: ") + exporting::escapeControls(message) + QLatin1Char('\n')};
}

Exit helpExit(const QString& text) {
    return {exitOk, text, {}};
}

int finish(const Exit& exit) {
    if (!exit.out.isEmpty()) {
        QTextStream(stdout) << exit.out;
    }
    if (!exit.err.isEmpty()) {
        QTextStream(stderr) << exit.err;
    }
    return exit.status;
}

void printError(const QString& message) {
    QTextStream(stderr) << "torvane-cli: " << exporting::escapeControls(message) << '\n';
}

int checkStdout(int status) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        // The system's reason when the flush names it ("No space left on device").
        const int error = errno != 0 ? errno : EIO;
        printError(QStringLiteral("cannot write to standard output: %1")
                       .arg(QString::fromStdString(exporting::systemReason(error))));
        return exitFailure;
    }
    return status;
}

void printOut(const std::string& text) {
    exporting::StandardOutput out;
    out.write(text);
    out.flush();
}

std::optional<std::int64_t> parseWhole(const QString& text, std::int64_t low, std::int64_t high) {
    if (text.isEmpty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (ch.unicode() - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> parseDungeonNumber(const QString& text) {
    const std::optional<std::int64_t> value =
        parseWhole(text, 1, std::numeric_limits<std::int32_t>::max());
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

std::optional<QString> negativeNumberAmong(const QStringList& args,
                                           const QStringList& valueOptions) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--")) {
            break;
        }
        if (valueOptions.contains(arg)) {
            ++i;
            continue;
        }
        if (arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1].isDigit()) {
            return arg;
        }
    }
    return std::nullopt;
}

int allCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

CommandParser::CommandParser(const QString& command, const QString& description)
    : command_(command), help_(parser_.addHelpOption()) {
    parser_.setApplicationDescription(description);
}

void CommandParser::addRange(const QString& fromText, const QString& toText) {
    parser_.addOption({QStringLiteral("from"), fromText, QStringLiteral("A")});
    parser_.addOption({QStringLiteral("to"), toText, QStringLiteral("B")});
}

void CommandParser::addThreads(const QString& text, const QString& valueName, bool withJobs) {
    QStringList names{QStringLiteral("threads")};
    if (withJobs) {
        names << QStringLiteral("jobs");
    }
    parser_.addOption({names, text, valueName});
}

std::optional<Exit> CommandParser::parse(const QStringList& args, const QString& usage) {
    if (!parser_.parse(QStringList{QStringLiteral("torvane-cli ") + command_} + args)) {
        return usageError(parser_.errorText());
    }
    // An option given twice is a mistake, not a choice of the last value
    // (--jobs and --threads are one option, so are -f and --force).
    const QStringList given = parser_.optionNames();
    for (const QString& name : given) {
        if (given.count(name) > 1 || parser_.values(name).size() > 1) {
            return usageError(
                QStringLiteral("%1%2 is given more than once")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
    }
    if (!parser_.isSet(help_) && !parser_.isSet(QStringLiteral("help-all"))) {
        return std::nullopt;
    }
    QString text = parser_.helpText();
    const qsizetype options = text.indexOf(QLatin1String(" [options]"));
    if (!usage.isEmpty()) {
        text.replace(0, text.indexOf(QLatin1Char('\n')), usage);
    } else if (text.startsWith(QLatin1String("Usage: ")) && options > 0) {
        text.replace(7, options - 7, QStringLiteral("torvane-cli ") + command_);
    }
    return helpExit(text);
}

std::variant<Range, Exit> CommandParser::range(const QString& mustBe) const {
    Range range;
    for (const auto& [name, value] : {std::pair{QStringLiteral("from"), &range.from},
                                      std::pair{QStringLiteral("to"), &range.to}}) {
        const std::optional<std::int32_t> number = parseDungeonNumber(parser_.value(name));
        if (!number) {
            return usageError(
                QStringLiteral("--%1 %2, not '%3'").arg(name, mustBe, parser_.value(name)));
        }
        *value = *number;
    }
    if (range.to < range.from) {
        return usageError(
            QStringLiteral("--to %1 lies below --from %2").arg(range.to).arg(range.from));
    }
    return range;
}

QString CommandParser::threadsName() const {
    const QStringList given = parser_.optionNames();
    for (auto name = given.rbegin(); name != given.rend(); ++name) {
        if (*name == QLatin1String("jobs")) {
            return QStringLiteral("--jobs");
        }
        if (*name == QLatin1String("threads")) {
            break;
        }
    }
    return QStringLiteral("--threads");
}

std::variant<int, Exit> CommandParser::threads(std::int64_t work) const {
    int threads = allCores();
    if (threadsGiven()) {
        const QString value = parser_.value(QStringLiteral("threads"));
        const std::optional<std::int64_t> t = parseWhole(value, 1, maxThreads);
        if (!t) {
            return usageError(QStringLiteral("%1 must be a whole number from 1 to %2, not '%3'")
                                  .arg(threadsName())
                                  .arg(maxThreads)
                                  .arg(value));
        }
        threads = static_cast<int>(*t);
    }
    if (work > 0) {
        threads = static_cast<int>(std::min<std::int64_t>(threads, work));
    }
    return threads;
}

}  // namespace torvane::cli
