// Malformed level files: each is refused whole, with one log line naming the file and the reason. The same
// cases make the fuzz corpus in fixtures/corpus (regenerate it with --gtest_also_run_disabled_tests
// --gtest_filter=LevelCorpus.DISABLED_Write after changing a case or a fixture).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "world/ObjectCode.h"
#include "world_support.h"

using namespace worldtest;

namespace {

using Bytes = std::vector<uint8_t>;

void patch(Bytes& b, int64_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        b[size_t(offset) + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// Where level string k's length lies in the written file.
int64_t stringOffset(const LevelFile& level, const Bytes& bytes, int k) {
    int64_t at = int64_t(bytes.size() - level.trailing.size());
    for (int s = LevelFile::kStringCount - 1; s >= k; --s)
        at -= 4 + int64_t(level.strings[size_t(s)].size());
    return at;
}

int64_t firstPointOffset(const LevelFile& level) {
    return level.routesOffset() + 4 + LevelFile::kRouteNameSize + 4;
}

LevelFile::Cell& cellWithCode(LevelFile& level, int code) {
    for (LevelFile::Cell& c : level.cells)
        if (c.objectCode == code) return c;
    ADD_FAILURE() << "no cell with code " << code;
    return level.cells.front();
}

struct Malformed {
    const char* name;
    std::function<void(LevelFile&)> edit;                      // on the level before writing
    std::function<void(const LevelFile&, Bytes&)> patchBytes;  // on the written bytes
    const char* reason;                                        // part of the first problem
};

const std::vector<Malformed>& malformedCases() {
    static const std::vector<Malformed> cases = {
        {"empty", nullptr, [](const LevelFile&, Bytes& b) { b.clear(); }, "the file is too short: 0 bytes"},
        {"short-header", nullptr, [](const LevelFile&, Bytes& b) { b.resize(20); },
         "the file is too short: 20 bytes"},
        {"header-only", nullptr, [](const LevelFile&, Bytes& b) { b.resize(24); },
         "offset 20: the cell count (30) does not fit the file (840 bytes needed, 0 left)"},
        {"cell-count-negative", nullptr, [](const LevelFile&, Bytes& b) { patch(b, 20, -1); },
         "offset 20: the cell count is negative (-1)"},
        {"cell-count-too-big", nullptr, [](const LevelFile&, Bytes& b) { patch(b, 20, 1000000); },
         "the cell count (1000000) does not fit the file"},
        {"cut-in-cells", nullptr, [](const LevelFile&, Bytes& b) { b.resize(24 + 28 * 10 + 5); },
         "the cell count (30) does not fit the file (840 bytes needed, 285 left)"},
        {"route-count-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset(), -5); },
         "the route count is negative (-5)"},
        {"route-count-too-big", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset(), 1000); },
         "the route count (1000) does not fit the file"},
        {"cut-in-route-name", nullptr,
         [](const LevelFile& l, Bytes& b) { b.resize(size_t(l.routesOffset()) + 100); },
         "the route count (1) does not fit the file"},
        {"point-count-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset() + 4 + 256, -1); },
         "the point count of route 0 is negative (-1)"},
        {"point-count-too-big", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset() + 4 + 256, 100000); },
         "the point count of route 0 (100000) does not fit the file"},
        {"link-count-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, firstPointOffset(l) + 8, -2); },
         "the link count of point 0 of route 0 is negative (-2)"},
        {"link-count-too-big", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, firstPointOffset(l) + 8, 1000000); },
         "the link count of point 0 of route 0 (1000000) does not fit the file"},
        {"cut-in-point", nullptr,
         [](const LevelFile& l, Bytes& b) { b.resize(size_t(firstPointOffset(l)) + 6); },
         "the point count of route 0 (2) does not fit the file"},
        {"string-length-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, stringOffset(l, b, 1), -1); },
         "level string 1 has a negative length (-1)"},
        {"string-past-end", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, stringOffset(l, b, 4), 100); },
         "level string 4 of 100 bytes runs past the end of the file (0 left)"},
        {"strings-missing", nullptr,
         [](const LevelFile& l, Bytes& b) { b.resize(size_t(stringOffset(l, b, 4)) + 2); },
         "the file ends inside the length of level string 4"},
        {"cell-outside-right", [](LevelFile& l) { l.cells[7].x = 6; }, nullptr,
         "offset 220: cell record 7: position (6, 1) is outside the 6 x 5 grid"},
        {"cell-outside-top", [](LevelFile& l) { l.cells[0].y = -1; }, nullptr,
         "offset 24: cell record 0: position (0, -1) is outside the 6 x 5 grid"},
        {"cell-repeated",
         [](LevelFile& l) {
             l.cells[8].x = l.cells[7].x;
             l.cells[8].y = l.cells[7].y;
         },
         nullptr, "offset 248: cell record 8: position (1, 1) repeats cell record 7"},
        {"cell-missing", [](LevelFile& l) { l.cells.pop_back(); }, nullptr,
         "grid position (5, 4) has no cell record"},
        {"route-point-outside",
         [](LevelFile& l) {
             l.routes[0].points[0].at = {6, 3};
         },
         nullptr, "point 0 of route 0: position (6, 3) is outside the 6 x 5 grid"},
        {"route-link-outside",
         [](LevelFile& l) {
             l.routes[0].points[1].links[0] = {-1, 0};
         },
         nullptr, "link 0 of point 1 of route 0: position (-1, 0) is outside the 6 x 5 grid"},
        {"tile-size-zero", [](LevelFile& l) { l.tileSize = 0; }, nullptr,
         "offset 16: the tile size 0 is not positive"},
        {"tile-size-negative", [](LevelFile& l) { l.tileSize = -32; }, nullptr,
         "the tile size -32 is not positive"},
        {"tile-size-absurd", [](LevelFile& l) { l.tileSize = 100000; }, nullptr, "absurd tile size 100000"},
        {"grid-too-wide", [](LevelFile& l) { l.width = 5000; }, nullptr,
         "offset 8: absurd grid size 5000 x 5"},
        {"grid-no-rows", [](LevelFile& l) { l.height = 0; }, nullptr, "absurd grid size 6 x 0"},
        {"grid-negative", [](LevelFile& l) { l.width = -6; }, nullptr, "absurd grid size -6 x 5"},
        {"no-exit", [](LevelFile& l) { cellWithCode(l, ObjectCode::ExitDoor).objectCode = 0; }, nullptr,
         "no exit door (object code 103)"},
        {"no-hero", [](LevelFile& l) { cellWithCode(l, ObjectCode::HeroStart).objectCode = 0; }, nullptr,
         "no hero start (object code 200)"},
    };
    return cases;
}

