// The hero as built for a level: speeds, body, animation table, shield, route pool and touch forwarding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "test_route_support.h"
#include "world/Ai.h"

namespace {

using eng::Vec2;
using routetest::HeroFixture;
using routetest::twoDigits;

// Eight by five cells with a wall all round, leaving columns 1 to 6 and rows 1 to 3 as floor. It
// reads the same from top and bottom, so the row order does not matter.
const std::vector<std::string> kRoom = {
    "########", "#......#", "#......#", "#......#", "########",
};

// Each test calls buildHero itself, which leaves room to change the bonuses or the frame cache
// beforehand. The shield tests depend on that order.
class Hero : public HeroFixture {};

TEST_F(Hero, FreshHero) {
    buildHero(kRoom, {64, 64});
    // The names tell what each field means for the hero: runSpeed holds his skating speed and
    // bonusWalkSpeed the one with shoes. Exact comparison works because these whole numbers have
    // exact float values.
    struct Speed {
        const char* name;
        float value, expected;
    };
    const Speed speeds[] = {
        {"slide start", hero->slideStartSpeed, 250},
        {"walk", hero->walkSpeed, 110},
        {"shoes", hero->bonusWalkSpeed, 180},
        {"skate on slow", hero->skateSlowSpeed, 200},
        {"skate", hero->runSpeed, 220},
        {"slow tile", hero->slowTileSpeed, 50},
        {"fast tile", hero->fastTileSpeed, 190},
        {"radius", hero->radius, 10},
        {"jump height", hero->jumpHeight, 0},
        {"jump speed", hero->jumpSpeed, 0},
    };
    for (const Speed& s : speeds)
        EXPECT_EQ(s.value, s.expected) << s.name;

    ASSERT_NE(hero->bodySprite, nullptr);
    // The body shows the single frame of idle id 12 while currentAnimation is already 0, a walking
    // id. The id alone therefore does not tell what is on the sprite before something is played.
    EXPECT_EQ(hero->bodySprite->getSpriteFrameName(), "Tavo_Idle_04.png");
    EXPECT_EQ(hero->currentAnimation, 0);
    EXPECT_FALSE(hero->isEnemy);
    EXPECT_EQ(hero->enemyKind, -1);
    EXPECT_FALSE(hero->targetPoint.has_value());
    EXPECT_FALSE(hero->isMoving);
    EXPECT_TRUE(hero->routeQueue.empty());
    EXPECT_EQ(hero->currentSegment, nullptr);
    EXPECT_EQ(hero->trailSegment, nullptr);
    // The pool is filled while the hero is built, yet the queue is empty and both segment pointers
    // are null: no segment is in use until a route is drawn.
    EXPECT_EQ(hero->routePool.size(), 300u);
    ASSERT_TRUE(hero->ai);
    EXPECT_EQ(hero->ai->owner, hero.get());

    // Without the bubble bonus nothing but the body hangs on the root node.
    EXPECT_EQ(hero->shieldSprite, nullptr);
    ASSERT_EQ(hero->getMainActor()->getChildrenCount(), 1);
    EXPECT_EQ(hero->getMainActor()->getChildren()[0], hero->bodySprite);

    // The path points back to the hero, the map and the layer, so these must be set by the time
    // building ends. Its last point and time are still zero because no touch has arrived.
    ASSERT_TRUE(hero->splinePath);
    EXPECT_EQ(hero->splinePath->owner, hero.get());
    EXPECT_EQ(hero->splinePath->map, &map);
    EXPECT_EQ(hero->splinePath->layer, layer);
    EXPECT_FALSE(hero->splinePath->finished);
    EXPECT_FALSE(hero->splinePath->snapped);
    EXPECT_EQ(hero->splinePath->lastPoint, Vec2());
    EXPECT_EQ(hero->splinePath->lastTime, 0);
}

TEST_F(Hero, ShieldWithTheBubbleBonus) {
    // The flag has to be set before buildHero, since the shield is created while the hero is
    // built.
    Utils::sharedUtils()->bonusBubble = true;
    buildHero(kRoom, {64, 64});
    ASSERT_NE(hero->shieldSprite, nullptr);
    EXPECT_EQ(hero->shieldSprite->getSpriteFrameName(), "Invulnerability_Bubble.png");
    EXPECT_EQ(hero->shieldSprite->getParent(), hero->getMainActor());
    EXPECT_FLOAT_EQ(hero->shieldSprite->getScale(), 0.5f);
    EXPECT_EQ(hero->shieldSprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(hero->shieldSprite->getPosition(), Vec2(0, 15));
    EXPECT_TRUE(hero->shieldSprite->isVisible());
}

// Unlike an enemy's body, which stays as an empty sprite, a shield without its frame is not
// created at all. Code that uses shieldSprite must allow for null even with the bonus on.
TEST_F(Hero, ShieldFrameMissingLeavesNoShield) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("Invulnerability_Bubble.png");
    Utils::sharedUtils()->bonusBubble = true;
    buildHero(kRoom, {64, 64});
    EXPECT_EQ(hero->shieldSprite, nullptr);
    EXPECT_EQ(hero->getMainActor()->getChildrenCount(), 1);
}

// Both ends are included: 1 to 8 gives eight names and 0 to 5 gives six. A first number above the
// last gives an empty list.
std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(prefix + twoDigits(i) + ".png");
    return out;
}

