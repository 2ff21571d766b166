// After a chase: the pause, the stun, the look to each side and the return to the patrol route, and a
// replay that cuts any of them short.
#include <gtest/gtest.h>

#include <cmath>

#include "stage_support.h"
#include "world/EnemyKind.h"
#include "world/FireMummy.h"
#include "world/FireTrail.h"
#include "world/Ghost.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/Zombie.h"

using namespace stagetest;

namespace {

class AfterChase : public StageTest {
  protected:
    // A walker standing at a cell, facing `degrees`, with the level's patrol graph but no target.
    Mummy* idleWalker(int column, int row, float degrees) {
        Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(column, row));
        m->patrolRoute = map->patrolGraph;
        m->facingAngle = degrees;
        m->coneView->angleIsChanged(degrees);
        return m;
    }
    static bool sameCone(const ConeView& cone, float degrees) {
        ConeView expected(cone.owner);
        expected.angleIsChanged(degrees);
        return cone.leftCorner == expected.leftCorner && cone.rightCorner == expected.rightCorner;
    }
    int fireSprites() const {
        int n = 0;
        for (const eng::Node* child : layer->getChildren()) {
            const auto* s = dynamic_cast<const eng::Sprite*>(child);
            n += s && s->getSpriteFrameName().rfind("TrailOfFire", 0) == 0;
        }
        return n;
    }
    const char* kRoute = "route \"r\"\n  point 2 2 link 8 2\n  point 8 2\nend\n";
};

