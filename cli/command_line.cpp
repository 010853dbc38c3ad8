/*
 * Turns command-line text into checked values, or into an Exit that carries the status and the
 * message to print. CommandParser wraps the option parser: a command adds its options, calls
 * parse, and only then reads the range and the thread count. The number readers return nothing on
 * bad input and leave the wording of the error to their callers. Nothing is printed while parsing;
 * finish, printError, printOut and checkStdout do the writing.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <thread>

#include "console/escaped_text.h"
#include "console/standard_output.h"

namespace torvane::cli {

namespace {

// The first code point of each run of ten decimal digits (Unicode's Nd) up to
// U+FFFF: what reads as a digit after a minus. The digits beyond U+FFFF never
// have: a minus before one is an unknown option.
constexpr std::array<char32_t, 37> digitRuns = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
    0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
    0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620,
    0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};

// A code is a digit when it lies within ten of a run's start: U+0663 falls in the run from U+0660
// to U+0669.
bool isDecimalDigit(char32_t code) {
    return std::any_of(digitRuns.begin(), digitRuns.end(),
                       [code](char32_t zero) { return code >= zero && code < zero + 10; });
}

void writeAll(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

// Every message is one line, whatever the user typed into it.
Exit usageError(std::string_view message) {
    // The newline is added after the escaping, so it is the one real line break in the text.
    return {exitUsage, {}, "torvane-cli: " + exporting::escapeControls(message) + '\n'};
}

Exit helpExit(std::string text) {
    return {exitOk, std::move(text), {}};
}

int finish(const Exit& exit) {
    if (!exit.out.empty()) {
        writeAll(stdout, exit.out);
    }
    if (!exit.err.empty()) {
        writeAll(stderr, exit.err);
    }
    return exit.status;
}

void printError(std::string_view message) {
    // One write, so that lines from several threads never mix.
    writeAll(stderr, "torvane-cli: " + exporting::escapeControls(message) + '\n');
}

int checkStdout(int status) {
    // Cleared because the stream may carry an error from an earlier write while this flush
    // succeeds; an old errno would then name an unrelated reason.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        // The system's reason when the flush names it ("No space left on device").
        const int error = errno != 0 ? errno : EIO;
        printError("cannot write to standard output: " + exporting::systemReason(error));
        return exitFailure;
    }
    return status;
}

void printOut(const std::string& text) {
    // Straight from the text: a copy of a map's dump would touch another
    // 150 KB of fresh memory.
    exporting::writeStandardOutput(text);
}

std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t low, std::int64_t high) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Leading zeros count for nothing: "00000000001" is 1 as "01" is.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // Ten digits reach at most 9999999999, so the sum below cannot overflow 64 bits.
    if (digits.size() > 10) {
        return std::nullopt;
    }
    // Text made of zeros alone leaves no digits and stays 0, which a `low` of 1 then refuses.
    std::int64_t value = 0;
    for (const char ch : digits) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
        value = value * 10 + (ch - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The upper limit is the largest 32-bit signed value, so the narrowing cast below loses nothing.
std::optional<std::int32_t> parseDungeonNumber(std::string_view text) {
    const std::optional<std::int64_t> value =
        parseWhole(text, 1, std::numeric_limits<std::int32_t>::max());
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

std::optional<std::string> negativeNumberAmong(const Arguments& args,
                                               const std::vector<std::string_view>& valueOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            break;
        }
        if (std::find(valueOptions.begin(), valueOptions.end(), arg) != valueOptions.end()) {
            // Steps over the option's value too, so a negative number given there is left for that
            // option's own check to report.
            ++i;
            continue;
        }
        // A lone "-" has no second character and is passed over.
        if (arg.size() > 1 && arg[0] == '-') {
            // Decoded as UTF-8 because a digit outside ASCII takes several bytes; U+0663, for one,
            // takes two.
            const std::optional<exporting::Utf8Char> second =
                exporting::utf8CharAt(std::string_view(arg).substr(1));
            if (second && isDecimalDigit(second->code)) {
                return arg;
            }
        }
    }
    return std::nullopt;
}

std::string joined(const Arguments& args) {
    std::string text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        text += (i == 0 ? "" : " ") + args[i];
    }
    return text;
}

int allCores() {
    // hardware_concurrency may return 0 when the number of cores is unknown; that counts as one.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

CommandParser::CommandParser(std::string command, std::string description)
    : command_(std::move(command)) {
    parser_.addHelpOption();
    parser_.setDescription(std::move(description));
}

void CommandParser::addRange(std::string fromText, std::string toText) {
    parser_.addOption({{"from"}, std::move(fromText), "A"});
    parser_.addOption({{"to"}, std::move(toText), "B"});
}

// Both names go into a single option, which lets threads() read the value as "threads" whichever
// name was typed.
void CommandParser::addThreads(std::string text, std::string valueName, bool withJobs) {
    std::vector<std::string> names{"threads"};
    if (withJobs) {
        names.emplace_back("jobs");
    }
    parser_.addOption({std::move(names), std::move(text), std::move(valueName)});
}

// Syntax errors come first, then repeated options, then help, so a repeated option is an error
// even beside --help. An empty result means that the command can go on to read its values.
std::optional<Exit> CommandParser::parse(const Arguments& args, std::string_view usage) {
    if (!parser_.parse(args)) {
        return usageError(parser_.errorText());
    }
    // An option given twice is a mistake, not a choice of the last value
    // (--jobs and --threads are one option, so are -f and --force).
    const std::vector<std::string>& given = parser_.optionNames();
    for (const std::string& name : given) {
        // Counting names finds the same spelling given twice; counting values finds one option
        // given under two names, each of which appears once.
        if (std::count(given.begin(), given.end(), name) > 1 || parser_.values(name).size() > 1) {
            return usageError((name.size() == 1 ? "-" : "--") + name + " is given more than once");
        }
    }
    if (!parser_.isSet("help") && !parser_.isSet("help-all")) {
        return std::nullopt;
    }
    std::string text = parser_.helpText("torvane-cli " + command_);
    if (!usage.empty()) {
        // Replaces the text up to the first line break, keeping the break and the rest of the
        // help.
        text.replace(0, text.find('\n'), usage);
    }
    return helpExit(std::move(text));
}

std::variant<Range, Exit> CommandParser::range(std::string_view mustBe) const {
    Range range;
    // The pointers let one loop fill both ends. "from" is read first, so when both values are bad
    // its error is the one reported.
    for (const auto& [name, value] : {std::pair{"from", &range.from}, std::pair{"to", &range.to}}) {
        const std::string text = parser_.value(name);
        const std::optional<std::int32_t> number = parseDungeonNumber(text);
        if (!number) {
            return usageError("--" + std::string(name) + ' ' + std::string(mustBe) + ", not '" +
                              text + "'");
        }
        *value = *number;
    }
    // Equal ends are allowed and make a range of one number, so a range returned from here has a
    // count of at least 1.
    if (range.to < range.from) {
        return usageError("--to " + std::to_string(range.to) + " lies below --from " +
                          std::to_string(range.from));
    }
    return range;
}

std::string CommandParser::threadsName() const {
    const std::vector<std::string>& given = parser_.optionNames();
    // Searches from the last name given and stops at the first of the two it meets; with neither
    // present the answer is "--threads".
    for (auto name = given.rbegin(); name != given.rend(); ++name) {
        if (*name == "jobs") {
            return "--jobs";
        }
        if (*name == "threads") {
            break;
        }
    }
    return "--threads";
}

// The given value is checked before the cap, so --threads 2000 is refused even when there are only
// 3 items to do.
std::variant<int, Exit> CommandParser::threads(std::int64_t work) const {
    int threads = allCores();
    if (threadsGiven()) {
        const std::string value = parser_.value("threads");
        const std::optional<std::int64_t> t = parseWhole(value, 1, maxThreads);
        if (!t) {
            return usageError(threadsName() + " must be a whole number from 1 to " +
                              std::to_string(maxThreads) + ", not '" + value + "'");
        }
        threads = static_cast<int>(*t);
    }
    // No more threads than items: 8 cores and 3 items give 3. The minimum is taken in 64 bits and
    // never exceeds the old thread count, so it fits an int.
    if (work > 0) {
        threads = static_cast<int>(std::min<std::int64_t>(threads, work));
    }
    return threads;
}

}  // namespace torvane::cli
