// The fifty shipped levels: each is built from its text source by the level tool, loads, passes the tool's
// check and the design rules, and has its picture; the pack as a whole follows the world-1 tutorials, uses
// both camera modes and grows in size, enemies and variety. The design-rule checker is tested on small
// levels that break one rule each.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LevelRules.h"
#include "LevelText.h"
#include "Placeholders.h"
#include "asset_support.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "image_decode.h"
#include "level/GameScene.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "world/LevelFile.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

using namespace assettest;

namespace {

// Reads a level with the game's own reader. A failure is recorded but does not stop the caller,
// which then goes on with whatever the reader left in the level.
LevelFile shippedLevel(const std::string& name) {
    const std::string bytes = readFile(assetPath(name + ".qmproj"));
    LevelFile level;
    std::vector<LevelFile::Problem> problems;
    const bool ok =
        LevelFile::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, problems);
    EXPECT_TRUE(ok) << name << ": "
                    << (problems.empty() ? std::string("unreadable") : problems.front().message);
    return level;
}

// The kinds of things a level can hold, with the looks of one kind counted together.
std::set<std::string> kindsOf(const LevelFile& level) {
    std::set<std::string> kinds;
    for (const LevelFile::Cell& c : level.cells) {
        const int code = c.objectCode;
        // Floor kinds are taken before the skip below, since a fast or slow tile counts even when
        // no object stands on it.
        if (c.tileKind == TileKind::Fast) kinds.insert("fast floor");
        if (c.tileKind == TileKind::Slow) kinds.insert("slow floor");
        // The start and the exit say nothing about variety. Codes without a name are skipped too,
        // which also keeps a null pointer from reaching the string set at the end.
        if (code == ObjectCode::HeroStart || code == ObjectCode::ExitDoor ||
            ObjectCode::name(code) == nullptr)
            continue;
        // Both range tests rely on the order of the codes: a new code placed between the two ends
        // would be counted as a hungry door or as an arrow launcher.
        if (code >= ObjectCode::HungryDoorBack && code <= ObjectCode::HungryDoorFront)
            kinds.insert("hungry door");
        else if (code >= ObjectCode::ArrowUp && code <= ObjectCode::ArrowDown)
            kinds.insert("arrow launcher");
        else if (code == ObjectCode::TrapRising || code == ObjectCode::TrapLowering)
            kinds.insert("spikes");
        else if (code == ObjectCode::FireMummyFast || code == ObjectCode::FireMummySlow)
            kinds.insert("fire walker");
        else if (code == ObjectCode::EnergyBarrierOn || code == ObjectCode::EnergyBarrierOff)
            kinds.insert("barrier");
        else
            kinds.insert(ObjectCode::name(code));
    }
    return kinds;
}

// Counts cells and not kinds, so three zombies count as 3. The reaper is not among the codes
// counted.
int enemiesOf(const LevelFile& level) {
    int n = 0;
    for (const LevelFile::Cell& c : level.cells) {
        const int code = c.objectCode;
        n += code == ObjectCode::Zombie || code == ObjectCode::Skeleton || code == ObjectCode::Ghost ||
             code == ObjectCode::Mummy || code == ObjectCode::FireMummyFast ||
             code == ObjectCode::FireMummySlow;
    }
    return n;
}

// Points the engine's file search at the pack, so that a level asked for by its bare name is found
// there.
class ShippedLevels : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({ASSET_DIR});
    }
};

}  // namespace

// Compares each level with its source first, then checks the rules on the file as shipped, and
// last loads it the way the game does.
TEST_F(ShippedLevels, EachIsBuiltFromItsSourceLoadsAndFollowsTheRules) {
    for (const std::string& name : levelNames()) {
        SCOPED_TRACE(name);
        const std::string source = readFile(assetPath("levels/" + name + ".txt"));
        ASSERT_FALSE(source.empty()) << "no source assets/levels/" << name << ".txt";
        LevelFile fromSource;
        std::vector<std::string> errors;
        // The message is evaluated only on failure, so errors may be empty when the parse
        // succeeds.
        ASSERT_TRUE(leveltool::parseText(source, fromSource, errors)) << errors.front();
        const std::vector<uint8_t> built = leveltool::writeBinary(fromSource);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files.
        EXPECT_TRUE(readFile(assetPath(name + ".qmproj")) == bytesAsString(built))
            << "the committed level differs from its source; rebuild the pack (target asset_pack)";

        const LevelFile level = shippedLevel(name);
        EXPECT_EQ(level.tileSize, 32);
        // Each broken rule becomes a failure of its own, and the loop goes on, so one run shows
        // the problems of the whole pack.
        for (const std::string& p : assetgen::checkLevelRules(level, assetgen::worldOfLevelName(name)))
            ADD_FAILURE() << p;

        TiledMap map;
        ASSERT_TRUE(map.createExampleMap(name));
        EXPECT_NE(map.heroStartNode, nullptr);
        EXPECT_NE(map.exitNode, nullptr);
        EXPECT_FALSE(map.keyNodes.empty());
        // Must hold before the first string is read below.
        ASSERT_FALSE(map.levelStrings.empty());
        // The first string is the time limit, which must be a number of at least 30. std::stoi
        // throws on text that does not start with one.
        EXPECT_GE(std::stoi(map.levelStrings[0]), 30);
    }
    // Any line logged counts as a failure here, so a load that succeeds but complains does not
    // pass.
    for (const std::string& line : logLines())
        ADD_FAILURE() << "log: " << line;
}

