// Actor movement: the straight step, speeds by class, tile and bonus, the banana slide, patrol waypoints,
// the facing and its animation, the hero's route queue and the jumping insect's leap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ActionInterval.h"
#include "engine/Platform.h"
#include "stage_support.h"
#include "world/DeathCause.h"
#include "world/EnemyKind.h"
#include "world/FireMummy.h"
#include "world/Ghost.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/Zombie.h"

using namespace stagetest;

namespace {

class Movement : public StageTest {
  protected:
    // A plain walker of the given speed standing at `at` (hero rules: no brain, no contact).
    std::unique_ptr<Actor> walker(eng::Vec2 at, float speed) {
        auto a = std::make_unique<Actor>();
        a->createActor("Tavo_Idle_04.png", "", 10);
        a->walkSpeed = speed;
        a->rootNode->setPosition(at);
        a->setCurrentMap(map.get());
        return a;
    }
};

TEST_F(Movement, OneStraightStepNeverPastTheTarget) {
    loadRoom(6, 5);
    struct Case {
        const char* name;
        eng::Vec2 from, to;
        float u;
        eng::Vec2 after;
    };
    const Case cases[] = {
        {"3-4-5", {0, 0}, {30, 40}, 5, {3, 4}},
        {"3-4-5 backwards", {0, 0}, {-30, -40}, 5, {-3, -4}},
        {"straight down", {10, 10}, {10, 0}, 3, {10, 7}},
        {"straight left", {10, 10}, {0, 10}, 2.5f, {7.5f, 10}},
        {"1 point short, step 3: lands on it", {0, 0}, {1, 0}, 3, {1, 0}},
        {"odd fractions land exactly", {0.1f, 0.1f}, {0.3f, 0.7f}, 5, {0.3f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = walker(c.from, c.u);
        a->targetPoint = c.to;
        a->updateWalk(1.f, nullptr);
        EXPECT_TRUE(a->isMoving);
        EXPECT_FLOAT_EQ(a->getPosition().x, c.after.x);
        EXPECT_NEAR(a->getPosition().y, c.after.y, 1e-4);
        a->onDestroy();
    }
}

// Arrival is exact equality; a hero at his target with nothing queued turns to standing.
TEST_F(Movement, ArrivalStopsTheHeroWithAnEmptyQueue) {
    loadRoom(6, 5);
    TestHero* h = addHero(eng::Vec2(40, 40));
    driving = false;
    h->targetPoint = eng::Vec2(41, 40);
    h->currentAnimation = 2;
    h->updateWalk(3.f / 110.f, h);
    EXPECT_EQ(h->getPosition(), eng::Vec2(41, 40));
    EXPECT_TRUE(h->isMoving);
    h->currentSegment = nullptr;
    h->updateWalk(1.f / 60, h);
    EXPECT_EQ(h->currentAnimation, 10);  // standing, facing right
    EXPECT_EQ(h->getPosition(), eng::Vec2(41, 40));
}

TEST_F(Movement, SpeedsByClassTileAndBonus) {
    loadRoom(6, 5);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Actor>()> make;
        std::function<void(Actor&, Utils&)> set;
        float speed;
    };
    auto hero = [] { return std::make_unique<TestHero>(); };
    auto asEnemy = [](std::unique_ptr<Actor> a) {
        a->isEnemy = true;
        return a;
    };
    auto mummy = [asEnemy] { return asEnemy(std::make_unique<Mummy>(ObjectCode::Mummy)); };
    auto skeleton = [asEnemy] { return asEnemy(std::make_unique<Mummy>(ObjectCode::Skeleton)); };
    auto zombie = [asEnemy] { return asEnemy(std::make_unique<Zombie>()); };
    auto ghost = [asEnemy] { return asEnemy(std::make_unique<Ghost>()); };
    auto fire = [asEnemy] { return asEnemy(std::make_unique<FireMummy>(ObjectCode::FireMummyFast)); };
    auto none = [](Actor&, Utils&) {};
    const Case cases[] = {
        {"hero walks", hero, none, 110},
        {"hero with shoes", hero, [](Actor&, Utils& u) { u.bonusShoes = true; }, 180},
        {"hero skating", hero, [](Actor& a, Utils&) { a.isSkating = true; }, 220},
        {"hero skating with shoes", hero,
         [](Actor& a, Utils& u) {
             a.isSkating = true;
             u.bonusShoes = true;
         },
         220},
        {"hero skating on a slow cell", hero,
         [](Actor& a, Utils&) {
             a.isSkating = true;
             a.onSlowTile = true;
         },
         200},
        {"hero on a fast cell", hero, [](Actor& a, Utils&) { a.onFastTile = true; }, 190},
        {"hero on a slow cell", hero, [](Actor& a, Utils&) { a.onSlowTile = true; }, 50},
        {"hero from fast straight onto slow", hero,
         [](Actor& a, Utils&) {
             a.onFastTile = true;
             a.onSlowTile = true;
         },
         190},
        {"hero keeps his speed with the sphere", hero, [](Actor&, Utils& u) { u.bonusSphere = true; }, 110},
        {"walker patrols", mummy, none, 60},
        {"walker chases", mummy, [](Actor& a, Utils&) { a.isAlerted = true; }, 60},
        {"walker with the sphere", mummy, [](Actor&, Utils& u) { u.bonusSphere = true; }, 48},
        {"walker ignores the shoes", mummy, [](Actor&, Utils& u) { u.bonusShoes = true; }, 60},
        {"skeleton", skeleton, none, 60},
        {"insect patrols", zombie, none, 60},
        {"insect chases", zombie, [](Actor& a, Utils&) { a.isAlerted = true; }, 120},
        {"insect chases with the sphere", zombie,
         [](Actor& a, Utils& u) {
             a.isAlerted = true;
             u.bonusSphere = true;
         },
         96},
        {"insect leaps", zombie,
         [](Actor& a, Utils&) {
             a.isJumping = true;
             a.isAlerted = true;
         },
         200},
        {"ghost", ghost, none, 30},
        {"fire emitter", fire, none, 80},
        {"fire emitter with the sphere", fire, [](Actor&, Utils& u) { u.bonusSphere = true; }, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utils::resetSharedUtils();
        std::unique_ptr<Actor> a = c.make();
        c.set(*a, *Utils::sharedUtils());
        EXPECT_NEAR(a->stepLength(0.5f), c.speed * 0.5f, 1e-4);
        a->onDestroy();
    }
}

// At 60 frames per second the slide drops by 30 every frame: 250, 220, 190, ... and never below 30.
TEST_F(Movement, SlideSpeedSequence) {
    loadRoom(6, 5);
    TestHero h;
    h.isSliding = true;
    h.slideSpeed = h.slideStartSpeed;
    const float dt = 1.f / 60;
    std::vector<int> speeds;
    for (int i = 0; i < 10; ++i)
        speeds.push_back(int(std::lround(h.stepLength(dt) / dt)));
    EXPECT_EQ(speeds, (std::vector<int>{250, 220, 190, 160, 130, 100, 70, 40, 30, 30}));
    // Frames of 0.01 s or less let the slide coast until more than 0.01 s have gathered.
    h.slideSpeed = 250;
    h.slideTimer = 0;
    std::vector<int> fine;
    for (int i = 0; i < 4; ++i)
        fine.push_back(int(std::lround(h.stepLength(0.006f) / 0.006f)));
    EXPECT_EQ(fine, (std::vector<int>{250, 250, 220, 220}));
    h.onDestroy();
}

class Banana : public StageTest {
  protected:
    void script(std::vector<uint32_t> draws) {
        random_ = std::make_shared<eng::ScriptedRandom>(std::move(draws));
        eng::setRandom(random_);
    }
    std::shared_ptr<eng::ScriptedRandom> random_;
};

TEST_F(Banana, SlidesThreeTilesInAFreeDirection) {
    // A wall two cells to the right: 90 degrees is refused, 0 (up) is free.
    loadLevel(levelText({"##########", "#........#", "#........#", "#........#", "#........#", "#........#",
                         "#.....#..#", "#........#", "##########"},
                        {"..........", ".@E.......", "..........", "..........", "..........", "..........",
                         "..........", "..........", ".........."}));
    TestHero* h = addHero(corner(4, 2));
    auto segment = std::make_unique<PngPath>();
    segment->create(layer);
    segment->dots[0]->setVisible(true);
    h->routeQueue.push_back(segment.get());
    h->targetPoint = corner(7, 2);
    h->rootNode->runAction(eng::DelayTime::create(5));
    script({90, 0});
    h->isInOil();
    EXPECT_EQ(random_->drawn(), 2u);
    ASSERT_TRUE(h->targetPoint);
    EXPECT_NEAR(h->targetPoint->x, corner(4, 2).x, 1e-3);
    EXPECT_FLOAT_EQ(h->targetPoint->y, corner(4, 2).y + 3 * tile());
    EXPECT_TRUE(h->isSliding);
    EXPECT_FLOAT_EQ(h->slideSpeed, 250);
    EXPECT_TRUE(h->routeQueue.empty());
    EXPECT_FALSE(segment->dots[0]->isVisible());
    EXPECT_EQ(h->rootNode->getNumberOfRunningActions(), 0);

    // The slide runs its course and stops at its end.
    EXPECT_TRUE(runUntil(3, [&] { return !h->isSliding; }));
    EXPECT_EQ(h->getPosition(), *h->targetPoint);
}

// Cells beyond the grid count as walls, even where the cell index truncates back into the grid: a probe
// 7 points left of the map's edge still names column 0.
TEST_F(Banana, TheMapEdgeBlocksLikeAWall) {
    std::vector<std::string> floor(10, std::string(10, '.'));
    std::vector<std::string> objects(10, std::string(10, '.'));
    objects[0] = "@E........";
    loadLevel(levelText(floor, objects));
    TestHero* h = addHero(corner(0, 5) + eng::Vec2(4, 4));
    script({355, 90});
    h->isInOil();
    EXPECT_EQ(random_->drawn(), 2u);
    ASSERT_TRUE(h->targetPoint);
    EXPECT_FLOAT_EQ(h->targetPoint->x, 4 + 3 * tile());
}

// Walled in on every side: a bounded number of tries, no slide, and the frame goes on.
TEST_F(Banana, NoFreeDirectionNoSlide) {
    loadRoom(5, 5);
    TestHero* h = addHero(corner(2, 2));
    h->targetPoint = corner(3, 3);
    script({0, 45, 90, 135, 180, 225, 270, 315});
    h->isInOil();
    EXPECT_GT(random_->drawn(), 8u);
    EXPECT_LE(random_->drawn(), 1000u);
    EXPECT_FALSE(h->isSliding);
    EXPECT_EQ(h->targetPoint, corner(3, 3));
    EXPECT_TRUE(logContains("no slide"));
}

// A sliding body holds one drawing (10 s per frame); walking again brings back 0.1 s.
TEST_F(Movement, SlidingFreezesTheWalkAnimation) {
    loadRoom(12, 6);
    TestHero* h = addHero(corner(3, 2));
    h->isSliding = true;
    h->slideSpeed = 250;
    h->targetPoint = corner(8, 2);
    step(3);
    EXPECT_EQ(h->currentAnimation, 2);
    EXPECT_FLOAT_EQ(h->animations[2]->getDelayPerUnit(), 10);
    h->isSliding = false;
    h->targetPoint = corner(3, 4);  // up
    step(3);
    EXPECT_EQ(h->currentAnimation, 0);
    EXPECT_FLOAT_EQ(h->animations[0]->getDelayPerUnit(), 0.1f);
}

TEST_F(Movement, FacingTurnsTheConeAndTheAnimation) {
    loadRoom(12, 8);
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(3, 3));
    EXPECT_FLOAT_EQ(m->animations[2]->getDelayPerUnit(), 0.3f);
    m->targetPoint = corner(8, 3);
    step(3);
    EXPECT_EQ(m->currentAnimation, 2);
    EXPECT_FLOAT_EQ(m->facingAngle, 90);
    ConeView right(m);
    right.angleIsChanged(90);
    EXPECT_EQ(m->coneView->leftCorner, right.leftCorner);
    EXPECT_EQ(m->coneView->rightCorner, right.rightCorner);
    // Movement sets the walking delay to 0.1 s whatever the class loaded.
    EXPECT_FLOAT_EQ(m->animations[2]->getDelayPerUnit(), 0.1f);

    struct Case {
        eng::Vec2 offset;
        int direction;
    };
    const Case cases[] = {{{0, 64}, 0},    {{64, 64}, 1}, {{64, 0}, 2},   {{64, -64}, 3}, {{0, -64}, 4},
                          {{-64, -64}, 5}, {{-64, 0}, 6}, {{-64, 64}, 7}, {{64, 20}, 2},  {{64, 30}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        m->rootNode->setPosition(corner(5, 4));
        m->targetPoint = corner(5, 4) + c.offset;
        step();
        EXPECT_EQ(m->currentAnimation, c.direction);
        EXPECT_FLOAT_EQ(m->facingAngle, float(c.direction * 45));
    }

    TestHero* h = addHero(corner(2, 6));
    h->isSkating = true;
    h->targetPoint = corner(9, 6);
    step(2);
    EXPECT_EQ(h->currentAnimation, 22);
}

// Waypoints of a small graph, by hand: the enemy stands on C, having come from W while walking right.
class NextWaypoint : public Movement {
  protected:
    void SetUp() override {
        Movement::SetUp();
        loadRoom(12, 12);
        const eng::Vec2 c = corner(5, 5);
        const struct {
            Waypoint* w;
            unsigned id;
            eng::Vec2 at;
        } all[] = {{&C, 0, c},
                   {&W, 1, c + eng::Vec2(-96, 0)},
                   {&E, 2, c + eng::Vec2(96, 0)},
                   {&N, 3, c + eng::Vec2(0, 96)},
                   {&S, 4, c + eng::Vec2(0, -96)},
                   {&W2, 5, c + eng::Vec2(-64, 10)}};
        for (const auto& a : all) {
            a.w->id = a.id;
            a.w->position = a.at;
        }
        enemy = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), c);
        enemy->currentWaypoint = &C;
        enemy->previousWaypoint = &W;
        enemy->currentAnimation = 2;  // walking right
        driving = false;
    }
    void script(std::vector<uint32_t> draws) { eng::setRandom(std::make_shared<eng::ScriptedRandom>(draws)); }

    Waypoint C, W, E, N, S, W2;
    Mummy* enemy = nullptr;
};

TEST_F(NextWaypoint, ARandomLinkAhead) {
    C.links = {&W, &E, &N, &S};
    struct Case {
        uint32_t draw;
        Waypoint* choice;
    };
    const Case cases[] = {{0, &E}, {1, &N}, {2, &S}, {3, &E}, {7, &N}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        script({c.draw});
        enemy->currentWaypoint = &C;
        enemy->previousWaypoint = &W;
        enemy->chooseNextWaypoint(enemy->getPosition());
        EXPECT_EQ(enemy->currentWaypoint, c.choice);
        EXPECT_EQ(enemy->previousWaypoint, &C);
        ASSERT_TRUE(enemy->targetPoint);
        EXPECT_EQ(*enemy->targetPoint, c.choice->position);
    }
}

TEST_F(NextWaypoint, BackOnlyWhenNothingElseLeadsOn) {
    struct Case {
        const char* name;
        std::vector<Waypoint*> links;
        Waypoint* previous;
        Waypoint* choice;
    };
    const Case cases[] = {
        {"only the link it came from", {&W}, &W, &W},
        // W2 lies behind (the walking direction points away from it); it is taken only as the last resort.
        {"a link behind and one ahead", {&W, &W2, &N}, &W, &N},
        {"only a link behind", {&W, &W2}, &W, &W2},
        {"a link exactly where it stands is skipped", {&W, &C}, &W, &W},
        {"nothing at all", {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script({0});
        C.links = c.links;
        enemy->currentWaypoint = &C;
        enemy->previousWaypoint = c.previous;
        enemy->targetPoint = eng::Vec2(1, 1);
        enemy->chooseNextWaypoint(enemy->getPosition());
        EXPECT_EQ(enemy->currentWaypoint, c.choice);
        EXPECT_EQ(enemy->targetPoint.has_value(), c.choice != nullptr);
    }
}

// A two-waypoint route: out to the far end and back, along the patrol graph of the level file.
TEST_F(Movement, PatrolsBackAndForth) {
    loadRoom(10, 5, "route \"r\"\n  point 2 2 link 6 2\n  point 6 2\nend\n");
    // File rows count from the top: row 2 of 5 is row 2 from the bottom as well.
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(2, 2), true);
    ASSERT_NE(m->currentWaypoint, nullptr);
    EXPECT_EQ(m->currentWaypoint->position, corner(2, 2));
    EXPECT_EQ(*m->targetPoint, corner(2, 2));  // its own cell first
    const double out = timeUntil(4, [&] { return m->getPosition() == corner(6, 2); });
    EXPECT_NEAR(out, 4 * tile() / 60.0, 0.06);
    EXPECT_EQ(m->currentAnimation, 2);
    step(2);
    EXPECT_EQ(m->currentWaypoint->position, corner(2, 2));
    const double back = timeUntil(4, [&] { return m->getPosition() == corner(2, 2); });
    EXPECT_NEAR(back, 4 * tile() / 60.0, 0.06);
    EXPECT_EQ(m->currentAnimation, 6);
}

TEST_F(Movement, SetRouteHeadsForTheNearestWaypoint) {
    loadRoom(10, 7, "route \"r\"\n  point 2 1 link 7 1\n  point 7 1\nend\n");
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(6, 3), true);
    EXPECT_TRUE(m->isEnemy);
    EXPECT_NE(m->ai, nullptr);
    EXPECT_NE(m->coneView, nullptr);
    ASSERT_NE(m->currentWaypoint, nullptr);
    EXPECT_EQ(m->currentWaypoint->position, corner(7, 5));
    EXPECT_EQ(*m->nextTile, eng::Vec2(6, 3));
    EXPECT_EQ(*m->targetPoint, corner(6, 3));
    ASSERT_FALSE(m->astarPath.empty());
    EXPECT_EQ(m->astarPath.back()->tilePosition, eng::Vec2(7, 5));
    EXPECT_TRUE(runUntil(3, [&] { return m->getPosition() == corner(7, 5); }));

    Mummy* lone = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(3, 3));
    lone->setRoute({});
    EXPECT_TRUE(lone->isEnemy);
    EXPECT_FALSE(lone->targetPoint);
    EXPECT_EQ(lone->currentWaypoint, nullptr);
}

