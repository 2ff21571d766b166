// The level loader on well-formed files: grid, row flip, object lists, hungry doors, neighbours, the patrol
// graph and the level strings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world_support.h"

using namespace worldtest;

namespace {

// Gives a cell's own idea of where it is as a (column, row) pair, with rows counted from the
// bottom as in the grid. The int pair can be compared exactly and printed by gtest when a check
// fails.
std::pair<int, int> at(const AstarNode* n) {
    return {int(n->tilePosition.x), int(n->tilePosition.y)};
}

// The state checked here is also the one a refused file must leave behind, as
// ARefusedFileEmptiesAMapLoadedBefore shows for a map that was already filled.
TEST(TiledMap, StartsEmpty) {
    TiledMap map;
    EXPECT_EQ(map.width, 0);
    EXPECT_EQ(map.height, 0);
    EXPECT_EQ(map.tileSize, 0);
    EXPECT_TRUE(map.grid.empty());
    EXPECT_TRUE(map.gemNodes.empty());
    EXPECT_EQ(map.exitNode, nullptr);
    EXPECT_EQ(map.heroStartNode, nullptr);
    EXPECT_TRUE(map.patrolGraph.empty());
    EXPECT_TRUE(map.levelStrings.empty());
}

// The lowest byte comes first, so 78 56 34 12 reads as 0x12345678. The top bit of the fourth byte
// is the sign: four 0xff bytes give -1, and 0x80 there with zeros below gives INT32_MIN.
TEST(TiledMap, ConvertCharIntIsLittleEndianAndSigned) {
    const unsigned char one[] = {1, 0, 0, 0};
    const unsigned char big[] = {0x78, 0x56, 0x34, 0x12};
    const unsigned char minus[] = {0xff, 0xff, 0xff, 0xff};
    const unsigned char lowest[] = {0, 0, 0, 0x80};
    EXPECT_EQ(TiledMap::convertCharInt(one), 1);
    EXPECT_EQ(TiledMap::convertCharInt(big), 0x12345678);
    EXPECT_EQ(TiledMap::convertCharInt(minus), -1);
    EXPECT_EQ(TiledMap::convertCharInt(lowest), INT32_MIN);
}

// The file counts rows from the top, the map from the bottom: file (x, y) is grid[x][height - 1 - y].
TEST(TiledMap, FileRowsAreFlipped) {
    TiledMap map;
    ASSERT_TRUE(load(map, levelFromText(readFixture("small.txt"))));
    ASSERT_EQ(map.width, 6);
    ASSERT_EQ(map.height, 5);
    EXPECT_EQ(map.tileSize, 32);
    struct Case {
        int fileX, fileY;
        int kind, code;
    };
    // The map is five rows high, so file row 2 lands on itself (5 - 1 - 2 = 2) and says nothing
    // about the flip. The cells in rows 0, 1, 3 and 4 are the ones that would show a missing flip.
    const Case cases[] = {
        {0, 0, TileKind::Wall, 0},
        {1, 1, TileKind::Floor, ObjectCode::HeroStart},
        {4, 1, TileKind::Floor, ObjectCode::ExitDoor},
        {3, 1, TileKind::Slow, 0},
        {2, 2, TileKind::Fast, ObjectCode::Gem},
        {3, 3, TileKind::Floor, ObjectCode::Key},
        {5, 4, TileKind::Wall, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file cell (" << c.fileX << ", " << c.fileY << ")");
        const AstarNode* cell = map.grid[size_t(c.fileX)][size_t(map.height - 1 - c.fileY)];
        // Ground and object are separate values of one cell: the gem at file (2, 2) lies on fast
        // ground and leaves its kind unchanged.
        EXPECT_EQ(cell->tileKind, c.kind);
        EXPECT_EQ(cell->objectCode, c.code);
        // The cell must also carry its flipped position itself, since code that holds just the
        // node pointer reads its place from tilePosition.
        EXPECT_EQ(at(cell), std::make_pair(c.fileX, map.height - 1 - c.fileY));
    }
    // Both sit in file row 1, which becomes grid row 5 - 1 - 1 = 3. The comparison is by pointer:
    // the map refers to the grid's own nodes, not to copies of them.
    EXPECT_EQ(map.heroStartNode, map.grid[1][3]);
    EXPECT_EQ(map.exitNode, map.grid[4][3]);
}

// A burnState of -1 means the cell is not burning; 0 would not do as the resting value. The open
// and closed flags and the parent link belong to the path search and must start clear in each
// cell.
TEST(TiledMap, EveryCellStartsUnburntWithNoSearchState) {
    TiledMap map;
    ASSERT_TRUE(load(map, levelFromText(readFixture("small.txt"))));
    for (const auto& column : map.grid) {
        for (const AstarNode* cell : column) {
            EXPECT_EQ(cell->burnState, -1);
            EXPECT_FALSE(cell->fireCentre);
            EXPECT_FALSE(cell->inOpenList);
            EXPECT_FALSE(cell->inClosedList);
            EXPECT_EQ(cell->parent, nullptr);
        }
    }
}

// Every object code goes to its list (in file order), codes outside the table to none.
TEST(TiledMap, ObjectCodesFillTheirLists) {
    TiledMap map;
    ASSERT_TRUE(load(map, levelFromText(readFixture("objects.txt"))));
    const int h = map.height;
    // Takes file coordinates and flips the row, so the table below can be read side by side with
    // the fixture.
    auto cell = [&](int fx, int fy) { return map.grid[size_t(fx)][size_t(h - 1 - fy)]; };
    struct Case {
        int code;
        const std::vector<AstarNode*>* list;
        int fx, fy;
    };
    // Several codes share a list: a crystal counts as a gem, both barrier states go together, and
    // traps, gas, holes, arrows and the reaper are all hazards. The exit and the hero start are
    // absent because each has a single pointer instead of a list, checked after the loop.
    const Case cases[] = {
        {ObjectCode::Gem, &map.gemNodes, 0, 0},
        {ObjectCode::Key, &map.keyNodes, 1, 0},
        {ObjectCode::GreenDoor, &map.greenDoorNodes, 3, 0},
        {ObjectCode::BlueDoor, &map.blueDoorNodes, 4, 0},
        {ObjectCode::RedDoor, &map.redDoorNodes, 5, 0},
        {ObjectCode::YellowDoor, &map.yellowDoorNodes, 6, 0},
        {ObjectCode::HiddenDoor, &map.hiddenDoorNodes, 7, 0},
        {ObjectCode::Crystal, &map.gemNodes, 0, 1},
        {ObjectCode::EnergyBarrierOn, &map.energyBarrierNodes, 1, 1},
        {ObjectCode::EnergySwitch, &map.energySwitchNodes, 2, 1},
        {ObjectCode::EnergyBarrierOff, &map.energyBarrierNodes, 3, 1},
        {ObjectCode::Sandwich, &map.pickupNodes, 4, 1},
        {ObjectCode::Skate, &map.pickupNodes, 5, 1},
        {ObjectCode::Cloak, &map.pickupNodes, 6, 1},
        {ObjectCode::Rod, &map.pickupNodes, 7, 1},
        {ObjectCode::FireMummyFast, &map.fireMummyNodes, 0, 2},
        {ObjectCode::TrapRising, &map.hazardNodes, 1, 2},
        {ObjectCode::Gas, &map.hazardNodes, 2, 2},
        {ObjectCode::Barrel, &map.barrelNodes, 3, 2},
        {ObjectCode::Hole, &map.hazardNodes, 4, 2},
        {ObjectCode::ArrowUp, &map.hazardNodes, 5, 2},
        {ObjectCode::ArrowRight, &map.hazardNodes, 6, 2},
        {ObjectCode::ArrowLeft, &map.hazardNodes, 7, 2},
        {ObjectCode::ArrowDown, &map.hazardNodes, 0, 3},
        {ObjectCode::TrapLowering, &map.hazardNodes, 1, 3},
        {ObjectCode::Banana, &map.bananaNodes, 2, 3},
        {ObjectCode::FireMummySlow, &map.fireMummyNodes, 3, 3},
        {ObjectCode::Zombie, &map.zombieNodes, 5, 3},
        {ObjectCode::Skeleton, &map.mummyNodes, 6, 3},
        {ObjectCode::Ghost, &map.ghostNodes, 7, 3},
        {ObjectCode::Reaper, &map.hazardNodes, 0, 4},
        {ObjectCode::Mummy, &map.mummyNodes, 1, 4},
        {ObjectCode::HungryDoorBack, &map.hungryDoorNodes, 0, 5},
        {ObjectCode::HungryDoorLeft, &map.hungryDoorNodes, 1, 5},
        {ObjectCode::HungryDoorRight, &map.hungryDoorNodes, 2, 5},
        {ObjectCode::HungryDoorFront, &map.hungryDoorNodes, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ObjectCode::name(c.code));
        AstarNode* n = cell(c.fx, c.fy);
        EXPECT_EQ(n->objectCode, c.code);
        EXPECT_NE(std::find(c.list->begin(), c.list->end(), n), c.list->end());
        // Barriers that are on and off share one list, so this flag is what tells them apart. It
        // must stay false for the other codes in the table.
        EXPECT_EQ(n->energyOn, c.code == ObjectCode::EnergyBarrierOn);
    }
    EXPECT_EQ(map.exitNode, cell(2, 0));
    EXPECT_EQ(map.heroStartNode, cell(4, 3));

    // Lists hold their cells in file order; this file stores its cells column by column.
    std::vector<std::pair<int, int>> hazards;
    // The row is flipped back here, so that the order can be compared in file coordinates.
    for (const AstarNode* n : map.hazardNodes)
        hazards.push_back({int(n->tilePosition.x), h - 1 - int(n->tilePosition.y)});
    // Within a column the file goes from the top down, for example (0, 3) before (0, 4). In the
    // grid the second of these has the lower row, so a loader that filled its lists by walking the
    // grid upwards would swap them.
    const std::vector<std::pair<int, int>> columnOrder = {{0, 3}, {0, 4}, {1, 2}, {1, 3}, {2, 2},
                                                          {4, 2}, {5, 2}, {6, 2}, {7, 2}};
    EXPECT_EQ(hazards, columnOrder);
    // The crystal at (0, 1) stands between two gems: a shared list keeps file order across its
    // codes and is not grouped by code. The third entry, at (2, 4), is the additional gem counted
    // in the total below.
    EXPECT_EQ(map.gemNodes, (std::vector<AstarNode*>{cell(0, 0), cell(0, 1), cell(2, 4)}));

    // 113 and 150 are no object codes: the cells are in the grid and in no list.
    size_t listed = map.gemNodes.size() + map.keyNodes.size() + map.greenDoorNodes.size() +
                    map.blueDoorNodes.size() + map.yellowDoorNodes.size() + map.redDoorNodes.size() +
                    map.pickupNodes.size() + map.hungryDoorNodes.size() + map.hiddenDoorNodes.size() +
                    map.barrelNodes.size() + map.hazardNodes.size() + map.bananaNodes.size() +
                    map.energyBarrierNodes.size() + map.energySwitchNodes.size() + map.zombieNodes.size() +
                    map.fireMummyNodes.size() + map.ghostNodes.size() + map.mummyNodes.size();
    // The loop above proves that a cell is in its list, but not that it is in no other. A cell
    // listed twice, or an unknown code put into some list, would raise this total.
    EXPECT_EQ(listed, std::size(ObjectCode::kAll) - 2 + 1);  // all but exit and hero start, one more gem
    // An unknown code does not make the loader refuse the file or clear the cell; the number stays
    // readable in the grid.
    EXPECT_EQ(cell(3, 4)->objectCode, 113);
    EXPECT_EQ(cell(5, 4)->objectCode, 150);
}

TEST(TiledMap, HungryDoorsWallOffTheirBlockInsideTheGrid) {
    TiledMap map;
    ASSERT_TRUE(load(map, levelFromText(readFixture("hungry.txt"))));
    ASSERT_EQ(map.hungryDoorNodes.size(), 2u);
    // Doors at file (0, 1) and (4, 1), grid row 3: the left one blocks only its six cells inside the grid.
    std::vector<std::pair<int, int>> walls;
    // Columns run outside and rows inside because the vectors are compared in order, and the
    // expected list is sorted the same way.
    for (int c = 0; c < map.width; ++c)
        for (int r = 0; r < map.height; ++r)
            if (map.grid[size_t(c)][size_t(r)]->tileKind == TileKind::Wall) walls.push_back({c, r});
    // Each door walls the 3 by 3 block around it. For the door at column 4 that is columns 3 to 5
    // and rows 2 to 4, nine cells. For the door at column 0 it would be columns -1 to 1, and
    // leaving out column -1 keeps six, which makes 15 in all.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3},
                                                       {1, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2},
                                                       {4, 3}, {4, 4}, {5, 2}, {5, 3}, {5, 4}};
    EXPECT_EQ(walls, expected);
}

// The order is the left column, the right column, then the cell's own column. Within a side column
// the same row comes first, then the row below, then the row above; neighbours outside the grid
// are skipped without changing the order of the rest. Cell (0, 0) thus has (1, 0), (1, 1), (0, 1).
TEST(TiledMap, NeighboursInTheirFixedOrder) {
    TiledMap map;
    loadGrid(map, {"....", "....", "...."});
    struct Case {
        int c, r;
        std::vector<std::pair<int, int>> neighbours;
    };
    const Case cases[] = {
        {0, 0, {{1, 0}, {1, 1}, {0, 1}}},
        {3, 2, {{2, 2}, {2, 1}, {3, 1}}},
        {0, 1, {{1, 1}, {1, 0}, {1, 2}, {0, 0}, {0, 2}}},
        {2, 0, {{1, 0}, {1, 1}, {3, 0}, {3, 1}, {2, 1}}},
        {1, 1, {{0, 1}, {0, 0}, {0, 2}, {2, 1}, {2, 0}, {2, 2}, {1, 0}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.c << ", " << c.r << ")");
        EXPECT_EQ(cellsOf(map.grid[size_t(c.c)][size_t(c.r)]->neighbours), c.neighbours);
    }
}

// Two routes crossing at file (5, 2) share one waypoint; links are undirected, without duplicates; a
// self-link stays one link; ids follow first appearance.
TEST(TiledMap, PatrolGraphFromCrossingRoutes) {
    TiledMap map;
    ASSERT_TRUE(load(map, levelFromText(readFixture("crossing.txt"))));
    struct Case {
        float x, y;
        std::vector<unsigned> links;
    };
    // Height 10, tile 32: file (x, y) is at pixels (32 x, 32 (9 - y)).
    const Case cases[] = {
        {64, 224, {1}},            // (2, 2)
        {160, 224, {0, 2, 3, 4}},  // (5, 2), on both routes
        {256, 224, {1, 2}},        // (8, 2), linked to itself
        {160, 128, {1}},           // (5, 5)
        {160, 256, {1}},           // (5, 1)
        {96, 288, {}},             // (3, 0), a route of one point
    };
    // This has to be an ASSERT, because the loop indexes the graph by the table's size and would
    // run past the end of a shorter one.
    ASSERT_EQ(map.patrolGraph.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "waypoint " << i);
        const Waypoint* w = map.patrolGraph[i];
        // The id equals the index in patrolGraph, which is what lets the links be compared as
        // plain numbers.
        EXPECT_EQ(w->id, i);
        EXPECT_EQ(w->position, eng::Vec2(cases[i].x, cases[i].y));
        EXPECT_EQ(w->distance, 0.f);
        std::vector<unsigned> links;
        for (const Waypoint* l : w->links)
            links.push_back(l->id);
        EXPECT_EQ(links, cases[i].links);
    }
}

// The remaining strings keep their order but close up, so an index in levelStrings is not the
// position in the file: in crossing.txt "503" is the fourth string and ends at index 1.
TEST(TiledMap, EmptyLevelStringsAreDropped) {
    struct Case {
        const char* fixture;
        std::vector<std::string> strings;
    };
    const Case cases[] = {
        {"crossing.txt", {"120", "503"}},  // "", "120", "", "503", ""
        {"small.txt", {"120", "503"}},     // "120", "", "503", "", ""
        {"objects.txt", {"60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TiledMap map;
        ASSERT_TRUE(load(map, levelFromText(readFixture(c.fixture))));
        EXPECT_EQ(map.levelStrings, c.strings);
    }
}

TEST(TiledMap, ALaterLoadReplacesTheWholeMap) {
    TiledMap map;
    ASSERT_TRUE(load(map, levelFromText(readFixture("crossing.txt"))));
    ASSERT_TRUE(load(map, levelFromText(readFixture("small.txt"))));
    EXPECT_EQ(map.width, 6);
    // The first level has six waypoints and this one two, so a load that added to the old graph
    // would leave eight.
    EXPECT_EQ(map.patrolGraph.size(), 2u);
    EXPECT_EQ(map.gemNodes.size(), 1u);
    EXPECT_EQ(map.levelStrings.size(), 2u);
    // A pointer kept from the first load would belong to the replaced grid, so the hero start has
    // to be a node of the new one.
    EXPECT_EQ(map.heroStartNode, map.grid[1][3]);
}

// Gives each test real files on disk, found through the engine's file lookup. The lookup is a
// shared instance, so SetUp points it at the test's own directory and TearDown resets it before
// that directory is deleted; otherwise the search path would carry over into later tests.
class TiledMapFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("tavo-world-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        eng::FileUtils::getInstance()->setSearchPaths({dir_.string()});
    }
    void TearDown() override {
        eng::FileUtils::resetInstance();
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before the loader opens it. An empty vector still creates the file, which the size test
    // below relies on.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path dir_;
};

TEST_F(TiledMapFiles, LoadsThroughTheFileLookup) {
    write("lev1-0.qmproj", bytesOf(levelFromText(readFixture("small.txt"))));
    LogCapture log;
    TiledMap map;
    // The caller passes the bare level name, and the loader appends ".qmproj" itself.
    EXPECT_TRUE(map.createExampleMap("lev1-0"));
    EXPECT_EQ(map.width, 6);
    EXPECT_EQ(map.levelStrings, (std::vector<std::string>{"120", "503"}));
    // A successful load is silent, so a log line from the loader can be taken as a refusal.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TiledMapFiles, AMissingFileIsRefusedWithOneLine) {
    LogCapture log;
    TiledMap map;
    EXPECT_FALSE(map.createExampleMap("lev9-9"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "level file lev9-9.qmproj refused: not found");
    EXPECT_TRUE(map.grid.empty());
}

TEST_F(TiledMapFiles, ARefusedFileEmptiesAMapLoadedBefore) {
    std::vector<uint8_t> bytes = bytesOf(levelFromText(readFixture("small.txt")));
    write("lev1-0.qmproj", bytes);
    // Three bytes cannot hold even one four-byte integer.
    bytes.resize(3);
    write("lev1-1.qmproj", bytes);
    TiledMap map;
    ASSERT_TRUE(map.createExampleMap("lev1-0"));
    // Capturing starts after the good load, so the single line counted below comes from the
    // refusal.
    LogCapture log;
    EXPECT_FALSE(map.createExampleMap("lev1-1"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("level file lev1-1.qmproj refused: "), std::string::npos);
    EXPECT_NE(log.lines()[0].find("too short"), std::string::npos);
    // Refusal must not leave the earlier level half in place: the lists, the patrol graph and the
    // hero pointer all refer to nodes that go away with the old grid.
    EXPECT_EQ(map.width, 0);
    EXPECT_TRUE(map.grid.empty());
    EXPECT_TRUE(map.gemNodes.empty());
    EXPECT_TRUE(map.patrolGraph.empty());
    EXPECT_EQ(map.heroStartNode, nullptr);
    EXPECT_TRUE(map.levelStrings.empty());
}

// A level file far beyond any real one is refused from its size, never read into memory.
TEST_F(TiledMapFiles, AFileBeyondAnyLevelIsRefusedUnreadWithItsSize) {
    write("lev1-0.qmproj", {});
    // Growing an empty file sets its length without the test writing 3 GiB of data. The shift is
    // done in uintmax_t because 3 << 30 = 3221225472 does not fit a 32-bit int.
    std::filesystem::resize_file(dir_ / "lev1-0.qmproj", uintmax_t(3) << 30);
    LogCapture log;
    TiledMap map;
    EXPECT_FALSE(map.createExampleMap("lev1-0"));
    ASSERT_EQ(log.lines().size(), 1u);
    // The size has to appear in full: it lies above the signed 32-bit maximum of 2147483647, so a
    // length kept in an int would not print as this number.
    EXPECT_EQ(log.lines()[0], "level file lev1-0.qmproj refused: " + (dir_ / "lev1-0.qmproj").string() +
                                  ": is 3221225472 bytes, more than a level project file may be (" +
                                  std::to_string(LevelFile::kMaxFileBytes) + " at most)");
    EXPECT_TRUE(map.grid.empty());
}

}  // namespace
