/*
 * Turns the arguments of the check command into a request, then makes and checks the maps it asks
 * for. Worker threads claim chunks of indices from one atomic counter, and the request maps each
 * index to a dungeon number. Two more atomics count the maps done and failed for the progress bar
 * and the closing line. Failure lines and the bar share one output lock, while the checks
 * themselves run outside it.
 */
#include "cli/check_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "check/map_check.h"
#include "cli/batch_support.h"

namespace torvane::cli {

namespace {

// Numbers a thread takes at a time: enough that the shared counter is rarely
// touched, few enough that the progress moves smoothly.
constexpr std::int64_t chunkSize = 256;

}  // namespace

// Works in a fixed order: the range gives the count, the count bounds --spread, and the final
// count caps the threads.
Parsed<CheckRequest> parseCheck(const Arguments& args) {
    CommandParser parser(
        "check",
        "Makes the map of every number from A to B, or of K numbers spread evenly from A to B "
        "(both included), and checks each against the invariants that hold for every map: the "
        "list's capacities, its 11 colour slots, its command codes and text order, lines and "
        "boxes after their moves, the 8336 grid dots, the room numbers, the credit line and the "
        "map name, the 120 draws of room placement, and a second make identical to the first. "
        "Prints one line per failing number, '<N>: <what failed>', then 'checked <n> maps: <m> "
        "failed'; the exit status is 1 when any map failed. A progress bar shows on stderr when "
        "it is a terminal.");
    parser.addRange("First number A.", "Last number B.");
    parser.options().addOption(
        {{"spread"}, "Check only K numbers, spread evenly from A to B (default: all).", "K"});
    parser.addThreads("Threads to make maps on (default: all cores).", "T");
    if (std::optional<Exit> exit = parser.parse(args)) {
        return *exit;
    }
    const Arguments& positional = parser.positional();
    if (!positional.empty()) {
        return usageError("check takes no arguments but its options, not '" + positional.front() +
                          "'");
    }
    if (!parser.rangeGiven()) {
        return usageError("check needs --from A and --to B");
    }
    CheckRequest request;
    const std::variant<Range, Exit> range =
        parser.range("must be a whole number from 1 to 2147483647");
    if (const Exit* exit = std::get_if<Exit>(&range)) {
        return *exit;
    }
    request.range = std::get<Range>(range);
    request.count = request.range.count();
    if (parser.isSet("spread")) {
        const std::string value = parser.value("spread");
        // With K no larger than the range, the numbers checked are all different. From 1 to 10
        // with K = 4, the width 9 is divided by 3, which gives 1, 4, 7 and 10.
        const std::optional<std::int64_t> k = parseWhole(value, 1, request.count);
        if (!k) {
            return usageError("--spread must be a whole number from 1 to " +
                              std::to_string(request.count) + ", the numbers from " +
                              std::to_string(request.range.from) + " to " +
                              std::to_string(request.range.to) + ", not '" + value + "'");
        }
        request.count = *k;
        request.spread = true;
    }
    const std::variant<int, Exit> threads = parser.threads(request.count);
    if (const Exit* exit = std::get_if<Exit>(&threads)) {
        return *exit;
    }
    request.threads = std::get<int>(threads);
    return request;
}

int runCheck(const CheckRequest& request) {
    std::atomic<std::int64_t> nextChunk{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> failed{0};
    std::mutex outputLock;
    ProgressBar progress(request.count, "maps", "failed");

    const auto work = [&] {
        for (;;) {
            // Each fetch_add hands out a chunk that no other thread gets. With 600 numbers the
            // starts are 0, 256 and 512; the next, 768, lies past the count and ends the loop.
            const std::int64_t start = nextChunk.fetch_add(1) * chunkSize;
            if (start >= request.count) {
                break;
            }
            // The last chunk may be short: the one from 512 stops at 600, not 768.
            const std::int64_t end = std::min(start + chunkSize, request.count);
            for (std::int64_t i = start; i < end; ++i) {
                const std::int32_t number = request.numberAt(i);
                // The check finishes before the lock is taken, so threads wait for each other only
                // to report. Failure lines therefore come in the order found, not in numerical
                // order.
                if (const std::optional<std::string> failure = checkDungeon(number)) {
                    const std::lock_guard lock(outputLock);
                    ++failed;
                    // The bar is wiped first, because stdout and stderr may be the same terminal;
                    // the next tick draws it again.
                    progress.clear();
                    std::printf("%d: %s\n", number, failure->c_str());
                    std::fflush(stdout);
                }
                ++done;
            }
        }
    };
    // Threads take a chunk at a time, so a range of one chunk is checked by
    // one of them whatever the count: here, then, without starting a thread
    // and the fresh heap it would make its maps in.
    const int threads = request.count <= chunkSize ? 0 : request.threads;
    const ThreadsStarted started =
        runOnThreads(threads, outputLock, work, [&] { progress.draw(done, failed); });
    progress.clear();
    // Stays empty when 0 threads were asked for, as no start was tried.
    if (!started.failure.empty()) {
        printError(threadsMessage(started, request.threads));
    }
    // The pool has been joined by now, so both counts are final.
    std::printf("checked %lld maps: %lld failed\n", static_cast<long long>(done.load()),
                static_cast<long long>(failed.load()));
    // Comes last so that lost output turns even a run without failures into exit status 1.
    return checkStdout(failed == 0 ? exitOk : exitFailure);
}

}  // namespace torvane::cli
