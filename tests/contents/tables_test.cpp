// The tables' text: the compiled-in tables read, and each kind of fault in
// an edited text is refused with its line and what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "contents/tables.h"

namespace torvane::contents {
namespace {

// The compiled-in text with `row` added at the end of `section`'s rows (a
// new section of that name after the last one reads on as the same table).
std::string withRow(const std::string& section, const std::string& row) {
    // The newline put first ends the compiled-in text's last line even if that has none of its
    // own, so the header starts a line. The row then stands two lines below where that newline
    // falls.
    return std::string(tablesText) + "\n[" + section + "]\n" + row + "\n";
}

TEST(Tables, TheCompiledInTablesRead) {
    const Tables& t = stockTables();
    EXPECT_EQ(t.stocking.size(), 4u);
    EXPECT_GE(t.monsters.size(), 30u);
    EXPECT_FALSE(t.traps.empty());
    EXPECT_FALSE(t.dressing.empty());
    // The loop looks at every part, since a single nameless one would leave a hole in the text
    // built from it.
    for (const std::string& part : t.parts) {
        EXPECT_FALSE(part.empty());
    }
    // Read again from the same text, the same rows.
    const Tables again = readTables(tablesText);
    // A differing count stops the test here, so the last rows are compared only between tables of
    // equal length.
    ASSERT_EQ(again.monsters.size(), t.monsters.size());
    EXPECT_EQ(again.monsters.back().name, t.monsters.back().name);
}

TEST(Tables, AnEditedRowIsReadWithItsFieldsTrimmed) {
    // The row is appended after all others, so back() finds it as long as rows are kept in the
    // text's order. The uneven blanks around the fields are there to be trimmed; those inside
    // "marsh lurkers" must stay.
    const Tables t = readTables(withRow("monsters", "  4-7 | 1d3 |  marsh lurkers | They wait.  "));
    const MonsterRow& row = t.monsters.back();
    EXPECT_EQ(row.levels.low, 4);
    EXPECT_EQ(row.levels.high, 7);
    EXPECT_EQ(row.number, "1d3");
    EXPECT_EQ(row.name, "marsh lurkers");
    EXPECT_EQ(row.behaviour, "They wait.");
    // Both ends of a range belong to it: 4-7 holds 4 and 7 but neither 3 nor 8.
    EXPECT_TRUE(row.levels.holds(4) && row.levels.holds(7));
    EXPECT_FALSE(row.levels.holds(3) || row.levels.holds(8));
}

TEST(Tables, AFaultIsRefusedWithItsLineAndWhatIsWrong) {
    const std::string last =
        std::to_string(std::count(tablesText.begin(), tablesText.end(), '\n') + 3);
    const struct {
        const char* name;
        std::string text;
        std::string says;
    } rows[] = {
        {"too few fields", withRow("monsters", "1-2 | 2d6 | rats"),
         "has 4 fields split by |, this one 3"},
        {"levels backwards", withRow("traps", "5-2 | a | b | c"), "the levels '5-2' run backwards"},
        {"level above 10", withRow("items", "3-11 | a ring"),
         "'11' is not a whole number from 1 to 10"},
        {"level not a number", withRow("items", "x | a ring"), "'x' is not a whole number"},
        {"weight of zero", withRow("doors", "0 | open | it is open"),
         "'0' is not a whole number from 1"},
        {"treasure above six", withRow("stocking", "1 | empty | 7"),
         "'7' is not a whole number from 0 to 6"},
        {"unknown kind", withRow("stocking", "1 | lair | 1"),
         "'lair' is not empty, monster, trap or special"},
        {"Markdown sign", withRow("dressing", "A *bold* smell."), "holds the sign '*'"},
        {"a bar in a text", withRow("specials", "A pool | deep"), "holds the sign '|'"},
        {"non-ASCII", withRow("dressing", "A caf\xc3\xa9."), "printable ASCII only"},
        {"place without part", withRow("places", "somewhere"), "a place holds {part}"},
        {"brace in a text", withRow("hiding", "in a {box}"), "holds the sign '{'"},
        {"empty text", withRow("monsters", "1 | 1 |  | x"), "a text is empty"},
        {"unknown section", std::string(tablesText) + "\n[treasures]\n",
         "there is no section [treasures]"},
        {"unknown part", withRow("parts", "up | the top"), "'up' is not nw, n, ne"},
        {"unknown chance", withRow("chances", "gold | 1 | 2"), "'gold' is not door or corridor"},
        {"chance above one", withRow("chances", "door | 3 | 2"), "a chance is more than"},
        {"row before a section", "1 | empty | 1\n",
         "line 1: a row comes before the first [section]"},
        {"unclosed section", "[stocking\n", "line 1: a section's name ends with ]"},
        {"stocking without every kind", "[stocking]\n1 | empty | 1\n", "lacks a kind of area"},
    };
    for (const auto& row : rows) {
        // A text that is read without an exception is noted as a failure and the loop goes on, so
        // one run shows every case that goes wrong.
        try {
            readTables(row.text);
            ADD_FAILURE() << row.name << ": read";
        } catch (const TablesError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(row.says), std::string::npos) << row.name << ": " << what;
            // rfind from position 0 can match only at the start, so the message must begin with
            // these words, not just hold them.
            EXPECT_EQ(what.rfind("tables, line ", 0), 0u) << row.name << ": " << what;
        }
    }
    // A row's fault names the row's own line.
    try {
        readTables(withRow("monsters", "1-2 | 2d6 | rats"));
    } catch (const TablesError& e) {
        EXPECT_NE(std::string(e.what()).find("line " + last + ":"), std::string::npos) << e.what();
    }
}

TEST(Tables, EveryLevelNeedsItsRows) {
    // Without the monsters of levels 9 and 10, those levels have none to draw.
    std::string text(tablesText);
    std::string cut;
    std::size_t start = 0;
    while (start < text.size()) {
        // On a last line without a newline, end is npos; substr then takes what is left, and the
        // step below sets start to the size, which ends the loop.
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // The prefixes are matched on lines of any section and with these exact blanks. Rows
        // starting "7-10 |" go only where the next field is 1; others of that range stay.
        if (line.rfind("9-10 |", 0) != 0 && line.rfind("8-10 |", 0) != 0 &&
            line.rfind("7-10 | 1 |", 0) != 0) {
            cut += line + "\n";
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    try {
        readTables(cut);
        ADD_FAILURE() << "read";
    } catch (const TablesError& e) {
        // The message must name the section that falls short and the number of rows it needs, so a
        // fault found elsewhere does not pass.
        EXPECT_NE(std::string(e.what()).find("[monsters] has"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("which needs 6"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace torvane::contents
