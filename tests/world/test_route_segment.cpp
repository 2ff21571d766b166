// One drawn route segment: its dots, their layout between two points, and how they vanish.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Sprite.h"
#include "test_route_frames.h"
#include "tests/support/EngineFixture.h"
#include "world/PngPath.h"

namespace {

using eng::Vec2;

// Exercises one PngPath apart from the hero and his queue. Each test starts with a segment whose
// dots already hang hidden on a held layer; setPos then shows and places some of them, and
// checkPos, removeBigOne or clean changes what is left. Results are read from the dots themselves,
// through their visibility, position and scale, and from endPoint and lastIndex. The lock has to
// be set before setPos, because the layout depends on it.
class RouteSegment : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        routetest::addFrame("Waypoint.png", 12, 12);
        layer = std::make_unique<routetest::HeldLayer>();
        segment = std::make_unique<PngPath>();
        segment->create(layer->get());
    }
    void TearDown() override {
        // The segment goes before the layer because its destruction takes its dots off that layer,
        // which must still exist then.
        segment.reset();
        layer.reset();
        EngineFixture::TearDown();
    }

    // Keeps the order of the dots array, so a result can be compared directly with a list running
    // from start to end.
    std::vector<Vec2> visibleDots() const {
        std::vector<Vec2> out;
        for (const eng::Sprite* dot : segment->dots)
            if (dot->isVisible()) out.push_back(dot->getPosition());
        return out;
    }
    int visibleCount() const { return int(visibleDots().size()); }

    std::unique_ptr<routetest::HeldLayer> layer;
    std::unique_ptr<PngPath> segment;
};

TEST_F(RouteSegment, CreateMakesThirtyHiddenFloorDotsOnTheLayer) {
    ASSERT_EQ(segment->dots.size(), 30u);
    EXPECT_EQ((*layer)->getChildrenCount(), 30);
    for (const eng::Sprite* dot : segment->dots) {
        EXPECT_EQ(dot->getParent(), layer->get());
        // Written as a number instead of PngPath::kDotTag, so a change of the constant shows up
        // here.
        EXPECT_EQ(dot->getTag(), -999);
        EXPECT_FALSE(dot->isVisible());
        EXPECT_EQ(dot->getSpriteFrameName(), "Waypoint.png");
    }
    EXPECT_FALSE(segment->lockEnd);
    // Going away takes the dots off the layer.
    segment.reset();
    EXPECT_EQ((*layer)->getChildrenCount(), 0);
}

TEST_F(RouteSegment, MissingDotFrameStillGivesThirtyDots) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("Waypoint.png");
    PngPath bare;
    bare.create(layer->get());
    EXPECT_EQ(bare.dots.size(), 30u);
    // 50 points give five dots, at 0, 10, 20, 30 and 40, so the unlocked end stays one step short
    // of the point asked for.
    bare.setPos({0, 0}, {0, 50});
    EXPECT_EQ(bare.endPoint, Vec2(0, 40));
}

