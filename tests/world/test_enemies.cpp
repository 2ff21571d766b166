// The four enemy classes: what each constructor sets, their looks and their animation tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/FileUtils.h"
#include "stage_support.h"
#include "world/EnemyKind.h"
#include "world/FireMummy.h"
#include "world/Ghost.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/Zombie.h"

using namespace stagetest;

namespace {

// The tests build enemies directly or let the fixture place them on a map. Checks on looks and
// tables need no map and finish an enemy with an explicit onDestroy, while the walking tests hand
// ownership to the fixture through addEnemy and drive time with step.
class Enemies : public StageTest {};

// One column of expected values per constructor variant. The enemy comes from a factory, so it is
// built inside the loop under its own trace name. The two flags say whether the shadow and star
// sprites must exist or must be null.
struct ClassCase {
    const char* name;
    std::function<std::unique_ptr<Actor>()> make;
    int kind;
    float walk, run, jumpHeight, jumpSpeed, fireDelay;
    const char* bodyFrame;
    bool shadow, stars;
    float walkDelay;  // 0: no animations
};

// Runs every variant through the same checks, so a value changed in one constructor shows up under
// that variant's name. The Mummy built with code 0 pins the fallback: a code that is not the
// skeleton's gives the plain mummy, with the same numbers as code 205.
TEST_F(Enemies, ConstructorsSetTheirColumn) {
    const ClassCase cases[] = {
        {"Zombie", [] { return std::make_unique<Zombie>(); }, EnemyKind::Zombie, 60, 120, 150, 200, 0,
         "Bug_Walk_16.png", true, false, 0.3f},
        {"Ghost", [] { return std::make_unique<Ghost>(); }, EnemyKind::Ghost, 30, 30, 0, 0, 0,
         "Ghost_Walk_Front01.png", false, true, 0.1f},
        {"Mummy 202", [] { return std::make_unique<Mummy>(ObjectCode::Skeleton); }, EnemyKind::Skeleton, 60,
         60, 0, 0, 0, "Skeleton_Walk_09.png", false, true, 0.2f},
        {"Mummy 205", [] { return std::make_unique<Mummy>(ObjectCode::Mummy); }, EnemyKind::Mummy, 60, 60, 0,
         0, 0, "Zombie_Walk_16.png", false, true, 0.3f},
        {"Mummy, any other code", [] { return std::make_unique<Mummy>(0); }, EnemyKind::Mummy, 60, 60, 0, 0,
         0, "Zombie_Walk_16.png", false, true, 0.3f},
        {"FireMummy 134", [] { return std::make_unique<FireMummy>(ObjectCode::FireMummyFast); },
         EnemyKind::FireMummy, 80, 80, 0, 0, 0.25f, "TrailOfFire_Frame01.png", false, false, 0},
        {"FireMummy 149", [] { return std::make_unique<FireMummy>(ObjectCode::FireMummySlow); },
         EnemyKind::FireMummy, 80, 80, 0, 0, 0.5f, "TrailOfFire_Frame01.png", false, false, 0},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Actor> e = c.make();
        EXPECT_EQ(e->enemyKind, c.kind);
        EXPECT_FLOAT_EQ(e->walkSpeed, c.walk);
        EXPECT_FLOAT_EQ(e->runSpeed, c.run);
        EXPECT_FLOAT_EQ(e->jumpHeight, c.jumpHeight);
        EXPECT_FLOAT_EQ(e->jumpSpeed, c.jumpSpeed);
        EXPECT_FLOAT_EQ(e->fireStepDelay, c.fireDelay);
        EXPECT_FLOAT_EQ(e->radius, 12);
        // No animation id is current after construction, so the frame on the body comes from the
        // constructor itself. The hero differs here: he starts with id 0.
        EXPECT_EQ(e->currentAnimation, -1);
        EXPECT_FALSE(e->isEnemy);  // until the level scene gives it a route

        // This has to be an ASSERT, because the lines below dereference the sprite.
        ASSERT_NE(e->bodySprite, nullptr);
        EXPECT_EQ(e->bodySprite->getSpriteFrameName(), c.bodyFrame);
        EXPECT_FLOAT_EQ(e->bodySprite->getScaleX(), 0.66f);
        EXPECT_FLOAT_EQ(e->bodySprite->getScaleY(), 0.66f);
        EXPECT_EQ(e->bodySprite->getAnchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_EQ(e->bodySprite->getPosition(), eng::Vec2(0, -8));
        // The fire emitter does get a body sprite with a real frame, but it is hidden. Code that
        // handles bodies can therefore treat all enemies alike without a null check for this one.
        EXPECT_EQ(e->bodySprite->isVisible(), c.kind != EnemyKind::FireMummy);

        // Compares presence with the flag in both directions: a missing shadow fails, and so does
        // an unexpected one. It also guards the dereferences in the block below.
        ASSERT_EQ(e->shadowSprite != nullptr, c.shadow);
        if (c.shadow) {
            EXPECT_EQ(e->rootNode->getChildren().front(), e->shadowSprite);  // under the body
            EXPECT_FALSE(e->shadowSprite->isVisible());
            EXPECT_EQ(e->shadowSprite->getPosition(), eng::Vec2(0, 5));
            EXPECT_EQ(e->shadowSprite->getSpriteFrameName(), "Fly_Shadow.png");
        }
        // Sprite and animation come as a pair: both exist for the ghost and the mummies, both are
        // null for the insect and the fire emitter.
        ASSERT_EQ(e->hitSprite != nullptr, c.stars);
        EXPECT_EQ(e->hitAnimation != nullptr, c.stars);
        if (c.stars) {
            EXPECT_EQ(e->hitSprite->getParent(), e->rootNode);
            EXPECT_EQ(e->hitSprite->getPosition(), eng::Vec2(0, 30));
            EXPECT_FALSE(e->hitSprite->isVisible());
            EXPECT_EQ(e->hitSprite->getSpriteFrameName(), "EnemyHit_Frame_00.png");
            EXPECT_EQ(frameNames(e->hitAnimation),
                      (std::vector<std::string>{"EnemyHit_Frame_00.png", "EnemyHit_Frame_01.png"}));
            EXPECT_EQ(e->hitAnimation->getLoops(), eng::Animation::kLoopForever);
        }
        if (c.walkDelay > 0) {
            // The ids 0 to 7 are the eight walking directions. Presence is asserted before
            // indexing, since indexing a standard map with a missing id would insert a null entry
            // that the next line would then dereference.
            for (int id = 0; id < 8; ++id) {
                ASSERT_TRUE(e->animations.count(id)) << id;
                EXPECT_FLOAT_EQ(e->animations[id]->getDelayPerUnit(), c.walkDelay) << id;
                EXPECT_EQ(e->animations[id]->getLoops(), eng::Animation::kLoopForever) << id;
                EXPECT_FALSE(e->animations[id]->getRestoreOriginalFrame()) << id;
                EXPECT_EQ(e->animationSounds[id], "") << id;
            }
        } else {
            EXPECT_TRUE(e->animations.empty());
        }
        e->onDestroy();
    }
}

// Spot checks of the tables, comparing frame names in order. Direction ids run clockwise from up:
// 0 up, 1 up-right, 2 right, 3 down-right, 4 down, 5 down-left, 6 left, 7 up-left.
TEST_F(Enemies, AnimationTables) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<Actor>()> make;
        int id;
        std::vector<std::string> frames;
    };
    auto zombie = [] { return std::make_unique<Zombie>(); };
    auto walker = [] { return std::make_unique<Mummy>(ObjectCode::Mummy); };
    auto skeleton = [] { return std::make_unique<Mummy>(ObjectCode::Skeleton); };
    auto ghost = [] { return std::make_unique<Ghost>(); };
    // Insect and walker strips are stored against the id order, so a strip starts at 4 * ((8 - id)
    // % 8): id 7 starts at 4, id 6 at 8 and id 1 at 28. The skeleton has four strips for eight
    // ids, shared in pairs: 0 with 7, 6 with 5, 4 with 3, 2 with 1. The ghost's frame names read
    // the other way round from the directions: facing up uses the Down frames, facing down-right
    // the FrontRight ones.
    const Row rows[] = {
        {"insect up", zombie, 0, numbered("Bug_Walk_", 0, 4)},
        {"insect up-left", zombie, 7, numbered("Bug_Walk_", 4, 8)},
        {"insect left", zombie, 6, numbered("Bug_Walk_", 8, 12)},
        {"insect down", zombie, 4, numbered("Bug_Walk_", 16, 20)},
        {"insect up-right", zombie, 1, numbered("Bug_Walk_", 28, 32)},
        {"insect crouch", zombie, 36, numbered("Load_", 1, 5)},
        {"insect take-off", zombie, 37, {"Jump_Up.png"}},
        {"insect fall", zombie, 38, {"Jump_Down.png"}},
        {"insect landing", zombie, 39, {"NoHit.png"}},
        {"insect stunned", zombie, 16, numbered("Stunned_", 1, 5)},
        {"walker down-left", walker, 5, numbered("Zombie_Walk_", 12, 16)},
        {"walker right", walker, 2, numbered("Zombie_Walk_", 24, 28)},
        {"skeleton up", skeleton, 0, numbered("Skeleton_Walk_", 0, 4)},
        {"skeleton up-left", skeleton, 7, numbered("Skeleton_Walk_", 0, 4)},
        {"skeleton left", skeleton, 6, numbered("Skeleton_Walk_", 4, 8)},
        {"skeleton down-left", skeleton, 5, numbered("Skeleton_Walk_", 4, 8)},
        {"skeleton down", skeleton, 4, numbered("Skeleton_Walk_", 8, 12)},
        {"skeleton down-right", skeleton, 3, numbered("Skeleton_Walk_", 8, 12)},
        {"skeleton right", skeleton, 2, numbered("Skeleton_Walk_", 12, 16)},
        {"skeleton up-right", skeleton, 1, numbered("Skeleton_Walk_", 12, 16)},
        {"ghost up", ghost, 0, numbered("Ghost_Walk_Down", 1, 5)},
        {"ghost down-right", ghost, 3, numbered("Ghost_Walk_FrontRight", 1, 5)},
        {"ghost up-left", ghost, 7, numbered("Ghost_Walk_DownLeft", 1, 5)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<Actor> e = r.make();
        ASSERT_TRUE(e->animations.count(r.id));
        EXPECT_EQ(frameNames(e->animations[r.id]), r.frames);
        e->onDestroy();
    }
}

// Every id the shared code plays on an enemy is in its table: walking 0 to 7 for every animated enemy
// (the look-around turns them too), 16 and 36 to 39 for the insect.
TEST_F(Enemies, EveryIdTheSharedCodePlaysExists) {
    // The fire emitter is left out because its table is empty by design, as the constructor test
    // checks.
    std::vector<std::unique_ptr<Actor>> all;
    all.push_back(std::make_unique<Zombie>());
    all.push_back(std::make_unique<Ghost>());
    all.push_back(std::make_unique<Mummy>(ObjectCode::Mummy));
    all.push_back(std::make_unique<Mummy>(ObjectCode::Skeleton));
    for (auto& e : all) {
        SCOPED_TRACE(e->enemyKind);
        for (int id = 0; id < 8; ++id)
            EXPECT_TRUE(e->animations.count(id)) << id;
        // These are the stunned pose (16) and the jump phases crouch, take-off, fall and landing
        // (36 to 39). The insect is the one enemy here with a jump height above zero.
        if (e->enemyKind == EnemyKind::Zombie) {
            for (int id : {16, 36, 37, 38, 39})
                EXPECT_TRUE(e->animations.count(id)) << id;
        }
        e->onDestroy();
    }
    // The loops above look into the tables without playing anything, so this covers what building
    // and destroying the four enemies wrote to the log.
    EXPECT_FALSE(logContains("has no animation"));
}

// The emitter stays invisible while it walks and burns, and after a replay.
TEST_F(Enemies, FireEmitterBodyIsNeverSeen) {
    loadRoom(8, 5);
    // The fixture takes ownership and f is a plain pointer to the placed enemy, so this test does
    // not call onDestroy on it.
    FireMummy* f = addEnemy(std::make_unique<FireMummy>(ObjectCode::FireMummySlow), corner(2, 2));
    f->targetPoint = corner(5, 2);
    step(60);
    // Proves that the emitter really walked. Without this the visibility check would also pass for
    // an enemy that stood still.
    EXPECT_NE(f->getPosition(), corner(2, 2));
    EXPECT_FALSE(f->bodySprite->isVisible());
    // The second half repeats the check after a replay. The five steps come before it so that a
    // frame update which switched the body back on would be noticed.
    f->refresh();
    f->setEmptyRoute();
    step(5);
    EXPECT_FALSE(f->bodySprite->isVisible());
}

// A missing atlas frame leaves an empty body instead of no body at all.
TEST_F(Enemies, MissingFramesLeaveAnEmptyBody) {
    // The cache has to be emptied before the mummy is built, because the constructor looks its
    // frames up by name.
    eng::SpriteFrameCache::resetInstance();
    Mummy m(ObjectCode::Mummy);
    ASSERT_NE(m.bodySprite, nullptr);
    EXPECT_EQ(m.bodySprite->getSpriteFrameName(), "");
    // The id stays in the table with an empty frame list, so a lookup by id still finds an
    // animation when the atlas is incomplete.
    EXPECT_TRUE(m.animations.count(0));
    EXPECT_TRUE(m.animations[0]->getFrames().empty());
    m.onDestroy();
}

// Every level that ships: its enemies on their spawn cells with the level's patrol graph and the hero on
// his start, half a minute of frames. Nothing may leave the map, and a catch must end in a death.
TEST_F(Enemies, ShippedLevelsRunHalfAMinute) {
    // Counts the levels actually loaded, so that a run without level files ends as skipped and not
    // as passed.
    int levels = 0;
    for (int world = 1; world <= 5; ++world) {
        for (int level = 0; level <= 9; ++level) {
            // Builds names from lev1-0 to lev5-9. Gaps in the numbering are allowed: a level
            // without a file is passed over.
            const std::string name = "lev" + std::to_string(world) + "-" + std::to_string(level);
            if (!eng::FileUtils::getInstance()->isFileExist(name + ".qmproj")) continue;
            SCOPED_TRACE(name);
            // The old stage goes first, because the assignment below frees the previous map on
            // which its actors were placed.
            clearStage();
            map = std::make_unique<TiledMap>();
            ASSERT_TRUE(map->createExampleMap(name));
            ++levels;
            const float t = tile();
            // Positions and the map area are scaled by the same tile size. With a tile of 32,
            // tilePosition (3, 2) puts the enemy at (96, 64).
            auto place = [&](std::unique_ptr<Actor> e, const AstarNode* cell) {
                addEnemy(std::move(e), cell->tilePosition * t, true);
            };
            for (const AstarNode* c : map->zombieNodes)
                place(std::make_unique<Zombie>(), c);
            for (const AstarNode* c : map->ghostNodes)
                place(std::make_unique<Ghost>(), c);
            // Mummies and fire emitters take the cell's object code, since it selects the skeleton
            // or the plain mummy, and the fast or slow fire delay. Zombies and ghosts have no
            // variants.
            for (const AstarNode* c : map->mummyNodes)
                place(std::make_unique<Mummy>(c->objectCode), c);
            for (const AstarNode* c : map->fireMummyNodes)
                place(std::make_unique<FireMummy>(c->objectCode), c);
            ASSERT_NE(map->heroStartNode, nullptr);
            TestHero* h = addHero(map->heroStartNode->tilePosition * t);
            const eng::Rect area(0, 0, float(map->width) * t, float(map->height) * t);
            // 30 * 60 is 1800 frames, half a minute at 60 frames per second. The loop stops early
            // once the hero is dead.
            for (int frame = 0; frame < 30 * 60 && !h->isDead; ++frame) {
                step();
                // Checked after every step, so even a brief trip off the map is caught. ASSERT
                // ends the test at the first one instead of repeating the failure for the
                // remaining frames.
                for (const auto& e : enemies)
                    ASSERT_TRUE(area.containsPoint(e->getPosition())) << frame;
            }
            // A catch close to the last frame leaves no time for the death inside the loop, so the
            // stage may run on for a bounded while. A hero who was not caught may survive.
            if (h->isCaught) {
                EXPECT_TRUE(h->isDead || runUntil(6.1, [&] { return h->isDead; }));
            }
        }
    }
    if (levels == 0) GTEST_SKIP() << "no level files among the assets";
}

}  // namespace
