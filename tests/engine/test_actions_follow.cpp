// The camera action: the layer keeps the followed node at the screen centre inside a boundary.
#include <gtest/gtest.h>

#include "actions_fixture.h"
#include "engine/Layer.h"

using namespace eng;
using actiontest::ActionsTest;

namespace {

struct FollowCase {
    const char* name;
    Rect boundary;
    Vec2 followed;
    Vec2 layer;  // expected layer position on the 960 x 640 screen (centre 480, 320)
};
void PrintTo(const FollowCase& c, std::ostream* out) {
    *out << c.name;
}

class FollowClamp : public ActionsTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowClamp, PlacesTheLayer) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Node* hero = Node::create();
    layer->addChild(hero);
    hero->setPosition(GetParam().followed);
    layer->runAction(Follow::create(hero, GetParam().boundary));
    step();
    EXPECT_EQ(layer->getPosition(), GetParam().layer);
}

const Rect kLevel(0, 0, 2000, 1000);
const Rect kNarrow(0, 0, 600, 1000);    // narrower than the screen
const Rect kLow(100, 50, 3000, 400);    // lower than the screen, offset
const Rect kSmall(100, 100, 400, 300);  // smaller on both axes

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowClamp,
    ::testing::Values(FollowCase{"Inside", kLevel, Vec2(1000, 500), Vec2(-520, -180)},
                      FollowCase{"NearLowerLeft", kLevel, Vec2(100, 100), Vec2(0, 0)},
                      FollowCase{"NearUpperRight", kLevel, Vec2(1900, 950), Vec2(-1040, -360)},
                      FollowCase{"ExactlyOnTheEdge", kLevel, Vec2(480, 320), Vec2(0, 0)},
                      // x cannot cover the screen: the boundary's centre (300) sits at the screen centre
                      FollowCase{"NarrowCentresX", kNarrow, Vec2(550, 500), Vec2(180, -180)},
                      FollowCase{"NarrowCentresXAnywhere", kNarrow, Vec2(0, 0), Vec2(180, 0)},
                      // y cannot cover it: the boundary's centre (250) sits at 320; x still follows
                      FollowCase{"LowCentresY", kLow, Vec2(1500, 900), Vec2(-1020, 70)},
                      FollowCase{"LowClampsX", kLow, Vec2(0, 0), Vec2(-100, 70)},
                      FollowCase{"SmallCentresBoth", kSmall, Vec2(9999, -50), Vec2(180, 70)},
                      FollowCase{"NoBoundary", Rect::ZERO, Vec2(100, 100), Vec2(380, 220)}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, FollowTracksEveryFrameAndEndsWhenTheNodeLeaves) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Node* hero = Node::create();
    layer->addChild(hero);
    hero->setPosition(1000, 500);
    Follow* follow = Follow::create(hero, kLevel);
    EXPECT_EQ(follow->clampedPosition(Vec2(1000, 600)), Vec2(-520, -280));
    layer->runAction(follow);
    step();
    hero->setPosition(1100, 520);
    step();
    EXPECT_EQ(layer->getPosition(), Vec2(-620, -200));
    hero->removeFromParent();
    step();
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, FollowUsesTheVisibleWidthOfAWideScreen) {
    setFrameSize(1136, 640);
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Node* hero = Node::create();
    layer->addChild(hero);
    hero->setPosition(1000, 500);
    layer->runAction(Follow::create(hero, kLevel));
    step();
    EXPECT_EQ(layer->getPosition(), Vec2(568 - 1000, -180));
}

}  // namespace
