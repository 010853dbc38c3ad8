#include "pictures/made_map.h"

#include <algorithm>

#include "generator/dungeon.h"

namespace torvane::exporting {

namespace {

// Code 2 draws nothing and sets nothing, but keeps its point.
constexpr int codeNothing = 2;

// Copies the commands of one list into another through the list's appends.
// The appends make a line or a box together with the move to its first
// point; a command they cannot make (a line or box after another command than
// its move, a text code without its text, a code of no command) occurs only
// in lists built by hand, and is copied as it stands, so that it draws in the
// copy just what it draws in the original. A text is copied with addText,
// which keeps everything a text uses.
class CommandCopier {
  public:
    CommandCopier(const kvDraw& from, kvDraw& to) : from_(from), to_(to) {}

    // Copies command i and returns how many commands it took: 2 for a move
    // with the line or box drawn from it, 1 otherwise.
    int copy(int i, int count) {
        const int code = from_.code[i];
        if (code == codeMove && i + 1 < count && madeTogether(i)) {
            const int next = i + 1;
            if (from_.code[next] == codeLine) {
                to_.addLine(from_.x[i], from_.y[i], from_.x[next], from_.y[next], from_.color[next],
                            from_.width[next]);
            } else {
                to_.addBox(from_.x[i], from_.y[i], from_.x[next], from_.y[next], from_.color[next]);
            }
            return 2;
        }
        if (code == codePixel && from_.width[i] == 0) {
            to_.addPixel(from_.x[i], from_.y[i], from_.color[i]);
            return 1;
        }
        if (code >= codeTextBase) {
            const int k = code - codeTextBase;
            if (k < kvDraw::maxTexts && from_.texts[k]) {
                to_.addText(from_.x[i], from_.y[i], from_.texts[k].get(), from_.color[i]);
            } else {
                // A text code without its text draws nothing in the original either.
                appendAsIs(codeNothing, i);
            }
            return 1;
        }
        appendAsIs(code, i);
        return 1;
    }

    // Keeps the point of command i, which is left out, for a line or box
    // drawn from it.
    void keepPoint(int i) { appendAsIs(codeNothing, i); }

  private:
    // Whether the move at i and the line or box after it are what addLine or
    // addBox makes: the move in the line's colour, without a width.
    bool madeTogether(int i) const {
        const int next = i + 1;
        const int code = from_.code[next];
        return (code == codeLine || (code == codeBox && from_.width[next] == 0)) &&
               from_.color[i] == from_.color[next] && from_.width[i] == 0;
    }

    void appendAsIs(int code, int i) {
        const int n = to_.commandCount++;
        to_.code[n] = static_cast<std::int16_t>(code);
        to_.x[n] = from_.x[i];
        to_.y[n] = from_.y[i];
        to_.color[n] = from_.color[i];
        to_.width[n] = from_.width[i];
    }

    const kvDraw& from_;
    kvDraw& to_;
};

}  // namespace

std::unique_ptr<kvDraw> copyWithout(const kvDraw& draw, LeaveOut leaveOut) {
    auto copy = std::make_unique<kvDraw>();
    for (int slot = 0; slot < std::min(draw.colorCount, kvDraw::maxColors); ++slot) {
        copy->addColor(draw.red[slot], draw.green[slot], draw.blue[slot]);
    }
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    int textCommands = 0;
    for (int i = 0; i < count; ++i) {
        textCommands += draw.code[i] >= codeTextBase ? 1 : 0;
    }
    // The credit line and the map name are the last two texts; those before
    // them are the room numbers.
    const int roomNumbers = std::max(textCommands - 2, 0);

    CommandCopier copier(draw, *copy);
    int textsSeen = 0;
    for (int i = 0; i < count;) {
        const int code = draw.code[i];
        bool drop = false;
        if (code == codePixel) {
            drop = leaveOut.gridDots;
        } else if (code >= codeTextBase) {
            drop = leaveOut.roomNumbers && textsSeen < roomNumbers;
            ++textsSeen;
        }
        if (!drop) {
            i += copier.copy(i, count);
            continue;
        }
        // A line or a box starts from the point of the command before it.
        // The generator always puts a move there, but should a left-out
        // command be that point, a command that draws nothing keeps it.
        const int next = i + 1 < count ? int{draw.code[i + 1]} : int{codeMove};
        if (next == codeLine || next == codeBox) {
            copier.keepPoint(i);
        }
        ++i;
    }
    return copy;
}

namespace {

std::unique_ptr<platform::Picture> describedPicture(const std::string& name) {
    auto picture = std::make_unique<platform::Picture>();
    picture->description = name;
    picture->creator = creatorText;
    return picture;
}

}  // namespace

std::unique_ptr<platform::Picture> recordPicture(const kvDraw& draw, const std::string& name) {
    std::unique_ptr<platform::Picture> picture = describedPicture(name);
    picture->reserve(static_cast<std::size_t>(draw.commandCount) * 2);
    platform::RecordingCanvas canvas(*picture);
    draw.render(canvas);
    return picture;
}

MadeMap makeMap(std::int32_t number, const std::string& name, const Generator& generate,
                LeaveOut leaveOut, Record record) {
    auto draw = std::make_unique<kvDraw>();
    generate(number, name.c_str(), *draw);
    if (!leaveOut.nothing()) {
        draw = copyWithout(*draw, leaveOut);
    }
    std::unique_ptr<platform::Picture> picture =
        record == Record::Picture ? recordPicture(*draw, name) : describedPicture(name);
    return MadeMap{std::move(draw), std::move(picture)};
}

MadeMap makeMap(std::int32_t number, const std::string& name, LeaveOut leaveOut, Record record) {
    return makeMap(number, name, makeDungeon, leaveOut, record);
}

}  // namespace torvane::exporting
