// Placing a level's objects and enemies: list order and serials, entry sides and their looks, floor tags,
// the objects that only some levels or bonuses make, and enemies with their own patrol routes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level_support.h"
#include "world/Actor.h"
#include "world/DoorSide.h"
#include "world/FireMummy.h"
#include "world/Ghost.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/SorvuSplinePath.h"
#include "world/TiledMap.h"
#include "world/Zombie.h"

namespace {

using leveltest::LevelFixture;
using leveltest::levelText;

class LevelPlacement : public LevelFixture {
  protected:
    // Builds the level of world index 1, level index 0 from the text and a 192 x 128 picture.
    GameScene* build(const std::string& text, int world = 1, int level = 0) {
        const std::string name = GameScene::levelName(world + 1, level);
        writeLevel(name, text);
        writePicture(name, 192, 128);
        return startLevel(world, level);
    }
    static std::vector<int> codes(const std::vector<Items*>& items) {
        std::vector<int> out;
        for (const Items* item : items)
            out.push_back(item->objectCode);
        return out;
    }
    static std::vector<int> serials(const std::vector<Items*>& items) {
        std::vector<int> out;
        for (const Items* item : items)
            out.push_back(item->serial);
        return out;
    }
};

TEST_F(LevelPlacement, SerialsCountInCreationOrder) {
    // Two gems, a key and a barrel, as the file lists them column by column.
    GameScene* level = build(levelText({"......", "......", "......"},  //
                                       {"@o.g..", "..k...", "g....E"}));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(codes(level->allItems), (std::vector<int>{101, 101, 102, 137, 103}));
    EXPECT_EQ(serials(level->allItems), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(level->keysInLevel, 1);
    EXPECT_EQ(level->exitDoor, level->allItems.back());
}

TEST_F(LevelPlacement, ListOrderAndWhoIsNumbered) {
    // One object of every list: gem, key, hidden door, the four coloured doors, a pickup, a hungry door, a
    // barrel, hazards (trap, hole, gas, arrow, reaper), a barrier, a switch, a banana, and the exit last.
    utils()->bonusMonocle = true;
    GameScene* level = build(
        levelText({"..........", "..........", ".........."}, {"@gkDGBYRw8", "oTO%^X=!b.", "........E."}));
    ASSERT_NE(level, nullptr);
    const std::vector<int> expected = {101, 102, 108, 104, 105, 107, 106, 130, 139, 137,
                                       135, 138, 136, 143, 204, 110, 111, 148, 103};
    EXPECT_EQ(codes(level->allItems), expected);
    // Barriers, switches and bananas are not numbered; the exit takes the next serial.
    EXPECT_EQ(serials(level->allItems),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1, -1, -1, 15}));
}

TEST_F(LevelPlacement, HiddenDoorsNeedTheMonocle) {
    const std::string text = levelText({"....", "...."}, {"@D.E", "...."});
    for (const bool monocle : {false, true}) {
        SCOPED_TRACE(monocle ? "monocle" : "no monocle");
        utils()->bonusMonocle = monocle;
        GameScene* level = build(text, 1, monocle ? 1 : 0);
        ASSERT_NE(level, nullptr);
        const std::vector<int> expected = monocle ? std::vector<int>{108, 103} : std::vector<int>{103};
        EXPECT_EQ(codes(level->allItems), expected);
        if (monocle) {
            EXPECT_EQ(level->allItems.front()->entrySide, DoorSide::Front);
        }
    }
}

