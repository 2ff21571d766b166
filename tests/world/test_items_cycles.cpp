// Level objects that act on their own or carry the hero elsewhere: door blink and exits, the spike-trap and
// arrow cycles, energy barriers and switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "test_items_support.h"

using namespace itemstest;

namespace {

class ItemsCycles : public ItemsFixture {
  protected:
    // Every object of the level against the hero, as the level scene's frame does.
    void objectPass(Actor* h) {
        for (Items* o : all())
            o->update(1.f / 60.f, h, &map, all());
    }
};

// --- Doors ---

TEST_F(ItemsCycles, DoorsOfTheHerosColourSwapEveryFourthFrameWhateverTheNumberOfObjects) {
    loadRoom();
    Items* a = make(ObjectCode::GreenDoor, 3, 4);
    Items* b = make(ObjectCode::GreenDoor, 10, 4);
    Items* blue = make(ObjectCode::BlueDoor, 6, 7);
    for (int i = 0; i < 12; ++i)
        make(ObjectCode::Gas, 1 + i, 8);  // far from the hero
    TestActor* h = hero();
    h->moveTo(a->getPosition());

    std::string lookA, lookB;
    for (int frame = 0; frame < 13; ++frame) {
        objectPass(h);
        lookA += a->mainShown ? 'C' : 'o';  // closed / open look
        lookB += b->mainShown ? 'C' : 'o';
    }
    // A opens as he enters and swaps on every fourth frame after; B opens on the first frame and swaps
    // every fourth frame too.
    EXPECT_EQ(lookA, "oooCCCCooooCC");
    EXPECT_EQ(lookB, "ooooCCCCooooC");
    EXPECT_TRUE(blue->mainShown);
    EXPECT_FALSE(blue->secondarySprite->isVisible());

    // Out of B (set in a wall, so that he can leave it), every door is shown closed at once.
    map.grid[9][4]->tileKind = TileKind::Wall;
    map.grid[11][4]->tileKind = TileKind::Wall;
    ASSERT_EQ(b->TouchedEnd(b->getPosition(), h, &map), 1);
    objectPass(h);
    for (Items* door : {a, b, blue}) {
        EXPECT_TRUE(door->mainShown);
        EXPECT_TRUE(door->mainSprite->isVisible());
        EXPECT_FALSE(door->secondarySprite->isVisible());
        EXPECT_EQ(door->blinkLevel, 255);
    }
}

TEST_F(ItemsCycles, BlinkCounterSteps) {
    loadRoom();
    Items* door = make(ObjectCode::YellowDoor, 3, 4);
    door->blinkLevel = 255;
    door->blinkFading = false;
    std::vector<int> levels;
    for (int i = 0; i < 6; ++i) {
        door->performBlinkTube();
        levels.push_back(door->blinkLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{100, 70, 40, 10, 0, 30}));
    EXPECT_FALSE(door->blinkFading);
}

// A door ('x', on a floor cell) in a wall layout the case chooses.
struct ExitCase {
    const char* what;
    std::vector<std::string> rows;  // top row first
    int column, row;                // where the hero comes out; -1: he stays in the door
};

TEST_F(ItemsCycles, DoorExitByWallLayout) {
    const ExitCase cases[] = {
        {"horizontal wall, open below: out downward",
         {"#############", "#...........#", "#...........#", "#...........#", "#...........#",
          "#####x#######", "#...........#", "#...........#", "#...........#", "#...........#",
          "#############"},
         5,
         2},
        {"horizontal wall, wall below: out upward",
         {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "###x###", "#######"},
         3,
         4},
        {"vertical wall, open left: out to the left",
         {"#############", "#.....#.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#",
          "#.....x.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#",
          "#############"},
         3,
         5},
        {"vertical wall, wall left: out to the right",
         {"#############", "#.....#.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#",
          "#....#x.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#",
          "#############"},
         9,
         5},
        {"no wall on either axis: stays inside",
         {"#############", "#...........#", "#...........#", "#...........#", "#...........#",
          "#.....x.....#", "#...........#", "#...........#", "#...........#", "#...........#",
          "#############"},
         -1,
         -1},
        // Walls above and below, open to the left: three tiles to the left of column 1 is outside the grid.
        {"way out outside the grid: stays inside", {"#####", "##..#", ".x..#", "##..#", "#####"}, -1, -1},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        objects.clear();
        std::vector<std::string> rows = c.rows;
        int doorColumn = 0, doorRow = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const size_t x = rows[r].find('x');
            if (x == std::string::npos) continue;
            doorColumn = int(x);
            doorRow = int(rows.size() - 1 - r);
            rows[r][x] = '.';
        }
        worldtest::loadGrid(map, rows, kTile);
        Items* door = make(ObjectCode::RedDoor, doorColumn, doorRow);
        TestActor* h = hero();
        h->moveTo(door->getPosition());
        touch(door, h);
        ASSERT_TRUE(h->isInTube);
        clearSounds();

        EXPECT_EQ(door->TouchedEnd(door->getPosition() + eng::Vec2(10, 10), h, &map), 1);
        EXPECT_EQ(sounds(), std::vector<std::string>{"teleport_out.mp3"});
        EXPECT_EQ(door->blinkLevel, 255);
        if (c.column < 0) {
            EXPECT_TRUE(h->isInTube);
            EXPECT_TRUE(h->inRedDoor);
            EXPECT_FALSE(h->rootNode->isVisible());
            EXPECT_EQ(h->getPosition(), door->getPosition());
        } else {
            EXPECT_FALSE(h->isInTube);
            EXPECT_FALSE(h->inRedDoor);
            EXPECT_TRUE(h->rootNode->isVisible());
            EXPECT_EQ(h->getPosition(), at(c.column, c.row));
        }
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

TEST_F(ItemsCycles, TapOnTheOtherDoorOfTheColourTakesHimOutThere) {
    std::vector<std::string> rows = {"#############", "#...........#", "#...........#", "#...........#",
                                     "#...#####...#", "#...........#", "#...........#", "#...........#",
                                     "#...........#", "#############"};
    worldtest::loadGrid(map, rows, kTile);
    // Two green doors and a red one in the horizontal wall of row 5, open on both sides: out downward.
    Items* a = make(ObjectCode::GreenDoor, 5, 5);
    Items* b = make(ObjectCode::GreenDoor, 7, 5);
    Items* red = make(ObjectCode::RedDoor, 6, 5);
    TestActor* h = hero();
    h->moveTo(a->getPosition());
    touch(a, h);
    ASSERT_TRUE(h->inGreenDoor);

    EXPECT_EQ(red->TouchedEnd(red->getPosition(), h, &map), 0);  // another colour
    const float reach = 2.f * b->getSize().width;                // twice the smaller side
    EXPECT_EQ(b->TouchedEnd(b->getPosition() + eng::Vec2(reach + 0.01f, 0), h, &map), 0);
    EXPECT_TRUE(h->isInTube);
    EXPECT_EQ(b->TouchedEnd(b->getPosition() + eng::Vec2(reach - 0.5f, 0), h, &map), 1);
    EXPECT_EQ(h->getPosition(), at(7, 2));
    EXPECT_FALSE(h->isInTube);

    // Once out, taps do nothing.
    EXPECT_EQ(a->TouchedEnd(a->getPosition(), h, &map), 0);

    // In by A again, out by A.
    h->moveTo(a->getPosition());
    touch(a, h);
    EXPECT_EQ(a->TouchedEnd(a->getPosition(), h, &map), 1);
    EXPECT_EQ(h->getPosition(), at(5, 2));
}

// --- Spike traps ---

TEST_F(ItemsCycles, TrapArmedWindowsOverOneCycle) {
    loadRoom();
    Items* rising = make(ObjectCode::TrapRising, 3, 3);
    Items* lowering = make(ObjectCode::TrapLowering, 6, 3);
    // Sampled every 0.1 s from 0.07 s on, away from the changes: armed from the end of the rise (0.95 s) to
    // the end of the next lowering (5.9 s) for a rising trap; the other way round for a lowering one.
    std::string armedRising, armedLowering;
    stepSeconds(0.07);
    for (int tenth = 0; tenth < 99; ++tenth) {
        armedRising += rising->armed ? '1' : '0';
        armedLowering += lowering->armed ? '1' : '0';
        stepSeconds(0.1);
    }
    EXPECT_EQ(armedRising, std::string(9, '0') + std::string(50, '1') + std::string(40, '0'));
    EXPECT_EQ(armedLowering, std::string(59, '0') + std::string(40, '1'));
    // Traps do not pulse.
    EXPECT_FLOAT_EQ(rising->mainSprite->getScaleX(), 0.66f);
    EXPECT_FLOAT_EQ(rising->mainSprite->getScaleY(), 0.66f);
}

TEST_F(ItemsCycles, TrapShowsItsWarningAndFrames) {
    loadRoom();
    Items* trap = make(ObjectCode::TrapRising, 3, 3);
    stepSeconds(0.03);
    EXPECT_FALSE(trap->mainSprite->isVisible());  // first blink, hidden half
    stepSeconds(0.5);                             // 0.53 s: rising, first frame
    EXPECT_TRUE(trap->mainSprite->isVisible());
    EXPECT_EQ(trap->mainSprite->getSpriteFrameName(), "trap.png");
    stepSeconds(0.5);  // 1.03 s: spikes up, staying on the last frame
    EXPECT_EQ(trap->mainSprite->getSpriteFrameName(), "trap3.png");
    stepSeconds(4.5);  // 5.53 s: lowering
    EXPECT_EQ(trap->mainSprite->getSpriteFrameName(), "trap3.png");
    stepSeconds(0.4);  // 5.93 s: down
    EXPECT_EQ(trap->mainSprite->getSpriteFrameName(), "trap.png");
}

TEST_F(ItemsCycles, RisingTrapIsSafeForItsFirstWarningAndRise) {
    loadRoom();
    Items* trap = make(ObjectCode::TrapRising, 3, 3);
    TestActor* h = hero();
    h->moveTo(trap->getPosition());
    int killedAt = -1;
    for (int frame = 1; frame <= 120 && killedAt < 0; ++frame) {
        step();
        if (touch(trap, h) == 0) killedAt = frame;
    }
    EXPECT_EQ(killedAt, 57);  // 0.95 s
    EXPECT_EQ(Utils::sharedUtils()->deathCause, 58);
}

// --- Arrow launchers ---

TEST_F(ItemsCycles, ArrowCycleWithScriptedWaits) {
    loadRoom();
    // Waits of 2.0 s, then 5.9 s, then 3.0 s.
    eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{0, 39, 10}));
    Items* launcher = make(ObjectCode::ArrowRight, 3, 5);
    eng::Sprite* flying = launcher->secondarySprite;
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->getSpriteFrameName(), "Arrow_Right.png");
    EXPECT_EQ(flying->getParent(), layer);
    EXPECT_EQ(launcher->arrowDirection, 2);
    EXPECT_TRUE(launcher->armed);
    EXPECT_FLOAT_EQ(launcher->mainSprite->getScaleX(), 1.f);
    const eng::Vec2 rest = launcher->position;

    // Sampled every 0.1 s in the middle of each tenth: 'v' the arrow flies, '.' it rests hidden.
    std::string shots;
    stepSeconds(0.05);
    for (int tenth = 0; tenth < 110; ++tenth) {
        shots += flying->isVisible() ? 'v' : '.';
        if (!flying->isVisible()) {
            EXPECT_EQ(flying->getPosition(), rest) << tenth;
        }
        stepSeconds(0.1);
    }
    // Flash 0.6 s, flight 0.7 s; the wait runs from the shot: next flash at 0.6 + 2.0, shot at 3.2; then
    // 3.2 + 5.9 + 0.6 = 9.7.
    const std::string expected = std::string(6, '.') + std::string(7, 'v') + std::string(19, '.') +
                                 std::string(7, 'v') + std::string(58, '.') + std::string(7, 'v') +
                                 std::string(6, '.');
    EXPECT_EQ(shots, expected);
    // The launcher is drawn at full size and does not pulse.
    EXPECT_FLOAT_EQ(launcher->mainSprite->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(launcher->mainSprite->getScaleY(), 1.f);
}

