#include "pictures/made_map.h"

#include <algorithm>
#include <vector>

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
    // with the line or box drawn from it (when that lies below `count`), 1
    // otherwise.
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

void makeDungeonMap(std::int32_t number, const char* mapName, kvDraw& draw, FeatureList* features) {
    if (features != nullptr) {
        makeDungeonWithFeatures(number, mapName, draw, *features);
    } else {
        makeDungeon(number, mapName, draw);
    }
}

std::unique_ptr<kvDraw> copyWithout(const kvDraw& draw, const FeatureList& features,
                                    LeaveOut leaveOut) {
    auto copy = std::make_unique<kvDraw>();
    for (int slot = 0; slot < std::min(draw.colorCount, kvDraw::maxColors); ++slot) {
        copy->addColor(draw.red[slot], draw.green[slot], draw.blue[slot]);
    }
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    std::vector<bool> dropped(static_cast<std::size_t>(count), false);
    for (const Feature& f : features) {
        const bool leftOut = (f.kind == FeatureKind::RoomNumber && leaveOut.roomNumbers) ||
                             (f.kind == FeatureKind::GridDots && leaveOut.gridDots);
        const int end = std::min(int{f.first} + int{f.commands}, count);
        for (int i = leftOut ? int{f.first} : end; i < end; ++i) {
            dropped[static_cast<std::size_t>(i)] = true;
        }
    }

    CommandCopier copier(draw, *copy);
    for (int i = 0; i < count;) {
        if (!dropped[static_cast<std::size_t>(i)]) {
            // A move is copied with the line or box drawn from it only when
            // that is kept too.
            const bool nextKept = i + 1 < count && !dropped[static_cast<std::size_t>(i + 1)];
            i += copier.copy(i, nextKept ? count : i + 1);
            continue;
        }
        // A line or a box starts from the point of the command before it.
        // The generator always puts a move there, but should a left-out
        // command be that point, a command that draws nothing keeps it.
        const int next = i + 1 < count ? int{draw.code[i + 1]} : int{codeMove};
        if ((next == codeLine || next == codeBox) &&
            (i + 1 >= count || !dropped[static_cast<std::size_t>(i + 1)])) {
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
    if (leaveOut.nothing()) {
        generate(number, name.c_str(), *draw, nullptr);
    } else {
        const auto features = std::make_unique<FeatureList>();
        generate(number, name.c_str(), *draw, features.get());
        draw = copyWithout(*draw, *features, leaveOut);
    }
    std::unique_ptr<platform::Picture> picture =
        record == Record::Picture ? recordPicture(*draw, name) : describedPicture(name);
    return MadeMap{std::move(draw), std::move(picture)};
}

MadeMap makeMap(std::int32_t number, const std::string& name, LeaveOut leaveOut, Record record) {
    return makeMap(number, name, makeDungeonMap, leaveOut, record);
}

}  // namespace torvane::exporting