// Runs the built tool as its own process, once for the whole pack, and so covers its command line
// and exit code too.
TEST(ShippedLevelTool, ChecksEveryLevel) {
    std::string command = std::string(LEVELTOOL_PATH) + " check";
    for (const std::string& name : levelNames())
        command += " " + assetPath(name + ".qmproj");
    // popen() reads only standard output, so standard error is joined to it to get the tool's
    // complaints into the failure message.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    // fread() returns 0 at the end of the output, which ends the loop. The buffer has no
    // terminating zero, so the count must be passed on. Reading to the end before pclose() lets
    // the tool finish writing.
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        output.append(buf, n);
    const int status = pclose(pipe);
    // pclose() gives a wait status and not the exit code. The code is valid only if the process
    // ended normally and not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // Exit code 0 alone would not show that each level was really looked at.
    for (const std::string& name : levelNames())
        EXPECT_NE(output.find(name + ".qmproj: ok"), std::string::npos) << name << "\n" << output;
}

TEST(ShippedLevelPictures, AreTheLevelsDrawnTileByTile) {
    for (const std::string& name : levelNames()) {
        SCOPED_TRACE(name);
        const LevelFile level = shippedLevel(name);
        const std::string picture = readFile(assetPath(name + ".jpg"));
        // The picture is drawn again from the shipped level, so editing a level without redrawing
        // its picture fails here.
        EXPECT_TRUE(picture == bytesAsString(assetgen::levelPicture(level, assetgen::worldOfLevelName(name))))
            << "the committed picture differs from the generator's";
        eng::ImageHeader header;
        ASSERT_TRUE(
            eng::readImageHeader(reinterpret_cast<const uint8_t*>(picture.data()), picture.size(), header));
        // The picture has one pixel per level pixel: 30 by 20 tiles of 32 give 960 by 640.
        EXPECT_EQ(header.width, level.width * level.tileSize);
        EXPECT_EQ(header.height, level.height * level.tileSize);
    }
    // One picture decoded: walls are darker than floors.
    const LevelFile level = shippedLevel("lev1-0");
    int w = 0, h = 0;
    std::vector<assetgen::Rgba> blocks;
    ASSERT_TRUE(readFlatBlockJpeg(readFile(assetPath("lev1-0.jpg")), w, h, blocks));
    // The decoder returns one colour per block of 8 pixels, so a tile of 32 is 4 blocks wide and 4
    // high.
    const int perTile = level.tileSize / 8, blocksWide = w / 8;
    for (const LevelFile::Cell& c : level.cells) {
        // Takes the second block of the tile's second row, away from the tile's edge. With 120
        // blocks per row, cell (2, 1) reads block (1 * 4 + 1) * 120 + 2 * 4 + 1 = 609.
        const assetgen::Rgba b = blocks[size_t((c.y * perTile + 1) * blocksWide + c.x * perTile + 1)];
        // The sum runs from 0 to 765. The gap between the limits 330 and 450 keeps small JPEG
        // errors from mattering.
        const int light = b.r + b.g + b.b;
        if (c.tileKind == TileKind::Wall) {
            EXPECT_LT(light, 330) << c.x << "," << c.y;
        } else {
            EXPECT_GT(light, 450) << c.x << "," << c.y;
        }
    }
}

