/*
 * Sorts the command line into help, version, a map number or an error, and supplies the texts for
 * the first two. Nothing here prints or exits: each outcome goes into the returned struct for the
 * caller to act on. A parse failure returns at once, so help, version and number then keep their
 * defaults.
 */
#include "app/start_arguments.h"

#include <QCommandLineParser>

#include "cli/command_line.h"
#include "console/messages.h"

namespace torvane::app {

StartArguments readStartArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    // Without this mode Qt would read `-platform` as a cluster of one-letter options; as one long
    // name, it is reported whole in the error text.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    StartArguments start;
    // Unlike process(), parse() leaves the program running on a bad option. A negative number such
    // as `-5` also ends here, read as an option.
    if (!parser.parse(arguments)) {
        start.error = exporting::escapeControls(parser.errorText());
        start.unknownOption = true;
        return start;
    }
    // These flags are set before the number is checked, so `--help abc` yields both help and an
    // error.
    start.help = parser.isSet(help);
    start.version = parser.isSet(version);
    const QStringList numbers = parser.positionalArguments();
    if (numbers.size() > 1) {
        start.error = QObject::tr("give one dungeon number at most, not '%1'")
                          .arg(exporting::escapeControls(numbers.join(QLatin1Char(' '))));
    } else if (numbers.size() == 1) {
        start.number = cli::parseDungeonNumber(exporting::argumentBytes(numbers[0]).toStdString());
        if (!start.number) {
            start.error = QObject::tr(
                              "the dungeon number must be a whole number from 1 to "
                              "2147483647, not '%1'")
                              .arg(exporting::escapeControls(numbers[0]));
        }
    }
    return start;
}

QString startHelp() {
    return QObject::tr(
        "Usage: torvane [options] [NUMBER] [Qt options]\n"
        "\n"
        "Torvane's window: type a dungeon number and press Make for its map; the\n"
        "same number always gives the same map. torvane-cli makes them without a\n"
        "window. The window opens on the map of NUMBER (1 to 2147483647), or\n"
        "without one on the last map made.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Displays this help.\n"
        "  -v, --version  Displays version information.\n"
        "\n"
        "Qt's own options (-platform, -display, -style and others) go to Qt.\n");
}

QString startVersion() {
    // TORVANE_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("torvane " TORVANE_VERSION "\n");
}

}  // namespace torvane::app