TEST_F(ItemsCycles, ArrowFliesItsFullReachInEveryDirection) {
    loadRoom();
    struct Flight {
        int code;
        eng::Vec2 end;
    };
    for (const Flight& f :
         {Flight{ObjectCode::ArrowDown, {0, -112}}, Flight{ObjectCode::ArrowUp, {0, 112}},
          Flight{ObjectCode::ArrowRight, {112, 0}}, Flight{ObjectCode::ArrowLeft, {-112, 0}}}) {
        SCOPED_TRACE(ObjectCode::name(f.code));
        objects.clear();
        eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{0}));
        Items* launcher = make(f.code, 6, 5);
        const eng::Vec2 rest = launcher->position;
        stepSeconds(0.6 + 0.35);  // half way
        EXPECT_NEAR(launcher->secondarySprite->getPositionX(), rest.x + f.end.x / 2, 3.0);
        EXPECT_NEAR(launcher->secondarySprite->getPositionY(), rest.y + f.end.y / 2, 3.0);
        // Frame by frame to the end of the flight: the last place it is seen is the end of its reach, less
        // at most one frame's travel (2.7 points); then it is back at rest, hidden.
        eng::Vec2 lastSeen = launcher->secondarySprite->getPosition();
        int frames = 0;
        for (; launcher->secondarySprite->isVisible() && frames < 60; ++frames) {
            lastSeen = launcher->secondarySprite->getPosition();
            step();
        }
        EXPECT_NEAR(frames, 21, 1);  // the other 0.35 s
        EXPECT_NEAR(lastSeen.x, rest.x + f.end.x, 3.0);
        EXPECT_NEAR(lastSeen.y, rest.y + f.end.y, 3.0);
        EXPECT_EQ(launcher->secondarySprite->getPosition(), rest);
    }
}

