// The actor record: building the looks and the animation table, immortality, the catch and death
// timeline, revive, doors and barrels, replay and release.
#include <gtest/gtest.h>

#include "engine/ActionInterval.h"
#include "stage_support.h"
#include "world/DeathCause.h"
#include "world/EnemyKind.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/Zombie.h"

using namespace stagetest;

namespace {

// The empty subclass holds no state of its own. It gives these tests a suite name on top of
// StageTest, and gtest builds a fresh fixture object for each test, so a room or hero held in its
// members is not carried over from one test to the next.
class ActorRecord : public StageTest {};

// The frame list comes from prefix, first, end and padding. A first of -1 means the bare prefix
// plus ".png", whatever end and pad say; otherwise the numbers run from first up to but not
// including end, and padding writes those below 10 with two digits.
TEST_F(ActorRecord, LoadAnimFrameLists) {
    struct Case {
        const char* name;
        std::string prefix;
        int first, end;
        bool pad;
        std::vector<std::string> frames;
    };
    // Without padding, the fourfold repeat belongs to the number 1, not to the first frame of the
    // range: from 0 to 3 the list is X0, four times X1, then X2, six names in all.
    const Case cases[] = {
        {"single frame", "Jump_Up", -1, 0, true, {"Jump_Up.png"}},
        {"single frame without padding", "NoHit", -1, 7, false, {"NoHit.png"}},
        {"padded range", "Eyes_Frame", 1, 3, true, {"Eyes_Frame01.png", "Eyes_Frame02.png"}},
        {"plain numbers: 1 lasts four frames",
         "Eyes_Frame",
         1,
         3,
         false,
         {"Eyes_Frame1.png", "Eyes_Frame1.png", "Eyes_Frame1.png", "Eyes_Frame1.png", "Eyes_Frame2.png"}},
        {"padding stops at 10",
         "Bug_Walk_",
         8,
         12,
         true,
         {"Bug_Walk_08.png", "Bug_Walk_09.png", "Bug_Walk_10.png", "Bug_Walk_11.png"}},
        {"plain numbers from 0",
         "X",
         0,
         3,
         false,
         {"X0.png", "X1.png", "X1.png", "X1.png", "X1.png", "X2.png"}},
        {"end excluded", "Load_", 3, 4, true, {"Load_03.png"}},
        {"empty range", "Load_", 4, 4, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Actor::animationFrameNames(c.prefix, c.first, c.end, c.pad), c.frames);
    }
}

TEST_F(ActorRecord, LoadAnimBuildsAndKeepsTheAnimation) {
    Actor a;
    a.createActor("Tavo_Idle_04.png", "", 10);
    // The arguments run prefix, loops, delay, restore, first, end, id, sound, pad. Here -1 loops
    // means forever, and the unpadded range 1 to 3 gives 4 + 1 = 5 frames under id 19.
    a.LoadAnim("Eyes_Frame", -1, 0.3f, false, 1, 3, 19, "", false);
    a.LoadAnim("Load_", 1, 0.1f, true, 1, 5, 36, "crouch.mp3", true);
    // This has to stop the test on failure: operator[] on a missing id would insert an empty
    // entry, and the lines below would go through a null pointer.
    ASSERT_TRUE(a.animations.count(19) && a.animations.count(36));
    eng::Animation* eyes = a.animations[19];
    EXPECT_EQ(frameNames(eyes).size(), 5u);
    EXPECT_FLOAT_EQ(eyes->getDelayPerUnit(), 0.3f);
    EXPECT_EQ(eyes->getLoops(), eng::Animation::kLoopForever);
    EXPECT_FALSE(eyes->getRestoreOriginalFrame());
    EXPECT_EQ(a.animations[36]->getLoops(), 1u);
    EXPECT_TRUE(a.animations[36]->getRestoreOriginalFrame());
    EXPECT_EQ(a.animationSounds[36], "crouch.mp3");

    // The table holds its own reference; a new entry under the same id releases the old one.
    eyes->retain();
    // The test's own reference keeps the old animation alive after the table lets go of it, so its
    // count can still be read. The count must fall by exactly one, and the pointer is finished
    // with once the test releases it.
    const int held = eyes->getReferenceCount();
    a.LoadAnim("Load_", -1, 0.1f, false, 1, 2, 19, "", true);
    EXPECT_EQ(eyes->getReferenceCount(), held - 1);
    EXPECT_NE(a.animations[19], eyes);
    eyes->release();

    eng::Animation* load = a.animations[36];
    load->retain();
    const int before = load->getReferenceCount();
    // Destroying the record gives back the table's reference and clears the root and body
    // pointers. The reference taken just before keeps the animation readable for the count check.
    a.onDestroy();
    EXPECT_EQ(load->getReferenceCount(), before - 1);
    EXPECT_TRUE(a.animations.empty());
    EXPECT_EQ(a.rootNode, nullptr);
    EXPECT_EQ(a.bodySprite, nullptr);
    load->release();
}

TEST_F(ActorRecord, HeroLooksWithoutShadow) {
    loadRoom(6, 5);
    TestHero* h = addHero(corner(2, 2));
    // Stops the test if the child list has another size, since front() on an empty list is
    // undefined. The one child must be the body, which also rules out a shadow or hit sprite
    // hanging there.
    ASSERT_EQ(h->rootNode->getChildrenCount(), 1);
    EXPECT_EQ(h->rootNode->getChildren().front(), h->bodySprite);
    EXPECT_EQ(h->shadowSprite, nullptr);
    EXPECT_EQ(h->hitSprite, nullptr);
    EXPECT_FLOAT_EQ(h->radius, 10);
    EXPECT_EQ(h->enemyKind, -1);
}

TEST_F(ActorRecord, StopIdleAndSetIdle) {
    loadRoom(6, 5);
    TestHero* h = addHero(corner(2, 2));
    struct Case {
        int current;
        bool caught, dead;
        int expected;
    };
    // Ids 0 to 7 move up by 8 (3 becomes 11, 7 becomes 15), while 11 and 19 stay as they are. A
    // caught or dead actor keeps its id, so 3 stays 3 in the last two rows.
    const Case cases[] = {
        {3, false, false, 11},  {0, false, false, 8}, {7, false, false, 15}, {11, false, false, 11},
        {19, false, false, 19}, {3, true, false, 3},  {3, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        h->currentAnimation = c.current;
        h->isCaught = c.caught;
        h->isDead = c.dead;
        h->stopIdle();
        EXPECT_EQ(h->currentAnimation, c.expected);
    }
    // The last row leaves isDead set, and with it stopIdle would keep 5 instead of turning it into
    // 13.
    h->isCaught = h->isDead = false;
    h->currentAnimation = 5;
    h->stopIdle();
    step();
    EXPECT_EQ(h->bodySprite->getSpriteFrameName(), "Tavo_Idle_03.png");  // standing, down-left
    EXPECT_FLOAT_EQ(h->animations[13]->getDelayPerUnit(), 0.1f);

    h->setIdle();
    step();
    EXPECT_EQ(h->currentAnimation, 8);
    EXPECT_EQ(h->bodySprite->getSpriteFrameName(), "Tavo_Idle_00.png");
    // A single running action shows that the idle animation replaced the one started before it and
    // does not run on top of it.
    EXPECT_EQ(h->bodySprite->getNumberOfRunningActions(), 1);
}

// The immortality clock runs every frame: the cloak ends after 15 s, a popped bubble's grace after 3 s,
// and the body blinks in the last third.
TEST_F(ActorRecord, ImmortalityBlinksAndEnds) {
    loadRoom(6, 5);
    for (float seconds : {3.f, 15.f}) {
        SCOPED_TRACE(seconds);
        TestHero* h = addHero(corner(2, 2));
        const int start = framesStepped();
        h->becomeImmortal(seconds);
        EXPECT_TRUE(h->isImmortal);
        // Blinking starts after two thirds of the time: at 2 s out of 3, and at 10 s out of 15.
        EXPECT_FLOAT_EQ(h->blinkStart, 2 * seconds / 3);
        EXPECT_EQ(h->bodySprite->getOpacity(), 100);

        // Here the expected result is a timeout: the opacity has to hold at 100 until 0.05 s
        // before the blink, so 1.95 s or 9.95 s. The next line then allows 0.2 s for the first
        // drop.
        EXPECT_FALSE(runUntil(2 * seconds / 3 - 0.05, [&] { return h->bodySprite->getOpacity() != 100; }));
        EXPECT_TRUE(runUntil(0.2, [&] { return h->bodySprite->getOpacity() < 100; }));
        ASSERT_TRUE(runUntil(seconds, [&] { return !h->isImmortal; }));
        // Measured from the frame count at 60 frames a second, so the total covers the waits above
        // as well. The tolerance of 0.05 s is three frames.
        EXPECT_NEAR(double(framesStepped() - start) / 60.0, seconds, 0.05);
        EXPECT_EQ(h->bodySprite->getOpacity(), 255);
        // The hero is torn down before its owner lets go of it, so that the next duration starts
        // with a new one. The pointer h is dead after the reset.
        hero->onDestroy();
        hero.reset();
        step();
    }
}

TEST_F(ActorRecord, BubblePopsIntoThreeSecondsOfImmortality) {
    loadRoom(6, 5);
    TestHero* h = addHero(corner(2, 2), true);
    ASSERT_NE(h->shieldSprite, nullptr);
    // Immortality starts at once, but the bubble's sprite outlives the pop: it is still attached
    // at 1.4 s and hidden by 1.6 s. The three waits add up to 3.1 s, just past the 3 s of grace.
    h->bubbleRemove();
    EXPECT_TRUE(h->isImmortal);
    EXPECT_FLOAT_EQ(h->immortalDuration, 3);
    stepSeconds(1.4);
    EXPECT_TRUE(h->shieldSprite->getParent() != nullptr);
    stepSeconds(0.2);
    EXPECT_FALSE(h->shieldSprite->isVisible());
    EXPECT_TRUE(h->isImmortal);
    stepSeconds(1.5);
    EXPECT_FALSE(h->isImmortal);
}

TEST_F(ActorRecord, SkateboardLastsTwelveSeconds) {
    loadRoom(6, 5);
    TestHero* h = addHero(corner(2, 2));
    h->becomeFaster();
    EXPECT_TRUE(h->isSkating);
    // The limit lies a second beyond the expected 12 s, so an end that comes slightly late is
    // still measured.
    const double t = timeUntil(13, [&] { return !h->isSkating; });
    EXPECT_NEAR(t, 12.0, 0.05);
}

// A walker that touches the hero catches him; 4 s later both drop into death: the hero's animation runs
// 2.0 s (10 frames at 0.2 s), then he is dead and hidden.
TEST_F(ActorRecord, CatchToDeathTimeline) {
    loadRoom(8, 5);
    TestHero* h = addHero(corner(2, 2));
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(2, 2) + eng::Vec2(20, 0));
    // Standing 20 units away and aimed at the hero's position, the mummy makes the catch within
    // the single step that follows.
    m->targetPoint = h->getPosition();
    step();
    ASSERT_TRUE(h->isCaught);
    EXPECT_TRUE(m->isCaught);
    EXPECT_EQ(Utils::sharedUtils()->deathCause, DeathCause::Mummy);
    EXPECT_EQ(played("punches.mp3"), 1);
    step();
    EXPECT_EQ(h->bodySprite->getSpriteFrameName(), "S_Crush_00.png");  // crushed
    EXPECT_FALSE(h->targetPoint);
    EXPECT_TRUE(h->routeRestarted);
    EXPECT_EQ(m->bodySprite->getPosition(), eng::Vec2(0, 0));

    const eng::Vec2 where = m->getPosition();
    // The count starts one frame after the catch, about 0.017 s, which fits inside the 0.05 s
    // tolerance around 4 s.
    const double dying = timeUntil(5, [&] { return h->isDying; });
    EXPECT_NEAR(dying, 4.0, 0.05);
    EXPECT_EQ(h->currentAnimation, 18);
    EXPECT_EQ(m->currentAnimation, 4);  // the enemy's own delayed call
    EXPECT_FALSE(m->targetPoint);
    EXPECT_EQ(m->getPosition(), where);  // nothing moved while the catch froze the scene

    const double dead = timeUntil(3, [&] { return h->isDead; });
    EXPECT_NEAR(dead, 2.0, 0.05);
    EXPECT_FALSE(h->rootNode->isVisible());
    EXPECT_EQ(h->currentAnimation, 8);
}

// A trap that kills the caught hero (the level scene's death) is the only death: the catch's own pending
// call does not start the animation again, and a second call while dying changes nothing.
TEST_F(ActorRecord, CaughtHeroDiesOnce) {
    loadRoom(8, 5);
    TestHero* h = addHero(corner(2, 2));
    h->caught();
    stepSeconds(1);
    h->mouseIsDeath();
    EXPECT_TRUE(h->isDying);
    stepSeconds(1);
    // This call comes halfway through the 2 s animation. If it started the animation again, death
    // would be 2 s away instead of the 1 s checked below.
    h->mouseIsDeath();
    const double dead = timeUntil(2, [&] { return h->isDead; });
    EXPECT_NEAR(dead, 1.0, 0.05);  // the first animation went on to its end
    // Death falls about 3 s after the catch, so the catch's own call, due at 4 s, comes inside
    // this wait and meets a hero who is already dead.
    stepSeconds(3);                // past the catch's 4 s
    EXPECT_TRUE(h->isDead);
    EXPECT_FALSE(h->rootNode->isVisible());
    EXPECT_EQ(h->currentAnimation, 8);
}

TEST_F(ActorRecord, ReviveIsNotUndoneByAnOldSequence) {
    loadRoom(8, 5);
    TestHero* h = addHero(corner(2, 2));
    h->caught();
    stepSeconds(1);
    h->Revive();
    EXPECT_FALSE(h->isCaught);
    EXPECT_EQ(h->currentAnimation, -1);
    // One of the catch's 4 s has passed, so a call left pending would come 3 s into this wait and
    // set the hero dying. Revive has to cancel it, not just clear the flags.
    stepSeconds(5);
    EXPECT_FALSE(h->isDying);
    EXPECT_FALSE(h->isDead);
    EXPECT_TRUE(h->rootNode->isVisible());
}

TEST_F(ActorRecord, DeadHeroRevives) {
    loadRoom(8, 5);
    TestHero* h = addHero(corner(2, 2));
    h->isSliding = true;
    h->mouseIsDeath();
    // Just past the 2 s death animation, so Revive is called on a hero who is already dead and
    // hidden.
    stepSeconds(2.1);
    ASSERT_TRUE(h->isDead);
    h->Revive();
    EXPECT_TRUE(h->rootNode->isVisible());
    EXPECT_FALSE(h->isDead || h->isDying || h->isCaught || h->isSliding);
}

TEST_F(ActorRecord, DoorsAndBarrels) {
    loadRoom(10, 8);
    TestHero* h = addHero(corner(2, 2));
    // The target and the moving flag are set so that entering the tube has something to clear; a
    // hero who kept them would still have a walk to finish. The red door flag is checked after the
    // exit.
    h->targetPoint = corner(5, 2);
    h->isMoving = true;
    h->inRedDoor = true;
    h->TubeHim();
    EXPECT_TRUE(h->isInTube);
    EXPECT_FALSE(h->rootNode->isVisible());
    EXPECT_FALSE(h->targetPoint);
    EXPECT_FALSE(h->isMoving);
    h->exitTube(6, 4);
    EXPECT_EQ(h->getPosition(), corner(6, 4));
    EXPECT_TRUE(h->rootNode->isVisible());
    EXPECT_FALSE(h->isInTube || h->inRedDoor);

    h->HideHim();
    EXPECT_TRUE(h->isHiding);
    EXPECT_EQ(h->currentAnimation, 19);
    step();
    EXPECT_EQ(h->bodySprite->getSpriteFrameName(), "Eyes_Frame1.png");
    // The step above has already used one frame of the first drawing's 4 x 0.3 s, so this wait
    // ends just after the change.
    stepSeconds(1.2);  // four frames of 0.3 s on the first drawing
    EXPECT_EQ(h->bodySprite->getSpriteFrameName(), "Eyes_Frame2.png");
}

TEST_F(ActorRecord, RefreshResetsTheRecordForAReplay) {
    loadRoom(8, 5, "route \"r\"\n  point 2 2 link 5 2\n  point 5 2\nend\n");
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(3, 2), true);
    m->stunTile = eng::Vec2(3, 2);
    m->ai->hasBeenStunned(15);
    // Without visible stars here, the check after the refresh that they are hidden would prove
    // nothing.
    ASSERT_TRUE(m->hitSprite->isVisible());
    // Every flag and counter the replay clears.
    for (bool* f :
         {&m->isMoving,     &m->isRebreathing, &m->onSlowTile,      &m->onFastTile, &m->reachedExit,
          &m->isAlerted,    &m->isJumping,     &m->inGreenDoor,     &m->inRedDoor,  &m->inYellowDoor,
          &m->inHiddenDoor, &m->inBlueDoor,    &m->isLookingAround, &m->isImmortal, &m->isHiding,
          &m->leapTileSet,  &m->rodStrike,     &m->exitOpen,        &m->isDead,     &m->isSliding,
          &m->isInTube,     &m->jumpPending,   &m->isDying,         &m->isCaught,   &m->leftBarrel,
          &m->isSkating})
        *f = true;
    // This flag goes the other way: refresh turns it on, so it has to start off.
    m->routeRestarted = false;
    // Any pointer that is not null will do, as only its reset is checked.
    m->opponent = m;
    m->nextTile = m->searchOrigin = m->chaseTile = m->leapStartPosition = m->lastPosition = eng::Vec2(1, 1);
    m->targetPoint = eng::Vec2(9, 9);
    m->currentAnimation = 3;
    m->barrelSerial = 4;
    m->pendingScore = m->sandwiches = m->gemsCollected = m->keysCollected = 7;
    m->slideTimer = m->jumpTimer = m->leftBarrelTimer = m->slideSpeed = m->immortalTime = m->skateTime = 2;
    m->blinkOpacity = 40;
    m->bodySprite->setOpacity(40);
    m->bodySprite->setColor(eng::Color3B(10, 20, 30));
    m->rootNode->setVisible(false);
    // The waypoint and the brain are compared by address afterwards, so refresh has to keep the
    // same objects and not build equal ones.
    Waypoint* kept = m->currentWaypoint;
    const size_t route = m->patrolRoute.size();
    Ai* brain = m->ai.get();

