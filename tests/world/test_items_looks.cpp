// Level objects: creation, looks, sizes, the reaper's row and the small helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Platform.h"
#include "test_items_support.h"

using namespace itemstest;

namespace {

// Checks how a level object is built from a sprite frame and an object code: its scale and pulse,
// its second look, its size, the tiles it blocks, and the static helpers. The base set-up supplies
// the sprite frames, a running scene and a layer, and then a walled room is loaded into the shared
// map. Some tests create an object by hand to see creation alone. Others go through make(), which
// adds the extra looks and keeps the object until tear-down. Pulses are checked by stepping time
// and reading the scale again.
class ItemsLooks : public ItemsFixture {
  protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        // The base set-up leaves the map unloaded, and the reaper test needs its grid, so the room
        // comes last.
        loadRoom();
    }
};

struct LookCase {
    int code;
    float scale;  // the main sprite's scale at creation
    // False in the table for the exit door and the hole alone.
    bool pulses;
};

TEST_F(ItemsLooks, MainSpriteScaleAndPulseByCode) {
    const LookCase cases[] = {
        {ObjectCode::Gem, 0.66f, true},
        {ObjectCode::Key, 0.66f, true},
        {ObjectCode::ExitDoor, 0.66f, false},
        {ObjectCode::GreenDoor, 0.66f, true},
        {ObjectCode::HiddenDoor, 0.66f, true},
        {ObjectCode::Crystal, 0.66f, true},
        {ObjectCode::EnergyBarrierOn, 0.66f, true},
        {ObjectCode::EnergySwitch, 0.66f, true},
        {ObjectCode::Sandwich, 0.66f, true},
        {ObjectCode::Gas, 0.66f, true},
        {ObjectCode::Barrel, 0.66f, true},
        {ObjectCode::Hole, 0.66f, false},
        {ObjectCode::HungryDoorFront, 0.66f, true},
        {ObjectCode::Banana, 0.66f, true},
        {ObjectCode::Reaper, 0.66f, true},
        {ObjectCode::ArrowUp, 1.f, true},
        {ObjectCode::ArrowDown, 1.f, true},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(ObjectCode::name(c.code));
        Items item;
        item.createItemWithSprite("obj.png", at(3, 4), c.code, kTile);
        layer->addChild(item.rootNode);
        EXPECT_FLOAT_EQ(item.mainSprite->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(item.mainSprite->getScaleY(), c.scale);
        EXPECT_EQ(item.mainSprite->getParent(), item.rootNode);
        EXPECT_EQ(item.mainSprite->getLocalZOrder(), 1);
        EXPECT_EQ(item.rootNode->getPosition(), at(3, 4));
        // The first pulse step squeezes it to (0.6, 0.75) in 0.2 s.
        stepSeconds(0.2);
        // The pulse goes to an absolute scale, not a multiple of the current one: 0.66 and the
        // arrows' 1.0 both end the first step at (0.6, 0.75).
        if (c.pulses) {
            EXPECT_NEAR(item.mainSprite->getScaleX(), 0.6f, 1e-3);
            EXPECT_NEAR(item.mainSprite->getScaleY(), 0.75f, 1e-3);
        } else {
            EXPECT_FLOAT_EQ(item.mainSprite->getScaleX(), c.scale);
            // An unchanged scale could also be a pulse caught at its starting value, so the action
            // count must be zero as well.
            EXPECT_EQ(item.mainSprite->getNumberOfRunningActions(), 0);
        }
        // Takes the node off the shared layer before the local object goes out of scope, so each
        // case runs alone.
        item.rootNode->removeFromParent();
    }
}

TEST_F(ItemsLooks, FreshObjectDefaults) {
    Items blank;
    EXPECT_EQ(blank.position, eng::Vec2());
    EXPECT_EQ(blank.touchingActor, nullptr);
    EXPECT_EQ(blank.entrySide, DoorSide::None);
    EXPECT_EQ(blank.serial, -1);
    EXPECT_FALSE(blank.blinkFading);
    EXPECT_FALSE(blank.armed);

    // make() adds nothing for a barrel, so these values are what creation itself leaves.
    Items* barrel = make(ObjectCode::Barrel, 2, 2);
    EXPECT_EQ(barrel->entrySide, DoorSide::None);
    EXPECT_EQ(barrel->blinkLevel, 255);
    EXPECT_TRUE(barrel->mainShown);
    EXPECT_FALSE(barrel->routeTouched);
    EXPECT_EQ(barrel->objectCode, ObjectCode::Barrel);
    EXPECT_EQ(barrel->tileSize, kTile);
}

TEST_F(ItemsLooks, SizeIsTwoThirdsOfTheFrameEvenForFullSizeLaunchers) {
    addFrame("wide.png", 60, 30);
    // The arrow's sprite is drawn at scale 1, yet its size still uses 0.66: 60 x 0.66 = 39.6 and
    // 30 x 0.66 = 19.8.
    for (int code : {int(ObjectCode::Gem), int(ObjectCode::ArrowRight)}) {
        Items item;
        item.createItemWithSprite("wide.png", at(1, 1), code, kTile);
        EXPECT_NEAR(item.getSize().width, 39.6f, 1e-4);
        EXPECT_NEAR(item.getSize().height, 19.8f, 1e-4);
    }
}

TEST_F(ItemsLooks, PositionAndTileAreNotRounded) {
    Items item;
    item.createItemWithSprite("obj.png", {80.f, 48.f}, ObjectCode::Gem, kTile);
    EXPECT_EQ(item.getPosition(), eng::Vec2(80.f, 48.f));
    // 80 / 32 = 2.5 and 48 / 32 = 1.5: the tile keeps its fraction, so a caller that needs a grid
    // index has to round it.
    EXPECT_FLOAT_EQ(item.getPositionTile().x, 2.5f);
    EXPECT_FLOAT_EQ(item.getPositionTile().y, 1.5f);
}

TEST_F(ItemsLooks, SecondLookIsHiddenAndPulsesThroughPointSeven) {
    Items* door = make(ObjectCode::RedDoor, 4, 4);
    ASSERT_NE(door->secondarySprite, nullptr);
    EXPECT_FALSE(door->secondarySprite->isVisible());
    EXPECT_EQ(door->secondarySprite->getParent(), door->rootNode);
    EXPECT_EQ(door->secondarySprite->getLocalZOrder(), 1);
    stepSeconds(0.4);  // (0.6, 0.75), then (0.7, 0.7)
    EXPECT_NEAR(door->secondarySprite->getScaleX(), 0.7f, 1e-3);
    EXPECT_NEAR(door->secondarySprite->getScaleY(), 0.7f, 1e-3);
    // After the same two steps the main sprite is back at 0.66, not 0.7, so the two looks run
    // different pulses.
    EXPECT_NEAR(door->mainSprite->getScaleX(), 0.66f, 1e-3);
}

TEST_F(ItemsLooks, ExitHasStillSecondLookAndEffectUnderTheDoor) {
    Items* exit = make(ObjectCode::ExitDoor, 4, 4);
    ASSERT_NE(exit->exitEffect, nullptr);
    EXPECT_FALSE(exit->exitEffect->isVisible());
    // Order 0 puts the effect beneath both looks, which sit at order 1.
    EXPECT_EQ(exit->exitEffect->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(exit->exitEffect->getScaleX(), 0.66f);
    EXPECT_EQ(exit->secondarySprite->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(exit->secondarySprite->getScaleX(), 0.66f);
}

TEST_F(ItemsLooks, SwitchSpriteSwapsTheVisibleLook) {
    Items* door = make(ObjectCode::GreenDoor, 4, 4);
    door->SwitchSprite();
    EXPECT_FALSE(door->mainShown);
    EXPECT_FALSE(door->mainSprite->isVisible());
    EXPECT_TRUE(door->secondarySprite->isVisible());
    door->SwitchSprite();
    EXPECT_TRUE(door->mainShown);
    EXPECT_TRUE(door->mainSprite->isVisible());
    EXPECT_FALSE(door->secondarySprite->isVisible());
}

TEST_F(ItemsLooks, MissingFrameGivesAnEmptyObjectAndALogLine) {
    // Emptied first so that the line found below must come from this creation.
    clearLog();
    Items item;
    item.createItemWithSprite("nowhere.png", at(2, 2), ObjectCode::Gem, kTile);
    ASSERT_NE(item.mainSprite, nullptr);
    EXPECT_EQ(item.getSize().width, 0.f);
    EXPECT_TRUE(logContains("nowhere.png"));
}

TEST_F(ItemsLooks, ReaperRowIsBlockedAndFreedInsideTheGridOnly) {
    Items* reaper = make(ObjectCode::Reaper, 1, 5);  // make() blocks the row
    // Column 0 is already border wall, so the blocked span shows in full only after freeing, when
    // columns 0 to 3 all read as floor. For a reaper in column 1 that is one tile to the left and
    // two to the right.
    EXPECT_EQ(tileKind(0, 5), TileKind::Wall);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(tileKind(c, 5), TileKind::Wall) << c;
    // The next column and the neighbouring row must stay open.
    EXPECT_EQ(tileKind(4, 5), TileKind::Floor);
    EXPECT_EQ(tileKind(1, 4), TileKind::Floor);
    reaper->setRiper(&map, false);
    for (int c = 0; c <= 3; ++c)
        EXPECT_EQ(tileKind(c, 5), TileKind::Floor) << c;

    Items* gem = make(ObjectCode::Gem, 6, 5);
    gem->setRiper(&map, true);  // only the reaper has a row
    EXPECT_EQ(tileKind(6, 5), TileKind::Floor);
}

TEST_F(ItemsLooks, RefreshShowsATakenPickupAgain) {
    Items* gem = make(ObjectCode::Gem, 3, 3);
    // Hiding the root node by hand stands in for the pickup being taken.
    gem->rootNode->setVisible(false);
    gem->refresh(&map);
    EXPECT_TRUE(gem->rootNode->isVisible());
}

TEST_F(ItemsLooks, RandomValueBetweenStaysInItsBounds) {
    // Each call uses up one scripted number v and returns 20 + v % 40, so 39 gives 59, 40 wraps to
    // 20, and the upper bound 60 is never returned.
    eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{0, 39, 40, 4294967295u}));
    EXPECT_EQ(Items::randomValueBetween(20, 60), 20);
    EXPECT_EQ(Items::randomValueBetween(20, 60), 59);
    EXPECT_EQ(Items::randomValueBetween(20, 60), 20);
    // The remainder must be taken while the number is unsigned: 4294967295 % 40 is 15, giving 35.
    // Converted to int first it would be -1 and give 19, below the lower bound.
    EXPECT_EQ(Items::randomValueBetween(20, 60), 20 + int(4294967295u % 40));
}

TEST_F(ItemsLooks, CircleAndDistanceHelpers) {
    // The centres are 5 apart and the radii add up to 5, so circles that just touch count as
    // intersecting; at 4.01 the distance is about 5.008 and they do not.
    EXPECT_TRUE(Items::isIntersectingCircle({0, 0}, {3, 4}, 2, 3));
    EXPECT_FALSE(Items::isIntersectingCircle({0, 0}, {3, 4.01f}, 2, 3));
    EXPECT_DOUBLE_EQ(Items::getDistance({1, 1}, {4, 5}), 5.0);
}

}  // namespace
