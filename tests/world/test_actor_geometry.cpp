// The small geometry of Actor: position and cell, compass angles, distances, contact and random ranges.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Platform.h"
#include "world/Ai.h"
#include "world/ConeView.h"
#include "world_support.h"

using namespace worldtest;

namespace {

TEST(ActorGeometry, PositionAndCell) {
    TiledMap map;
    loadGrid(map, {"....", "....", "...."});
    BareActor actor(&map);
    struct Case {
        eng::Vec2 at, tile;
    };
    // With 32-point tiles the cell is the coordinate divided by the tile size with the fraction
    // cut off: 63.9 / 32 gives 1, while 64 / 32 gives 2. The cut goes toward zero, so x = -5, just
    // off the left edge, still names column 0 and not -1.
    const Case cases[] = {
        {{63.9f, 32}, {1, 1}}, {{0, 0}, {0, 0}},   {{31.99f, 95.99f}, {0, 2}},
        {{64, 64}, {2, 2}},    {{-5, 10}, {0, 0}},
    };
    for (const Case& c : cases) {
        actor.moveTo(c.at);
        EXPECT_EQ(actor.getPosition(), c.at);
        EXPECT_EQ(actor.getPositionTile(), c.tile) << c.at.x << ", " << c.at.y;
    }
    // With no map there is no tile size to divide by, and the cell stays the zero vector wherever
    // the actor stands.
    BareActor noMap;
    noMap.moveTo({100, 100});
    EXPECT_EQ(noMap.getPositionTile(), eng::Vec2());
}

TEST(ActorGeometry, CompassAngles) {
    struct Case {
        eng::Vec2 v;
        float degrees;
    };
    // Angles run clockwise from up, and the zero vector counts as 0. The last case leans left by
    // so little that adding 360 to its tiny negative angle rounds to exactly 360, which has to
    // come back as 0.
    const Case cases[] = {
        {{0, 1}, 0},  {{1, 0}, 90},   {{0, -1}, 180},  {{-1, 0}, 270}, {{-1, 1}, 315},
        {{1, 1}, 45}, {{1, -1}, 135}, {{-1, -1}, 225}, {{0, 0}, 0},    {{-1e-30f, 1}, 0},
    };
    for (const Case& c : cases) {
        const float a = Actor::getAngle(c.v);
        EXPECT_NEAR(a, c.degrees, 1e-4) << c.v.x << ", " << c.v.y;
        EXPECT_GE(a, 0.f);
        EXPECT_LT(a, 360.f);
    }
    EXPECT_DOUBLE_EQ(Actor::degrees(M_PI), 180.0);
    // A negative angle wraps by a full turn: -90 becomes 270.
    EXPECT_DOUBLE_EQ(Actor::degrees(-M_PI / 2), 270.0);
}

TEST(ActorGeometry, Distance) {
    EXPECT_DOUBLE_EQ(Actor::getDistance({0, 0}, {3, 4}), 5.0);
    EXPECT_DOUBLE_EQ(Actor::getDistance({10, -2}, {10, -2}), 0.0);
    EXPECT_DOUBLE_EQ(Actor::getDistance({-1, -1}, {2, 3}), 5.0);
}

// Radii 12 and 10 touch up to 22 points apart; the doubled radius (24 + 10) up to 34.
TEST(ActorGeometry, Contact) {
    BareActor a, b;
    a.radius = 12;
    b.radius = 10;
    struct Case {
        eng::Vec2 at;
        bool doubled, touching;
    };
    // The limit itself still touches. The diagonal (24, 24) is about 33.94 points away, just
    // within the doubled reach of 34.
    const Case cases[] = {
        {{22, 0}, false, true},    {{22.1f, 0}, false, false}, {{0, -22}, false, true}, {{34, 0}, true, true},
        {{34.1f, 0}, true, false}, {{24, 24}, true, true},     {{0, 0}, false, true},
    };
    for (const Case& c : cases) {
        b.moveTo(c.at);
        EXPECT_EQ(a.IsCollidedPlayer(&b, c.doubled), c.touching)
            << c.at.x << ", " << c.at.y << " " << c.doubled;
    }
    EXPECT_FALSE(a.IsCollidedPlayer(nullptr, false));
}

TEST(ActorGeometry, RandomValueBetween) {
    // The calls below take these draws in order, and the result is low + draw % (high - low), so
    // high is never returned: 725 in 10..20 gives 10 + 5. The largest draw must stay unsigned; its
    // remainder is 255.
    eng::setRandom(
        std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{0, 359, 360, 725, 0xffffffffu}));
    EXPECT_EQ(Actor::randomValueBetween(0, 360), 0);
    EXPECT_EQ(Actor::randomValueBetween(0, 360), 359);
    EXPECT_EQ(Actor::randomValueBetween(0, 360), 0);
    EXPECT_EQ(Actor::randomValueBetween(10, 20), 15);
    EXPECT_EQ(Actor::randomValueBetween(0, 360), int(0xffffffffu % 360));
    // Equal bounds leave a width of zero, which must not reach the modulo.
    EXPECT_EQ(Actor::randomValueBetween(5, 5), 5);
    // The random source is shared by the whole program, so the script is taken out before other
    // tests draw.
    eng::setRandom(nullptr);
}

TEST(ActorGeometry, TheActorOwnsItsBrainAndCone) {
    auto actor = std::make_unique<BareActor>();
    actor->ai = std::make_unique<Ai>(actor.get());
    actor->coneView = std::make_unique<ConeView>(actor.get());
    actor->ai = std::make_unique<Ai>(actor.get());  // the old one is freed (the leak check would tell)
    EXPECT_EQ(actor->ai->owner, actor.get());
    actor.reset();
}

}  // namespace