TEST(ShippedLevelPack, UsesBothCameraModes) {
    int fitting = 0, larger = 0;
    for (const std::string& name : levelNames()) {
        const LevelFile level = shippedLevel(name);
        // Both sides must fit, and the limits count as fitting: with tiles of 32, 30 by 20 tiles
        // fit but 31 by 20 do not.
        const bool fits = level.width * level.tileSize <= 960 && level.height * level.tileSize <= 640;
        (fits ? fitting : larger) += 1;
    }
    EXPECT_GE(fitting, 5);
    EXPECT_GE(larger, 5);
}

// Each world-1 level holds what its tutorial panel shows.
TEST(ShippedLevelPack, WorldOneHoldsWhatItsTutorialsPointAt) {
    using namespace ObjectCode;
    // Per level, groups of codes of which one must be there.
    const struct {
        // The second number of the file name, so 3 stands for lev1-3.
        int level;
        // The outer groups must all be met, but within a group one code is enough: level 2 needs a
        // fire mummy of either speed and also an ArrowDown.
        std::vector<std::vector<int>> needs;
    } cases[] = {
        {0, {{Gem}, {Key}}},
        {1, {{Hole}}},
        {2, {{FireMummyFast, FireMummySlow}, {ArrowDown}}},
        {3, {{RedDoor}}},
        {4, {{Barrel}}},
        {5, {{Skeleton}, {Skate}}},
        {6, {{ObjectCode::Zombie}, {Cloak}}},
        {7, {{ObjectCode::Ghost}}},
        {8, {{Reaper}}},
        {9, {{Crystal}}},
    };
    for (const auto& c : cases) {
        const std::string name = "lev1-" + std::to_string(c.level);
        SCOPED_TRACE(name);
        const assetgen::LevelContents contents = assetgen::levelContents(shippedLevel(name));
        for (const std::vector<int>& group : c.needs) {
            int n = 0;
            for (int code : group)
                n += contents.count(code);
            // When a whole group is missing, the message names only its first code.
            EXPECT_GT(n, 0) << "no " << ObjectCode::name(group.front());
        }
    }
    // The red-door tutorial points at the highest and the lowest red door: two at least, at two heights.
    const LevelFile three = shippedLevel("lev1-3");
    // A set of rows, so two red doors at the same height count once and do not meet the demand.
    std::set<int> rows;
    for (const LevelFile::Cell& c : three.cells)
        if (c.objectCode == ObjectCode::RedDoor) rows.insert(c.y);
    EXPECT_GE(rows.size(), 2u);
}

TEST(ShippedLevelPack, EveryKindAppearsFirstAloneThenCombinedAndTheWorldsGrow) {
    // Kept across the worlds, so the levels must be visited in playing order for "new" to mean not
    // met before.
    std::set<std::string> seen;
    std::map<std::string, int> levelsWith;
    std::set<int> codes;
    // Starting from 0 lets world 1 pass the comparisons of kinds and enemies, while its area must
    // still be above 0.
    double previousKinds = 0, previousEnemies = 0, previousArea = 0;
    for (int w = 1; w <= 5; ++w) {
        double kinds = 0, enemies = 0, area = 0;
        for (int l = 0; l <= 9; ++l) {
            const std::string name = "lev" + std::to_string(w) + "-" + std::to_string(l);
            const LevelFile level = shippedLevel(name);
            const std::set<std::string> here = kindsOf(level);
            int fresh = 0;
            for (const std::string& k : here) {
                // insert() reports true only for a kind not seen before, which adds 1 to the count
                // of new kinds.
                fresh += seen.insert(k).second;
                ++levelsWith[k];
            }
            // A new kind comes with few others new, so the player meets it on its own.
            EXPECT_TRUE(name == "lev1-0" || fresh <= 3) << name << " brings " << fresh << " new kinds";
            // The raw codes are kept beside the kinds because kinds merge the looks of one thing,
            // and the last check asks for each look separately.
            for (const LevelFile::Cell& c : level.cells)
                codes.insert(c.objectCode);
            // Ten levels at a tenth each make the world's average.
            kinds += double(here.size()) / 10;
            enemies += double(enemiesOf(level)) / 10;
            area += double(level.width * level.height) / 10;
        }
        // Variety and enemies may stay level from one world to the next, but the average area must
        // really grow.
        EXPECT_GE(kinds, previousKinds) << "world " << w;
        EXPECT_GE(enemies, previousEnemies) << "world " << w;
        EXPECT_GT(area, previousArea) << "world " << w;
        previousKinds = kinds;
        previousEnemies = enemies;
        previousArea = area;
    }
    for (int code : ObjectCode::kAll)
        EXPECT_TRUE(codes.count(code)) << "no level holds " << ObjectCode::name(code);
    // Floors are tile kinds and not object codes, so the loop over kAll does not cover them.
    EXPECT_TRUE(seen.count("fast floor"));
    EXPECT_TRUE(seen.count("slow floor"));
    // The count is of levels and not of cells, because each level's kinds form a set. Twenty
    // zombies in one level still count once.
    for (const auto& entry : levelsWith)
        EXPECT_GE(entry.second, 2) << entry.first << " is never combined again";
}

