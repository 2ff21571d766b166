// The same game in every build: the built-in player plays sample levels for a fixed number of frames while
// every frame the world is folded into a checksum (every actor's position, state and path, every object's
// state, and at the end the cells of the map). The expected checksums are written down here, so the debug,
// release and sanitizer builds that CI makes are each held to the very same run (from the launch: the level
// comes up through the menu, the map and the shop, as in every run of the player).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "player/PlayerLoop.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/player/player_support.h"
#include "tests/support/EngineFixture.h"
#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace {

// FNV-1a over the bytes of plain values; floats by their bits, pointers never (only ids and cells).
class Checksum {
  public:
    // Takes the value apart by shifts, lowest byte first, so the machine's byte order has no
    // effect on the sum. The other overloads all end here, so even a bool feeds eight bytes.
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (8 * i)) & 0xff;
            hash_ *= 0x100000001b3ull;
        }
    }
    // Works on the bit pattern, not the number: 0.0 and -0.0 give different sums, and so does a
    // difference in the last bit of a position.
    void add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(uint64_t(bits));
    }
    void add(bool b) { add(uint64_t(b ? 1 : 0)); }
    // Widened with its sign, so -1 feeds eight 0xff bytes whatever the width of int.
    void add(int v) { add(uint64_t(int64_t(v))); }
    void add(const eng::Vec2& p) {
        add(p.x);
        add(p.y);
    }
    // The presence flag goes in first, so an empty point (one value) cannot pass for a point at
    // (0, 0) (three values).
    void add(const std::optional<eng::Vec2>& p) {
        add(p.has_value());
        if (p) add(*p);
    }
    void add(const Waypoint* w) { add(w ? int(w->id) : -1); }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The order of the calls is part of the result: adding, dropping or moving a field here changes
// every expected checksum below.
void addActor(Checksum& sum, const Actor& a) {
    sum.add(a.getPosition());
    sum.add(a.facingAngle);
    sum.add(a.currentAnimation);
    for (const bool flag :
         {a.isAlerted, a.isStunned, a.isLookingAround, a.isRebreathing, a.isMoving, a.isJumping,
          a.jumpPending, a.leapTileSet, a.isCaught, a.isDying, a.isDead, a.isImmortal, a.isHiding, a.isInTube,
          a.seesHero, a.isWatched, a.isSliding, a.isSkating})
        sum.add(flag);
    sum.add(a.jumpY);
    sum.add(a.targetPoint);
    sum.add(a.nextTile);
    sum.add(a.searchOrigin);
    sum.add(a.chaseTile);
    sum.add(a.currentWaypoint);
    sum.add(a.previousWaypoint);
    // The length goes in ahead of the cells, which marks where the path ends and the counters
    // after it begin.
    sum.add(int(a.astarPath.size()));
    for (const AstarNode* cell : a.astarPath)
        sum.add(cell->tilePosition);
    sum.add(a.keysCollected);
    sum.add(a.gemsCollected);
    sum.add(a.sandwiches);
}

void addItem(Checksum& sum, const Items& item) {
    sum.add(item.objectCode);
    sum.add(item.position);
    for (const bool flag : {item.switchOn, item.armed, item.mainShown, item.blinkFading, item.routeTouched})
        sum.add(flag);
    sum.add(item.blinkLevel);
    sum.add(item.arrowDirection);
    // Only whether an actor touches the item counts; its address could differ from run to run.
    sum.add(item.touchingActor != nullptr);
    if (item.rootNode) {
        sum.add(item.rootNode->isVisible());
        sum.add(item.rootNode->getPosition());
    }
    if (item.mainSprite) sum.add(item.mainSprite->isVisible());
    if (item.secondarySprite) {
        sum.add(item.secondarySprite->isVisible());
        sum.add(item.secondarySprite->getPosition());
    }
}

// Looks only among the direct children of the running scene, and gives null while there is no
// scene or another screen is up.
GameScene* runningLevel() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* level = dynamic_cast<GameScene*>(child)) return level;
    return nullptr;
}

