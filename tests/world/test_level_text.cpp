// The level tool's text form: the grid characters, round trips in both directions and syntax errors.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world_support.h"

using namespace worldtest;

namespace {

// Checks that a level survives the way between its three forms: text, LevelFile in memory, and
// bytes. parseText and writeText cover the text side, LevelFile::read and bytesOf the binary side,
// and the tests chain them and compare the bytes at the end with those at the start. Fixtures give
// ordinary levels and a seeded generator gives odd ones. The remaining tests pin down single
// characters, string escapes and the wording of syntax errors.
TEST(LevelText, EveryCodeHasItsOwnCharacter) {
    std::set<char> used;
    for (int code : ObjectCode::kAll) {
        const char c = leveltool::objectChar(code);
        SCOPED_TRACE(ObjectCode::name(code));
        // '?' stands for a code without a character of its own and '.' for no object, so a known
        // code that used either could not be read back from the grid.
        EXPECT_NE(c, '?');
        EXPECT_NE(c, '.');
        // insert reports false in second when the character is already in the set, which is how a
        // clash between two codes is found.
        EXPECT_TRUE(used.insert(c).second) << "character used twice: " << c;
        int back = 0;
        ASSERT_TRUE(leveltool::objectCodeOf(c, back));
        EXPECT_EQ(back, code);
    }
    EXPECT_EQ(leveltool::objectChar(0), '.');
    EXPECT_EQ(leveltool::objectChar(113), '?');
    const std::pair<int, char> tiles[] = {{TileKind::Floor, '.'},
                                          {TileKind::Wall, '#'},
                                          {TileKind::Fast, '>'},
                                          {TileKind::Slow, '~'},
                                          {7, '?'}};
    // '.' may mean both floor and no object, because tiles and objects are written in separate
    // grids.
    for (auto [kind, c] : tiles)
        EXPECT_EQ(leveltool::tileChar(kind), c);
}

// text -> bytes -> text -> bytes: the second bytes equal the first, for every fixture.
TEST(LevelText, FixturesRoundTrip) {
    for (const char* name : {"small.txt", "crossing.txt", "objects.txt", "hungry.txt"}) {
        SCOPED_TRACE(name);
        const LevelFile level = levelFromText(readFixture(name));
        const std::vector<uint8_t> bytes = bytesOf(level);
        LevelFile read;
        std::vector<LevelFile::Problem> problems;
        ASSERT_TRUE(LevelFile::read(bytes.data(), bytes.size(), read, problems));
        EXPECT_EQ(bytesOf(read), bytes);
        // The text is written from the level that was read back, not from the first one, so
        // anything the binary form lost would show in the next comparison.
        const std::string text = leveltool::writeText(read);
        EXPECT_EQ(bytesOf(levelFromText(text)), bytes);
        EXPECT_EQ(leveltool::writeText(levelFromText(text)), text);  // the dump is stable
    }
}

// Files whose unread fields, record order, unknown values and trailing bytes are all unusual.
TEST(LevelText, RandomFilesRoundTripByteForByte) {
    // With a fixed seed the generator gives the same numbers on each run, so the round number in a
    // failure is enough to find the case again.
    std::mt19937 rng(99);
    auto anyInt = [&rng]() { return int32_t(rng()); };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        LevelFile level;
        // Width is 2 to 9 and height 1 to 7, so there are at least two cells and the first and the
        // last are never the same one.
        level.width = int32_t(rng() % 8 + 2);  // room for both a hero start and an exit
        level.height = int32_t(rng() % 7 + 1);
        level.tileSize = int32_t(rng() % 64 + 1);
        for (uint8_t& b : level.lead)
            b = uint8_t(rng() % 3 == 0 ? rng() : 0);
        for (int32_t y = 0; y < level.height; ++y) {
            for (int32_t x = 0; x < level.width; ++x) {
                LevelFile::Cell c;
                c.x = x;
                c.y = y;
                // One cell in six gets any 32-bit value, negative ones included; the others get 0
                // to 3. Unknown kinds must come through unchanged.
                c.tileKind = rng() % 6 == 0 ? anyInt() : int32_t(rng() % 4);
                // About a third of the cells get a known code. Of the rest one in eight gets any
                // value, and the others stay without an object.
                c.objectCode = rng() % 3 == 0   ? ObjectCode::kAll[rng() % std::size(ObjectCode::kAll)]
                               : rng() % 8 == 0 ? anyInt()
                                                : 0;
                if (rng() % 7 == 0) c.unread = {anyInt(), anyInt(), anyInt()};
                level.cells.push_back(c);
            }
        }
        // The order of the records is part of the bytes, so the text has to carry it. 0 leaves the
        // rows as they were made; for 1 the stable sort by x keeps y rising inside each column.
        const int order = int(rng() % 3);  // rows, columns or shuffled
        if (order == 1)
            std::stable_sort(level.cells.begin(), level.cells.end(),
                             [](const LevelFile::Cell& a, const LevelFile::Cell& b) { return a.x < b.x; });
        if (order == 2) std::shuffle(level.cells.begin(), level.cells.end(), rng);
        // These two land anywhere and may add a second exit or hero, or overwrite one another. The
        // fixed pair below comes last so that at least one of each is certain; without a hero
        // start or an exit the level would be refused.
        level.cells[rng() % level.cells.size()].objectCode = ObjectCode::ExitDoor;
        level.cells[rng() % level.cells.size()].objectCode = ObjectCode::HeroStart;
        level.cells[0].objectCode = ObjectCode::HeroStart;
        level.cells.back().objectCode = ObjectCode::ExitDoor;
        for (int r = int(rng() % 3); r > 0; --r) {
            LevelFile::Route route;
            // Random bytes may follow a zero here, so the whole name field has to be kept, not
            // just the part before the first zero.
            for (uint8_t& b : route.name)
                b = rng() % 4 == 0 ? uint8_t(rng()) : 0;
            for (int p = int(rng() % 4); p > 0; --p) {
                LevelFile::Point point;
                // Points stay inside the grid, since read refuses a route point outside it. A
                // route may also have no points and a point no links.
                point.at = {int32_t(rng() % unsigned(level.width)), int32_t(rng() % unsigned(level.height))};
                for (int l = int(rng() % 3); l > 0; --l)
                    point.links.push_back(
                        {int32_t(rng() % unsigned(level.width)), int32_t(rng() % unsigned(level.height))});
                route.points.push_back(point);
            }
            level.routes.push_back(route);
        }
        // Each string gets 0 to 4 bytes of any value, so quotes, backslashes and zero bytes turn
        // up and test the escapes.
        for (std::string& s : level.strings)
            for (int n = int(rng() % 5); n > 0; --n)
                s += char(rng());
        // The second draw ends the loop half of the time, so most tails are short or empty; 39
        // bytes is the limit.
        for (int n = int(rng() % 40); n > 0 && rng() % 2; --n)
            level.trailing.push_back(uint8_t(rng()));

        const std::vector<uint8_t> bytes = bytesOf(level);
        LevelFile read;
        std::vector<LevelFile::Problem> problems;
        ASSERT_TRUE(LevelFile::read(bytes.data(), bytes.size(), read, problems))
            << (problems.empty() ? "" : problems.front().message);
        const std::string text = leveltool::writeText(read);
        LevelFile back;
        std::vector<std::string> errors;
        // errors.front() is evaluated only when parsing fails.
        ASSERT_TRUE(leveltool::parseText(text, back, errors)) << errors.front() << "\n" << text;
        ASSERT_EQ(bytesOf(back), bytes) << text;
    }
}