// ----- the design rules on small levels -----------------------------------------------------------------

namespace {

// A level from a sketch: '#' wall, '.' floor, ':' slow, ';' fast, and the level tool's object characters;
// doors, the exit and arrow launchers stand in wall cells. Routes are chains of file positions.
LevelFile sketch(const std::vector<std::string>& rows,
                 const std::vector<std::string>& strings = {"120", "502"},
                 const std::vector<std::vector<std::pair<int, int>>>& routes = {}) {
    LevelFile level;
    // The width comes from the first row alone, so the rows of a sketch must be equally long.
    level.width = int32_t(rows[0].size());
    level.height = int32_t(rows.size());
    level.tileSize = 32;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const char ch = rows[y][x];
            // A '.' sets nothing below and so keeps the cell's default tile kind, as does a
            // character the level tool does not know.
            LevelFile::Cell cell;
            cell.x = int32_t(x);
            cell.y = int32_t(y);
            int code = 0;
            if (ch == '#')
                cell.tileKind = TileKind::Wall;
            else if (ch == ':')
                cell.tileKind = TileKind::Slow;
            else if (ch == ';')
                cell.tileKind = TileKind::Fast;
            else if (ch != '.' && leveltool::objectCodeOf(ch, code)) {
                cell.objectCode = code;
                // Exit, doors and launchers are set into walls. Other objects stand on floor,
                // including the hungry door '4' and the barrier '='.
                const bool inWall = std::string("EGBRYD^><v").find(ch) != std::string::npos;
                cell.tileKind = inWall ? TileKind::Wall : TileKind::Floor;
            }
            level.cells.push_back(cell);
        }
    }
    for (const auto& chain : routes) {
        LevelFile::Route route;
        for (size_t i = 0; i < chain.size(); ++i) {
            LevelFile::Point p;
            p.at = {chain[i].first, chain[i].second};
            // Each point links only to the next one, and the last has no link: {10, 1}, {10, 6}
            // gives one link, from the first to the second.
            if (i + 1 < chain.size()) p.links.push_back({chain[i + 1].first, chain[i + 1].second});
            route.points.push_back(p);
        }
        level.routes.push_back(route);
    }
    // Strings are stored by position: the first is the time limit, and shop suggestions follow.
    // The defaults "120" and "502" satisfy the rules for world 2.
    for (size_t i = 0; i < strings.size(); ++i)
        level.strings[i] = strings[i];
    return level;
}

// Ends each problem with a line break, so the result is empty only if there were no problems. The
// accepting test relies on this.
std::string joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    return out;
}

// A room that keeps the rules, with the hero at (1, 1), the key at (5, 3) and the exit at (5, 7).
// Positions are column, then row, counted from the top left. Many failing cases below are this
// room with one thing changed.
const std::vector<std::string> kRoom = {
    "############",  //
    "#@.........#",  //
    "#..........#",  //
    "#....k.....#",  //
    "#..........#",  //
    "#..........#",  //
    "#.........g#",  //
    "#####E######",
};

// Takes the rows by value, so kRoom stays as it is and calls can be nested to make several
// changes.
std::vector<std::string> with(std::vector<std::string> rows, int x, int y, char c) {
    rows[size_t(y)][size_t(x)] = c;
    return rows;
}

}  // namespace