TEST_F(LevelPlacement, DoorSideFromItsNeighbours) {
    struct Case {
        const char* name;
        std::vector<std::string> tiles;  // the door stands on the centre cell of the middle row
        int side;
        const char* frame;
    };
    const Case cases[] = {
        {"walled in but above", {"#.#", "#.#", "###"}, DoorSide::Back, "GreenDoor_Close_Back.png"},
        {"open left and below", {"###", "..#", "#.#"}, DoorSide::Front, "GreenDoor_Close_Front.png"},
        {"only the right open", {"###", "#..", "###"}, DoorSide::Left, "GreenDoor_Close_Left.png"},
        {"only the left open", {"###", "..#", "###"}, DoorSide::Right, "GreenDoor_Close_Right.png"},
        {"left and right open", {"###", "...", "###"}, DoorSide::Left, "GreenDoor_Close_Left.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testframes::addFrame(c.frame, 32, 32);
        TiledMap map;
        std::vector<std::string> tiles = c.tiles;
        // The hero and the exit need cells of their own, in a fourth row.
        tiles.push_back("...");
        const std::string text = levelText(tiles, {"...", ".G.", "...", "@E."});
        LevelFile file;
        std::vector<std::string> errors;
        ASSERT_TRUE(leveltool::parseText(text, file, errors));
        const std::vector<uint8_t> bytes = leveltool::writeBinary(file);
        ASSERT_TRUE(map.loadFromData(bytes.data(), bytes.size(), "doors.qmproj"));
        EXPECT_EQ(GameScene::doorSideAt(map, 1, 2), c.side);

        GameScene* level = build(text);
        ASSERT_NE(level, nullptr);
        Items* door = level->allItems.front();
        EXPECT_EQ(door->entrySide, c.side);
        ASSERT_NE(door->mainSprite, nullptr);
        EXPECT_EQ(door->mainSprite->getSpriteFrameName(), c.frame);
    }
}

TEST_F(LevelPlacement, DoorSideTestsStopAtTheGridEdge) {
    TiledMap map;
    // Doors in column 0, in the last column and in row 0 (the bottom row); every other cell is floor.
    const std::string text = levelText({"...", "...", "..."}, {"@E.", "G.G", ".G."});
    LevelFile file;
    std::vector<std::string> errors;
    ASSERT_TRUE(leveltool::parseText(text, file, errors));
    const std::vector<uint8_t> bytes = leveltool::writeBinary(file);
    ASSERT_TRUE(map.loadFromData(bytes.data(), bytes.size(), "edges.qmproj"));
    // Column 0, row 1: no Right test; the open right then the open cell below win: Front.
    EXPECT_EQ(GameScene::doorSideAt(map, 0, 1), DoorSide::Front);
    // Last column, row 1: no Left test; left open, then below open: Front.
    EXPECT_EQ(GameScene::doorSideAt(map, 2, 1), DoorSide::Front);
    // Row 0: no Front test; left then right open: Left.
    EXPECT_EQ(GameScene::doorSideAt(map, 1, 0), DoorSide::Left);
}

TEST_F(LevelPlacement, FloorObjectsAreTagged) {
    utils()->bonusMonocle = true;
    GameScene* level = build(
        levelText({"..........", "..........", ".........."}, {"@gkDGBYRw8", "oTO%^X=!b.", "...t....E."}));
    ASSERT_NE(level, nullptr);
    for (const Items* item : level->allItems) {
        const int code = item->objectCode;
        const bool floor = (code >= 104 && code <= 108) || code == 135 || code == 147 || code == 138 ||
                           code == 136 || code == 148 || code == 103;
        SCOPED_TRACE(code);
        ASSERT_NE(item->rootNode, nullptr);
        EXPECT_EQ(item->rootNode->getTag() == GameScene::kFloorTag, floor);
        EXPECT_EQ(item->rootNode->getParent(), level->levelLayer);
    }
}

TEST_F(LevelPlacement, ArrowGoesOnTheLayerBeforeItsLauncher) {
    GameScene* level = build(levelText({"....", "...."}, {"@^.E", "...."}));
    ASSERT_NE(level, nullptr);
    Items* launcher = level->allItems.front();
    ASSERT_EQ(launcher->objectCode, ObjectCode::ArrowUp);
    ASSERT_NE(launcher->secondarySprite, nullptr);
    EXPECT_EQ(launcher->secondarySprite->getParent(), level->levelLayer);
    EXPECT_LT(launcher->secondarySprite->getOrderOfArrival(), launcher->rootNode->getOrderOfArrival());
}

TEST_F(LevelPlacement, RedDoorsOfTheTutorialLevel) {
    const std::string text = levelText({"......", "......"}, {"@R..R.", ".....E"});
    for (const int levelIndex : {3, 4}) {
        SCOPED_TRACE(levelIndex);
        GameScene* level = build(text, 0, levelIndex);
        ASSERT_NE(level, nullptr);
        const size_t expected = levelIndex == 3 ? 2 : 0;
        ASSERT_EQ(level->tutorialDoors.size(), expected);
        for (const Items* door : level->tutorialDoors)
            EXPECT_EQ(door->objectCode, ObjectCode::RedDoor);
    }
}

TEST_F(LevelPlacement, TheLastReaperIsTheLevelsReaper) {
    GameScene* none = build(levelText({"....", "...."}, {"@..E", "...."}), 1, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->reaperItem, nullptr);
    GameScene* two = build(levelText({"......", "......"}, {"@X..XE", "......"}), 1, 1);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(two->reaperItem, nullptr);
    EXPECT_EQ(two->reaperItem, two->allItems[1]);
}

TEST_F(LevelPlacement, BarriersStartAsTheirCodeSaysSwitchesOn) {
    GameScene* level = build(levelText({"......", "......"}, {"@=-!.E", "......"}));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(codes(level->allItems), (std::vector<int>{110, 112, 111, 103}));
    EXPECT_TRUE(level->allItems[0]->switchOn);
    EXPECT_FALSE(level->allItems[1]->switchOn);
    EXPECT_TRUE(level->allItems[2]->switchOn);
}

TEST_F(LevelPlacement, EnemiesByKindWithTheirOwnRoutes) {
    // Objects are read column by column, so the spawn lists hold the cells top to bottom, left to right.
    const std::string routes = "route \"a\"\n  point 0 2 link 5 2\n  point 5 2 link 0 2\nend\n";
    GameScene* level = build(levelText({"......", "......", "......"},  //
                                       {"@ZWSMF", "Z.W.f.", ".....E"}, 32, routes));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->zombies.size(), 2u);
    EXPECT_EQ(level->ghosts.size(), 2u);
    ASSERT_EQ(level->mummies.size(), 2u);
    EXPECT_EQ(level->fireMummies.size(), 2u);
    EXPECT_EQ(level->mummies[0]->enemyKind, 1);  // 202 a skeleton
    EXPECT_EQ(level->mummies[1]->enemyKind, 0);  // 205 a walker
    // Each stands on its spawn cell and holds its own copy of the patrol graph.
    const TiledMap& map = *level->tiledMap;
    for (size_t i = 0; i < level->zombies.size(); ++i) {
        const eng::Vec2 cell = map.zombieNodes[i]->tilePosition;
        EXPECT_EQ(level->zombies[i]->getPosition(), (eng::Vec2{cell.x * 32, cell.y * 32}));
    }
    for (const Actor* enemy : level->enemiesInOrder()) {
        EXPECT_EQ(enemy->patrolRoute.size(), map.patrolGraph.size());
        EXPECT_EQ(enemy->rootNode->getParent(), level->levelLayer);
        EXPECT_EQ(enemy->currentMap, level->tiledMap.get());
    }
    EXPECT_NE(&level->zombies[0]->patrolRoute, &level->zombies[1]->patrolRoute);
    // The visiting order: ghosts, zombies, mummies, fire mummies.
    const std::vector<Actor*> order = level->enemiesInOrder();
    const std::vector<Actor*> expected = {level->ghosts[0].get(),      level->ghosts[1].get(),
                                          level->zombies[0].get(),     level->zombies[1].get(),
                                          level->mummies[0].get(),     level->mummies[1].get(),
                                          level->fireMummies[0].get(), level->fireMummies[1].get()};
    EXPECT_EQ(order, expected);
}

TEST_F(LevelPlacement, HeroOnHisStartCell) {
    GameScene* level = build(levelText({"....", "...."}, {"...E", ".@.."}));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->hero->getPosition(), (eng::Vec2{32, 0}));
    EXPECT_EQ(level->hero->rootNode->getParent(), level->levelLayer);
    EXPECT_EQ(level->hero->splinePath->levelItems, level->allItems);
}

}  // namespace
