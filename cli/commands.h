// torvane-cli's commands and what comes before them: the program's own help
// and version, and the choice of the command by its name.
#pragma once

#include <string>
#include <variant>

#include "cli/command_line.h"

namespace torvane::cli {

struct CommandEntry {
    const char* name;
    const char* summary;
};

inline constexpr CommandEntry commandTable[] = {
    {"dump", "print the drawing list of a map, or a catalogue of map digests"},
    {"export", "write maps as picture files"},
    {"check", "make a range of maps and check each against the invariants of every map"},
};

// A command named on the command line, with the arguments that follow it.
struct CommandCall {
    std::string name;
    Arguments args;
};

// Reads the arguments after the program's name: --help, --version, or a
// command from commandTable and its arguments.
std::variant<CommandCall, Exit> parseCommandLine(const Arguments& arguments);

}  // namespace torvane::cli
