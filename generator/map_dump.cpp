#include "generator/map_dump.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "generator/dungeon.h"
#include "generator/random.h"

namespace torvane {

namespace {

// Appends decimal numbers and words without the cost of streams: a map's dump
// is some 9000 lines.
class LineWriter {
  public:
    explicit LineWriter(std::string& out) : text(out) {}

    LineWriter& word(const char* w) {
        text += w;
        return *this;
    }
    LineWriter& number(std::int64_t value) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text += ' ';
        text.append(buffer, result.ptr);
        return *this;
    }
    void end() { text += '\n'; }

  private:
    std::string& text;
};

}  // namespace

void appendCommandLine(std::string& out, const kvDraw& draw, int i) {
    LineWriter line(out);
    const int code = draw.code[i];
    switch (code) {
        case codeMove:
            line.word("move").number(draw.x[i]).number(draw.y[i]).number(draw.color[i]);
            break;
        case codeLine:
            line.word("line").number(draw.x[i]).number(draw.y[i]).number(draw.color[i]);
            line.number(draw.width[i]);
            break;
        case codeBox:
            line.word("box").number(draw.x[i]).number(draw.y[i]).number(draw.color[i]);
            break;
        case codePixel:
            line.word("pixel").number(draw.x[i]).number(draw.y[i]).number(draw.color[i]);
            break;
        default:
            if (code >= codeTextBase) {
                const int k = code - codeTextBase;
                line.word("text").number(draw.x[i]).number(draw.y[i]).number(draw.color[i]);
                line.number(k);
                out += ' ';
                if (k < draw.textCount && draw.texts[k]) {
                    out += draw.texts[k].get();
                }
            } else {
                // Never written by the generator; kept visible rather than lost.
                line.word("code").number(code).number(draw.x[i]).number(draw.y[i]);
                line.number(draw.color[i]);
            }
            break;
    }
    line.end();
}

std::string dumpText(const kvDraw& draw, std::uint64_t draws) {
    std::string text;
    text.reserve(static_cast<std::size_t>(std::max(draw.commandCount, 0)) * 18 + 512);
    LineWriter out(text);
    const int colours = std::clamp(draw.colorCount, 0, kvDraw::maxColors);
    for (int i = 0; i < colours; ++i) {
        out.word("color").number(i).number(draw.red[i]).number(draw.green[i]).number(draw.blue[i]);
        out.end();
    }
    const int commands = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    for (int i = 0; i < commands; ++i) {
        appendCommandLine(text, draw, i);
    }
    out.word("draws").number(static_cast<std::int64_t>(draws));
    out.end();
    return text;
}

std::string defaultMapName(std::int32_t number) {
    return "kvDun" + std::to_string(number) + ".gif";
}

std::string dumpMap(std::int32_t number, const char* mapName) {
    // Several hundred kilobytes: on the heap.
    const auto draw = std::make_unique<kvDraw>();
    const std::uint64_t before = Random::drawsMade();
    makeDungeon(number, mapName, *draw);
    return dumpText(*draw, Random::drawsMade() - before);
}

void catalogueMaps(
    std::int64_t count, const std::function<std::int32_t(std::int64_t)>& numberAt, int threads,
    const std::function<std::string(std::int32_t number, const std::string& dump)>& lineOf,
    const std::function<void(const std::string& line)>& emit) {
    const int workers = std::max(threads, 1);
    // Maps are made a batch at a time and the batch's lines emitted in order,
    // so memory stays bounded however long the range.
    const std::int64_t batch = std::int64_t{workers} * 64;
    for (std::int64_t start = 0; start < count; start += batch) {
        const std::int64_t size = std::min(batch, count - start);
        std::vector<std::string> lines(static_cast<std::size_t>(size));
        std::atomic<std::int64_t> next{0};
        std::atomic<bool> failed{false};
        std::exception_ptr error;
        std::mutex errorLock;
        const auto work = [&] {
            for (std::int64_t i = next++; i < size && !failed; i = next++) {
                try {
                    const std::int32_t number = numberAt(start + i);
                    const std::string name = defaultMapName(number);
                    lines[static_cast<std::size_t>(i)] =
                        lineOf(number, dumpMap(number, name.c_str()));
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
                pool.threads.emplace_back(work);
            }
            work();
        }
        if (error) {
            std::rethrow_exception(error);
        }
        for (const std::string& line : lines) {
            emit(line);
        }
    }
}

}  // namespace torvane