// Layouts by length: below 10 points a single big dot at the end; 10 to 19 points collapse onto the start
// (unless locked); every 10 points a dot; at most 30 dots, so an unlocked long segment ends 290 points out.
TEST_F(RouteSegment, DotLayoutByLength) {
    struct Case {
        const char* name;
        Vec2 start, end;
        bool lock;
        std::vector<Vec2> dots;  // visible dots, in order
        Vec2 endPoint;
        int lastIndex;
    };
    // The slanted cases have whole lengths: (3, 4) is 5 points, (9, 12) is 15 and (-30, -40) is
    // 50. The last one steps by (-6, -8), so its fifth dot lies at (100 - 24, 100 - 32) = (76,
    // 68). With a locked end only the last dot moves, leaving a gap from 30 to 55.
    const Case cases[] = {
        {"short", {10, 10}, {13, 14}, false, {{13, 14}}, {13, 14}, 0},
        {"short locked", {10, 10}, {13, 14}, true, {{13, 14}}, {13, 14}, 0},
        {"medium collapses", {0, 0}, {9, 12}, false, {{0, 0}}, {0, 0}, 0},
        {"medium locked", {0, 0}, {9, 12}, true, {{9, 12}}, {9, 12}, 0},
        {"straight up", {0, 0}, {0, 55}, false, {{0, 0}, {0, 10}, {0, 20}, {0, 30}, {0, 40}}, {0, 40}, 4},
        {"down-left",
         {100, 100},
         {70, 60},
         false,
         {{100, 100}, {94, 92}, {88, 84}, {82, 76}, {76, 68}},
         {76, 68},
         4},
        {"locked end", {0, 0}, {0, 55}, true, {{0, 0}, {0, 10}, {0, 20}, {0, 30}, {0, 55}}, {0, 55}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngPath s;
        s.create(layer->get());
        s.lockEnd = c.lock;
        s.setPos(c.start, c.end);
        EXPECT_EQ(s.startPoint, c.start);
        EXPECT_EQ(s.lastIndex, c.lastIndex);
        EXPECT_NEAR(s.endPoint.x, c.endPoint.x, 1e-3);
        EXPECT_NEAR(s.endPoint.y, c.endPoint.y, 1e-3);
        std::vector<Vec2> shown;
        for (const eng::Sprite* dot : s.dots)
            if (dot->isVisible()) shown.push_back(dot->getPosition());
        // Stops the case on a mismatch, since the loop below indexes the expected dots by the
        // number shown.
        ASSERT_EQ(shown.size(), c.dots.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].x, c.dots[i].x, 1e-3) << i;
            EXPECT_NEAR(shown[i].y, c.dots[i].y, 1e-3) << i;
            // Indexing all dots with a position among the visible ones works because a fresh
            // layout fills the array from the front.
            const float scale = s.dots[i]->getScale();
            EXPECT_FLOAT_EQ(scale, int(i) == c.lastIndex ? 0.66f : 0.33f) << i;
        }
    }
}

TEST_F(RouteSegment, OverThreeHundredPointsShowsThirtyDots) {
    // 400 points would need 40 dots; the cap leaves indices 0 to 29, and 29 x 10 = 290.
    segment->setPos({0, 0}, {400, 0});
    EXPECT_EQ(visibleCount(), 30);
    EXPECT_EQ(segment->lastIndex, 29);
    EXPECT_EQ(segment->endPoint, Vec2(290, 0));
    EXPECT_FLOAT_EQ(segment->dots[29]->getScale(), 0.66f);

    PngPath locked;
    locked.create(layer->get());
    locked.lockEnd = true;
    locked.setPos({0, 0}, {0, -400});
    EXPECT_EQ(locked.endPoint, Vec2(0, -400));
    EXPECT_EQ(locked.dots[29]->getPosition(), Vec2(0, -400));
    // Locking moves dot 29 alone, so dot 28 keeps its regular place and a gap of 120 points opens
    // before the end.
    EXPECT_EQ(locked.dots[28]->getPosition(), Vec2(0, -280));
}

TEST_F(RouteSegment, SameStartAndEndLaysNothingOut) {
    // Unlike the 5-point case, zero length shows no dot, yet endPoint is still set.
    segment->setPos({5, 5}, {5, 5});
    EXPECT_EQ(visibleCount(), 0);
    EXPECT_EQ(segment->endPoint, Vec2(5, 5));
}

TEST_F(RouteSegment, WalkingOverADotHidesItAndEveryDotBefore) {
    segment->setPos({0, 0}, {0, 55});
    // Together with the next probe this brackets the reach of a dot: 3 points is too far, 1.8 is
    // near enough.
    segment->checkPos({0, 17});  // 3 points from the dot at 20: not on it
    EXPECT_EQ(visibleCount(), 5);
    segment->checkPos({1, 21.5f});  // about 1.8 points from the dot at 20
    EXPECT_EQ(visibleDots(), (std::vector<Vec2>{{0, 30}, {0, 40}}));
    // Hidden dots no longer count, and a later dot hides all before it.
    segment->checkPos({0, 40});
    EXPECT_EQ(visibleCount(), 0);
}

TEST_F(RouteSegment, BigDotShrinksAndCleanHidesAll) {
    // Locked so that the last check can see clean reset the flag; left true, it would pin the last
    // dot of a later layout to its end.
    segment->lockEnd = true;
    segment->setPos({0, 0}, {0, 55});
    segment->removeBigOne();
    for (const eng::Sprite* dot : segment->dots)
        if (dot->isVisible()) {
            EXPECT_FLOAT_EQ(dot->getScale(), 0.33f);
        }
    segment->clean();
    EXPECT_EQ(visibleCount(), 0);
    EXPECT_FALSE(segment->lockEnd);
}

}  // namespace
