#include "fuzz/fuzz_checks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "app/number_field.h"
#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/dump_command.h"
#include "cli/export_command.h"

namespace torvane::fuzz {

namespace {

// The reading of a text field written out plainly, apart from the program's
// own: white space (codes 9 to 13 and 32), one sign, then digits, the value
// kept modulo 2^32 and taken as a signed 32-bit number at the end.
template <typename Units>
std::int32_t modelReading(const Units& units) {
    std::size_t i = 0;
    const std::size_t n = units.size();
    const auto unit = [&](std::size_t k) { return static_cast<std::uint32_t>(units[k]); };
    while (i < n && (unit(i) == 32 || (unit(i) >= 9 && unit(i) <= 13))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (unit(i) == '+' || unit(i) == '-')) {
        negative = unit(i) == '-';
        ++i;
    }
    constexpr std::uint64_t modulus = std::uint64_t{1} << 32;
    std::uint64_t value = 0;
    while (i < n && unit(i) >= '0' && unit(i) <= '9') {
        value = (value * 10 + (unit(i) - '0')) % modulus;
        ++i;
    }
    if (negative) {
        value = (modulus - value) % modulus;
    }
    return static_cast<std::int32_t>(
        static_cast<std::int64_t>(value) -
        (value >= modulus / 2 ? static_cast<std::int64_t>(modulus) : 0));
}

std::optional<std::string> mismatch(const char* form, std::int32_t read, std::int32_t model) {
    if (read == model) {
        return std::nullopt;
    }
    return std::string("the ") + form + " text reads as " + std::to_string(read) + ", not " +
           std::to_string(model);
}

std::vector<char16_t> unitsOf(const QString& text) {
    std::vector<char16_t> units;
    for (const QChar ch : text) {
        units.push_back(ch.unicode());
    }
    return units;
}

// Puts a fresh in-memory file in the place of stdout for as long as it lives,
// and tells how many bytes reached it.
class StdoutWatch {
  public:
    StdoutWatch() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        watch_ = memfd_create("torvane-stdout", 0);
        if (saved_ >= 0 && watch_ >= 0) {
            dup2(watch_, STDOUT_FILENO);
        }
    }
    ~StdoutWatch() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
        if (watch_ >= 0) {
            close(watch_);
        }
    }
    StdoutWatch(const StdoutWatch&) = delete;
    StdoutWatch& operator=(const StdoutWatch&) = delete;

    off_t written() const {
        std::fflush(stdout);
        return watch_ >= 0 ? lseek(watch_, 0, SEEK_END) : 0;
    }

  private:
    int saved_ = -1;
    int watch_ = -1;
};

constexpr std::size_t maxArguments = 64;

// The exit that parsing the arguments ends with; none for a request that
// the command would carry out.
template <typename Request>
std::optional<cli::Exit> exitOf(const cli::Parsed<Request>& parsed) {
    if (const cli::Exit* exit = std::get_if<cli::Exit>(&parsed)) {
        return *exit;
    }
    return std::nullopt;
}

std::optional<cli::Exit> parseArguments(const cli::Arguments& arguments) {
    const auto call = cli::parseCommandLine(arguments);
    if (const cli::Exit* exit = std::get_if<cli::Exit>(&call)) {
        return *exit;
    }
    const auto& [name, args] = std::get<cli::CommandCall>(call);
    if (name == "dump") {
        return exitOf(cli::parseDump(args));
    }
    if (name == "export") {
        return exitOf(cli::parseExport(args));
    }
    return exitOf(cli::parseCheck(args));
}

// What is wrong with an exit: a status other than 0 or 2, or a usage error
// that is not one line on stderr alone.
std::optional<std::string> faultOf(const cli::Exit& exit) {
    if (exit.status == cli::exitOk) {
        return exit.err.empty() ? std::nullopt
                                : std::optional<std::string>("help also wrote to stderr");
    }
    if (exit.status != cli::exitUsage) {
        return "parsing ended with status " + std::to_string(exit.status) + ", not 0 or 2";
    }
    if (!exit.out.empty() || std::count(exit.err.begin(), exit.err.end(), '\n') != 1 ||
        !exit.err.ends_with('\n') || !exit.err.starts_with("torvane-cli: ")) {
        return "a usage error is not one line on stderr: " + exit.err;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkNumberField(std::span<const std::uint8_t> data) {
    const QByteArrayView bytes(data.data(), static_cast<qsizetype>(data.size()));
    if (auto failed =
            mismatch("Latin-1", exporting::readDungeonNumber(bytes), modelReading(data))) {
        return failed;
    }
    // Two bytes a UTF-16 code unit, low byte first; an odd last byte is dropped.
    QString utf16;
    std::vector<char16_t> units;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        utf16.append(QChar(unit));
        units.push_back(unit);
    }
    if (auto failed =
            mismatch("UTF-16", exporting::readDungeonNumber(utf16), modelReading(units))) {
        return failed;
    }
    const QString utf8 = QString::fromUtf8(bytes);
    return mismatch("UTF-8", exporting::readDungeonNumber(utf8), modelReading(unitsOf(utf8)));
}

std::optional<std::string> checkCommandLine(std::span<const std::uint8_t> data) {
    cli::Arguments arguments;
    if (!data.empty()) {
        arguments.emplace_back();
        for (const std::uint8_t byte : data) {
            if (byte != 0) {
                arguments.back() += static_cast<char>(byte);
                continue;
            }
            if (arguments.size() >= maxArguments - 1) {
                break;
            }
            arguments.emplace_back();
        }
    }

    std::optional<cli::Exit> exit;
    std::optional<std::string> escaped;
    off_t printed = 0;
    {
        const StdoutWatch watch;
        try {
            exit = parseArguments(arguments);
        } catch (const std::exception& e) {
            escaped = std::string("an exception escaped the parsers: ") + e.what();
        } catch (...) {
            escaped = "an exception escaped the parsers";
        }
        printed = watch.written();
    }
    if (escaped) {
        return escaped;
    }
    if (printed != 0) {
        return "parsing printed " + std::to_string(printed) + " bytes on stdout";
    }
    return exit ? faultOf(*exit) : std::nullopt;
}

}  // namespace torvane::fuzz