TEST(LevelRules, AcceptsLevelsThatCanOnlyBeWonThroughTheirDoorsSwitchesAndGates) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
    };
    // The key's chamber behind the green doors is closed off by column 8, so only the door pair at
    // (0, 5) and (9, 0) leads in. The hungry door and the barrier stand in a three-tile gap of the
    // same column and need the sandwich 'w' or the switch '!'.
    const Case cases[] = {
        {"a plain room", kRoom},
        {"a key behind green doors",
         {"#########G##",  //
          "#@......#..#",  //
          "#.......#..#",  //
          "#.......#k.#",  //
          "#.......#..#",  //
          "G.......#..#",  //
          "#.......#..#",  //
          "#####E######"}},
        {"a key behind a hungry door, with a sandwich",
         {"############",  //
          "#@...w..#..#",  //
          "#.......#..#",  //
          "#..........#",  //
          "#.......4.k#",  //
          "#..........#",  //
          "#.......#..#",  //
          "#####E######"}},
        {"a key behind a barrier, with the switch",
         {"############",  //
          "#@.!....#..#",  //
          "#.......#..#",  //
          "#..........#",  //
          "#.......=.k#",  //
          "#..........#",  //
          "#.......#..#",  //
          "#####E######"}},
        {"the exit behind the reaper",
         {"#############",  //
          "#@..........#",  //
          "#.....k.....#",  //
          "####.....####",  //
          "####..X..####",  //
          "####.....####",  //
          "#...........#",  //
          "######E######"}},
    };
    for (const Case& c : cases) {
        // Comparing the joined text with "" prints each unexpected problem when the case fails.
        EXPECT_EQ(joined(assetgen::checkLevelRules(sketch(c.rows), 2)), "") << c.what;
    }
}

// Looks for one expected message among those reported, because a single change may break more than
// one rule.
TEST(LevelRules, NameEachBrokenRule) {
    struct Case {
        const char* what;
        LevelFile level;
        int world;
        const char* message;
    };
    // The banana at (5, 3) has walls above and below and one free tile on either side. The hero
    // can still get in through (6, 4), so the case is about room to slide and not about reach.
    const std::vector<std::string> boxedBanana = {"############",  //
                                                  "#@.........#",  //
                                                  "#..#####...#",  //
                                                  "#..#.b.#...#",  //
                                                  "#..###.#.k.#",  //
                                                  "#......#...#",  //
                                                  "#.........g#",  //
                                                  "#####E######"};
    // The hungry door at (7, 4) also takes the cells above and below it, so the enemy 'M' at (7,
    // 3) starts inside a future wall. Other cases clear that enemy, remove the sandwich at (3, 2)
    // or put a barrier in the door's place.
    const std::vector<std::string> hungryWithSpawn = {"#############",  //
                                                      "#@.....#....#",  //
                                                      "#..w...#....#",  //
                                                      "#......M....#",  //
                                                      "#......4..k.#",  //
                                                      "#...........#",  //
                                                      "#......#....#",  //
                                                      "######E######"};
    // Column 8 and the wall in row 5 close the key's chamber completely. The patrol case uses the
    // same wall: its link from (3, 3) to (10, 2) has to cross column 8.
    const std::vector<std::string> sealedKey = {"############",  //
                                                "#@......#..#",  //
                                                "#.......#..#",  //
                                                "#.......#k.#",  //
                                                "#.......#..#",  //
                                                "#.......####",  //
                                                "#..........#",  //
                                                "#####E######"};
    // Added doors come in pairs, except for the lone red door, so that a missing partner does not
    // blur the case. The hole at (3, 4) is three tiles out from the door at (0, 4). The suggestion
    // "502" is refused in world 1, while leaving it out is refused in world 2.
    const Case cases[] = {
        {"open border", sketch(with(kRoom, 0, 3, '.')), 2, "not closed by walls"},
        {"door in the open floor", sketch(with(with(kRoom, 4, 4, 'G'), 0, 2, 'G')), 2,
         "exactly one open side"},
        {"door exit onto a hole", sketch(with(with(with(kRoom, 0, 4, 'G'), 11, 2, 'G'), 3, 4, 'O')), 2,
         "3 tiles out"},
        {"hidden door opening sideways", sketch(with(with(kRoom, 0, 4, 'D'), 3, 0, 'D')), 2,
         "must open downwards"},
        {"a lone red door", sketch(with(kRoom, 0, 4, 'R')), 2, "only one red door"},
        {"a boxed-in banana", sketch(boxedBanana), 2, "too few free slide directions"},
        {"a spawn in a hungry door's cells", sketch(hungryWithSpawn, {"120", "502"}, {{{10, 1}, {10, 6}}}), 2,
         "lies in cells that become walls"},
        {"a waypoint in a hungry door's cells",
         sketch(with(hungryWithSpawn, 7, 3, '.'), {"120", "502"}, {{{7, 5}, {10, 5}}}), 2,
         "waypoint (7, 5) lies in cells"},
        {"a patrol link through a wall",
         sketch(with(sealedKey, 2, 6, 'M'), {"120", "502"}, {{{3, 3}, {10, 2}}}), 2, "crosses a wall"},
        {"an enemy without a route", sketch(with(kRoom, 9, 4, 'M')), 2, "has no patrol route"},
        {"an enemy next to the start", sketch(with(kRoom, 3, 2, 'W')), 2, "within 4 tiles of the hero"},
        {"a sealed key", sketch(sealedKey), 2, "key at (9, 3) is out of reach"},
        {"a hungry door without a sandwich", sketch(with(with(hungryWithSpawn, 7, 3, '.'), 3, 2, '.')), 2,
         "out of reach"},
        {"barriers without a switch", sketch(with(with(hungryWithSpawn, 7, 4, '='), 7, 3, '.')), 2,
         "no switch"},
        {"a time limit that is no number", sketch(kRoom, {"soon", "502"}), 2, "time limit"},
        {"world 1 with a shop suggestion", sketch(kRoom, {"120", "502"}), 1, "no shop"},
        {"world 2 without a suggestion", sketch(kRoom, {"120"}), 2, "at least one shop bonus"},
        {"a suggestion that is no bonus", sketch(kRoom, {"120", "507"}), 3, "not a bonus id"},
        {"two hero starts", sketch(with(kRoom, 8, 2, '@')), 2, "exactly one hero start"},
        {"an arrow into a wall", sketch(with(kRoom, 0, 4, '<')), 2, "shoots straight into a wall"},
    };
    for (const Case& c : cases) {
        const std::string problems = joined(assetgen::checkLevelRules(c.level, c.world));
        EXPECT_NE(problems.find(c.message), std::string::npos) << c.what << ":\n" << problems;
    }
}