    m->refresh();
    // The list holds one flag more than the one set above: isStunned, which is left to the
    // hasBeenStunned call.
    for (bool f :
         {m->isMoving,   m->isRebreathing,   m->onSlowTile,  m->onFastTile, m->isStunned,    m->reachedExit,
          m->isAlerted,  m->isJumping,       m->inGreenDoor, m->inRedDoor,  m->inYellowDoor, m->inHiddenDoor,
          m->inBlueDoor, m->isLookingAround, m->isImmortal,  m->isHiding,   m->leapTileSet,  m->rodStrike,
          m->exitOpen,   m->isDead,          m->isSliding,   m->isInTube,   m->jumpPending,  m->isDying,
          m->isCaught,   m->leftBarrel,      m->isSkating})
        EXPECT_FALSE(f);
    EXPECT_TRUE(m->routeRestarted);
    EXPECT_EQ(m->opponent, nullptr);
    EXPECT_EQ(m->previousWaypoint, nullptr);
    EXPECT_EQ(m->coneView, nullptr);
    EXPECT_FALSE(m->nextTile || m->searchOrigin || m->chaseTile || m->leapStartPosition || m->lastPosition ||
                 m->targetPoint);
    EXPECT_EQ(m->currentAnimation, -1);
    EXPECT_EQ(m->barrelSerial, -1);
    EXPECT_EQ(m->pendingScore + m->sandwiches + m->gemsCollected + m->keysCollected, 0);
    EXPECT_EQ(
        m->slideTimer + m->jumpTimer + m->leftBarrelTimer + m->slideSpeed + m->immortalTime + m->skateTime,
        0);
    EXPECT_EQ(m->blinkOpacity, 255);
    EXPECT_EQ(m->bodySprite->getOpacity(), 255);
    EXPECT_EQ(m->bodySprite->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_TRUE(m->rootNode->isVisible());
    // Left alone: the route, the waypoint, the brain and the speeds.
    EXPECT_EQ(m->currentWaypoint, kept);
    EXPECT_EQ(m->patrolRoute.size(), route);
    EXPECT_EQ(m->ai.get(), brain);
    EXPECT_FLOAT_EQ(m->walkSpeed, 60);
    // The stun is over: its stars are hidden and nothing of it is pending.
    EXPECT_FALSE(m->hitSprite->isVisible());
    EXPECT_EQ(m->hitSprite->getNumberOfRunningActions(), 0);
    // An action left on the root, body or hit sprite could still fire in the new play and change
    // the state that was just reset.
    EXPECT_EQ(m->rootNode->getNumberOfRunningActions(), 0);
    EXPECT_EQ(m->bodySprite->getNumberOfRunningActions(), 0);
}

// Refreshed in the middle of a leap, the insect comes back on the ground with its normal look.
TEST_F(ActorRecord, RefreshLandsAnInsectCutShort) {
    loadRoom(8, 5);
    Zombie* z = addEnemy(std::make_unique<Zombie>(), corner(3, 2));
    // These lines imitate the middle of a leap by hand: height and body offset both 50, the body
    // squashed to half its height, the shadow showing. Refresh has to undo them together; the
    // vertical scale goes from 0.33 back to 0.66, equal to the horizontal one.
    z->jumpY = 50;
    z->bodySprite->setPosition(eng::Vec2(0, 50));
    z->bodySprite->setScale(0.66f, 0.33f);
    z->shadowSprite->setVisible(true);
    z->refresh();
    EXPECT_EQ(z->jumpY, 0);
    EXPECT_EQ(z->bodySprite->getPosition(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(z->bodySprite->getScaleY(), 0.66f);
    EXPECT_FALSE(z->shadowSprite->isVisible());
}

TEST_F(ActorRecord, PauseHoldsTheTimedSteps) {
    loadRoom(8, 5);
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(3, 2));
    m->ai->Rebreath();
    m->Pause();
    // The 3 s pause is longer than the 2.1 s that end the rebreath after Resume, so the flag could
    // not still be set here if paused time counted.
    stepSeconds(3);
    EXPECT_TRUE(m->isRebreathing);
    m->Resume();
    stepSeconds(2.1);
    EXPECT_FALSE(m->isRebreathing);
    EXPECT_TRUE(m->isLookingAround);
}

}  // namespace