// The hero walks his queue of drawn segments in order, erasing the dots he passes, then stands.
TEST_F(Movement, HeroWalksHisRouteQueue) {
    loadRoom(12, 6);
    TestHero* h = addHero(corner(2, 2));
    std::vector<std::unique_ptr<PngPath>> segments;
    for (eng::Vec2 end : {corner(4, 2), corner(4, 4)}) {
        segments.push_back(std::make_unique<PngPath>());
        segments.back()->create(layer);
        segments.back()->endPoint = end;
    }
    PngPath* first = segments[0].get();
    PngPath* second = segments[1].get();
    for (int i = 0; i < 5; ++i) {  // dots every 10 points along the first segment
        first->dots[size_t(i)]->setPosition(corner(2, 2) + eng::Vec2(float(10 * i + 10), 0));
        first->dots[size_t(i)]->setVisible(true);
    }
    h->currentSegment = h->trailSegment = first;
    h->targetPoint = first->endPoint;
    h->routeQueue = {second};

    ASSERT_TRUE(runUntil(1, [&] { return h->getPosition().x >= corner(2, 2).x + 21; }));
    EXPECT_FALSE(first->dots[0]->isVisible());
    EXPECT_FALSE(first->dots[1]->isVisible());
    EXPECT_TRUE(first->dots[3]->isVisible());
    ASSERT_TRUE(runUntil(1, [&] { return h->currentSegment == second; }));
    EXPECT_EQ(h->trailSegment, second);
    EXPECT_EQ(*h->targetPoint, corner(4, 4));
    EXPECT_TRUE(h->routeQueue.empty());
    for (eng::Sprite* dot : first->dots)
        EXPECT_FALSE(dot->isVisible());
    ASSERT_TRUE(runUntil(1, [&] { return h->currentSegment == nullptr; }));
    EXPECT_EQ(h->getPosition(), corner(4, 4));
    EXPECT_EQ(h->currentAnimation, 8);  // standing, facing up
}