TEST_F(ItemsCycles, ArrowHurtsOnlyWhereItFlies) {
    loadRoom();
    eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{0}));
    Items* launcher = make(ObjectCode::ArrowUp, 6, 1);
    TestActor* h = hero();
    // 100 points up the line of fire: the flying arrow (reach 45 + 5) gets there after 50 points.
    h->moveTo(launcher->position + eng::Vec2(0, 100));
    int killedAt = -1;
    for (int frame = 1; frame <= 120 && killedAt < 0; ++frame) {
        step();
        if (touch(launcher, h) == 0) killedAt = frame;
    }
    // Shot at 0.6 s (frame 36); 50 points of 112 in 0.7 s take 0.3125 s: frame 55.
    EXPECT_EQ(killedAt, 55);
    EXPECT_EQ(Utils::sharedUtils()->deathCause, 60);

    // Standing on the resting (hidden) arrow is safe.
    Utils::resetSharedUtils();
    h->moveTo(launcher->position);
    stepSeconds(1.0);  // about 1.9 s: resting
    ASSERT_FALSE(launcher->secondarySprite->isVisible());
    EXPECT_EQ(touch(launcher, h), -1);
}

TEST_F(ItemsCycles, DestroyedLauncherStopsItsCycle) {
    loadRoom();
    Items* launcher = make(ObjectCode::ArrowLeft, 6, 5);
    Items* trap = make(ObjectCode::TrapRising, 8, 5);
    eng::Sprite* flying = launcher->secondarySprite;
    eng::Sprite* spikes = trap->mainSprite;
    flying->retain();
    spikes->retain();
    stepSeconds(0.7);
    objects.clear();  // the level scene frees its records while the layer still shows them
    stepSeconds(12.0);
    EXPECT_EQ(flying->getNumberOfRunningActions(), 0);
    EXPECT_EQ(spikes->getNumberOfRunningActions(), 0);
    flying->release();
    spikes->release();
}

