#include "drawing/draw_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace torvane {
namespace {

std::unique_ptr<kvDraw> newList() {
    return std::make_unique<kvDraw>();
}

TEST(DrawList, StartsEmpty) {
    auto list = newList();
    EXPECT_EQ(list->colorCount, 0);
    EXPECT_EQ(list->commandCount, 0);
    EXPECT_EQ(list->textCount, 0);
}

// A cleared list reads as a fresh one, whatever it held, and takes appends
// again from the start.
TEST(DrawList, ClearedReadsAsFresh) {
    auto list = newList();
    list->addColor(1, 2, 3);
    list->addLine(1, 2, 3, 4, 0, 5);
    for (int k = 0; k < kvDraw::maxTexts; ++k) {
        list->addText(k, k, std::string(100, 'q').c_str(), 0);
    }
    list->clear();
    EXPECT_EQ(list->colorCount, 0);
    EXPECT_EQ(list->commandCount, 0);
    EXPECT_EQ(list->textCount, 0);
    EXPECT_EQ(list->red[0] + list->green[0] + list->blue[0], 0);
    EXPECT_EQ(list->texts[0], nullptr);
    EXPECT_EQ(list->texts[kvDraw::maxTexts - 1], nullptr);
    EXPECT_EQ(list->addColor(4, 5, 6), 0);
    list->addText(7, 8, "again", 0);
    EXPECT_EQ(list->code[0], codeTextBase);
    EXPECT_STREQ(list->texts[0].get(), "again");
}

TEST(DrawList, ColorSlotsAreNumberedInOrder) {
    auto list = newList();
    EXPECT_EQ(list->addColor(255, 255, 255), 0);
    EXPECT_EQ(list->addColor(0, 0, 0), 1);
    EXPECT_EQ(list->addColor(94, 94, 255), 2);
    EXPECT_EQ(list->colorCount, 3);
    EXPECT_EQ(list->red[2], 94);
    EXPECT_EQ(list->green[2], 94);
    EXPECT_EQ(list->blue[2], 255);
}

TEST(DrawList, EachAppendRaisesTheCountsByItsCommands) {
    struct Row {
        const char* name;
        void (*append)(kvDraw&);
        int commands;
        int texts;
    };
    const Row rows[] = {
        {"line", [](kvDraw& d) { d.addLine(1, 2, 3, 4, 0, 3); }, 2, 0},
        {"box", [](kvDraw& d) { d.addBox(1, 2, 3, 4, 0); }, 2, 0},
        {"pixel", [](kvDraw& d) { d.addPixel(1, 2, 0); }, 1, 0},
        {"text", [](kvDraw& d) { d.addText(1, 2, "7", 0); }, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto list = newList();
        row.append(*list);
        EXPECT_EQ(list->commandCount, row.commands);
        EXPECT_EQ(list->textCount, row.texts);
    }
}

TEST(DrawList, LineAndBoxFollowTheirMove) {
    auto list = newList();
    list->addLine(10, 20, 30, 40, 7, 17);
    list->addBox(1, 2, 3, 4, 9);
    const std::int16_t code[] = {codeMove, codeLine, codeMove, codeBox};
    const std::int16_t x[] = {10, 30, 1, 3};
    const std::int16_t y[] = {20, 40, 2, 4};
    const std::int16_t color[] = {7, 7, 9, 9};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->code[i], code[i]);
        EXPECT_EQ(list->x[i], x[i]);
        EXPECT_EQ(list->y[i], y[i]);
        EXPECT_EQ(list->color[i], color[i]);
    }
    EXPECT_EQ(list->width[1], 17);
}

TEST(DrawList, TextCodesCountTextsNotCommands) {
    auto list = newList();
    list->addText(0, 0, "first", 2);
    list->addPixel(5, 5, 1);
    list->addLine(0, 0, 1, 1, 1, 1);
    list->addText(9, 9, "second", 2);
    EXPECT_EQ(list->code[0], 32000);
    EXPECT_EQ(list->code[4], 32001);
    EXPECT_STREQ(list->texts[1].get(), "second");
}

