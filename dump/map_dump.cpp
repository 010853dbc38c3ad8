#include "dump/map_dump.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "drawing/sheet.h"
#include "generator/dungeon.h"
#include "generator/grid_dots.h"
#include "generator/random.h"

namespace torvane {

namespace {

// A map's dump is some 9000 lines of words and small numbers. The lines are
// written into a piece of a few kilobytes that stays in the processor's
// nearest cache, and each full piece is handed on: appended to a string, or
// hashed, while it is still there.
//
// The longest line without its text: "color" and four numbers of at most 11
// characters, each after a space, and the newline; commands are shorter
// ("code" and four numbers of at most 6 characters). Fields are stored 8
// bytes at a time, so a line may write up to 7 bytes past its end.
constexpr std::size_t maxLine = 5 + 4 * 12 + 1;
constexpr std::size_t storeSlack = 8;

// A field as it is stored: its characters, then its length in the last byte
// (overwritten by whatever follows).
struct Field {
    char chars[7];
    unsigned char length;
};
static_assert(sizeof(Field) == 8);

// ' ' and the decimal digits of 0 to 999, which make up nearly all of a dump's
// numbers (x, y, colour slots and pen widths), each in 4 bytes.
constexpr unsigned tabledShorts = 1000;
using ShortField = std::array<char, 4>;
constexpr auto smallShorts = [] {
    std::array<ShortField, tabledShorts> fields{};
    for (unsigned v = 0; v < tabledShorts; ++v) {
        ShortField& field = fields[v];
        field[0] = ' ';
        std::size_t n = 1;
        if (v >= 100) {
            field[n++] = static_cast<char>('0' + v / 100);
        }
        if (v >= 10) {
            field[n++] = static_cast<char>('0' + v / 10 % 10);
        }
        field[n] = static_cast<char>('0' + v % 10);
    }
    return fields;
}();

// The command words by code, for the codes below codeTextBase that have one.
constexpr Field move{{'m', 'o', 'v', 'e'}, 4};
constexpr Field line{{'l', 'i', 'n', 'e'}, 4};
constexpr Field box{{'b', 'o', 'x'}, 3};
constexpr Field pixel{{'p', 'i', 'x', 'e', 'l'}, 5};
constexpr Field textWord{{'t', 'e', 'x', 't'}, 4};

char* putField(char* out, const Field& field) {
    std::memcpy(out, &field, sizeof field);
    return out + field.length;
}

// Writes ' ' and the decimal value; returns the end.
char* putNumber(char* out, std::int64_t value) {
    *out++ = ' ';
    return std::to_chars(out, out + 20, value).ptr;
}

// The same for a stored 16-bit value: from the table when it is one of the
// small ones. The length is worked out from the value rather than read from
// the table, so that where a line's next field goes waits on no memory read.
char* putShort(char* out, std::int16_t value) {
    if (value >= 0 && value < static_cast<std::int16_t>(tabledShorts)) {
        const auto v = static_cast<unsigned>(value);
        std::memcpy(out, smallShorts[v].data(), sizeof(ShortField));
        return out + 2 + static_cast<int>(v >= 10) + static_cast<int>(v >= 100);
    }
    return putNumber(out, value);
}

// Writes the line of command i without its text and its newline, returns the
// end, and sets `text` to what goes after it (empty for all but a text
// command).
char* putCommand(char* out, const kvDraw& draw, int i, std::string_view& text) {
    const int code = draw.code[i];
    const Field* word = nullptr;
    switch (code) {
        case codePixel:
            word = &pixel;
            break;
        case codeMove:
            word = &move;
            break;
        case codeLine:
            word = &line;
            break;
        case codeBox:
            word = &box;
            break;
        default:
            if (code >= codeTextBase) {
                word = &textWord;
            }
            break;
    }
    if (word == nullptr) {
        // Never written by the generator; kept visible rather than lost.
        out = putField(out, Field{{'c', 'o', 'd', 'e'}, 4});
        out = putNumber(out, code);
        out = putShort(out, draw.x[i]);
        out = putShort(out, draw.y[i]);
        return putShort(out, draw.color[i]);
    }
    out = putField(out, *word);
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

// The driver's grid dots are 8,336 of a map's 9,300 lines, the same on every
// map: their lines are written once for the process and copied. The colour
// slot is the one the driver draws them with, the tenth colour of the sheet.
constexpr std::int16_t driversDotColour = 9;

const std::string& driversDotLines() {
    static const std::string lines = [] {
        const GridDots& dots = driversSheetDots();
        std::string text;
        char lineText[maxLine + storeSlack];
        for (std::size_t k = 0; k < dots.xs.size(); ++k) {
            char* out = putField(lineText, pixel);
            out = putShort(out, dots.xs[k]);
            out = putShort(out, dots.ys[k]);
            out = putShort(out, driversDotColour);
            *out++ = '\n';
            text.append(lineText, static_cast<std::size_t>(out - lineText));
        }
        return text;
    }();
    return lines;
}

// Whether commands i to i + n - 1 of the list, n the number of the driver's
// dots, are exactly those dots, in the driver's colour.
bool driversDotsAt(const kvDraw& draw, int i, int commands) {
    const GridDots& dots = driversSheetDots();
    const std::size_t n = dots.xs.size();
    if (n == 0 || static_cast<std::size_t>(commands - i) < n || draw.x[i] != dots.xs[0] ||
        draw.y[i] != dots.ys[0]) {
        return false;
    }
    if (std::memcmp(draw.x + i, dots.xs.data(), n * sizeof(std::int16_t)) != 0 ||
        std::memcmp(draw.y + i, dots.ys.data(), n * sizeof(std::int16_t)) != 0) {
        return false;
    }
    bool same = true;
    for (std::size_t k = 0; k < n; ++k) {
        same &= draw.code[static_cast<std::size_t>(i) + k] == codePixel &&
                draw.color[static_cast<std::size_t>(i) + k] == driversDotColour;
    }
    return same;
}

// Collects lines in a piece and hands each full piece to the consumer.
class PieceWriter {
  public:
    explicit PieceWriter(const DumpPieceConsumer& consumer) : consumer_(consumer) {}

    // Room for one line without its text.
    char* lineStart() {
        if (out_ - piece_ >= static_cast<std::ptrdiff_t>(dumpPieceSize)) {
            flush();
        }
        return out_;
    }
    void lineEnd(char* end) { out_ = end; }

    // Bytes of any length, through as many pieces as they take.
    void putBytes(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t room =
                dumpPieceSize + maxLine - static_cast<std::size_t>(out_ - piece_);
            const std::size_t n = std::min(room, bytes.size());
            std::memcpy(out_, bytes.data(), n);
            out_ += n;
            bytes.remove_prefix(n);
            if (!bytes.empty()) {
                flush();
            }
        }
    }
    void putNewline() {
        char* out = lineStart();
        *out = '\n';
        out_ = out + 1;
    }

    void flush() {
        if (out_ != piece_) {
            consumer_(std::string_view(piece_, static_cast<std::size_t>(out_ - piece_)));
            out_ = piece_;
        }
    }

  private:
    const DumpPieceConsumer& consumer_;
    char piece_[dumpPieceSize + maxLine + storeSlack];
    char* out_ = piece_;
};

}  // namespace

void appendCommandLine(std::string& out, const kvDraw& draw, int i) {
    char lineText[maxLine + storeSlack];
    std::string_view text;
    const char* end = putCommand(lineText, draw, i, text);
    out.append(lineText, static_cast<std::size_t>(end - lineText));
    out.append(text);
    out += '\n';
}

void dumpPieces(const kvDraw& draw, std::uint64_t draws, const DumpPieceConsumer& consumer) {
    const int colours = std::clamp(draw.colorCount, 0, kvDraw::maxColors);
    const int commands = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    PieceWriter writer(consumer);
    for (int i = 0; i < colours; ++i) {
        char* out = writer.lineStart();
        out = putField(out, Field{{'c', 'o', 'l', 'o', 'r'}, 5});
        out = putNumber(out, i);
        out = putNumber(out, draw.red[i]);
        out = putNumber(out, draw.green[i]);
        out = putNumber(out, draw.blue[i]);
        *out++ = '\n';
        writer.lineEnd(out);
    }
    for (int i = 0; i < commands; ++i) {
        if (draw.code[i] == codePixel && draw.color[i] == driversDotColour &&
            driversDotsAt(draw, i, commands)) {
            writer.putBytes(driversDotLines());
            i += static_cast<int>(driversSheetDots().xs.size()) - 1;
            continue;
        }
        std::string_view text;
        char* out = putCommand(writer.lineStart(), draw, i, text);
        if (text.empty()) {
            *out++ = '\n';
            writer.lineEnd(out);
        } else {
            writer.lineEnd(out);
            writer.putBytes(text);
            writer.putNewline();
        }
    }
    char* out = writer.lineStart();
    out = putField(out, Field{{'d', 'r', 'a', 'w', 's'}, 5});
    *out++ = ' ';
    out = std::to_chars(out, out + 20, draws).ptr;
    *out++ = '\n';
    writer.lineEnd(out);
    writer.flush();
}

void dumpTextInto(std::string& text, const kvDraw& draw, std::uint64_t draws) {
    text.clear();
    // Nearly every line is shorter than this; the string grows if not.
    constexpr std::size_t usualLine = 18;
    text.reserve(static_cast<std::size_t>(std::clamp(draw.commandCount, 0, kvDraw::maxCommands)) *
                     usualLine +
                 1024);
    dumpPieces(draw, draws, [&text](std::string_view piece) { text.append(piece); });
}

std::string dumpText(const kvDraw& draw, std::uint64_t draws) {
    std::string text;
    dumpTextInto(text, draw, draws);
    return text;
}

std::string defaultMapName(std::int32_t number) {
    return mapName(number, MapNameFor::Show);
}

std::string dumpMap(std::int32_t number, const char* mapName) {
    // Several hundred kilobytes: on the heap.
    const auto draw = std::make_unique<kvDraw>();
    GenerationStats stats;
    makeDungeonWithStats(number, mapName, *draw, stats);
    return dumpText(*draw, stats.draws);
}

}  // namespace torvane
