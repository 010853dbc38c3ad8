// torvane-cli check --from A --to B [--spread K] [--threads T]: makes every map
// of a range of dungeon numbers (or K of them spread evenly over it) and checks
// each against the invariants that hold for every map, on all cores.

#include <QCommandLineParser>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_support.h"
#include "cli/commands.h"
#include "generator/map_check.h"

namespace torvane::cli {

namespace {

constexpr int maxThreads = 1024;
// Numbers a thread takes at a time: enough that the shared counter is rarely
// touched, few enough that the progress moves smoothly.
constexpr std::int64_t chunkSize = 256;

struct CheckRequest {
    std::int32_t from = 1;
    std::int32_t to = 1;
    std::int64_t count = 1;  // numbers checked
    int threads = 1;
    bool spread = false;

    // The i-th number checked, 0 <= i < count. Spread numbers keep both ends of
    // the range; in 64 bits, (count - 1) x (to - from) stays below 2^63.
    std::int32_t numberAt(std::int64_t i) const {
        if (!spread || count == 1) {
            return static_cast<std::int32_t>(from + i);
        }
        const std::int64_t width = std::int64_t{to} - from;
        return static_cast<std::int32_t>(from + i * width / (count - 1));
    }
};

int runSweep(const CheckRequest& request) {
    std::atomic<std::int64_t> nextChunk{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> failed{0};
    std::mutex outputLock;
    ProgressBar progress(request.count, "maps", "failed");

    const auto work = [&] {
        for (;;) {
            const std::int64_t start = nextChunk.fetch_add(1) * chunkSize;
            if (start >= request.count) {
                break;
            }
            const std::int64_t end = std::min(start + chunkSize, request.count);
            for (std::int64_t i = start; i < end; ++i) {
                const std::int32_t number = request.numberAt(i);
                if (const std::optional<std::string> failure = checkDungeon(number)) {
                    const std::lock_guard lock(outputLock);
                    ++failed;
                    progress.clear();
                    std::printf("%d: %s\n", number, failure->c_str());
                    std::fflush(stdout);
                }
                ++done;
            }
        }
    };
    runOnThreads(request.threads, outputLock, work, [&] { progress.draw(done, failed); });
    progress.clear();
    std::printf("checked %lld maps: %lld failed\n", static_cast<long long>(done.load()),
                static_cast<long long>(failed.load()));
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        printError(QStringLiteral("cannot write to standard output"));
        return exitFailure;
    }
    return failed == 0 ? exitOk : exitFailure;
}

}  // namespace

int runCheck(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes the map of every number from A to B, or of K numbers spread evenly from A to B "
        "(both included), and checks each against the invariants that hold for every map: the "
        "list's capacities, its 11 colour slots, its command codes and text order, lines and "
        "boxes after their moves, the 8336 grid dots, the room numbers, the credit line and the "
        "map name, the 120 draws of room placement, and a second make identical to the first. "
        "Prints one line per failing number, '<N>: <what failed>', then 'checked <n> maps: <m> "
        "failed'; the exit status is 1 when any map failed. A progress bar shows on stderr when "
        "it is a terminal."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First number A."),
                                  QStringLiteral("A"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last number B."),
                                QStringLiteral("B"));
    const QCommandLineOption spread(
        QStringLiteral("spread"),
        QStringLiteral("Check only K numbers, spread evenly from A to B (default: all)."),
        QStringLiteral("K"));
    const QCommandLineOption threads(
        QStringLiteral("threads"), QStringLiteral("Threads to make maps on (default: all cores)."),
        QStringLiteral("T"));
    parser.addOptions({from, to, spread, threads});

    if (!parser.parse(QStringList{QStringLiteral("torvane-cli check")} + args)) {
        return usageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        if (parseOnly) {
            return exitOk;
        }
        printCommandHelp(parser, QStringLiteral("check"));
        return exitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("check takes no arguments but its options, not '%1'")
                              .arg(parser.positionalArguments().constFirst()));
    }
    if (!parser.isSet(from) || !parser.isSet(to)) {
        return usageError(QStringLiteral("check needs --from A and --to B"));
    }
    CheckRequest request;
    for (const auto& [option, value] : {std::pair{&from, &request.from}, {&to, &request.to}}) {
        const auto number = parseWhole(parser.value(*option), 1, INT32_MAX);
        if (!number) {
            return usageError(
                QStringLiteral("--%1 must be a whole number from 1 to 2147483647, not '%2'")
                    .arg(option->names().constFirst(), parser.value(*option)));
        }
        *value = static_cast<std::int32_t>(*number);
    }
    if (request.to < request.from) {
        return usageError(
            QStringLiteral("--to %1 lies below --from %2").arg(request.to).arg(request.from));
    }
    request.count = std::int64_t{request.to} - request.from + 1;
    if (parser.isSet(spread)) {
        const auto k = parseWhole(parser.value(spread), 1, request.count);
        if (!k) {
            return usageError(
                QStringLiteral("--spread must be a whole number from 1 to %1, the numbers from "
                               "%2 to %3, not '%4'")
                    .arg(request.count)
                    .arg(request.from)
                    .arg(request.to)
                    .arg(parser.value(spread)));
        }
        request.count = *k;
        request.spread = true;
    }
    request.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (parser.isSet(threads)) {
        const auto t = parseWhole(parser.value(threads), 1, maxThreads);
        if (!t) {
            return usageError(
                QStringLiteral("--threads must be a whole number from 1 to %1, not '%2'")
                    .arg(maxThreads)
                    .arg(parser.value(threads)));
        }
        request.threads = static_cast<int>(*t);
    }
    request.threads = static_cast<int>(std::min<std::int64_t>(request.threads, request.count));
    if (parseOnly) {
        return exitOk;
    }
    return runSweep(request);
}

}  // namespace torvane::cli
