/*
 * Turns the arguments after the program's name into a command to run, or into an Exit that carries
 * help, version or error text. parseCommandLine reads the options in front of the command's name,
 * then looks that name up in commandTable, the same table from which programHelp lists the
 * commands. What follows the name is passed on unread, for the command's own parser.
 */
#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace torvane::cli {

namespace {

std::string programHelp() {
    std::string text =
        "Usage: torvane-cli [--help] [--version] <command> [arguments]\n\n"
        "Torvane turns a dungeon number into a dungeon map; the same number always\n"
        "gives the same map.\n\n"
        "Commands:\n";
    for (const CommandEntry& c : commandTable) {
        std::string name = c.name;
        // Pads short names so that the summaries line up: "dump" grows from 4 to 10 characters.
        // The max keeps a longer name from being cut.
        name.resize(std::max<std::size_t>(name.size(), 10), ' ');
        text += "  " + name + c.summary + '\n';
    }
    text += "\nRun 'torvane-cli <command> --help' for the arguments of a command.\n";
    return text;
}

Exit unknownOption(std::string_view option) {
    return usageError("unknown option '" + std::string(option) + "' (see torvane-cli --help)");
}

}  // namespace

std::variant<CommandCall, Exit> parseCommandLine(const Arguments& arguments) {
    OptionParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositional("command", "The command.");
    // All after the command's name is the command's own.
    parser.setPositionalAfterFirst(true);
    if (arguments.empty()) {
        return usageError("no command given (see torvane-cli --help)");
    }
    if (!parser.parse(arguments)) {
        // The argument itself, as it was given.
        constexpr std::array<std::string_view, 6> known = {"-h",         "--help", "-?",
                                                           "--help-all", "-v",     "--version"};
        // Looks for the first dashed argument that is not a known option, to name it in the error;
        // if there is none, the parser's own text is used.
        for (const std::string& argument : arguments) {
            if (argument.starts_with('-') &&
                std::find(known.begin(), known.end(), argument) == known.end()) {
                return unknownOption(argument);
            }
        }
        return usageError(parser.errorText());
    }
    // Help is tested before version, so it wins when both are given.
    if (parser.isSet("help") || parser.isSet("help-all")) {
        return helpExit(programHelp());
    }
    const Arguments& positional = parser.positional();
    if (parser.isSet("version")) {
        if (!positional.empty()) {
            return usageError("--version takes nothing after it, but got '" + joined(positional) +
                              "'");
        }
        return helpExit("torvane-cli " TORVANE_VERSION "\n");
    }
    if (positional.empty()) {
        return usageError("no command given (see torvane-cli --help)");
    }
    const std::string& name = positional.front();
    for (const CommandEntry& c : commandTable) {
        if (name == c.name) {
            return CommandCall{name, Arguments(positional.begin() + 1, positional.end())};
        }
    }
    return usageError("unknown command '" + name + "' (see torvane-cli --help)");
}

}  // namespace torvane::cli
