#include "cli/dump_command.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "catalogue/map_catalogue.h"
#include "console/standard_output.h"
#include "digest/sha256.h"
#include "dump/map_dump.h"

namespace torvane::cli {

namespace {

constexpr std::string_view wholeNumber = "must be a whole number from 1 to 2147483647";

Exit badNumber(std::string_view what, std::string_view text) {
    return usageError(std::string(what) + ' ' + std::string(wholeNumber) + ", not '" +
                      std::string(text) + "'");
}

void describe(CommandParser& parser) {
    parser.options().addOption({{"digest"}, "Print a digest line per map instead.", {}});
    parser.addRange("First number A.", "Last number B.");
    parser.addThreads("Threads to make maps on (default: all cores).", "T");
    parser.options().addPositional("N", "The dungeon number.");
    parser.options().addPositional("NAME", "The map name (default kvDun<N>.gif).", "[NAME]");
}

// dump N [NAME]
Parsed<DumpRequest> parseOne(const CommandParser& parser) {
    for (const char* option : {"from", "to", "threads"}) {
        if (parser.isSet(option)) {
            return usageError("--" + std::string(option) + " belongs with --digest");
        }
    }
    const Arguments& positional = parser.positional();
    if (positional.empty()) {
        return usageError("no dungeon number given (see torvane-cli dump --help)");
    }
    if (positional.size() > 2) {
        return usageError("too many arguments: '" + positional[2] + "'");
    }
    DumpRequest request;
    const std::optional<std::int32_t> number = parseDungeonNumber(positional[0]);
    if (!number) {
        return badNumber("the dungeon number", positional[0]);
    }
    request.number = *number;
    request.name = defaultMapName(*number);
    if (positional.size() == 2) {
        // One text per line in the format: a line break would forge lines.
        if (positional[1].find_first_of("\n\r") != std::string::npos) {
            return usageError("the map name must not contain a line break");
        }
        // The bytes typed, whatever they are.
        request.name = positional[1];
    }
    return request;
}

// dump --digest --from A --to B [--threads T]
Parsed<DumpRequest> parseDigest(const CommandParser& parser) {
    const Arguments& positional = parser.positional();
    if (!positional.empty()) {
        return usageError("--digest takes no number or name, but got '" + positional[0] + "'");
    }
    if (!parser.rangeGiven()) {
        return usageError("--digest needs --from A and --to B");
    }
    DumpRequest request;
    request.digest = true;
    const std::variant<Range, Exit> range = parser.range(wholeNumber);
    if (const Exit* exit = std::get_if<Exit>(&range)) {
        return *exit;
    }
    request.range = std::get<Range>(range);
    const std::variant<int, Exit> threads = parser.threads();
    if (const Exit* exit = std::get_if<Exit>(&threads)) {
        return *exit;
    }
    request.threads = std::get<int>(threads);
    return request;
}

}  // namespace

Parsed<DumpRequest> parseDump(const Arguments& args) {
    CommandParser parser(
        "dump",
        "dump N [NAME]: prints the drawing list of map N in Torvane's plain-text map format, one "
        "line per colour slot and per command, then 'draws <n>'.\n"
        "dump --digest --from A --to B [--threads T]: prints '<N> <sha256 of that text>' for "
        "every number from A to B, in order.");
    describe(parser);
    // A negative number would otherwise read as an unknown option.
    if (const std::optional<std::string> negative = negativeNumberAmong(args)) {
        return badNumber("a dungeon number", *negative);
    }
    if (std::optional<Exit> exit = parser.parse(args)) {
        return *exit;
    }
    return parser.isSet("digest") ? parseDigest(parser) : parseOne(parser);
}

// Every write to stdout is checked as it goes: the first that fails throws,
// which stops the making of maps and is reported in one line.
int runDump(const DumpRequest& request) {
    if (!request.digest) {
        printOut(dumpMap(request.number, request.name.c_str()));
        return exitOk;
    }
    const std::int32_t from = request.range.from;
    exporting::StandardOutput out;
    try {
        catalogueMaps(
            request.range.count(),
            [from](std::int64_t i) { return static_cast<std::int32_t>(from + i); }, request.threads,
            // Each dump is hashed piece by piece as it is written.
            [](std::int32_t number, const kvDraw& draw, std::uint64_t draws) {
                return std::to_string(number) + ' ' + digest::dumpSha256Hex(draw, draws) + '\n';
            },
            [&out](const std::string& line) { out.write(line); });
    } catch (const std::system_error& e) {
        // The lines so far stay on stdout; what stopped the rest is one line.
        out.flush();
        printError("cannot start the threads to make the maps on: " + e.code().message());
        return exitFailure;
    }
    out.flush();
    return exitOk;
}

}  // namespace torvane::cli