// --- Energy barriers and switches ---

class ItemsBarriers : public ItemsCycles {
  protected:
    void SetUp() override {
        ItemsCycles::SetUp();
        // Barrier cells: 110 at (4, 4), 112 at (9, 4); switches '!' at (2, 7) and (11, 7).
        const std::string text =
            "size 14 10 32\n"
            "tiles\n"
            "##############\n"
            "#............#\n"
            "#............#\n"
            "#..#~....>...#\n"
            "#.....#......#\n"
            "#..>.......#.#\n"
            "#............#\n"
            "#............#\n"
            "#............#\n"
            "##############\n"
            "end\n"
            "objects\n"
            "..............\n"
            ".@............\n"
            "..!........!..\n"
            "..............\n"
            "....=....-....\n"
            "..............\n"
            "..............\n"
            "..............\n"
            "............E.\n"
            "..............\n"
            "end\n"
            "string \"\"\nstring \"\"\nstring \"\"\nstring \"\"\nstring \"\"\n";
        ASSERT_TRUE(worldtest::load(map, worldtest::levelFromText(text)));
        barrierOn = make(ObjectCode::EnergyBarrierOn, 4, 5);
        barrierOff = make(ObjectCode::EnergyBarrierOff, 9, 5);
        switch1 = make(ObjectCode::EnergySwitch, 2, 7);
        switch2 = make(ObjectCode::EnergySwitch, 11, 7);
        h = hero();
        h->moveTo(at(7, 2));
    }

