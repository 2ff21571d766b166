// Malformed level files: each is refused whole, with one log line naming the file and the reason. The same
// cases make the fuzz corpus in fixtures/corpus (after changing a case or a fixture, regenerate it with
// `cmake --build build/debug --target level_corpus`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "level_corpus.h"
#include "world/ObjectCode.h"
#include "world_support.h"

using namespace worldtest;

namespace {

// Feeds sound and broken level bytes to LevelFile::read and TiledMap::loadFromData and checks what
// each makes of them. The reader hands back a list of problems; the loader turns that list into a
// single log line and leaves its map empty. Sound bytes must load without any log line. The last
// test holds the corpus directory and its recipes against each other, in both directions.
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
        // The reader is asked first and without a map, so a wrong reason shows up apart from the
        // way the loader words it. The reason must be in the first problem, because that is the
        // one the log line quotes.
        EXPECT_FALSE(LevelFile::read(bytes.data(), bytes.size(), level, problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().message.find(c.reason), std::string::npos) << problems.front().message;

        // A new capture and a new map for each case: the count of one line and the empty fields
        // below then speak of this file alone.
        LogCapture log;
        TiledMap map;
        const std::string file = std::string("bad-") + c.name + ".qmproj";
        EXPECT_FALSE(map.loadFromData(bytes.data(), bytes.size(), file));
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test.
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
    // Records run row by row, so records 3 and 4 belong at (3, 0) and (4, 0). Moving one out of
    // the grid gives two problems: the record lies outside, and its old position is left without a
    // record.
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
    // The order is checked too: cell records, then gaps, then routes, then the missing hero.
    // Records are 28 bytes apart, so record 4 is at 108 + 28 = 136.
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
    // A gap has no bytes in the file to point at, hence -1 here and no offset in its message.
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
    // validate works on the level in memory. The 30 records still lie inside the wider grid and
    // leave 200 - 30 = 170 gaps: 20 are listed and one closing line counts the other 150, which
    // makes 21.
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

TEST(LevelCorpus, FilesMatchTheirRecipes) {
    const std::map<std::string, Bytes> recipes = corpusRecipes();
    // Starts with every name in the directory and loses one for each recipe, so a name left at the
    // end is a file that no recipe makes.
    std::set<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(corpusDir()))
        onDisk.insert(entry.path().filename());
    for (const auto& [name, bytes] : recipes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(onDisk.count(name))
            << "regenerate the corpus: cmake --build <build dir> --target level_corpus";
        std::ifstream in(corpusDir() / name, std::ios::binary);
        // The extra brackets round the first iterator keep this from being parsed as a function
        // declaration.
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(file, bytes) << "regenerate the corpus: cmake --build <build dir> --target level_corpus";
        onDisk.erase(name);
    }
    // The message is built only when the check fails, so begin() is not dereferenced on an empty
    // set.
    EXPECT_TRUE(onDisk.empty()) << "files without a recipe: " << *onDisk.begin();
}

}  // namespace