TEST(LevelText, SyntaxErrorsNameTheirLine) {
    const std::string good = readFixture("small.txt");
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // Changes the first match only. If the fixture no longer holds the wanted text, find gives
    // npos and replace throws, so a case cannot quietly run on the unchanged level.
    auto replace = [&good](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const Case cases[] = {
        {"no size", replace("size 6 5 32\n", ""), "line 2: \"size\" must come first"},
        {"short row", replace("#..~.#", "#..~."), "line 5: this row has 5 characters, the size says 6"},
        {"missing row", replace("#....#\n######\nend\nobjects", "######\nend\nobjects"),
         "line 3: the \"tiles\" grid has 4 rows, the size says 5"},
        {"unknown tile", replace("#..~.#", "#..x.#"), "line 5: 'x' means nothing in the \"tiles\" grid"},
        {"unknown object", replace(".@..E.", ".@..e."), "line 12: 'e' means nothing in the \"objects\" grid"},
        {"question mark without code", replace(".@..E.", ".@..?."),
         "a '?' in the objects grid needs a \"code\" line, and only a '?' takes one at (4, 1)"},
        {"code without question mark", good + "code 1 1 113\n",
         "a '?' in the objects grid needs a \"code\" line, and only a '?' takes one at (1, 1)"},
        {"code outside", good + "code 9 1 113\n", "line 26: position (9, 1) is outside the grid"},
        {"six strings", good + "string \"x\"\n", "line 26: a level has exactly 5 strings"},
        {"four strings", replace("string \"503\"\n", ""), "a level has exactly 5 strings, this has 4"},
        {"open quote", replace("string \"120\"", "string \"120"), "line 21: a quoted string is not closed"},
        {"bad escape", replace("string \"120\"", "string \"1\\q\""), "line 21: unknown escape"},
        {"route without end", replace("  point 4 3 link 1 3\nend\n", "  point 4 3 link 1 3\n"),
         "line 17: this block has no \"end\" line"},
        {"bad point", replace("point 4 3 link 1 3", "point 4 3 link 1"), "line 19: expected: link <x> <y>"},
        {"unknown line", good + "colour red\n", "line 26: unknown line \"colour red\""},
        {"listed without cells", replace("size 6 5 32\n", "size 6 5 32\norder listed\n"),
         "a \"cells\" block goes with \"order listed\" and only with it"},
        {"bad header", replace("size 6 5 32\n", "size 6 5 32\nheader 0011\n"),
         "line 3: expected: header <16 hex digits>"},
        {"odd trailing", good + "trailing abc\n", "line 26: expected: trailing <hex bytes>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFile level;
        std::vector<std::string> errors;
        EXPECT_FALSE(leveltool::parseText(c.text, level, errors));
        ASSERT_FALSE(errors.empty());
        // Only the first error is compared, and only as a part of the message, so errors that
        // follow from it do not matter.
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
}

TEST(LevelText, QuotedTextKeepsEveryByte) {
    std::string text = readFixture("small.txt");
    // 12 is the length of the replaced text: 6 letters, a space and 5 characters for the quoted
    // 120.
    text.replace(text.find("string \"120\""), 12, "string \"a\\\"b\\\\c\\x00\\xff\"");
    const LevelFile level = levelFromText(text);
    // The length 7 is given because the constructor would otherwise stop at the zero byte and
    // leave 5 characters.
    EXPECT_EQ(level.strings[0], std::string("a\"b\\c\0\xff", 7));
    EXPECT_NE(leveltool::writeText(level).find("string \"a\\\"b\\\\c\\x00\\xff\""), std::string::npos);
}

}  // namespace