TEST(DrawList, TextIsCopied) {
    auto list = newList();
    char buffer[8] = "12";
    list->addText(0, 0, buffer, 0);
    std::strcpy(buffer, "99");
    EXPECT_STREQ(list->texts[0].get(), "12");
}

// A map's texts fit in the list's own store; longer or more texts go past it
// and must be kept just the same, the early ones unmoved.
TEST(DrawList, TextsPastTheListsOwnStoreAreKeptWhole) {
    auto list = newList();
    std::vector<std::string> written;
    for (int k = 0; k < kvDraw::maxTexts; ++k) {
        written.push_back(std::string(static_cast<std::size_t>(k * 7 % 150), 'a' + k % 26) +
                          std::to_string(k));
        list->addText(k, k, written.back().c_str(), 2);
    }
    ASSERT_EQ(list->textCount, kvDraw::maxTexts);
    for (int k = 0; k < kvDraw::maxTexts; ++k) {
        EXPECT_EQ(std::string(list->texts[k].get()), written[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(list->code[k], codeTextBase + k);
    }
    EXPECT_THROW(list->addText(0, 0, "one more", 2), CapacityError);
}

// A text given with its length: exactly those characters and a NUL are kept,
// whatever follows them in the caller's buffer, in the list's own store and
// past it; a length that leaves no room for the NUL is refused.
TEST(DrawList, TextsGivenWithTheirLengthKeepJustThoseCharacters) {
    auto list = newList();
    std::vector<std::string> written;
    for (int k = 0; k < kvDraw::maxTexts; ++k) {
        written.push_back(std::string(static_cast<std::size_t>(k * 7 % 150), 'a' + k % 26) +
                          std::to_string(k));
        const std::string buffer = written.back() + "-and-more";
        list->addText(k, k, buffer.c_str(), written.back().size(), 2);
    }
    ASSERT_EQ(list->textCount, kvDraw::maxTexts);
    for (int k = 0; k < kvDraw::maxTexts; ++k) {
        EXPECT_EQ(std::string(list->texts[k].get()), written[static_cast<std::size_t>(k)]) << k;
    }
    auto fresh = newList();
    EXPECT_THROW(fresh->addText(0, 0, "x", static_cast<std::size_t>(-1), 2), CapacityError);
    EXPECT_EQ(fresh->commandCount, 0);
    EXPECT_EQ(fresh->textCount, 0);
}

// A short text gives the same command and the same copy as addText with its
// length, whether the store holds all eight bytes, only the text, or neither
// (the texts then go to blocks of their own), and is refused as addText is.
TEST(DrawList, ShortTextsAreTextsOfTheirLength) {
    // What the store holds before the short texts: from room to spare, to
    // fewer than eight bytes free, to full.
    for (const std::size_t filler : {0, 4000, 4080, 4083, 4084, 4087, 4088, 4089, 4094, 4095}) {
        auto texts = newList();
        auto shorts = newList();
        const std::string first(filler, 'f');
        texts->addText(1, 2, first.c_str(), first.size(), 3);
        shorts->addText(1, 2, first.c_str(), first.size(), 3);
        for (int k = 1; k < kvDraw::maxTexts; ++k) {
            const std::size_t length = static_cast<std::size_t>(k % 8);
            kvDraw::ShortText text{};
            for (std::size_t i = 0; i < length; ++i) {
                text[i] = static_cast<char>('a' + (k + static_cast<int>(i)) % 26);
            }
            texts->addText(k, -k, text.data(), length, k % 5);
            shorts->addShortText(k, -k, text, length, k % 5);
        }
        ASSERT_EQ(shorts->commandCount, texts->commandCount) << filler;
        ASSERT_EQ(shorts->textCount, texts->textCount) << filler;
        for (int i = 0; i < texts->commandCount; ++i) {
            EXPECT_EQ(shorts->code[i], texts->code[i]) << filler << " " << i;
            EXPECT_EQ(shorts->x[i], texts->x[i]) << filler << " " << i;
            EXPECT_EQ(shorts->y[i], texts->y[i]) << filler << " " << i;
            EXPECT_EQ(shorts->color[i], texts->color[i]) << filler << " " << i;
            EXPECT_EQ(shorts->width[i], texts->width[i]) << filler << " " << i;
        }
        for (int i = 0; i < texts->textCount; ++i) {
            EXPECT_STREQ(shorts->texts[i].get(), texts->texts[i].get()) << filler << " " << i;
        }
        EXPECT_THROW(shorts->addShortText(0, 0, kvDraw::ShortText{'x'}, 1, 0), CapacityError);
        EXPECT_EQ(shorts->textCount, kvDraw::maxTexts);
    }
    auto full = newList();
    for (int i = 0; i < kvDraw::maxCommands; ++i) {
        full->addPixel(i, i, 0);
    }
    EXPECT_THROW(full->addShortText(0, 0, kvDraw::ShortText{'x'}, 1, 0), CapacityError);
    EXPECT_EQ(full->textCount, 0);
}

TEST(DrawList, EmptyTextStillMakesACommand) {
    auto list = newList();
    list->addText(3, 4, "", 0);
    EXPECT_EQ(list->commandCount, 1);
    ASSERT_NE(list->texts[0], nullptr);
    EXPECT_EQ(list->texts[0][0], '\0');
}

TEST(DrawList, ValuesKeepTheirLow16Bits) {
    auto list = newList();
    list->addLine(40000, -40000, 65536 + 7, 32768, 65535, 70000);
    EXPECT_EQ(list->x[0], -25536);
    EXPECT_EQ(list->y[0], 25536);
    EXPECT_EQ(list->x[1], 7);
    EXPECT_EQ(list->y[1], -32768);
    EXPECT_EQ(list->color[1], -1);
    EXPECT_EQ(list->width[1], 4464);
}

// Appends past a capacity are refused with the capacity named, and nothing is
// written: the counts stay where they were.
TEST(DrawList, CapacitiesAreNeverExceeded) {
    auto list = newList();
    for (int i = 0; i < kvDraw::maxColors; ++i) {
        list->addColor(i, i, i);
    }
    try {
        list->addColor(1, 2, 3);
        FAIL() << "the 257th colour was accepted";
    } catch (const CapacityError& e) {
        EXPECT_NE(std::string(e.what()).find("256"), std::string::npos) << e.what();
    }
    EXPECT_EQ(list->colorCount, kvDraw::maxColors);

    for (int i = 0; i < kvDraw::maxCommands - 1; ++i) {
        list->addPixel(i, i, 0);
    }
    // One command left: a line or box needs two and is refused whole.
    EXPECT_THROW(list->addLine(0, 0, 1, 1, 0, 1), CapacityError);
    EXPECT_THROW(list->addBox(0, 0, 1, 1, 0), CapacityError);
    EXPECT_EQ(list->commandCount, kvDraw::maxCommands - 1);
    list->addPixel(1, 1, 0);
    try {
        list->addPixel(2, 2, 0);
        FAIL() << "the 32001st command was accepted";
    } catch (const CapacityError& e) {
        EXPECT_NE(std::string(e.what()).find("32000"), std::string::npos) << e.what();
    }
    EXPECT_THROW(list->addText(0, 0, "x", 0), CapacityError);
    EXPECT_EQ(list->commandCount, kvDraw::maxCommands);
    EXPECT_EQ(list->textCount, 0);
}

TEST(DrawList, AtMost200Texts) {
    auto list = newList();
    for (int i = 0; i < kvDraw::maxTexts; ++i) {
        list->addText(0, 0, "t", 0);
    }
    try {
        list->addText(0, 0, "one too many", 0);
        FAIL() << "the 201st text was accepted";
    } catch (const CapacityError& e) {
        EXPECT_NE(std::string(e.what()).find("200"), std::string::npos) << e.what();
    }
    EXPECT_EQ(list->textCount, kvDraw::maxTexts);
    EXPECT_EQ(list->commandCount, kvDraw::maxTexts);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

TEST(DrawList, PixelsInOneStepAreTheSameCommandsAsOneByOne) {
    const std::int16_t xs[] = {11, 13, -3, 489};
    const std::int16_t ys[] = {20, 20, 700, 655};
    auto bulk = newList();
    auto single = newList();
    bulk->addBox(0, 0, 499, 679, 10);
    single->addBox(0, 0, 499, 679, 10);
    bulk->addPixels(xs, ys, 4, 9);
    for (int i = 0; i < 4; ++i) {
        single->addPixel(xs[i], ys[i], 9);
    }
    bulk->addPixels(xs, ys, 0, 9);
    ASSERT_EQ(bulk->commandCount, single->commandCount);
    for (int i = 0; i < single->commandCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bulk->code[i], single->code[i]);
        EXPECT_EQ(bulk->x[i], single->x[i]);
        EXPECT_EQ(bulk->y[i], single->y[i]);
        EXPECT_EQ(bulk->color[i], single->color[i]);
        EXPECT_EQ(bulk->width[i], single->width[i]);
    }
}

// Runs of every length around the steps in which a long run's fields are
// written (the first 256 one by one, then copies of what is written, each
// twice as long), starting at an odd command, over storage that earlier
// commands left full of other values: every command is the one addPixel
// makes.
TEST(DrawList, LongPixelRunsWriteEveryFieldOfEveryCommand) {
    std::vector<std::int16_t> xs(kvDraw::maxCommands);
    std::vector<std::int16_t> ys(kvDraw::maxCommands);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = static_cast<std::int16_t>(3 * i + 1);
        ys[i] = static_cast<std::int16_t>(-7 * static_cast<int>(i));
    }
    for (const int n :
         {1, 255, 256, 257, 511, 512, 513, 1024, 1500, 8336, kvDraw::maxCommands - 1}) {
        SCOPED_TRACE(n);
        auto bulk = newList();
        auto single = newList();
        for (int i = 0; i < kvDraw::maxCommands / 2; ++i) {
            bulk->addLine(-1, -2, -3, -4, 77, 55);
        }
        bulk->clear();
        bulk->addPixel(5, 6, 3);
        single->addPixel(5, 6, 3);
        bulk->addPixels(xs.data(), ys.data(), n, 9);
        for (int i = 0; i < n; ++i) {
            single->addPixel(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)], 9);
        }
        ASSERT_EQ(bulk->commandCount, single->commandCount);
        const auto same = [&](const std::int16_t* a, const std::int16_t* b) {
            return std::memcmp(a, b, static_cast<std::size_t>(n + 1) * sizeof(std::int16_t)) == 0;
        };
        EXPECT_TRUE(same(bulk->code, single->code));
        EXPECT_TRUE(same(bulk->x, single->x));
        EXPECT_TRUE(same(bulk->y, single->y));
        EXPECT_TRUE(same(bulk->color, single->color));
        EXPECT_TRUE(same(bulk->width, single->width));
    }
}

TEST(DrawList, PixelsInOneStepAreRefusedWholePastTheCapacity) {
    auto list = newList();
    static std::int16_t zeros[kvDraw::maxCommands] = {};
    list->addPixels(zeros, zeros, kvDraw::maxCommands - 2, 0);
    EXPECT_THROW(list->addPixels(zeros, zeros, 3, 0), CapacityError);
    EXPECT_EQ(list->commandCount, kvDraw::maxCommands - 2);
    list->addPixels(zeros, zeros, 2, 0);
    EXPECT_EQ(list->commandCount, kvDraw::maxCommands);
}

}  // namespace
}  // namespace torvane