TEST_F(Hero, AnimationTable) {
    buildHero(kRoom, {64, 64});
    struct Row {
        int id;
        std::vector<std::string> frames;
        // Row 19 alone overrides this default.
        float delay = 0.1f;
    };
    // Walking ids 0 to 7 and skating ids 20 to 27 follow the same order of directions, so a
    // skating id is the walking id plus 20. Idle frames are numbered against the ids, as (16 - id)
    // % 8: id 8 shows frame 00, id 9 frame 07 and id 12 frame 04. Row 19 repeats its first frame
    // four times, which at 0.3 seconds each holds it for 1.2 of the 1.5 seconds in a loop.
    const std::vector<Row> rows = {
        {0, numbered("Walk_Retro_", 1, 8)},
        {1, numbered("Walk_RightRetro_", 1, 8)},
        {2, numbered("Walk_Right_", 1, 8)},
        {3, numbered("Walk_RightFront_", 1, 8)},
        {4, numbered("Walk_Front_", 1, 8)},
        {5, numbered("Walk_LeftFront_", 1, 8)},
        {6, numbered("Walk_Left_", 1, 8)},
        {7, numbered("Walk_LeftRetro_", 1, 8)},
        {8, {"Tavo_Idle_00.png"}},
        {9, {"Tavo_Idle_07.png"}},
        {10, {"Tavo_Idle_06.png"}},
        {11, {"Tavo_Idle_05.png"}},
        {12, {"Tavo_Idle_04.png"}},
        {13, {"Tavo_Idle_03.png"}},
        {14, {"Tavo_Idle_02.png"}},
        {15, {"Tavo_Idle_01.png"}},
        {17, numbered("S_Crush_", 0, 5)},
        {18, numbered("Death_Right", 1, 10)},
        {19,
         {"Eyes_Frame1.png", "Eyes_Frame1.png", "Eyes_Frame1.png", "Eyes_Frame1.png", "Eyes_Frame2.png"},
         0.3f},
        {20, numbered("Skate_Retro", 1, 2)},
        {21, numbered("Skate_RightRetro", 1, 2)},
        {22, numbered("Skate_Right", 1, 2)},
        {23, numbered("Skate_RightFront", 1, 2)},
        {24, numbered("Skate_Front", 1, 2)},
        {25, numbered("Skate_FrontLeft", 1, 2)},
        {26, numbered("Skate_Left", 1, 2)},
        {27, numbered("Skate_LeftRetro", 1, 2)},
    };
    // Together with the presence check per row this makes the list exact: an id added to the hero
    // without a row here fails.
    EXPECT_EQ(hero->animations.size(), rows.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_EQ(hero->animations.count(row.id), 1u);
        const eng::Animation* a = hero->animations.at(row.id);
        std::vector<std::string> names;
        for (const eng::AnimationFrame* f : a->getFrames())
            names.push_back(f->getSpriteFrame()->getName());
        EXPECT_EQ(names, row.frames);
        EXPECT_FLOAT_EQ(a->getDelayPerUnit(), row.delay);
        EXPECT_EQ(a->getLoops(), eng::Animation::kLoopForever);
        EXPECT_FALSE(a->getRestoreOriginalFrame());
    }
    // 16 is a gap between the idle ids and 17; in the enemy tables it is the insect's stunned
    // pose. 28 is the first id past the skating rows.
    EXPECT_EQ(hero->animations.count(16), 0u);
    EXPECT_EQ(hero->animations.count(28), 0u);
}

