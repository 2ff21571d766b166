// The hero's route queue: segments handed out from the pool as points arrive, queued behind the walk or
// behind a barrel, the cap that keeps the walked segment safe, leaving a barrel, and dropping the route.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ActionInterval.h"
#include "test_route_support.h"
#include "world/Ai.h"
#include "world/Waypoint.h"

namespace {

using eng::Vec2;
using routetest::HeroFixture;

// An open room of 20 x 12 cells of 32 points.
std::vector<std::string> openRoom() {
    std::vector<std::string> rows(12, "#" + std::string(18, '.') + "#");
    rows.front() = rows.back() = std::string(20, '#');
    return rows;
}

class RouteQueue : public HeroFixture {
  protected:
    void SetUp() override {
        HeroFixture::SetUp();
        buildHero(openRoom(), {100, 100});
    }
    void add(Vec2 p, bool lock = false) { hero->AddWayPoint(p, layer, lock); }
    // One frame of the hero, as the level scene runs it.
    void frame() { hero->update(1.f / 60.f, hero.get(), layer); }
    static int visibleDots(const PngPath* s) {
        int n = 0;
        for (const eng::Sprite* dot : s->dots)
            n += dot->isVisible();
        return n;
    }
};

TEST_F(RouteQueue, PoolOfThreeHundredSegmentsOnTheLayer) {
    ASSERT_EQ(hero->routePool.size(), 300u);
    EXPECT_EQ(hero->routeCursor, 0);
    ASSERT_TRUE(hero->ai);
    EXPECT_EQ(hero->ai->owner, hero.get());
    int dots = 0;
    for (const eng::Node* child : layer->getChildren())
        dots += child->getTag() == PngPath::kDotTag;
    EXPECT_EQ(dots, 300 * 30);
    for (const PngPath* s : hero->routePool) {
        EXPECT_EQ(s->dots.size(), 30u);
        EXPECT_EQ(visibleDots(s), 0);
        EXPECT_FALSE(s->lockEnd);
    }
}

TEST_F(RouteQueue, RebuildingThePoolReplacesIt) {
    add({200, 100});
    add({200, 200});
    hero->createPathRoute(layer);
    EXPECT_EQ(hero->routePool.size(), 300u);
    EXPECT_TRUE(hero->routeQueue.empty());
    EXPECT_EQ(hero->currentSegment, nullptr);
    EXPECT_EQ(hero->trailSegment, nullptr);
    int dots = 0;
    for (const eng::Node* child : layer->getChildren())
        dots += child->getTag() == PngPath::kDotTag;
    EXPECT_EQ(dots, 300 * 30);
}

// The first point of a standing hero starts his walk at once, straight to the point itself.
TEST_F(RouteQueue, FirstPointStartsTheWalk) {
    add({200, 100});
    PngPath* s = hero->routePool[0];
    EXPECT_TRUE(hero->isMoving);
    EXPECT_EQ(hero->currentSegment, s);
    EXPECT_EQ(hero->trailSegment, s);
    EXPECT_TRUE(hero->routeQueue.empty());
    EXPECT_EQ(hero->routeCursor, 1);
    ASSERT_TRUE(hero->targetPoint.has_value());
    EXPECT_EQ(*hero->targetPoint, Vec2(200, 100));
    EXPECT_EQ(s->startPoint, Vec2(100, 100));
    EXPECT_EQ(s->endPoint, Vec2(190, 100));  // the last dot
    EXPECT_EQ(visibleDots(s), 10);
}

// Points drawn during the walk queue up, each laid from the end of the one before, whose big dot shrinks.
TEST_F(RouteQueue, LaterPointsQueueBehindTheWalk) {
    add({200, 100});
    add({200, 150}, false);
    add({250, 150}, true);
    PngPath* first = hero->routePool[0];
    PngPath* second = hero->routePool[1];
    PngPath* third = hero->routePool[2];
    ASSERT_EQ(hero->routeQueue, (std::vector<PngPath*>{second, third}));
    EXPECT_EQ(hero->currentSegment, first);
    EXPECT_EQ(*hero->targetPoint, Vec2(200, 100));  // still walking the first
    EXPECT_EQ(second->startPoint, first->endPoint);
    EXPECT_EQ(third->startPoint, second->endPoint);
    EXPECT_TRUE(third->lockEnd);
    EXPECT_EQ(third->endPoint, Vec2(250, 150));
    EXPECT_FLOAT_EQ(first->dots[size_t(first->lastIndex)]->getScale(), 0.33f);
    EXPECT_FLOAT_EQ(second->dots[size_t(second->lastIndex)]->getScale(), 0.33f);
    EXPECT_FLOAT_EQ(third->dots[size_t(third->lastIndex)]->getScale(), 0.66f);
    EXPECT_EQ(hero->routeCursor, 3);
}

// A finished walk leaves him on his old target, still counted as moving: a point added then (without a new
// stroke) queues from where he stands and is walked from the next frame on.
TEST_F(RouteQueue, PointAfterAFinishedWalkQueuesFromTheHero) {
    add({130, 100});
    for (int i = 0; i < 60; ++i)
        frame();
    ASSERT_EQ(hero->getPosition(), Vec2(130, 100));
    ASSERT_EQ(hero->currentSegment, nullptr);
    add({130, 160});
    ASSERT_EQ(hero->routeQueue.size(), 1u);
    EXPECT_EQ(hero->routeQueue[0]->startPoint, Vec2(130, 100));
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(hero->getPosition(), Vec2(130, 150));
    EXPECT_TRUE(hero->routeQueue.empty());
}

TEST_F(RouteQueue, PointsIgnoredWhileTheHeroCannotWalk) {
    struct Case {
        const char* name;
        bool Actor::*flag;
    };
    const Case cases[] = {
        {"caught", &Actor::isCaught},   {"dead", &Actor::isDead},   {"in a door", &Actor::isInTube},
        {"sliding", &Actor::isSliding}, {"dying", &Actor::isDying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero.get()->*c.flag = true;
        add({200, 100});
        hero.get()->*c.flag = false;
        EXPECT_FALSE(hero->isMoving);
        EXPECT_EQ(hero->currentSegment, nullptr);
        EXPECT_EQ(hero->routeCursor, 0);
        EXPECT_FALSE(hero->targetPoint.has_value());
    }
}

// One segment walked plus 299 queued use the whole pool; the 301st point is ignored, so the segment under
// the hero's feet is never handed out again while he walks it.
TEST_F(RouteQueue, ThreeHundredAndFirstPointIgnored) {
    for (int i = 0; i < 300; ++i)
        add({i % 2 ? 100.f : 125.f, 100});
    ASSERT_EQ(hero->routeQueue.size(), 299u);
    EXPECT_EQ(hero->routeCursor, 0);  // wrapped after 299
    PngPath* walked = hero->currentSegment;
    ASSERT_EQ(walked, hero->routePool[0]);
    const Vec2 walkedEnd = walked->endPoint;
    const int walkedDots = visibleDots(walked);

    add({300, 300});
    EXPECT_EQ(hero->routeQueue.size(), 299u);
    EXPECT_EQ(hero->routeCursor, 0);
    EXPECT_EQ(walked->endPoint, walkedEnd);
    EXPECT_EQ(walked->startPoint, Vec2(100, 100));
    EXPECT_EQ(visibleDots(walked), walkedDots);
    EXPECT_NE(hero->routeQueue.back()->endPoint, Vec2(300, 300));

    // Once he has used up a segment there is room again, and the freed segment is the one handed out.
    for (int i = 0; i < 200 && hero->currentSegment == walked; ++i)
        frame();
    ASSERT_NE(hero->currentSegment, walked);
    ASSERT_EQ(hero->routeQueue.size(), 298u);
    add({300, 300});
    EXPECT_EQ(hero->routeQueue.size(), 299u);
    EXPECT_EQ(hero->routeQueue.back(), walked);
    EXPECT_NE(hero->currentSegment, walked);
    EXPECT_EQ(hero->routeCursor, 1);
}

// In a barrel the drawn route queues up without moving him; lifting the finger takes him out to walk it.
TEST_F(RouteQueue, RouteDrawnFromABarrel) {
    hero->HideHim();
    hero->barrelSerial = 4;
    startStroke();
    moveFinger({130, 100});
    moveFinger({160, 100});
    ASSERT_EQ(hero->routeQueue.size(), 2u);
    EXPECT_EQ(hero->routeQueue[0]->startPoint, Vec2(100, 100));
    EXPECT_EQ(hero->currentSegment, hero->routeQueue[0]);
    EXPECT_FALSE(hero->targetPoint.has_value());
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(hero->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(hero->isHiding);

    hero->leftBarrelTimer = 5;
    hero->TouchedEnd({160, 100});
    EXPECT_FALSE(hero->isHiding);
    EXPECT_TRUE(hero->leftBarrel);
    EXPECT_EQ(hero->leftBarrelTimer, 0.f);
    EXPECT_EQ(hero->barrelSerial, -1);
    EXPECT_TRUE(hero->getMainActor()->isVisible());
    EXPECT_EQ(hero->routeQueue.size(), 2u);  // the first stays queued until he reaches its end
    EXPECT_EQ(hero->currentSegment, hero->routeQueue[0]);
    EXPECT_EQ(hero->trailSegment, hero->currentSegment);
    EXPECT_EQ(*hero->targetPoint, hero->routeQueue[0]->endPoint);
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_TRUE(hero->routeQueue.empty());
    EXPECT_EQ(hero->currentSegment, nullptr);
    EXPECT_EQ(hero->getPosition(), Vec2(150, 100));  // the last dot of the second segment
}

TEST_F(RouteQueue, LiftingTheFingerWithoutARouteLeavesHimHidden) {
    hero->HideHim();
    hero->barrelSerial = 4;
    startStroke();
    hero->TouchedEnd({100, 100});
    EXPECT_TRUE(hero->isHiding);
    EXPECT_FALSE(hero->leftBarrel);
    EXPECT_EQ(hero->barrelSerial, 4);

    // Outside a barrel the end of a stroke changes nothing either.
    hero->isHiding = false;
    add({200, 100});
    add({200, 200});
    PngPath* walked = hero->currentSegment;
    hero->TouchedEnd({200, 200});
    EXPECT_EQ(hero->currentSegment, walked);
    EXPECT_EQ(hero->routeQueue.size(), 1u);
}

TEST_F(RouteQueue, StopRouteDropsEverything) {
    add({200, 100});
    add({200, 200});
    for (int i = 0; i < 5; ++i)
        frame();
    ASSERT_GE(hero->currentAnimation, 0);
    ASSERT_LE(hero->currentAnimation, 7);
    const int walking = hero->currentAnimation;
    hero->getMainActor()->runAction(eng::DelayTime::create(10));
    hero->routeRestarted = false;

    hero->StopRoute();
    EXPECT_TRUE(hero->routeRestarted);
    EXPECT_FALSE(hero->targetPoint.has_value());
    EXPECT_EQ(hero->currentSegment, nullptr);
    EXPECT_EQ(hero->trailSegment, nullptr);
    EXPECT_FALSE(hero->isMoving);
    EXPECT_TRUE(hero->routeQueue.empty());
    EXPECT_EQ(hero->getMainActor()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(hero->currentAnimation, walking + 8);  // standing, same direction
    for (const PngPath* s : hero->routePool)
        EXPECT_EQ(visibleDots(s), 0);
    const Vec2 at = hero->getPosition();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(hero->getPosition(), at);
}

TEST_F(RouteQueue, StopRouteOfAnEnemyEmptiesItsPatrol) {
    worldtest::BareActor enemy(&map, {100, 100});
    Waypoint w;
    enemy.isEnemy = true;
    enemy.patrolRoute = {&w, &w};
    enemy.targetPoint = Vec2(5, 5);
    enemy.isMoving = true;
    enemy.StopRoute();
    EXPECT_TRUE(enemy.patrolRoute.empty());
    EXPECT_FALSE(enemy.targetPoint.has_value());
    EXPECT_FALSE(enemy.isMoving);
    EXPECT_TRUE(enemy.routeRestarted);
}

}  // namespace