TEST_F(AfterChase, LookDirections) {
    struct Case {
        float facing;
        int left, right;
    };
    const Case cases[] = {{0, 6, 2},   {45, 7, 3},  {90, 0, 4},  {135, 1, 5},
                          {180, 2, 6}, {225, 3, 7}, {270, 4, 0}, {315, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        EXPECT_EQ(Ai::lookDirection(c.facing - 90), c.left);
        EXPECT_EQ(Ai::lookDirection(c.facing + 90), c.right);
    }
    // Out of range angles wrap once; sectors begin 22.4 degrees late.
    EXPECT_EQ(Ai::lookDirection(-100), 5);
    EXPECT_EQ(Ai::lookDirection(400), 0);
    EXPECT_EQ(Ai::lookDirection(44.8f), 0);
    EXPECT_EQ(Ai::lookDirection(45.f), 1);
}

// A walker facing up that loses the hero: 2 s pause, then left (6) for one run of its walk and 2 s, then
// right (2) the same, then back to its route.
TEST_F(AfterChase, PauseLookLeftLookRightReturn) {
    loadRoom(12, 8, kRoute);
    Mummy* m = idleWalker(5, 4, 0);
    TestHero* h = addHero(corner(10, 1));
    m->isAlerted = true;
    h->opponent = m;
    m->opponent = h;  // as every frame sets it
    m->chaseTile = eng::Vec2(1, 1);
    m->searchOrigin = eng::Vec2(1, 1);
    m->ai->Rebreath();
    EXPECT_TRUE(m->isRebreathing);
    EXPECT_FALSE(m->isAlerted || m->chaseTile || m->searchOrigin);
    EXPECT_EQ(h->opponent, nullptr);
    h->rootNode->setVisible(false);
    h->isHiding = true;  // out of the way: the brain keeps watching all along

    EXPECT_NEAR(timeUntil(3, [&] { return m->isLookingAround; }), 2.0, 0.04);
    EXPECT_FALSE(m->isRebreathing);
    EXPECT_TRUE(sameCone(*m->coneView, 270));
    EXPECT_FLOAT_EQ(m->facingAngle, 0);  // the heading stays
    step();
    EXPECT_EQ(m->bodySprite->getSpriteFrameName(), "Zombie_Walk_08.png");
    EXPECT_EQ(m->animations[6]->getLoops(), 1u);

    // Four frames of 0.3 s, then 2 s: the right turn.
    EXPECT_NEAR(timeUntil(5, [&] { return sameCone(*m->coneView, 90); }), 3.2, 0.05);
    EXPECT_TRUE(m->isLookingAround);
    EXPECT_EQ(m->getPosition(), corner(5, 4));
    step();
    EXPECT_EQ(m->bodySprite->getSpriteFrameName(), "Zombie_Walk_24.png");

    EXPECT_NEAR(timeUntil(5, [&] { return !m->isLookingAround; }), 3.2, 0.05);
    EXPECT_FALSE(m->isAlerted);
    ASSERT_NE(m->currentWaypoint, nullptr);
    EXPECT_EQ(m->currentWaypoint->position, corner(2, 5));
    ASSERT_TRUE(m->targetPoint);
    EXPECT_EQ(*m->targetPoint, corner(5, 4));  // the first cell of the way: its own
    EXPECT_TRUE(runUntil(5, [&] { return m->getPosition() == corner(2, 5); }));
}

// While looking around the brain keeps watching: a sighting starts a new chase with a new alarm, and the
// chase's first turn stops the rest of the look-around.
TEST_F(AfterChase, SightingDuringTheLookAround) {
    loadRoom(16, 8, kRoute);
    Mummy* m = idleWalker(12, 4, 0);
    addHero(corner(2, 4));  // to its left, out of the upward cone
    m->ai->Rebreath();
    step(5);
    EXPECT_FALSE(m->seesHero);
    ASSERT_TRUE(runUntil(3, [&] { return m->isAlerted; }));  // turning left it sees him
    EXPECT_FALSE(m->isLookingAround);
    EXPECT_EQ(played("alarm.mp3"), 1);
    stepSeconds(3);
    EXPECT_TRUE(m->isAlerted);
    EXPECT_FALSE(m->isLookingAround);
    EXPECT_LT(m->getPosition().x, corner(12, 4).x);
}

TEST_F(AfterChase, StunHoldsTheEnemyWithSpinningStars) {
    loadRoom(12, 8, kRoute);
    Mummy* m = idleWalker(5, 4, 90);
    TestHero* h = addHero(corner(9, 4));
    step(2);
    ASSERT_TRUE(m->isAlerted);
    ASSERT_EQ(h->opponent, m);
    m->rootNode->setPosition(m->getPosition() + eng::Vec2(7, 3));
    m->stunTile = m->getPositionTile();
    m->ai->hasBeenStunned(15);
    EXPECT_TRUE(m->isStunned);
    EXPECT_FALSE(m->isAlerted || m->isJumping || m->jumpPending || m->leapTileSet || m->isCaught);
    EXPECT_FALSE(m->targetPoint || m->searchOrigin || m->chaseTile || m->nextTile || m->leapStartPosition);
    EXPECT_TRUE(m->astarPath.empty());
    EXPECT_EQ(h->opponent, nullptr);
    EXPECT_EQ(m->getPosition(), m->stunTile * tile());
    EXPECT_TRUE(m->hitSprite->isVisible());

    stepSeconds(0.75);
    EXPECT_NEAR(std::fmod(m->hitSprite->getRotation(), 360.f), 180.f, 5.f);  // a turn every 1.5 s
    EXPECT_TRUE(m->hitSprite->getSpriteFrameName() == "EnemyHit_Frame_00.png" ||
                m->hitSprite->getSpriteFrameName() == "EnemyHit_Frame_01.png");
    EXPECT_EQ(m->getPosition(), m->stunTile * tile());  // the hero is in plain sight and close: it stays
    EXPECT_FALSE(m->isAlerted);

    // Stunned again at 10 s: it starts over, 15 s from then.
    stepSeconds(9.25);
    m->ai->hasBeenStunned(15);
    EXPECT_FALSE(runUntil(14.9, [&] { return !m->isStunned; }));
    EXPECT_TRUE(runUntil(0.2, [&] { return !m->isStunned; }));
    EXPECT_TRUE(m->isLookingAround);
    EXPECT_FALSE(m->hitSprite->isVisible());
    EXPECT_EQ(m->hitSprite->getNumberOfRunningActions(), 0);
}

// A rod strike does not stop a fire emitter: it heads back to its route at once and burns on.
TEST_F(AfterChase, FireEmitterIsNeverStunned) {
    loadRoom(12, 8, kRoute);
    FireMummy* f = addEnemy(std::make_unique<FireMummy>(ObjectCode::FireMummyFast), corner(5, 4));
    f->patrolRoute = map->patrolGraph;
    f->stunTile = eng::Vec2(5, 4);
    f->ai->hasBeenStunned(15);
    EXPECT_FALSE(f->isStunned);
    EXPECT_NE(f->currentWaypoint, nullptr);
    EXPECT_TRUE(f->targetPoint);
    step(30);
    EXPECT_NE(f->getPosition(), corner(5, 4));
    EXPECT_GT(fireSprites(), 0);
}

// Standing on a waypoint's tile, the enemy takes that waypoint and first targets its own tile.
TEST_F(AfterChase, ReturnFromAWaypointTile) {
    loadRoom(12, 8, kRoute);
    Mummy* m = idleWalker(2, 5, 0);
    m->rootNode->setPosition(corner(2, 5) + eng::Vec2(9, 4));
    m->ai->ComeBackToRoute();
    ASSERT_NE(m->currentWaypoint, nullptr);
    EXPECT_EQ(m->currentWaypoint->position, corner(2, 5));
    EXPECT_EQ(*m->nextTile, eng::Vec2(2, 5));
    EXPECT_EQ(*m->targetPoint, corner(2, 5));
    EXPECT_TRUE(m->astarPath.empty());
}

// No waypoint can be reached: the enemy heads straight for the nearest one, through the wall.
TEST_F(AfterChase, NoReachableWaypointMeansAStraightLine) {
    loadLevel(levelText(
        {"############", "#...#......#", "#...#......#", "#...#......#", "#...#......#", "############"},
        {"............", ".@E.........", "............", "............", "............", "............"},
        "route \"r\"\n  point 2 2 link 3 4\n  point 3 4\nend\n"));
    Mummy* m = idleWalker(7, 2, 0);
    m->ai->ComeBackToRoute();
    EXPECT_TRUE(m->astarPath.empty());
    ASSERT_TRUE(m->targetPoint);
    EXPECT_EQ(*m->targetPoint, corner(3, 1));  // nearer than (2, 3)
    EXPECT_TRUE(runUntil(5, [&] { return m->getPosition() == corner(3, 1); }));
}

// An enemy without a route keeps whatever target it had.
TEST_F(AfterChase, NoRouteKeepsTheTarget) {
    loadRoom(12, 8);
    Ghost* g = addEnemy(std::make_unique<Ghost>(), corner(5, 4));
    g->targetPoint = corner(7, 4);
    g->isAlerted = true;
    g->ai->ComeBackToRoute();
    EXPECT_EQ(*g->targetPoint, corner(7, 4));
    EXPECT_FALSE(g->isAlerted);
}

TEST_F(AfterChase, AStunFreesTheHeroForAnotherChaser) {
    loadRoom(16, 10, kRoute);
    TestHero* h = addHero(corner(8, 4));
    Mummy* first = idleWalker(3, 4, 90);
    Mummy* second = idleWalker(13, 4, 270);
    step();
    ASSERT_EQ(h->opponent, first);
    first->stunTile = first->getPositionTile();
    first->ai->hasBeenStunned(15);
    step();
    EXPECT_EQ(h->opponent, second);
    EXPECT_TRUE(second->isAlerted);
}

// A replay while the look-around is pending: the steps queued by the old brain never run, so nothing
// reaches the brain that setRoute has just replaced.
TEST_F(AfterChase, ReplayCutsTheLookAroundShort) {
    loadRoom(12, 8, kRoute);
    Mummy* m = idleWalker(5, 4, 0);
    m->ai->Rebreath();
    stepSeconds(2.1);
    ASSERT_TRUE(m->isLookingAround);
    ASSERT_GT(m->bodySprite->getNumberOfRunningActions(), 0);
    m->refresh();
    EXPECT_EQ(m->bodySprite->getNumberOfRunningActions(), 0);
    EXPECT_EQ(m->rootNode->getNumberOfRunningActions(), 0);
    m->rootNode->setPosition(corner(5, 4));
    m->setRoute(map->patrolGraph);
    EXPECT_FALSE(runUntil(8, [&] { return m->isLookingAround || m->isRebreathing; }));
    EXPECT_FALSE(m->isStunned);
}

// setRoute alone, over a pending pause or stun, stops the old steps before it replaces the brain.
TEST_F(AfterChase, NewRouteStopsTheOldBrainsSteps) {
    loadRoom(12, 8, kRoute);
    Mummy* paused = idleWalker(5, 4, 0);
    paused->ai->Rebreath();
    Mummy* stunned = idleWalker(6, 2, 0);
    stunned->stunTile = eng::Vec2(6, 2);
    stunned->ai->hasBeenStunned(5);
    step(10);
    for (Mummy* m : {paused, stunned}) {
        Ai* old = m->ai.get();
        m->isRebreathing = m->isStunned = false;
        m->setRoute(map->patrolGraph);
        EXPECT_NE(m->ai.get(), old);
        EXPECT_FALSE(m->hitSprite->isVisible());
    }
    EXPECT_FALSE(runUntil(8, [&] { return paused->isLookingAround || stunned->isLookingAround; }));
}

// A replay puts out every fire: the sprites leave the layer, every cell stops burning, and the old fires'
// steps never come.
TEST_F(AfterChase, ReplayPutsOutTheFireTrail) {
    loadRoom(12, 8, kRoute);
    FireMummy* f = addEnemy(std::make_unique<FireMummy>(ObjectCode::FireMummySlow), corner(3, 4));
    f->targetPoint = corner(8, 4);
    stepSeconds(1);
    ASSERT_GE(fireSprites(), 2);
    f->refresh();
    EXPECT_EQ(fireSprites(), 0);
    EXPECT_TRUE(f->fireTrail->fires.empty());
    for (const auto& column : map->grid) {
        for (const AstarNode* c : column) {
            EXPECT_EQ(c->burnState, -1);
            EXPECT_FALSE(c->fireCentre);
        }
    }
    f->rootNode->setPosition(corner(10, 2));
    f->setRoute(map->patrolGraph);
    stepSeconds(2);
    // Only the new fires burn, around where it walks now.
    for (int c = 1; c <= 6; ++c)
        EXPECT_FALSE(map->grid[size_t(c)][4]->fireCentre) << c;
}

// The stun of a jumping insect is its own animation; it has no stars.
TEST_F(AfterChase, InsectStunLook) {
    loadRoom(12, 8, kRoute);
    Zombie* z = addEnemy(std::make_unique<Zombie>(), corner(5, 4));
    z->jumpY = 40;
    z->bodySprite->setPosition(eng::Vec2(0, 40));
    z->stunTile = eng::Vec2(5, 4);
    z->ai->hasBeenStunned(5);
    EXPECT_EQ(z->jumpY, 0);
    EXPECT_EQ(z->bodySprite->getPosition(), eng::Vec2(0, 0));
    step();
    EXPECT_EQ(z->bodySprite->getSpriteFrameName(), "Stunned_01.png");
    EXPECT_FALSE(runUntil(4.95, [&] { return !z->isStunned; }));
    EXPECT_TRUE(runUntil(0.1, [&] { return !z->isStunned; }));
}

}  // namespace