TEST_F(Hero, WalksAtOneHundredAndTenPointsPerSecond) {
    buildHero(kRoom, {64, 64});
    hero->AddWayPoint({160, 64}, layer, false);
    hero->update(1.f / 60.f, hero.get(), layer);
    // One frame covers 110 / 60, about 1.83 points, far short of the 96 to the way point, so
    // arrival cannot cut the step. The way point lies level with the start, so y stays exact.
    EXPECT_NEAR(hero->getPosition().x - 64, 110.f / 60.f, 1e-3);
    EXPECT_EQ(hero->getPosition().y, 64);
}

// The three touch forwarders reach the route drawer.
TEST_F(Hero, TouchesDrawTheRoute) {
    buildHero(kRoom, {64, 64});
    hero->TouchedStart({70, 70}, hero->getPosition());
    EXPECT_EQ(hero->splinePath->lastPoint, Vec2(64, 64));  // the start point, not the touch point
    // The clock is moved by hand, 11 ms before each move, so the time between touches does not
    // depend on how fast the test runs.
    fixedClock().advanceMicros(11000);
    hero->TouchedMove({96, 80});
    // The first drawn point becomes the target directly. The next one, further down, waits in the
    // queue, which is why the queue then holds one entry and not two.
    ASSERT_TRUE(hero->targetPoint.has_value());
    EXPECT_EQ(*hero->targetPoint, Vec2(96, 80));

    // Hiding in the middle of a drawing does not block it: the following move still adds its
    // point, and after the release he is no longer hiding.
    hero->HideHim();
    fixedClock().advanceMicros(11000);
    hero->TouchedMove({128, 80});
    ASSERT_EQ(hero->routeQueue.size(), 1u);
    hero->TouchedEnd({128, 80});
    EXPECT_FALSE(hero->isHiding);
}

// The start decides for the whole gesture: the later move goes to open floor at (64, 64) and still
// creates neither a target nor a segment.
TEST_F(Hero, TouchWhileStandingOnAWallDrawsNothing) {
    buildHero(kRoom, {16, 16});  // cell (0, 0) is wall
    hero->TouchedStart({16, 16}, hero->getPosition());
    fixedClock().advanceMicros(11000);
    hero->TouchedMove({64, 64});
    hero->TouchedEnd({64, 64});
    EXPECT_FALSE(hero->targetPoint.has_value());
    EXPECT_EQ(hero->currentSegment, nullptr);
    EXPECT_EQ(hero->routeCursor, 0);
}

TEST_F(Hero, PauseAndResumeHoldHisActions) {
    buildHero(kRoom, {64, 64});
    hero->getMainActor()->runAction(eng::MoveBy::create(1.f, Vec2(60, 0)));
    hero->Pause();
    stepSeconds(0.5);
    EXPECT_EQ(hero->getPosition(), Vec2(64, 64));
    hero->Resume();
    stepSeconds(0.5);
    // Half of the one-second move is left to run after the pause: 64 + 30 = 94. Had the paused
    // half second counted, he would stand at 124. The tolerance of one point allows for stepping
    // in whole frames.
    EXPECT_NEAR(hero->getPosition().x, 94, 1.0);
}

}  // namespace