// Actors and items are folded in the order their containers give them, so the same world listed in
// another order gives another sum.
void addWorld(Checksum& sum, const GameScene& level) {
    if (level.hero) addActor(sum, *level.hero);
    for (const Actor* enemy : level.enemiesInOrder())
        addActor(sum, *enemy);
    for (const Items* item : level.allItems)
        addItem(sum, *item);
}

void addCells(Checksum& sum, const TiledMap& map) {
    for (const auto& column : map.grid)
        for (const AstarNode* cell : column) {
            sum.add(int(cell->tileKind));
            sum.add(cell->burnState);
            sum.add(cell->fireCentre);
        }
}

// The checksum holds only for its own level, seed and frame count together; changing one of them
// calls for a new expected value.
struct Case {
    const char* level;
    uint32_t seed;
    int64_t frames;
    uint64_t expected;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter in its messages.
void PrintTo(const Case& c, std::ostream* os) {
    *os << "level " << c.level << ", seed " << c.seed << ", " << c.frames << " frames";
}

// Test names may hold only letters, digits and underscores, so the dash is replaced: level 2-6
// with seed 1 becomes Level2_6Seed1.
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = std::string("Level") + info.param.level + "Seed" + std::to_string(info.param.seed);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

class SameGameEveryBuild : public playertest::PlayerFixture, public testing::WithParamInterface<Case> {};

TEST_P(SameGameEveryBuild, PlaysTheLevelFrameForFrameAsWrittenDown) {
    const Case& c = GetParam();
    player::PlayerOptions options;
    std::string error;
    ASSERT_TRUE(player::parsePlayerOptions({"--levels", c.level, "--seed", std::to_string(c.seed), "--frames",
                                            std::to_string(c.frames), "--no-progress"},
                                           options, error))
        << error;

    // After every frame's own updates: the world as it stands.
    Checksum sum;
    int levelFrames = 0;
    // Only the address matters: it is the key under which the update is scheduled and later
    // removed.
    const int kTarget = 0;
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(&kTarget, 1 << 30, false, [&](float) {
        // Frames on the splash, menu, map or shop add nothing to the sum and are not counted.
        if (const GameScene* level = runningLevel()) {
            addWorld(sum, *level);
            ++levelFrames;
        }
    });
    std::ostringstream out, err;
    player::PlayerLoop loop(options, out, err);
    loop.run();
    // The callback holds references to locals of this test, so it has to be gone before they are.
    eng::Director::getInstance()->getScheduler()->unscheduleUpdate(&kTarget);
    ASSERT_EQ(loop.frames(), c.frames) << out.str();
    // With 2000 frames the level must have been up for more than 1000, so a run stuck on the way
    // there is reported as such and not just as a wrong checksum.
    ASSERT_GT(levelFrames, c.frames / 2) << "the level was not up for most of the run\n" << out.str();
    // Looked up afresh after the run, since the callback keeps no pointer to the level between
    // frames.
    const GameScene* level = runningLevel();
    ASSERT_NE(level, nullptr) << out.str();
    // The final world is folded once more on top of the per-frame sums, then the map's cells,
    // which are too many to need folding every frame.
    addWorld(sum, *level);
    if (level->tiledMap) addCells(sum, *level->tiledMap);

    EXPECT_EQ(sum.value(), c.expected)
        << "the run of level " << c.level << " went otherwise; its checksum is 0x" << std::hex << sum.value()
        << "\n"
        << out.str();
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, SameGameEveryBuild,
                         testing::Values(Case{"2-6", 1, 2000, 0x083404f0d5cbdb95ull},
                                         Case{"3-4", 2, 3000, 0x0633166f79b45b89ull},
                                         Case{"4-2", 1, 3600, 0x299e5347d70e22c9ull},
                                         Case{"4-8", 2, 3600, 0x913ebff73a0ff0daull},
                                         Case{"5-7", 5, 3600, 0xa0cca35ef4eda8dbull}),
                         caseName);

}  // namespace
