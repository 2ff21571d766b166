// The route drawer: which finger positions it keeps, how it keeps them off walls, how it snaps them onto
// level objects, and its millisecond clock.
#include <gtest/gtest.h>

#include <vector>

#include "test_route_support.h"
#include "world/DoorSide.h"
#include "world/ObjectCode.h"

namespace {

using eng::Vec2;
using routetest::HeroFixture;

// A room of 10 x 8 cells of 32 points with a wall of two cells inside it (column 5, rows 3 and 4) and a blind
// corridor cell at (8, 6) between walls on its left, its right and above it. Rows are listed top first.
const std::vector<std::string> kRoom = {
    "##########",  // row 7
    "#......#.#",  // row 6
    "#........#",  // row 5
    "#....#...#",  // row 4
    "#....#...#",  // row 3
    "#........#",  // row 2
    "#........#",  // row 1
    "##########",  // row 0
};

Vec2 centre(int column, int row) {
    return {column * 32.f + 16, row * 32.f + 16};
}

class RouteDrawer : public HeroFixture {
  protected:
    SorvuSplinePath& drawer() { return *hero->splinePath; }
    // True when the point went into the hero's route: the first point of a stroke starts his walk at once.
    bool accepted() const { return hero->currentSegment != nullptr; }
};

TEST_F(RouteDrawer, MillisecondClockWrapsEvery2To20Seconds) {
    fixedClock().set(int64_t(1 << 20) * 3 + 5, 250999);
    EXPECT_EQ(SorvuSplinePath::millisecondNow(), 5250);

    fixedClock().set((1 << 20) - 1, 990000);
    const int before = SorvuSplinePath::millisecondNow();
    EXPECT_EQ(before, 1048575990);
    fixedClock().advanceMicros(20000);
    EXPECT_EQ(SorvuSplinePath::millisecondNow(), 10);
    EXPECT_EQ(SorvuSplinePath::GetMilliSpan(before), 20);
}

// A point is kept only when it lies more than 8 points (16 after a snap) from the last one and more than 10
// ms after it; the clock's wrap does not stop a stroke.
TEST_F(RouteDrawer, PointFiltering) {
    buildHero(kRoom, centre(2, 3));
    struct Case {
        const char* name;
        bool snapped;
        float dx;
        int millis;
        bool kept;
    };
    const Case cases[] = {
        {"8 points", false, 8.f, 11, false},        {"8.5 points", false, 8.5f, 11, true},
        {"10 ms", false, 12.f, 10, false},          {"11 ms", false, 12.f, 11, true},
        {"16 after a snap", true, 16.f, 11, false}, {"16.5 after a snap", true, 16.5f, 11, true},
        {"back along x", false, -9.f, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startStroke();
        ASSERT_FALSE(accepted());
        drawer().snapped = c.snapped;
        const Vec2 p = hero->getPosition() + Vec2(c.dx, 0);
        moveFinger(p, c.millis);
        EXPECT_EQ(accepted(), c.kept);
        EXPECT_EQ(drawer().lastPoint, c.kept ? p : hero->getPosition());
    }

    // Across the clock's wrap 20 ms are 20 ms.
    fixedClock().set((1 << 20) - 1, 995000);
    startStroke();
    moveFinger(hero->getPosition() + Vec2(12, 0), 20);
    EXPECT_TRUE(accepted());
}

TEST_F(RouteDrawer, RejectedPointsChangeNothing) {
    buildHero(kRoom, centre(2, 3));
    startStroke();
    const int startTime = drawer().lastTime;
    moveFinger(hero->getPosition() + Vec2(4, 0));
    EXPECT_EQ(drawer().lastTime, startTime);
    // Measured from the start point, not from the rejected one.
    moveFinger(hero->getPosition() + Vec2(9, 0));
    EXPECT_TRUE(accepted());
}

// Where a kept point ends up (before snapping), by where it lies against the walls.
TEST_F(RouteDrawer, WallCorrection) {
    struct Case {
        const char* name;
        Vec2 heroAt, finger, kept;
    };
    const Case cases[] = {
        // Clear line: pushed one tile away from each wall beside its cell.
        {"left of the room", centre(2, 3), {42, 112}, {74, 112}},
        {"bottom of the room", centre(2, 3), {80, 40}, {80, 72}},
        {"bottom-left corner", centre(2, 3), {42, 40}, {74, 72}},
        {"left of the inner wall", centre(2, 3), {150, 112}, {118, 112}},
        {"no wall beside it", centre(2, 3), {112, 176}, {112, 176}},
        // Walls left and right cancel out; the wall above still pushes it down.
        {"blind corridor", centre(8, 5), {277, 208}, {277, 176}},
        // A wall on the way: pulled back onto the edge of the last free cell.
        {"behind the inner wall", centre(2, 3), {240, 112}, {128, 112}},
        {"into the top wall", centre(2, 3), {80, 240}, {80, 192}},
        // Still behind a wall after the pull: the corner of the last free cell on the new line.
        {"into the right wall past the inner one", centre(2, 2), {304, 112}, {256, 64}},
    };
    worldtest::loadGrid(map, kRoom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeHero(c.heroAt);
        startStroke();
        moveFinger(c.finger);
        ASSERT_TRUE(accepted());
        EXPECT_EQ(drawer().lastPoint, c.kept);
        ASSERT_TRUE(hero->targetPoint.has_value());
        EXPECT_EQ(*hero->targetPoint, c.kept);
        hero->onDestroy();
        hero.reset();
    }
}

TEST_F(RouteDrawer, PointsOutsideTheGridAreDropped) {
    buildHero(kRoom, centre(2, 2));
    for (const Vec2 p : {Vec2(80, 300), Vec2(-40, 80), Vec2(400, 80), Vec2(80, -1e9f)}) {
        startStroke();
        moveFinger(p);
        EXPECT_FALSE(accepted()) << p.x << ", " << p.y;
    }
}

TEST_F(RouteDrawer, CellWalk) {
    buildHero(kRoom, centre(2, 2));
    struct Case {
        int x0, y0, x1, y1;
        Vec2 result;
    };
    const Case cases[] = {
        {2, 2, 2, 2, {-10, -10}},  // one free cell
        {2, 2, 7, 2, {-10, -10}},  // free line
        {2, 3, 7, 3, {4, 3}},      // stops before the inner wall
        {2, 2, 9, 2, {8, 2}},      // the end cell itself is a wall
        {0, 0, 2, 2, {0, 0}},      // starts on a wall
        {-1, 0, 2, 2, {-5, -5}},  {2, 2, 10, 2, {-5, -5}}, {2, 2, 2, 8, {-5, -5}}, {2, -3, 2, 2, {-5, -5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawer().raytrace(c.x0, c.y0, c.x1, c.y1), c.result)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
}

TEST_F(RouteDrawer, StrokeOnAWallOrOutsideTheGridDoesNothing) {
    buildHero(kRoom, centre(2, 2));
    for (const Vec2 at : {centre(0, 0), Vec2(-50, -50), Vec2(5000, 80)}) {
        SCOPED_TRACE(at.x);
        hero->getMainActor()->setPosition(at);
        drawer().finished = false;
        drawer().lastPoint = Vec2(1, 2);
        hero->routeRestarted = false;
        startStroke();
        EXPECT_FALSE(drawer().finished);
        EXPECT_EQ(drawer().lastPoint, Vec2(1, 2));
        EXPECT_FALSE(hero->routeRestarted);
        // Nor do the moves of that touch: they would go on from the old stroke's last point.
        moveFinger(centre(3, 3));
        EXPECT_FALSE(accepted());
    }
    hero->getMainActor()->setPosition(centre(2, 2));
    startStroke();
    moveFinger(centre(3, 3));
    EXPECT_TRUE(accepted());
}

TEST_F(RouteDrawer, NewStrokeDropsTheOldRouteUnlessCaughtDeadOrSliding) {
    buildHero(kRoom, centre(2, 2));
    struct Case {
        const char* name;
        bool MainActor::*flag;
        bool dropped;
    };
    const Case cases[] = {
        {"standing", nullptr, true},
        {"caught", &MainActor::isCaught, false},
        {"dead", &MainActor::isDead, false},
        {"sliding", &MainActor::isSliding, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->StopRoute();
        hero->AddWayPoint(centre(2, 5), layer, false);
        hero->AddWayPoint(centre(4, 5), layer, false);
        ASSERT_EQ(hero->routeQueue.size(), 1u);
        hero->routeRestarted = false;
        if (c.flag) hero.get()->*c.flag = true;
        startStroke();
        if (c.flag) hero.get()->*c.flag = false;
        EXPECT_EQ(hero->routeRestarted, c.dropped);
        EXPECT_EQ(hero->routeQueue.empty(), c.dropped);
        EXPECT_EQ(hero->currentSegment == nullptr, c.dropped);
        EXPECT_FALSE(drawer().finished);
        EXPECT_EQ(drawer().lastPoint, hero->getPosition());
    }
}

// Snapping one point against one object (plus the hero's state that matters), at (160, 160).
TEST_F(RouteDrawer, Snapping) {
    buildHero(kRoom, centre(2, 2));
    const Vec2 at(160, 160);
    struct Case {
        const char* name;
        int code;
        int side;
        Vec2 point;
        bool snaps;
        bool ends;  // locks the point and finishes the stroke
        bool exitOpen = false;
        bool hidden = false;
        bool touched = false;
        int heroBarrel = -1;
    };
    const Case cases[] = {
        {"gem", ObjectCode::Gem, 0, {170, 160}, true, false},
        {"key", ObjectCode::Key, 0, {160, 180}, true, false},
        {"crystal", ObjectCode::Crystal, 0, {150, 150}, true, false},
        {"sandwich", ObjectCode::Sandwich, 0, {170, 160}, true, false},
        {"skate", ObjectCode::Skate, 0, {170, 160}, true, false},
        {"cloak", ObjectCode::Cloak, 0, {170, 160}, true, false},
        {"rod", ObjectCode::Rod, 0, {170, 160}, true, false},
        {"gem out of reach", ObjectCode::Gem, 0, {192.5f, 160}, false, false},
        {"gem at the edge of reach", ObjectCode::Gem, 0, {192.3f, 160}, true, false},
        {"taken gem", ObjectCode::Gem, 0, {170, 160}, false, false, false, true},
        {"gem snapped in this stroke", ObjectCode::Gem, 0, {170, 160}, false, false, false, false, true},
        {"exit closed", ObjectCode::ExitDoor, 0, {170, 160}, false, false},
        {"exit open", ObjectCode::ExitDoor, 0, {170, 160}, true, true, true},
        {"front door from below", ObjectCode::GreenDoor, DoorSide::Front, {160, 150}, true, true},
        {"front door from above", ObjectCode::GreenDoor, DoorSide::Front, {160, 170}, false, false},
        {"back door from above", ObjectCode::BlueDoor, DoorSide::Back, {160, 170}, true, true},
        {"back door from below", ObjectCode::BlueDoor, DoorSide::Back, {160, 150}, false, false},
        {"right door from the left", ObjectCode::RedDoor, DoorSide::Right, {150, 160}, true, true},
        {"right door from the right", ObjectCode::RedDoor, DoorSide::Right, {170, 160}, false, false},
        {"left door from the right", ObjectCode::YellowDoor, DoorSide::Left, {170, 160}, true, true},
        {"left door from the left", ObjectCode::YellowDoor, DoorSide::Left, {150, 160}, false, false},
        {"hidden door from below", ObjectCode::HiddenDoor, DoorSide::Front, {160, 150}, true, true},
        {"door exactly level", ObjectCode::GreenDoor, DoorSide::Front, {170, 160}, true, true},
        {"barrel from the left", ObjectCode::Barrel, 0, {150, 160}, true, true},
        {"barrel from above", ObjectCode::Barrel, 0, {160, 170}, true, true},
        {"barrel he hides in", ObjectCode::Barrel, 0, {160, 170}, false, false, false, false, false, 7},
        {"other barrel while hiding", ObjectCode::Barrel, 0, {160, 170}, true, true, false, false, false, 8},
        {"hole", ObjectCode::Hole, 0, {170, 160}, false, false},
        {"banana", ObjectCode::Banana, 0, {170, 160}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items.clear();
        Items* item = addItem(c.code, at, c.side, 7);
        item->rootNode->setVisible(!c.hidden);
        item->routeTouched = c.touched;
        hero->exitOpen = c.exitOpen;
        hero->barrelSerial = c.heroBarrel;
        drawer().snapped = drawer().finished = drawer().lockPoint = false;

        const Vec2 result = drawer().checkItems(c.point);
        EXPECT_EQ(result, c.snaps ? at : c.point);
        EXPECT_EQ(drawer().snapped, c.snaps);
        EXPECT_EQ(item->routeTouched, c.snaps || c.touched);
        EXPECT_EQ(drawer().lockPoint, c.ends);
        EXPECT_EQ(drawer().finished, c.ends);
    }
}

// Every object is tried in list order against the point as the earlier ones left it, so of several matches
// the last one decides.
TEST_F(RouteDrawer, LastMatchingObjectWins) {
    buildHero(kRoom, centre(2, 2));
    Items* first = addItem(ObjectCode::Gem, {160, 160});
    Items* second = addItem(ObjectCode::Gem, {130, 160});  // 55 from the point, 30 from the first gem
    EXPECT_EQ(drawer().checkItems({185, 160}), Vec2(130, 160));
    EXPECT_TRUE(first->routeTouched);
    EXPECT_TRUE(second->routeTouched);

    items.clear();
    addItem(ObjectCode::Gem, {160, 160});
    hero->exitOpen = true;
    Items* exit = addItem(ObjectCode::ExitDoor, {170, 180});
    drawer().finished = false;
    EXPECT_EQ(drawer().checkItems({165, 165}), Vec2(170, 180));
    EXPECT_TRUE(exit->routeTouched);
    EXPECT_TRUE(drawer().finished);
}

// Drawn across the open exit: the point lands on it, the last dot exactly on it, the rest of the stroke is
// ignored until the next stroke.
TEST_F(RouteDrawer, StrokeEndsOnTheOpenExit) {
    buildHero(kRoom, centre(2, 2));
    hero->exitOpen = true;
    const Vec2 exitAt(112, 176);
    addItem(ObjectCode::ExitDoor, exitAt);
    startStroke();
    moveFinger({115, 170});
    ASSERT_TRUE(accepted());
    EXPECT_TRUE(drawer().finished);
    EXPECT_EQ(drawer().lastPoint, Vec2(115, 170));  // kept before the snap
    PngPath* segment = hero->currentSegment;
    EXPECT_TRUE(segment->lockEnd);
    EXPECT_EQ(segment->endPoint, exitAt);
    EXPECT_EQ(segment->dots[size_t(segment->lastIndex)]->getPosition(), exitAt);
    EXPECT_EQ(*hero->targetPoint, exitAt);

    moveFinger({150, 170});
    moveFinger({180, 170});
    EXPECT_TRUE(hero->routeQueue.empty());

    startStroke();
    EXPECT_FALSE(drawer().finished);
    EXPECT_FALSE(drawer().snapped);
}

// After a snap the stroke needs 16 points between kept points.
TEST_F(RouteDrawer, SnapRaisesTheMinimumStep) {
    buildHero(kRoom, centre(2, 2));
    addItem(ObjectCode::Gem, {112, 112});
    startStroke();
    moveFinger({110, 110});
    ASSERT_TRUE(drawer().snapped);
    ASSERT_EQ(*hero->targetPoint, Vec2(112, 112));
    moveFinger({110, 122});  // 12 points from the last kept point (110, 110)
    EXPECT_TRUE(hero->routeQueue.empty());
    moveFinger({110, 127});
    EXPECT_EQ(hero->routeQueue.size(), 1u);
}

}  // namespace
