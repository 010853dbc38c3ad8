// What every command of torvane-cli shares: how a parse ends when it gives no
// request (an exit with its status and what to print), reading whole numbers,
// the options that several commands take (a range --from A --to B, a thread
// count, help), and the check that standard output took everything.
//
// The standard library alone: torvane-cli starts without loading Qt.
// Arguments and messages are bytes, as they were typed.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/option_parser.h"

namespace torvane::cli {

// Exit statuses: 0 done, 1 a failure while doing it (a file not written, a
// map that failed a check), 2 a usage error (bad number, unknown option).
constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// The arguments of a command line, each the bytes that were typed.
using Arguments = std::vector<std::string>;

// How a command ends without doing its work: help on stdout, or one error
// line on stderr, with the status. A parse prints nothing itself.
struct Exit {
    int status = exitOk;
    std::string out;  // for stdout
    std::string err;  // for stderr, whole lines
};

// What a command's parse gives: the request that its run carries out, or an exit.
template <typename Request>
using Parsed = std::variant<Request, Exit>;

// "torvane-cli: <message>" as the one line of a usage error (status 2), the
// message's control characters escaped.
Exit usageError(std::string_view message);
// Help text for stdout, status 0.
Exit helpExit(std::string text);
// Prints the exit's texts and returns its status.
int finish(const Exit& exit);

// Prints "torvane-cli: <message>" as one line on stderr, the message's
// control characters escaped.
void printError(std::string_view message);

// Runs the request of a parse, or finishes its exit. An exception from the
// run is reported as one line with status 1.
template <typename Request>
int runParsed(const Parsed<Request>& parsed, int (*run)(const Request&)) {
    if (const Exit* exit = std::get_if<Exit>(&parsed)) {
        return finish(*exit);
    }
    try {
        return run(std::get<Request>(parsed));
    } catch (const std::exception& e) {
        printError(e.what());
        return exitFailure;
    }
}
// Writes `text` to stdout at once, checking the write; throws
// exporting::OutputFailed with the one line to report when it fails.
void printOut(const std::string& text);

// Flushes stdout; when anything written to it was lost, says so on stderr and
// returns exitFailure, otherwise `status`.
int checkStdout(int status);

// Decimal digits only (no sign, no spaces), at most ten of them after any
// leading zeros, from `low` to `high`; nothing for anything else.
std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t low, std::int64_t high);
// A dungeon number on the command line: decimal digits, from 1 to 2147483647.
std::optional<std::int32_t> parseDungeonNumber(std::string_view text);

// The first argument that reads as a negative number: a minus, then a
// decimal digit of any script ("-5", "-\u0663"), which the parser would take
// for a cluster of one-letter options. The values of `valueOptions` (given
// as "--name") are skipped, and so is all after "--".
std::optional<std::string> negativeNumberAmong(
    const Arguments& args, const std::vector<std::string_view>& valueOptions = {});

// The arguments with a space between each two.
std::string joined(const Arguments& args);

// Dungeon numbers from `from` to `to`, both included.
struct Range {
    std::int32_t from = 1;
    std::int32_t to = 1;
    std::int64_t count() const { return std::int64_t{to} - from + 1; }
};

// The most threads a command runs on.
constexpr int maxThreads = 1024;
// The threads a command runs on unless told: one per core.
int allCores();

// The parser of one command: an OptionParser with its help option, and the
// shared options that the command adds: the range and the thread count.
class CommandParser {
  public:
    CommandParser(std::string command, std::string description);

    OptionParser& options() { return parser_; }
    const OptionParser& options() const { return parser_; }
    bool isSet(std::string_view name) const { return parser_.isSet(name); }
    std::string value(std::string_view name) const { return parser_.value(name); }
    const Arguments& positional() const { return parser_.positional(); }

    // --from A and --to B, described by `what` ("First number A.").
    void addRange(std::string fromText, std::string toText);
    // --threads T, and --jobs N as its synonym when `withJobs`.
    void addThreads(std::string text, std::string valueName, bool withJobs = false);

    // Parses the arguments that follow the command's name. An exit for an
    // unknown option or a missing value, and for help (whose usage line
    // names the command, or is `usage` when given).
    std::optional<Exit> parse(const Arguments& args, std::string_view usage = {});

    bool rangeGiven() const { return isSet("from") && isSet("to"); }
    // The range of --from and --to, each a dungeon number and --to not below
    // --from; a bad value is reported as "--from <mustBe>, not '<value>'".
    std::variant<Range, Exit> range(std::string_view mustBe) const;
    // The thread count given, or one per core; at most `work` (the items to
    // do) when `work` is above 0.
    std::variant<int, Exit> threads(std::int64_t work = 0) const;
    bool threadsGiven() const { return isSet("threads"); }
    // The thread option's name as the user gave it: "--threads" or "--jobs".
    std::string threadsName() const;

  private:
    std::string command_;
    OptionParser parser_;
};

}  // namespace torvane::cli