    std::string block(int column, int row) const {
        std::string kinds;
        for (int r = row + 1; r >= row - 1; --r)
            for (int c = column - 1; c <= column + 1; ++c)
                kinds += char('0' + tileKind(c, r));
        return kinds;
    }

    void stepOn(Items* sw) {
        h->moveTo(sw->getPosition());
        objectPass(h);
        h->moveTo(at(7, 2));
        objectPass(h);
    }

    Items* barrierOn = nullptr;
    Items* barrierOff = nullptr;
    Items* switch1 = nullptr;
    Items* switch2 = nullptr;
    TestActor* h = nullptr;
};

TEST_F(ItemsBarriers, StartStateBlocksOrClearsTheBlock) {
    EXPECT_TRUE(barrierOn->switchOn);
    EXPECT_EQ(block(4, 5), "111111111");
    EXPECT_TRUE(barrierOn->mainSprite->isVisible());
    EXPECT_FALSE(barrierOn->secondarySprite->isVisible());
    // Off at creation clears its block, fast cell included.
    EXPECT_FALSE(barrierOff->switchOn);
    EXPECT_EQ(block(9, 5), "000000000");
    EXPECT_FALSE(barrierOff->mainSprite->isVisible());
    EXPECT_TRUE(barrierOff->secondarySprite->isVisible());
    EXPECT_TRUE(switch1->switchOn);
    EXPECT_EQ(tileKind(2, 7), TileKind::Floor);  // a switch blocks nothing
}

TEST_F(ItemsBarriers, EverySwitchTogglesEveryBarrierAndTwiceRestores) {
    stepOn(switch1);
    EXPECT_FALSE(barrierOn->switchOn);
    EXPECT_TRUE(barrierOff->switchOn);
    EXPECT_EQ(block(4, 5), "000000000");  // the wall and the slow cell around it are gone too
    EXPECT_EQ(block(9, 5), "111111111");
    EXPECT_FALSE(switch1->switchOn);
    EXPECT_TRUE(switch1->secondarySprite->isVisible());
    EXPECT_TRUE(switch2->switchOn);

    stepOn(switch2);
    EXPECT_TRUE(barrierOn->switchOn);
    EXPECT_FALSE(barrierOff->switchOn);
    EXPECT_EQ(block(4, 5), "111111111");
    EXPECT_EQ(block(9, 5), "000000000");
    EXPECT_FALSE(switch2->switchOn);
}

TEST_F(ItemsBarriers, ReplayRestoresTheStartingStateButNotTheSwitches) {
    stepOn(switch1);
    for (Items* o : all())
        o->refresh(&map);
    EXPECT_TRUE(barrierOn->switchOn);
    EXPECT_FALSE(barrierOff->switchOn);
    EXPECT_EQ(block(4, 5), "111111111");
    EXPECT_EQ(block(9, 5), "000000000");
    EXPECT_FALSE(switch1->switchOn);

    stepOn(switch2);
    stepOn(switch1);
    for (Items* o : all())
        o->refresh(&map);
    EXPECT_TRUE(barrierOn->switchOn);
    EXPECT_FALSE(barrierOff->switchOn);
}

TEST_F(ItemsBarriers, WithoutBarrierCellsTheSwitchTogglesOnlyItself) {
    map.energyBarrierNodes.clear();
    stepOn(switch1);
    EXPECT_FALSE(switch1->switchOn);
    EXPECT_TRUE(barrierOn->switchOn);
    EXPECT_FALSE(barrierOff->switchOn);
}

}  // namespace
