#include "catalogue/map_catalogue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dump/map_dump.h"
#include "generator/dungeon.h"

namespace torvane {

namespace {

// What each catalogue thread keeps from map to map: a drawing list and the
// dump text's storage, so that making a map allocates nothing.
struct CatalogueWorker {
    std::unique_ptr<kvDraw> draw = std::make_unique<kvDraw>();
    std::string dump;
    GenerationStats stats;

    // Makes the map of `number`, with its default name, on the cleared list.
    void make(std::int32_t number) {
        const std::string name = defaultMapName(number);
        draw->clear();
        stats = GenerationStats{};
        makeDungeonWithStats(number, name.c_str(), *draw, stats);
    }
};

// The catalogue's threads and order; lineOf(worker, number) makes the line of
// one map on the worker's thread.
template <typename LineOf>
void catalogue(std::int64_t count, const std::function<std::int32_t(std::int64_t)>& numberAt,
               int threads, const LineOf& lineOf,
               const std::function<void(const std::string& line)>& emit) {
    const int workers = std::max(threads, 1);
    // Maps are made a batch at a time and the batch's lines emitted in order,
    // so memory stays bounded however long the range.
    const std::int64_t batch = std::int64_t{workers} * 64;
    std::vector<CatalogueWorker> states(static_cast<std::size_t>(
        std::min<std::int64_t>(workers, std::max<std::int64_t>(count, 0))));
    for (std::int64_t start = 0; start < count; start += batch) {
        const std::int64_t size = std::min(batch, count - start);
        std::vector<std::string> lines(static_cast<std::size_t>(size));
        std::atomic<std::int64_t> next{0};
        std::atomic<bool> failed{false};
        std::exception_ptr error;
        std::mutex errorLock;
        const auto work = [&](CatalogueWorker& worker) {
            for (std::int64_t i = next++; i < size && !failed; i = next++) {
                try {
                    lines[static_cast<std::size_t>(i)] = lineOf(worker, numberAt(start + i));
                } catch (...) {
                    const std::lock_guard lock(errorLock);
                    if (!error) {
                        error = std::current_exception();
                    }
                    failed = true;
                }
            }
        };
        {
            // Joins every started helper however the block is left (a
            // helper that cannot be started throws from emplace_back).
            struct Pool {
                std::vector<std::thread> threads;
                ~Pool() {
                    for (std::thread& helper : threads) {
                        helper.join();
                    }
                }
            } pool;
            const std::int64_t helpers = std::min<std::int64_t>(workers, size) - 1;
            for (std::int64_t t = 0; t < helpers; ++t) {
                pool.threads.emplace_back(work, std::ref(states[static_cast<std::size_t>(t + 1)]));
            }
            work(states[0]);
        }
        if (error) {
            std::rethrow_exception(error);
        }
        for (const std::string& line : lines) {
            emit(line);
        }
    }
}

}  // namespace

void catalogueMaps(
    std::int64_t count, const std::function<std::int32_t(std::int64_t)>& numberAt, int threads,
    const std::function<std::string(std::int32_t number, const std::string& dump)>& lineOf,
    const std::function<void(const std::string& line)>& emit) {
    catalogue(
        count, numberAt, threads,
        [&lineOf](CatalogueWorker& worker, std::int32_t number) {
            worker.make(number);
            dumpTextInto(worker.dump, *worker.draw, worker.stats.draws);
            return lineOf(number, worker.dump);
        },
        emit);
}

void catalogueMaps(std::int64_t count, const std::function<std::int32_t(std::int64_t)>& numberAt,
                   int threads, const MapLineMaker& lineOfMap,
                   const std::function<void(const std::string& line)>& emit) {
    catalogue(
        count, numberAt, threads,
        [&lineOfMap](CatalogueWorker& worker, std::int32_t number) {
            worker.make(number);
            return lineOfMap(number, *worker.draw, worker.stats.draws);
        },
        emit);
}

}  // namespace torvane