// The name may carry a folder and an extension. The result is 0 for a name without a world number
// and for a world beyond the fifth, as with lev6-0.
TEST(LevelRules, WorldOfTheFileName) {
    EXPECT_EQ(assetgen::worldOfLevelName("lev1-0"), 1);
    EXPECT_EQ(assetgen::worldOfLevelName("assets/lev5-9.qmproj"), 5);
    EXPECT_EQ(assetgen::worldOfLevelName("lev6-0.qmproj"), 0);
    EXPECT_EQ(assetgen::worldOfLevelName("level.qmproj"), 0);
}

// ----- the levels in the level scene ---------------------------------------------------------------------

namespace {

// Each shipped level built and run by the level scene with the sheets the splash loads: every picture,
// frame, sound and font it asks for is in the pack.
class ShippedLevelInPlay : public EngineFixture, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Clears the shared game state and the loaded texts, so that nothing from an earlier test
        // in the same process carries over.
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        // Must come before the sheets below, whose files are looked up through these paths.
        eng::FileUtils::getInstance()->setSearchPaths({ASSET_DIR});
        // A sheet that fails to load stops the set-up, and googletest then skips the test body, so
        // a missing sheet does not show up as a flood of missing frames.
        for (const char* sheet : {"dungeon0", "dungeon1", "dungeon2", "tavo"})
            ASSERT_TRUE(
                eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist"));
    }
    // Clears the shared state again before the base class takes its own set-up down.
    void TearDown() override {
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        EngineFixture::TearDown();
    }
};

}  // namespace

TEST_P(ShippedLevelInPlay, FindsEveryAssetItAsksFor) {
    const std::string name = GetParam();
    // Both numbers are single digits at fixed places. The world counts from 0 and the level is
    // taken as written: "lev3-7" gives setLevel(2, 7).
    Utils::sharedUtils()->setLevel(name[3] - '1', name[5] - '0');
    runScene(GameScene::scene());
    // Keeps the scene running for a while, so that assets asked for only after the level is built
    // reach the log too.
    stepSeconds(3.0);
    // What the engine and the level code log when an asset is missing or a level cannot be built.
    const char* const complaints[] = {"not found",      "not loaded",       "no frame",
                                      "no animation",   "cannot be played", "skipped",
                                      "not a readable", "no direction free"};
    // Unlike the loading test above, only lines with one of these phrases fail, and other log
    // output is allowed.
    for (const std::string& line : logLines()) {
        for (const char* c : complaints)
            EXPECT_EQ(line.find(c), std::string::npos) << line;
    }
}

// Makes one test per level, so a failure names its level and can be run alone, for example as
// AllFifty/ShippedLevelInPlay.FindsEveryAssetItAsksFor/lev1_0. The level names are fetched while
// tests are registered, before any fixture is set up.
INSTANTIATE_TEST_SUITE_P(AllFifty, ShippedLevelInPlay, ::testing::ValuesIn(levelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             n[4] = '_';  // "lev1_0": test names take no '-'
                             return n;
                         });