// The insect leaps at a hero 60 px away: a 0.2 s crouch with its shadow, a 12-step arc, and a landing
// stun of 5 s where the hero no longer stands.
TEST_F(Movement, InsectLeapAndLandingStun) {
    loadRoom(16, 8);
    TestHero* h = addHero(corner(6, 3) + eng::Vec2(60, 0));
    Zombie* z = addEnemy(std::make_unique<Zombie>(), corner(6, 3));
    step();
    ASSERT_TRUE(z->isJumping);
    EXPECT_TRUE(z->jumpPending);
    EXPECT_EQ(played("alarm.mp3"), 1);
    EXPECT_TRUE(z->shadowSprite->isVisible());
    h->rootNode->setPosition(corner(1, 1));  // away behind it, out of reach and out of sight

    const double crouch = timeUntil(1, [&] { return !z->jumpPending; });
    EXPECT_NEAR(crouch, 0.2, 0.04);
    EXPECT_NEAR(z->getPosition().x, corner(6, 3).x + 200.f / 60, 1e-3);  // it set off in the same frame
    float highest = 0;
    ASSERT_TRUE(runUntil(1, [&] {
        highest = std::max(highest, z->jumpY);
        EXPECT_EQ(z->bodySprite->getPositionY(), z->jumpY);
        return z->isStunned;
    }));
    EXPECT_FLOAT_EQ(highest, 125);  // five steps of 150 / 6
    EXPECT_EQ(played("jump_start.mp3"), 1);
    EXPECT_FALSE(z->shadowSprite->isVisible());
    EXPECT_EQ(z->getPosition(), corner(7, 3));  // held on the cell it landed in
    EXPECT_EQ(z->bodySprite->getPosition(), eng::Vec2(0, 0));
    EXPECT_FALSE(z->isJumping || z->leapTileSet || z->isAlerted);
    EXPECT_EQ(h->opponent, nullptr);
    step();
    EXPECT_EQ(z->bodySprite->getSpriteFrameName(), "Stunned_01.png");

    const double stun = timeUntil(6, [&] { return !z->isStunned; });
    EXPECT_NEAR(stun, 5.0, 0.05);
    EXPECT_TRUE(z->isLookingAround);
}

// Staying put, the hero is caught near the end of the leap: within twice the insect's radius from the
// start, but only once it is low again (jumpY at most 150 / 6, the last two steps of the arc).
TEST_F(Movement, InsectCatchesOnlyLowAndWithDoubledReach) {
    loadRoom(16, 8);
    TestHero* h = addHero(corner(6, 3) + eng::Vec2(60, 0));
    Zombie* z = addEnemy(std::make_unique<Zombie>(), corner(6, 3));
    ASSERT_TRUE(runUntil(2, [&] { return h->isCaught; }));
    EXPECT_EQ(z->jumpY, 0);  // the catch puts the body back on the ground
    const float gap = h->getPosition().x - z->getPosition().x;
    EXPECT_LE(gap, 10.f);
    EXPECT_GT(gap, 0.f);
    EXPECT_FALSE(z->isStunned);
    EXPECT_EQ(Utils::sharedUtils()->deathCause, DeathCause::Zombie);
    EXPECT_TRUE(z->isCaught);
}

}  // namespace
