// A whole stroke drawn with injected touches on a fixture level and walked by the hero to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Touch.h"
#include "engine/TouchListener.h"
#include "test_route_support.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"

namespace {

using eng::Vec2;

class RouteWalk : public routetest::HeroFixture {
  protected:
    void SetUp() override {
        HeroFixture::SetUp();
        ASSERT_TRUE(worldtest::load(map, worldtest::levelFromText(worldtest::readFixture("route_walk.txt"))));
        ASSERT_NE(map.heroStartNode, nullptr);
        const float t = float(map.tileSize);
        makeHero(map.heroStartNode->tilePosition * t);
        gem = addItem(ObjectCode::Gem, map.gemNodes.at(0)->tilePosition * t);
        exitDoor = addItem(ObjectCode::ExitDoor, map.exitNode->tilePosition * t, 0, 1);
        hero->exitOpen = true;

        // Touches reach the hero as the level scene hands them on (the layer is not moved, so touch points
        // are layer points), and the hero is updated once per frame.
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
            hero->TouchedStart(touch->getLocation(), hero->getPosition());
            return true;
        };
        listener->onTouchMoved = [this](eng::Touch* touch, eng::Event*) {
            hero->TouchedMove(touch->getLocation());
        };
        listener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
            hero->TouchedEnd(touch->getLocation());
        };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        layer->schedule(
            [this](float dt) {
                hero->update(dt, hero.get(), layer);
                const Vec2 cell = hero->getPositionTile();
                if (map.grid[size_t(cell.x)][size_t(cell.y)]->tileKind == TileKind::Wall) ++framesOnWalls;
                path.push_back(hero->getPosition());
            },
            "hero");
    }

    int visibleDots() const {
        int n = 0;
        for (const PngPath* s : hero->routePool)
            for (const eng::Sprite* dot : s->dots)
                n += dot->isVisible();
        return n;
    }

    Items* gem = nullptr;
    Items* exitDoor = nullptr;
    int framesOnWalls = 0;
    std::vector<Vec2> path;
};

TEST_F(RouteWalk, DrawnStrokeIsWalkedToTheExit) {
    const Vec2 start = hero->getPosition();
    ASSERT_EQ(start, Vec2(32, 32));
    // From the hero up-right into row 2, right past the gem and under the wall, then up to the exit.
    std::vector<Vec2> stroke = {start};
    for (float d = 12; d <= 48; d += 12)
        stroke.push_back(start + Vec2(d, d));
    for (float x = 92; x <= 300; x += 12)
        stroke.push_back({x, 80});
    for (float y = 92; y <= 236; y += 12)
        stroke.push_back({300, y});
    drag(stroke, 1);

    EXPECT_TRUE(gem->routeTouched);
    EXPECT_TRUE(exitDoor->routeTouched);
    EXPECT_TRUE(hero->splinePath->finished);
    // Most of the stroke is still queued behind the segment he walks.
    ASSERT_GT(hero->routeQueue.size(), 15u) << hero->routeQueue.size();
    EXPECT_TRUE(hero->routeQueue.back()->lockEnd);
    EXPECT_EQ(hero->routeQueue.back()->endPoint, exitDoor->getPosition());
    EXPECT_GT(visibleDots(), 0);

    // Halfway the dots behind him are gone while the ones ahead still show.
    stepSeconds(1.5);
    ASSERT_NE(hero->trailSegment, nullptr);
    const int midway = visibleDots();
    EXPECT_GT(midway, 0);

    stepSeconds(10);
    EXPECT_EQ(hero->getPosition(), exitDoor->getPosition());
    EXPECT_TRUE(hero->routeQueue.empty());
    EXPECT_EQ(hero->currentSegment, nullptr);
    EXPECT_EQ(visibleDots(), 0);
    EXPECT_GE(hero->currentAnimation, 8);  // standing
    EXPECT_LE(hero->currentAnimation, 15);
    EXPECT_EQ(framesOnWalls, 0);
    stepSeconds(1);  // and he stays there
    EXPECT_EQ(hero->getPosition(), exitDoor->getPosition());
    EXPECT_GE(hero->currentAnimation, 8);

    // He went round the wall: up the right-hand side, never through the wall block in rows 3 to 5.
    const auto highest = std::max_element(path.begin(), path.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
    EXPECT_GE(highest->x, 8 * 32.f);
    for (const Vec2 p : path)
        if (p.y >= 3 * 32.f) {
            EXPECT_GE(p.x, 8 * 32.f) << p.x << ", " << p.y;
        }
}

}  // namespace