Bytes malformedBytes(const Malformed& c) {
    LevelFile level = levelFromText(readFixture("small.txt"));
    if (c.edit) c.edit(level);
    Bytes bytes = bytesOf(level);
    if (c.patchBytes) c.patchBytes(level, bytes);
    return bytes;
}

// The well-formed seeds of the corpus.
const char* const kGoodFixtures[] = {"small", "crossing", "objects", "hungry"};

TEST(LevelFileRules, TheBaseOfTheMalformedCasesLoads) {
    TiledMap map;
    LogCapture log;
    EXPECT_TRUE(load(map, levelFromText(readFixture("small.txt"))));
    EXPECT_TRUE(log.lines().empty());
}

TEST(LevelFileRules, MalformedFilesAreRefusedWithTheirReason) {
    for (const Malformed& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = malformedBytes(c);

        LevelFile level;
        std::vector<LevelFile::Problem> problems;
        EXPECT_FALSE(LevelFile::read(bytes.data(), bytes.size(), level, problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().message.find(c.reason), std::string::npos) << problems.front().message;

        LogCapture log;
        TiledMap map;
        const std::string file = std::string("bad-") + c.name + ".qmproj";
        EXPECT_FALSE(map.loadFromData(bytes.data(), bytes.size(), file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("level file " + file + " refused: ", 0), 0u) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        EXPECT_TRUE(map.grid.empty());
        EXPECT_EQ(map.width, 0);
        EXPECT_TRUE(map.gemNodes.empty() && map.keyNodes.empty() && map.patrolGraph.empty());
        EXPECT_TRUE(map.levelStrings.empty());
        EXPECT_EQ(map.exitNode, nullptr);
    }
}

// Past the byte layout every broken rule is listed, each with its place; the log line tells how many more.
TEST(LevelFileRules, EveryBrokenRuleIsListed) {
    LevelFile level = levelFromText(readFixture("small.txt"));
    level.cells[3].x = 9;
    level.cells[4].y = 7;
    level.routes[0].points[1].at = {0, 8};
    cellWithCode(level, ObjectCode::HeroStart).objectCode = 0;
    const Bytes bytes = bytesOf(level);

    LevelFile read;
    std::vector<LevelFile::Problem> problems;
    ASSERT_FALSE(LevelFile::read(bytes.data(), bytes.size(), read, problems));
    std::vector<std::string> messages;
    for (const LevelFile::Problem& p : problems)
        messages.push_back(p.message);
    const std::vector<std::string> expected = {
        "offset 108: cell record 3: position (9, 0) is outside the 6 x 5 grid",
        "offset 136: cell record 4: position (4, 7) is outside the 6 x 5 grid",
        "grid position (3, 0) has no cell record",
        "grid position (4, 0) has no cell record",
        "offset 1148: point 1 of route 0: position (0, 8) is outside the 6 x 5 grid",
        "no hero start (object code 200)",
    };
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(problems[0].offset, 108);
    EXPECT_EQ(problems[2].offset, -1);

    LogCapture log;
    TiledMap map;
    EXPECT_FALSE(map.loadFromData(bytes.data(), bytes.size(), "lev2-3.qmproj"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(
        log.lines()[0],
        "level file lev2-3.qmproj refused: offset 108: cell record 3: position (9, 0) is outside the 6 x 5 "
        "grid (and 5 more problems)");
}

TEST(LevelFileRules, AMistakeRepeatedManyTimesIsSummarised) {
    LevelFile level = levelFromText(readFixture("small.txt"));
    level.width = 40;  // 200 grid positions, 30 cell records
    std::vector<LevelFile::Problem> problems;
    EXPECT_FALSE(level.validate(problems));
    ASSERT_EQ(problems.size(), 21u);
    EXPECT_EQ(problems.back().message, "... and 150 more grid positions without a cell record");
}

TEST(LevelFileRules, BytesAfterTheStringsAreKeptAndDoNotMatter) {
    LevelFile level = levelFromText(readFixture("small.txt"));
    level.trailing = {0xde, 0xad, 0xbe, 0xef};
    const Bytes bytes = bytesOf(level);
    TiledMap map;
    EXPECT_TRUE(map.loadFromData(bytes.data(), bytes.size(), "trailing.qmproj"));
    LevelFile read;
    std::vector<LevelFile::Problem> problems;
    ASSERT_TRUE(LevelFile::read(bytes.data(), bytes.size(), read, problems));
    EXPECT_EQ(read.trailing, level.trailing);
}

std::filesystem::path corpusDir() {
    return std::filesystem::path(TEST_FIXTURE_DIR) / "corpus";
}

std::map<std::string, Bytes> corpusRecipes() {
    std::map<std::string, Bytes> out;
    for (const char* name : kGoodFixtures)
        out[std::string("good-") + name + ".qmproj"] =
            bytesOf(levelFromText(readFixture(std::string(name) + ".txt")));
    for (const Malformed& c : malformedCases())
        out[std::string("bad-") + c.name + ".qmproj"] = malformedBytes(c);
    return out;
}

TEST(LevelCorpus, FilesMatchTheirRecipes) {
    const std::map<std::string, Bytes> recipes = corpusRecipes();
    std::set<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(corpusDir()))
        onDisk.insert(entry.path().filename());
    for (const auto& [name, bytes] : recipes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(onDisk.count(name)) << "regenerate the corpus (see the top of this file)";
        std::ifstream in(corpusDir() / name, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(file, bytes) << "regenerate the corpus (see the top of this file)";
        onDisk.erase(name);
    }
    EXPECT_TRUE(onDisk.empty()) << "files without a recipe: " << *onDisk.begin();
}

TEST(LevelCorpus, DISABLED_Write) {
    std::filesystem::create_directories(corpusDir());
    for (const auto& entry : std::filesystem::directory_iterator(corpusDir()))
        std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : corpusRecipes())
        std::ofstream(corpusDir() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace
