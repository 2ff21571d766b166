// The enemy brain, frame by frame: sighting and alarm, the one-chaser rule, skeleton ranges, the insect's
// choice between path and leap, the ghost's freeze, the fire trail, and the hero's own branch.
#include <gtest/gtest.h>

#include "stage_support.h"
#include "world/DeathCause.h"
#include "world/EnemyKind.h"
#include "world/FireMummy.h"
#include "world/FireTrail.h"
#include "world/Ghost.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/Zombie.h"

using namespace stagetest;

namespace {

class Brain : public StageTest {
  protected:
    // A walker at `at` whose cone faces `degrees`.
    Mummy* walkerFacing(eng::Vec2 at, float degrees, int code = ObjectCode::Mummy) {
        Mummy* m = addEnemy(std::make_unique<Mummy>(code), at);
        m->coneView->angleIsChanged(degrees);
        m->facingAngle = degrees;
        return m;
    }
    AstarNode* cell(int c, int r) { return map->grid[size_t(c)][size_t(r)]; }
};

TEST_F(Brain, FirstSightingAlarmsOnce) {
    loadRoom(16, 8);
    TestHero* h = addHero(corner(10, 3));
    Mummy* m = walkerFacing(corner(3, 3), 90);
    step();
    EXPECT_TRUE(m->seesHero);
    EXPECT_TRUE(m->isAlerted);
    EXPECT_EQ(h->opponent, m);
    EXPECT_EQ(*m->chaseTile, eng::Vec2(10, 3));
    ASSERT_TRUE(m->targetPoint);
    EXPECT_FALSE(m->searchOrigin);  // the first search starts where the walker stands
    step(30);
    EXPECT_EQ(played("alarm.mp3"), 1);
    EXPECT_TRUE(m->isAlerted);
}

// Two walkers see the hero in the same frame: the one updated first chases him, the other does not even
// look until the first lets go; one alarm.
TEST_F(Brain, OneChaserAtATime) {
    loadRoom(16, 10);
    TestHero* h = addHero(corner(8, 4));
    Mummy* first = walkerFacing(corner(3, 4), 90);
    Mummy* second = walkerFacing(corner(13, 4), 270);
    step();
    EXPECT_EQ(h->opponent, first);
    EXPECT_TRUE(first->isAlerted);
    EXPECT_FALSE(second->isAlerted);
    EXPECT_FALSE(second->seesHero);
    EXPECT_EQ(played("alarm.mp3"), 1);
    step(10);
    EXPECT_FALSE(second->isAlerted);

    // The first pauses (it lost the hero): the second takes up the chase at once.
    first->ai->Rebreath();
    EXPECT_EQ(h->opponent, nullptr);
    step();
    EXPECT_EQ(h->opponent, second);
    EXPECT_TRUE(second->isAlerted);
    EXPECT_EQ(played("alarm.mp3"), 2);
}

TEST_F(Brain, SkeletonRanges) {
    loadRoom(20, 8);
    TestHero* h = addHero(corner(10, 3));
    Mummy* s = walkerFacing(corner(10, 3) - eng::Vec2(100, 0), 90, ObjectCode::Skeleton);
    step(5);
    EXPECT_FALSE(s->isAlerted);  // in its cone, but 100 px away and not yet alerted
    EXPECT_FALSE(s->seesHero);

    s->rootNode->setPosition(corner(10, 3) - eng::Vec2(70, 0));
    step();
    EXPECT_TRUE(s->isAlerted);
    EXPECT_EQ(played("alarm.mp3"), 1);
    // The skeleton takes the hero's tile from his position plus half a point.
    h->rootNode->setPosition(corner(10, 3) - eng::Vec2(0.3f, 0.3f));
    s->chaseTile.reset();
    step();
    EXPECT_EQ(*s->chaseTile, eng::Vec2(10, 3));

    // Alerted, it keeps watching up to 150 px, then lets the frame pass.
    s->rootNode->setPosition(h->getPosition() - eng::Vec2(140, 0));
    s->coneView->angleIsChanged(90);
    s->seesHero = false;
    step();
    EXPECT_TRUE(s->seesHero);
    s->rootNode->setPosition(h->getPosition() - eng::Vec2(160, 0));
    s->coneView->angleIsChanged(90);
    s->seesHero = false;
    step();
    EXPECT_FALSE(s->seesHero);
}

// An alerted walker keeps chasing a hero right behind it within 75 px, cone or not; unalerted it does not
// notice him.
TEST_F(Brain, AlertedWalkerChasesAHeroBehindItUpClose) {
    loadRoom(16, 8);
    TestHero* h = addHero(corner(5, 3));
    Mummy* m = walkerFacing(corner(7, 3), 90);  // facing away from the hero, 64 px off
    driving = false;
    m->ai->update(1.f / 60, h, layer);
    EXPECT_FALSE(m->seesHero);
    EXPECT_FALSE(m->isAlerted);
    EXPECT_FALSE(m->chaseTile);
    m->isAlerted = true;
    m->ai->update(1.f / 60, h, layer);
    EXPECT_FALSE(m->seesHero);
    EXPECT_EQ(*m->chaseTile, eng::Vec2(5, 3));
    EXPECT_EQ(h->opponent, m);
    EXPECT_EQ(played("alarm.mp3"), 0);
    // At 80 px the cone alone decides.
    m->chaseTile.reset();
    m->rootNode->setPosition(h->getPosition() + eng::Vec2(80, 0));
    m->ai->update(1.f / 60, h, layer);
    EXPECT_FALSE(m->chaseTile);
}

TEST_F(Brain, NoChaseWhileTheHeroIsOutOfReach) {
    loadRoom(16, 8);
    struct Case {
        const char* name;
        bool Actor::*flag;
        bool onEnemy;
    };
    const Case cases[] = {
        {"hero hiding", &Actor::isHiding, false},     {"hero in a door", &Actor::isInTube, false},
        {"hero immortal", &Actor::isImmortal, false}, {"enemy pausing", &Actor::isRebreathing, true},
        {"enemy stunned", &Actor::isStunned, true},
    };
    TestHero* h = addHero(corner(10, 3));
    Mummy* m = walkerFacing(corner(3, 3), 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (c.onEnemy ? static_cast<Actor*>(m) : h)->*c.flag = true;
        m->ai->update(1.f / 60, h, layer);
        EXPECT_FALSE(m->isAlerted);
        EXPECT_FALSE(m->seesHero);
        (c.onEnemy ? static_cast<Actor*>(m) : h)->*c.flag = false;
    }
    m->ai->update(1.f / 60, h, layer);
    EXPECT_TRUE(m->isAlerted);
}

TEST_F(Brain, InsectLeapsFromCloseByAndChasesFromFarther) {
    loadRoom(16, 8);
    TestHero* h = addHero(corner(8, 3) + eng::Vec2(5, 3));
    Zombie* near = addEnemy(std::make_unique<Zombie>(), h->getPosition() - eng::Vec2(60, 0));
    driving = false;
    near->ai->update(1.f / 60, h, layer);
    EXPECT_TRUE(near->isJumping);
    EXPECT_TRUE(near->jumpPending);
    EXPECT_FALSE(near->isMoving);
    EXPECT_TRUE(near->astarPath.empty());
    EXPECT_FALSE(near->chaseTile);
    EXPECT_EQ(*near->targetPoint, h->getPosition());  // straight at him, not at his cell
    EXPECT_EQ(*near->nextTile, eng::Vec2(8, 3));
    EXPECT_EQ(*near->leapStartPosition, near->getPosition());
    EXPECT_FALSE(near->leapTileSet);
    near->ai->update(1.f / 60, h, layer);
    EXPECT_TRUE(near->leapTileSet);  // from the next frame on

    h->opponent = nullptr;
    Zombie* far = addEnemy(std::make_unique<Zombie>(), h->getPosition() - eng::Vec2(80, 0));
    far->ai->update(1.f / 60, h, layer);
    EXPECT_TRUE(far->isAlerted);
    EXPECT_FALSE(far->isJumping);
    EXPECT_EQ(*far->chaseTile, eng::Vec2(8, 3));
    EXPECT_EQ(*far->targetPoint, far->getPositionTile() * tile());
}

// The hero's facing (from his animation) against the ghost's side of him.
TEST_F(Brain, GhostFreezesWhileTheHeroFacesIt) {
    loadRoom(16, 10);
    TestHero* h = addHero(corner(8, 5));
    Ghost* g = addEnemy(std::make_unique<Ghost>(), corner(8, 5));
    driving = false;
    const eng::Vec2 at = h->getPosition();
    struct Case {
        int animation;
        eng::Vec2 ghostOffset;
        bool watched;
    };
    const Case cases[] = {
        {2, {50, 0}, true},   {2, {0, 30}, false}, {2, {-50, 0}, false}, {10, {50, 5}, true},
        {22, {1, -40}, true}, {1, {50, 50}, true}, {0, {0, 0}, true},    {0, {30, -1}, false},
        {8, {-40, 20}, true}, {7, {5, 1}, true},   {6, {-5, 0}, true},   {6, {0, 0}, false},
        {13, {-1, 50}, true}, {25, {3, 0}, false}, {4, {0, 0}, true},    {12, {0, -5}, true},
        {3, {0, 5}, false},   {24, {0, -1}, true}, {15, {0, 1}, true},   {27, {0, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "animation " << c.animation << " ghost at +" << c.ghostOffset.x
                                          << "," << c.ghostOffset.y);
        h->currentAnimation = c.animation;
        g->rootNode->setPosition(at + c.ghostOffset);
        g->isWatched = !c.watched;
        g->ai->update(1.f / 60, h, layer);
        EXPECT_EQ(g->isWatched, c.watched);
        EXPECT_EQ(*g->targetPoint, at);
    }
    // Ids without a direction leave it as it was.
    for (int id : {16, 17, 18, 19, -1}) {
        g->isWatched = true;
        h->currentAnimation = id;
        g->ai->update(1.f / 60, h, layer);
        EXPECT_TRUE(g->isWatched) << id;
    }
    // A hidden, immortal or door-bound hero freezes every ghost, as does a stun.
    h->currentAnimation = 2;
    g->rootNode->setPosition(at - eng::Vec2(50, 0));
    for (bool Actor::*flag : {&Actor::isHiding, &Actor::isImmortal, &Actor::isInTube}) {
        h->*flag = true;
        g->isWatched = false;
        g->ai->update(1.f / 60, h, layer);
        EXPECT_TRUE(g->isWatched);
        h->*flag = false;
    }
    g->isStunned = true;
    g->isWatched = false;
    g->ai->update(1.f / 60, h, layer);
    EXPECT_TRUE(g->isWatched);
}

// A watched ghost stands still, but still catches the hero it touches; it hides while the catch runs.
TEST_F(Brain, WatchedGhostStillCatches) {
    loadRoom(16, 10);
    TestHero* h = addHero(corner(8, 5));
    h->currentAnimation = 10;  // standing, facing right
    Ghost* g = addEnemy(std::make_unique<Ghost>(), corner(8, 5) + eng::Vec2(60, 0));
    step(20);
    EXPECT_TRUE(g->isWatched);
    EXPECT_EQ(g->getPosition(), corner(8, 5) + eng::Vec2(60, 0));
    h->currentAnimation = 14;  // turns left: the ghost floats in, through anything
    ASSERT_TRUE(runUntil(3, [&] { return h->isCaught; }));
    EXPECT_EQ(Utils::sharedUtils()->deathCause, DeathCause::Ghost);
    EXPECT_TRUE(g->rootNode->isVisible());  // only a frozen ghost hides when it catches
    stepSeconds(4.05);
    EXPECT_FALSE(g->targetPoint);
}

// Facing it all along, contact alone is enough: the ghost catches without a step.
TEST_F(Brain, FrozenGhostCatchesOnContact) {
    loadRoom(16, 10);
    TestHero* h = addHero(corner(8, 5));
    h->currentAnimation = 10;
    Ghost* g = addEnemy(std::make_unique<Ghost>(), corner(8, 5) + eng::Vec2(60, 0));
    step(3);
    ASSERT_TRUE(g->isWatched);
    h->rootNode->setPosition(g->getPosition() - eng::Vec2(20, 0));
    step();
    EXPECT_TRUE(h->isCaught);
    EXPECT_EQ(g->getPosition(), corner(8, 5) + eng::Vec2(60, 0));
    EXPECT_FALSE(g->rootNode->isVisible());  // it hides while the catch runs
    stepSeconds(4.05);
    EXPECT_TRUE(g->rootNode->isVisible());
    EXPECT_EQ(g->currentAnimation, 4);
}

class FireTrailTest : public Brain {
  protected:
    int fireSprites() const {
        int n = 0;
        for (const eng::Node* child : layer->getChildren()) {
            const auto* s = dynamic_cast<const eng::Sprite*>(child);
            n += s && s->getSpriteFrameName().rfind("TrailOfFire", 0) == 0;
        }
        return n;
    }
    // The burn states of the cell and its four side neighbours.
    std::vector<int> cross(int c, int r) {
        return {cell(c, r)->burnState, cell(c - 1, r)->burnState, cell(c + 1, r)->burnState,
                cell(c, r - 1)->burnState, cell(c, r + 1)->burnState};
    }
};

TEST_F(FireTrailTest, OneCellBurnsForThreeSteps) {
    for (int code : {ObjectCode::FireMummyFast, ObjectCode::FireMummySlow}) {
        SCOPED_TRACE(code);
        const double life = code == ObjectCode::FireMummyFast ? 0.75 : 1.5;
        clearStage();
        loadRoom(10, 8);
        FireMummy* f = addEnemy(std::make_unique<FireMummy>(code), corner(4, 3));
        step();
        EXPECT_EQ(cross(4, 3), std::vector<int>(5, 4));
        EXPECT_TRUE(cell(4, 3)->fireCentre);
        EXPECT_FALSE(cell(5, 3)->fireCentre);
        EXPECT_EQ(cell(5, 4)->burnState, -1);  // diagonals stay cold
        ASSERT_EQ(fireSprites(), 1);
        ASSERT_EQ(f->fireTrail->fires.size(), 1u);
        eng::RefPtr<eng::Sprite> fire = f->fireTrail->fires.front();
        EXPECT_EQ(fire->getPosition(), corner(4, 3));
        EXPECT_FLOAT_EQ(fire->getScale(), 0.8f);

        const double shrink = timeUntil(2, [&] { return fire->getScale() < 0.8f; });
        EXPECT_NEAR(shrink, life / 3, 0.04);
        EXPECT_FLOAT_EQ(fire->getScale(), 0.5f);
        EXPECT_NEAR(timeUntil(2, [&] { return fire->getScale() < 0.5f; }), life / 3, 0.04);
        EXPECT_FLOAT_EQ(fire->getScale(), 0.3f);
        EXPECT_EQ(fireSprites(), 1);  // standing still it lights nothing new while this one burns
        // Out after its third step: the sprite goes, and in the same frame the emitter, standing on a cell
        // that no longer burns, lights it anew.
        EXPECT_NEAR(timeUntil(2, [&] { return fire->getParent() == nullptr; }), life / 3, 0.04);
        EXPECT_EQ(fireSprites(), 1);
        ASSERT_EQ(f->fireTrail->fires.size(), 1u);
        EXPECT_NE(f->fireTrail->fires.front(), fire.get());
        EXPECT_EQ(cross(4, 3), std::vector<int>(5, 4));
    }
}

// A fire that dies puts out its five cells, even where a younger fire burns them.
TEST_F(FireTrailTest, ADyingFirePutsOutItsNeighbours) {
    loadRoom(10, 8);
    auto trail = std::make_shared<FireTrail>(map.get());
    trail->stepDelay = 0.25f;
    trail->light(4, 3, layer);
    stepSeconds(0.25);
    trail->light(5, 3, layer);
    EXPECT_EQ(cell(6, 3)->burnState, 4);
    stepSeconds(0.51);
    EXPECT_EQ(trail->fires.size(), 1u);
    EXPECT_EQ(cell(4, 3)->burnState, -1);
    EXPECT_EQ(cell(5, 3)->burnState, -1);  // the younger fire's centre, put out by its neighbour
    EXPECT_TRUE(cell(5, 3)->fireCentre);
    EXPECT_EQ(cell(6, 3)->burnState, 4);
    stepSeconds(0.25);
    EXPECT_TRUE(trail->fires.empty());
    EXPECT_EQ(cell(6, 3)->burnState, -1);
    EXPECT_FALSE(cell(5, 3)->fireCentre);
    EXPECT_EQ(fireSprites(), 0);
}

// Walking along a row, the emitter lights every cell it enters, neighbours of a burning centre included;
// each fire dies 0.75 s after it was lit and puts out its five cells.
TEST_F(FireTrailTest, TrailOverFiveCells) {
    loadRoom(12, 7);
    FireMummy* f = addEnemy(std::make_unique<FireMummy>(ObjectCode::FireMummyFast), corner(2, 3));
    f->targetPoint = corner(7, 3);
    std::vector<double> litAt(12, -1);
    std::vector<double> outAt(12, -1);
    const int start = framesStepped();
    runUntil(4, [&] {
        const double now = double(framesStepped() - start) / 60.0;
        for (int c = 2; c <= 6; ++c) {
            if (litAt[size_t(c)] < 0 && cell(c, 3)->fireCentre) litAt[size_t(c)] = now;
            if (litAt[size_t(c)] >= 0 && outAt[size_t(c)] < 0 && !cell(c, 3)->fireCentre)
                outAt[size_t(c)] = now;
        }
        return false;
    });
    for (int c = 2; c <= 6; ++c) {
        SCOPED_TRACE(c);
        ASSERT_GE(litAt[size_t(c)], 0);
        // Entered once its position plus half a point crosses into the cell: 80 px/s over 32 px cells.
        EXPECT_NEAR(litAt[size_t(c)], (c - 2) * 32.0 / 80.0, 0.04);
        ASSERT_GE(outAt[size_t(c)], 0);
    }
    for (int c = 2; c <= 6; ++c)
        EXPECT_NEAR(outAt[size_t(c)], litAt[size_t(c)] + 0.75, 0.04) << c;
    EXPECT_EQ(f->getPosition(), corner(7, 3));
}

TEST_F(FireTrailTest, HeroBurnsBesideAFireUnlessTheBubbleSavesHim) {
    loadRoom(10, 8);
    TestHero* h = addHero(corner(5, 3) + eng::Vec2(4, 4));  // the side neighbour of the fire's centre
    addEnemy(std::make_unique<FireMummy>(ObjectCode::FireMummySlow), corner(4, 3));
    Utils::sharedUtils()->bonusBubble = true;
    step();
    EXPECT_FALSE(h->isDying);
    EXPECT_FALSE(Utils::sharedUtils()->bonusBubble);
    EXPECT_TRUE(h->isImmortal);  // 3 s of grace
    step(60);
    EXPECT_FALSE(h->isDying);
    ASSERT_TRUE(runUntil(3, [&] { return h->isDying; }));  // the grace ends while the cell still burns
    EXPECT_EQ(Utils::sharedUtils()->deathCause, DeathCause::Fire);
    EXPECT_EQ(played("ouch.mp3"), 1);
}

TEST_F(FireTrailTest, NoBurnWhileOutOfReach) {
    loadRoom(10, 8);
    TestHero* h = addHero(corner(4, 3));
    FireMummy* f = addEnemy(std::make_unique<FireMummy>(ObjectCode::FireMummySlow), corner(4, 3));
    driving = false;
    f->update(1.f / 60, h, layer);
    ASSERT_EQ(cell(4, 3)->burnState, 4);
    for (bool Actor::*flag : {&Actor::isImmortal, &Actor::isInTube, &Actor::isCaught}) {
        h->*flag = true;
        h->ai->update(1.f / 60, h, layer);
        EXPECT_FALSE(h->isDying);
        h->*flag = false;
    }
    EXPECT_EQ(played("ouch.mp3"), 0);
    h->ai->update(1.f / 60, h, layer);
    EXPECT_TRUE(h->isDying);
    h->ai->update(1.f / 60, h, layer);  // dying already: no second death
    EXPECT_EQ(played("ouch.mp3"), 1);
}

// The hero's speed flags follow the cells he walks over, each change retargeting him to the end of his
// current segment.
TEST_F(Brain, HeroSpeedFlagsFollowTheCells) {
    loadLevel(levelText({"##########", "#........#", "#.~.>~.>.#", "#........#", "##########"},
                        {"..........", ".@E.......", "..........", "..........", ".........."}));
    TestHero* h = addHero(corner(1, 2));
    driving = false;
    PngPath current, old;
    current.create(layer);
    old.create(layer);
    current.endPoint = corner(8, 2);
    old.dots[0]->setVisible(true);
    struct Case {
        int column;
        bool slow, fast;
    };
    // floor, slow, floor (both clear), fast, slow (both set), floor (both clear), fast, floor (fast kept)
    const Case cases[] = {{1, false, false}, {2, true, false},  {3, false, false}, {4, false, true},
                          {5, true, true},   {6, false, false}, {7, false, true},  {8, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        h->currentSegment = &current;
        h->trailSegment = &old;
        h->targetPoint.reset();
        const bool changes = h->onSlowTile != c.slow || h->onFastTile != c.fast;
        h->rootNode->setPosition(corner(c.column, 2) + eng::Vec2(3, 3));
        h->ai->update(1.f / 60, h, layer);
        EXPECT_EQ(h->onSlowTile, c.slow);
        EXPECT_EQ(h->onFastTile, c.fast);
        if (changes) {
            EXPECT_EQ(h->trailSegment, &current);
            ASSERT_TRUE(h->targetPoint);
            EXPECT_EQ(*h->targetPoint, corner(8, 2));
            EXPECT_FALSE(old.dots[0]->isVisible());
            old.dots[0]->setVisible(true);
        } else {
            EXPECT_EQ(h->trailSegment, &old);
        }
    }
    // Without a segment to walk nothing changes.
    h->currentSegment = nullptr;
    h->onSlowTile = h->onFastTile = false;
    h->rootNode->setPosition(corner(2, 2));
    h->ai->update(1.f / 60, h, layer);
    EXPECT_FALSE(h->onSlowTile);
}

TEST_F(Brain, BarrelGraceEndsAfterOneAndAHalfSeconds) {
    loadRoom(10, 8);
    TestHero* h = addHero(corner(4, 3));
    h->leftBarrel = true;
    h->leftBarrelTimer = 0;
    const double t = timeUntil(3, [&] { return !h->leftBarrel; });
    EXPECT_NEAR(t, 1.5, 0.04);
    h->leftBarrel = true;
    h->isHiding = true;  // back inside: the mark stays
    step(10);
    EXPECT_TRUE(h->leftBarrel);
}

// The chase from the first sighting to the catch: along the A* path around a wall, searching again as
// the hero changes cells, and no other contact on the way.
TEST_F(Brain, ChaseAroundAWallToTheCatch) {
    loadLevel(levelText({"##############", "#............#", "#............#", "#......#.....#",
                         "#......#.....#", "#......#.....#", "#............#", "##############"},
                        {"..............", ".@E...........", "..............", "..............",
                         "..............", "..............", "..............", ".............."}));
    TestHero* h = addHero(corner(10, 3));
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(3, 3));
    // Fresh, its cone sees everything not behind a wall; the wall of column 7 hides the hero at first.
    step();
    EXPECT_FALSE(m->seesHero);
    h->rootNode->setPosition(corner(10, 6));
    step();
    ASSERT_TRUE(m->isAlerted);
    const std::vector<std::pair<int, int>> firstPath = [&] {
        std::vector<std::pair<int, int>> out;
        for (const AstarNode* n : m->astarPath)
            out.emplace_back(int(n->tilePosition.x), int(n->tilePosition.y));
        return out;
    }();
    EXPECT_EQ(firstPath.back(), std::make_pair(10, 6));
    for (const auto& c : firstPath)
        EXPECT_NE(map->grid[size_t(c.first)][size_t(c.second)]->tileKind, TileKind::Wall);
    // The hero moves on: the walker searches again, from the point it is walking to.
    step(20);
    h->rootNode->setPosition(corner(9, 6));
    step();
    EXPECT_EQ(*m->chaseTile, eng::Vec2(9, 6));
    EXPECT_TRUE(m->searchOrigin);  // from the cell it was already walking to
    ASSERT_TRUE(runUntil(10, [&] { return h->isCaught; }));
    EXPECT_EQ(Utils::sharedUtils()->deathCause, DeathCause::Mummy);
    EXPECT_EQ(played("alarm.mp3"), 1);
    EXPECT_EQ(played("punches.mp3"), 1);
}

// The hero slips into a barrel or a door: the chaser pauses.
TEST_F(Brain, LostPreyPauses) {
    for (bool Actor::*flag : {&Actor::isHiding, &Actor::isInTube}) {
        clearStage();
        loadRoom(16, 8);
        TestHero* h = addHero(corner(10, 3));
        Mummy* m = walkerFacing(corner(3, 3), 90);
        step(5);
        ASSERT_TRUE(m->isAlerted);
        h->*flag = true;
        step();
        EXPECT_TRUE(m->isRebreathing);
        EXPECT_FALSE(m->isAlerted);
        EXPECT_EQ(h->opponent, nullptr);
    }
}

// An energy switch's noise: the first alerted enemy checks its cone and pauses when the hero is not in it.
TEST_F(Brain, NoiseOutOfSightPauses) {
    loadRoom(16, 8);
    TestHero* h = addHero(corner(10, 3));
    Mummy* m = walkerFacing(corner(3, 3), 90);
    step(3);
    ASSERT_TRUE(m->isAlerted);
    h->madeNoise = true;
    step();
    EXPECT_FALSE(h->madeNoise);
    EXPECT_FALSE(m->isRebreathing);  // still in sight
    m->coneView->angleIsChanged(270);
    m->isAlerted = true;
    h->opponent = nullptr;
    h->isImmortal = true;  // the brain leaves it alone this frame; only the noise check runs
    h->madeNoise = true;
    step();
    EXPECT_TRUE(m->isRebreathing);
    EXPECT_FALSE(h->madeNoise);
}

}  // namespace
