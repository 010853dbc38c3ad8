#include "cli/commands.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace torvane::cli {

namespace {

QString programHelp() {
    QString text;
    QTextStream out(&text);
    out << "Usage: torvane-cli [--help] [--version] <command> [arguments]\n\n"
           "Torvane turns a dungeon number into a dungeon map; the same number always\n"
           "gives the same map.\n\n"
           "Commands:\n";
    for (const CommandEntry& c : commandTable) {
        out << "  " << QString::fromLatin1(c.name).leftJustified(10) << c.summary << '\n';
    }
    out << "\nRun 'torvane-cli <command> --help' for the arguments of a command.\n";
    return text;
}

Exit unknownOption(const QString& option) {
    return usageError(QStringLiteral("unknown option '%1' (see torvane-cli --help)").arg(option));
}

}  // namespace

std::variant<CommandCall, Exit> parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command."));
    // All after the command's name is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (arguments.isEmpty()) {
        return usageError(QStringLiteral("no command given (see torvane-cli --help)"));
    }
    if (!parser.parse(QStringList{QStringLiteral("torvane-cli")} + arguments)) {
        // The argument itself, as it was given.
        for (const QString& argument : arguments) {
            if (argument.startsWith(QLatin1Char('-')) &&
                !QStringList{"-h", "--help", "-?", "--help-all", "-v", "--version"}.contains(
                    argument)) {
                return unknownOption(argument);
            }
        }
        return usageError(parser.errorText());
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        return helpExit(programHelp());
    }
    if (parser.isSet(version)) {
        if (!parser.positionalArguments().isEmpty()) {
            return usageError(QStringLiteral("--version takes nothing after it, but got '%1'")
                                  .arg(parser.positionalArguments().join(QLatin1Char(' '))));
        }
        return helpExit(QStringLiteral("torvane-cli " TORVANE_VERSION "\n"));
    }
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        return usageError(QStringLiteral("no command given (see torvane-cli --help)"));
    }
    const QString name = rest.takeFirst();
    for (const CommandEntry& c : commandTable) {
        if (name == QLatin1String(c.name)) {
            return CommandCall{name, rest};
        }
    }
    return usageError(QStringLiteral("unknown command '%1' (see torvane-cli --help)").arg(name));
}

}  // namespace torvane::cli
