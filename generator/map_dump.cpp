#include "generator/map_dump.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "generator/dungeon.h"
#include "generator/random.h"

namespace torvane {

namespace {

// A map's dump is some 9000 lines of words and small numbers: each line is
// written straight into room made for it beforehand, with no per-piece
// length checks or reallocation.
//
// The longest command line without its text: "code" and four numbers of at
// most 6 characters ("-32768"), each after a space, and the newline.
constexpr std::size_t maxCommandLine = 4 + 4 * 7 + 1;
// The longest colour line: "color" and four numbers of at most 11 characters.
constexpr std::size_t maxColorLine = 5 + 4 * 12 + 1;

// Writes ' ' and the decimal value; returns the end.
char* putNumber(char* out, std::int64_t value) {
    *out++ = ' ';
    return std::to_chars(out, out + 20, value).ptr;
}

// The same for the stored 16-bit values, which make up nearly all of a dump:
// two digits at a time from a table, with no length to find first.
constexpr auto digitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char* putPair(char* out, unsigned pair) {
    std::memcpy(out, &digitPairs[2 * pair], 2);
    return out + 2;
}

char* putShort(char* out, std::int16_t value) {
    *out++ = ' ';
    unsigned u = static_cast<unsigned>(value);
    if (value < 0) {
        *out++ = '-';
        u = 0u - u;
        u &= 0xFFFFu;  // 32768 for -32768
    }
    if (u < 10) {
        *out++ = static_cast<char>('0' + u);
    } else if (u < 100) {
        out = putPair(out, u);
    } else if (u < 1000) {
        *out++ = static_cast<char>('0' + u / 100);
        out = putPair(out, u % 100);
    } else if (u < 10000) {
        out = putPair(out, u / 100);
        out = putPair(out, u % 100);
    } else {
        *out++ = static_cast<char>('0' + u / 10000);
        out = putPair(out, u / 100 % 100);
        out = putPair(out, u % 100);
    }
    return out;
}

char* putWord(char* out, std::string_view word) {
    std::memcpy(out, word.data(), word.size());
    return out + word.size();
}

// Writes the line of command i without its text and returns the end, and
// the text to put after it (empty for all but a text command).
char* putCommand(char* out, const kvDraw& draw, int i, std::string_view& text) {
    const int code = draw.code[i];
    const char* word = nullptr;
    switch (code) {
        case codeMove:
            word = "move";
            break;
        case codeLine:
            word = "line";
            break;
        case codeBox:
            word = "box";
            break;
        case codePixel:
            word = "pixel";
            break;
        default:
            break;
    }
    if (word == nullptr && code < codeTextBase) {
        // Never written by the generator; kept visible rather than lost.
        out = putWord(out, "code");
        out = putNumber(out, code);
        out = putShort(out, draw.x[i]);
        out = putShort(out, draw.y[i]);
        return putShort(out, draw.color[i]);
    }
    out = putWord(out, word != nullptr ? word : "text");
    out = putShort(out, draw.x[i]);
    out = putShort(out, draw.y[i]);
    out = putShort(out, draw.color[i]);
    if (code == codeLine) {
        out = putShort(out, draw.width[i]);
    } else if (code >= codeTextBase) {
        const int k = code - codeTextBase;
        out = putNumber(out, k);
        *out++ = ' ';
        if (k < draw.textCount && k < kvDraw::maxTexts && draw.texts[k]) {
            text = draw.texts[k].get();
        }
    }
    return out;
}

// Appends the line of command i, with its newline, to `out`, whose size is
// `used` bytes so far; grows it when the line may not fit.
void appendCommand(std::string& out, std::size_t& used, const kvDraw& draw, int i) {
    if (out.size() - used < maxCommandLine) {
        out.resize(std::max(out.size() * 2, used + maxCommandLine));
    }
    std::string_view text;
    char* end = putCommand(out.data() + used, draw, i, text);
    used = static_cast<std::size_t>(end - out.data());
    if (!text.empty()) {
        if (out.size() - used < text.size() + 1) {
            out.resize(std::max(out.size() * 2, used + text.size() + 1));
        }
        std::memcpy(out.data() + used, text.data(), text.size());
        used += text.size();
    }
    out[used++] = '\n';
}

}  // namespace

void appendCommandLine(std::string& out, const kvDraw& draw, int i) {
    std::size_t used = out.size();
    appendCommand(out, used, draw, i);
    out.resize(used);
}

std::string dumpText(const kvDraw& draw, std::uint64_t draws) {
    const int colours = std::clamp(draw.colorCount, 0, kvDraw::maxColors);
    const int commands = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    // Room for every line but the texts, which make room for themselves.
    std::string text(static_cast<std::size_t>(colours) * maxColorLine +
                         static_cast<std::size_t>(commands) * maxCommandLine + 64,
                     '\0');
    char* out = text.data();
    for (int i = 0; i < colours; ++i) {
        out = putWord(out, "color");
        out = putNumber(out, i);
        out = putNumber(out, draw.red[i]);
        out = putNumber(out, draw.green[i]);
        out = putNumber(out, draw.blue[i]);
        *out++ = '\n';
    }
    std::size_t used = static_cast<std::size_t>(out - text.data());
    for (int i = 0; i < commands; ++i) {
        appendCommand(text, used, draw, i);
    }
    if (text.size() - used < 32) {
        text.resize(used + 32);
    }
    out = putWord(text.data() + used, "draws");
    *out++ = ' ';
    out = std::to_chars(out, out + 20, draws).ptr;
    *out++ = '\n';
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string defaultMapName(std::int32_t number) {
    return "kvDun" + std::to_string(number) + ".gif";
}

std::string dumpMap(std::int32_t number, const char* mapName) {
    // Several hundred kilobytes: on the heap.
    const auto draw = std::make_unique<kvDraw>();
    GenerationStats stats;
    makeDungeonWithStats(number, mapName, *draw, stats);
    return dumpText(*draw, stats.draws);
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
