// The frame loop and the touches on small fixture levels, driven through the engine: fixed-time frames,
// injected touches, the fixed clock and random source. Covers the start of a level, the order in which one
// frame acts (flags of the last object tests before this frame's movement and tests), the depth sort, the
// key fly-in, the exit, the pause hold, touches near and far from the hero, the camera, and the reaper fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "fight/FightScene.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "level_support.h"
#include "services/CollectCode.h"
#include "tests/support/FailingAllocation.h"
#include "world/Actor.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace {

using leveltest::LevelFixture;
using leveltest::levelText;

// Whether the node is held: an action started on it now starts paused exactly when the node is.
bool actionsPaused(eng::Node* node) {
    constexpr int kProbeTag = 99001;
    eng::Action* probe = eng::DelayTime::create(100.f);
    probe->setTag(kProbeTag);
    node->runAction(probe);
    const bool paused = eng::Director::getInstance()->getActionManager()->isTargetPaused(node);
    node->stopActionByTag(kProbeTag);
    return paused;
}

class LevelFrame : public LevelFixture {
  protected:
    // Builds world index 1, level index 0; the level is at its start (the 0.5 s wait to come).
    GameScene* build(const std::string& text, int pictureWidth = 320, int pictureHeight = 192) {
        writeLevel("lev2-0", text);
        writePicture("lev2-0", pictureWidth, pictureHeight);
        level = startLevel(1, 0);
        return level;
    }
    // The same, played past its start: the 0.5 s wait and the 2.5 s spotlight.
    GameScene* play(const std::string& text, int pictureWidth = 320, int pictureHeight = 192) {
        if (build(text, pictureWidth, pictureHeight) == nullptr) return nullptr;
        stepSeconds(3.0);
        step();
        return level;
    }
    // The screen point of a level-layer point.
    eng::Vec2 onScreen(const eng::Vec2& levelPoint) const {
        return level->levelLayer->convertToWorldSpace(levelPoint);
    }
    Items* itemWithCode(int code) const {
        for (Items* item : level->allItems)
            if (item->objectCode == code) return item;
        return nullptr;
    }
    // Puts the hero on a level-layer point at once.
    void placeHero(const eng::Vec2& at) { level->hero->rootNode->setPosition(at); }

    GameScene* level = nullptr;
};

// Ten columns by six rows; the key far from the hero so that the exit stays shut.
const std::vector<std::string> kFloor = {"..........", "..........", "..........",
                                         "..........", "..........", ".........."};

TEST_F(LevelFrame, KeysOpenTheExitInTheFrameAfterThePickup) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@.k......", "..........", "..........",
                                      ".........E"})),
              nullptr);
    Items* key = itemWithCode(ObjectCode::Key);
    ASSERT_EQ(level->keysInLevel, 1);
    EXPECT_FALSE(level->tutorialPause);

    placeHero(key->getPosition());
    step();  // the object tests of this frame take the key
    EXPECT_EQ(level->hero->keysCollected, 1);
    EXPECT_FALSE(level->tutorialPause);
    EXPECT_FALSE(level->hero->exitOpen);

    step();  // this frame acts on it: the key flies in and the exit opens
    EXPECT_TRUE(level->tutorialPause);
    EXPECT_TRUE(level->gui->paused);
    EXPECT_TRUE(level->hero->exitOpen);
    EXPECT_FALSE(level->exitDoor->mainShown);
    EXPECT_TRUE(level->exitDoor->exitEffect->isVisible());
    EXPECT_EQ(level->flyingKey->getOpacity(), 255);
    EXPECT_EQ(level->hero->lastKeySprite, nullptr);
    EXPECT_TRUE(actionsPaused(level->hero->rootNode));

    stepSeconds(1.0);  // the fly-in lights the slot when it lands
    EXPECT_EQ(level->gui->keysShown, 1);
    EXPECT_EQ(level->flyingKey->getPosition(), (eng::Vec2{40.f / 4 * 0 + 50, 640 - 40}));

    stepSeconds(2.1);  // 3 s after it began, the exit opening gives the level back
    EXPECT_FALSE(level->tutorialPause);
    EXPECT_FALSE(level->gui->paused);
    EXPECT_FALSE(level->scenePaused);
    EXPECT_FALSE(level->exitDoor->exitEffect->isVisible());
    EXPECT_FALSE(actionsPaused(level->hero->rootNode));
}

TEST_F(LevelFrame, ALevelWithoutKeysOpensItsExitAtOnce) {
    ASSERT_NE(build(levelText(kFloor, {"..........", "..........", ".@........", "..........", "..........",
                                       ".........E"})),
              nullptr);
    // The spotlight closes 2.5 s after the set-up; that frame is the first to reach the keys test.
    step(149);
    EXPECT_FALSE(level->tutorialPause);
    step();
    EXPECT_TRUE(level->tutorialPause);
    EXPECT_TRUE(level->hero->exitOpen);
}

TEST_F(LevelFrame, WalkingIntoTheOpenExitEndsTheLevelNextFrame) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@........", "..........", "..........",
                                      ".........E"})),
              nullptr);
    stepSeconds(3.1);  // the exit has opened
    ASSERT_TRUE(level->hero->exitOpen);
    ASSERT_FALSE(level->tutorialPause);
    placeHero(level->exitDoor->getPosition());
    step();
    EXPECT_TRUE(level->hero->reachedExit);
    EXPECT_FALSE(level->levelFinished);
    step();
    EXPECT_TRUE(level->levelFinished);
    EXPECT_TRUE(level->scenePaused);
    EXPECT_TRUE(level->gui->paused);
    EXPECT_TRUE(actionsPaused(level->hero->rootNode));
    // From now on the loop only keeps the drawing order.
    const eng::Vec2 at = level->hero->getPosition();
    level->hero->rodStrike = true;
    step(10);
    EXPECT_TRUE(level->hero->rodStrike);
    EXPECT_EQ(level->hero->getPosition(), at);
}

TEST_F(LevelFrame, DepthSortEveryFrame) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..M.......", ".@.G....k.", "..........", "..........",
                                      ".........E"})),
              nullptr);
    // Put some dots on the layer: a short stroke from the hero.
    const eng::Vec2 hero = onScreen(level->hero->getPosition());
    drag({hero, hero + eng::Vec2{20, 0}, hero + eng::Vec2{40, 0}, hero + eng::Vec2{60, 0}}, 2);
    step();
    int dots = 0;
    for (eng::Node* child : level->levelLayer->getChildren()) {
        if (child == level->background) {
            EXPECT_EQ(child->getLocalZOrder(), GameScene::kBackgroundZ);
        } else if (child->getTag() == GameScene::kRouteDotTag) {
            EXPECT_EQ(child->getLocalZOrder(), GameScene::kRouteDotZ);
            ++dots;
        } else if (child->getTag() == GameScene::kFloorTag) {
            EXPECT_EQ(child->getLocalZOrder(), GameScene::kFloorZ);
        } else {
            EXPECT_EQ(child->getLocalZOrder(), static_cast<int>(-child->getPositionY()));
        }
    }
    EXPECT_GT(dots, 0);
    // In draw order: the picture, then every dot, then every floor object, then the rest.
    const std::vector<eng::Node*>& children = level->levelLayer->getChildren();
    EXPECT_EQ(children.front(), level->background);
    EXPECT_EQ(children[1]->getTag(), GameScene::kRouteDotTag);
    // A character that moves lower is drawn over one that stands higher.
    Actor* mummy = level->enemiesInOrder().front();
    mummy->rootNode->setPosition(level->hero->getPosition() - eng::Vec2{0, 5});
    step();
    EXPECT_GT(mummy->rootNode->getLocalZOrder(), level->hero->rootNode->getLocalZOrder());
}

TEST_F(LevelFrame, TouchesNearTheHeroDrawFarOnesDrag) {
    struct Case {
        float distance;
        bool draws;
        bool drags;
    };
    const Case cases[] = {{99, true, false}, {101, false, true}, {100, false, false}};
    // A picture larger than the screen, so that the camera can move.
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@......k.", "..........", "..........",
                                      ".........E"}),
                   1400, 900),
              nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const eng::Vec2 hero = onScreen(level->hero->getPosition());
        touchBegin(hero + eng::Vec2{0, c.distance});
        EXPECT_EQ(level->drawingRoute, c.draws);
        EXPECT_EQ(level->draggingCamera, c.drags);
        touchEnd(hero + eng::Vec2{0, c.distance});
        EXPECT_FALSE(level->drawingRoute);
        step();
    }
}

TEST_F(LevelFrame, DraggingMovesTheCameraTargetAgainstTheFinger) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@......k.", "..........", "..........",
                                      ".........E"}),
                   1400, 900),
              nullptr);
    const eng::Vec2 target = level->cameraTarget->getPosition();
    touchBegin({800, 500});
    touchMove({830, 490});
    touchMove({850, 470});
    EXPECT_EQ(level->cameraTarget->getPosition(), (target + eng::Vec2{-50, 30}));
    touchEnd({850, 470});
    step(40);
    // A drag away from a door leaves the view where it was taken.
    EXPECT_EQ(level->cameraTarget->getPosition(), (target + eng::Vec2{-50, 30}));
}

TEST_F(LevelFrame, AfterARouteTheCameraChasesTheHero) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@......k.", "..........", "..........",
                                      ".........E"}),
                   1400, 900),
              nullptr);
    level->cameraTarget->setPosition({600, 600});
    const eng::Vec2 hero = onScreen(level->hero->getPosition());
    drag({hero, hero + eng::Vec2{20, 0}, hero + eng::Vec2{40, 0}, hero + eng::Vec2{64, 0}}, 2);
    const eng::Vec2 aimed = level->hero->getPosition();
    stepSeconds(0.5);
    EXPECT_EQ(level->cameraTarget->getPosition(), aimed);
    stepSeconds(2.0);  // it keeps re-aiming at the walking hero
    EXPECT_LT((level->cameraTarget->getPosition() - level->hero->getPosition()).length(), 40.f);
    EXPECT_GT(level->hero->getPosition().x, aimed.x);
}

TEST_F(LevelFrame, TheExitOpeningIsNotPulledBackByTheChase) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@.k......", "..........", "..........",
                                      ".........E"}),
                   1400, 900),
              nullptr);
    // A route starts the chase that re-aims the camera target at the hero every 0.5 s.
    const eng::Vec2 start = onScreen(level->hero->getPosition());
    drag({start, start + eng::Vec2{0, 20}, start + eng::Vec2{0, 40}}, 2);
    stepSeconds(0.2);
    placeHero(itemWithCode(ObjectCode::Key)->getPosition());
    step(2);  // the key, then the exit opening
    ASSERT_TRUE(level->tutorialPause);
    stepSeconds(1.5);
    EXPECT_EQ(level->cameraTarget->getPosition(), level->exitDoor->getPosition());
    // The opening ends and the camera goes back to where the hero then stands (he walks on from there).
    while (level->tutorialPause)
        step();
    const eng::Vec2 hero = level->hero->getPosition();
    stepSeconds(0.5);
    EXPECT_LT((level->cameraTarget->getPosition() - hero).length(), 3.f);
}

TEST_F(LevelFrame, ATapOnADoorTakesTheHeroOutAndTheCameraFollows) {
    // A green door in a horizontal wall: the hero comes out three cells below it.
    ASSERT_NE(play(levelText({"..........", "..........", "####.#####", "..........", "..........",
                              "..........", "..........", ".........."},
                             {"..........", ".@........", "....G.....", "..........", "..........",
                              "........k.", "..........", ".........E"}),
                   1400, 900),
              nullptr);
    Items* door = itemWithCode(ObjectCode::GreenDoor);
    ASSERT_GT(door->getSize().width, 0.f);  // a tap counts within twice the door's size
    level->hero->TubeHim();
    level->hero->inGreenDoor = true;
    step();
    // Inside a door every touch is a drag; its end is offered to the doors.
    touchBegin({100, 100});
    EXPECT_TRUE(level->draggingCamera);
    touchEnd(onScreen(door->getPosition()));
    EXPECT_FALSE(level->hero->isInTube);
    EXPECT_EQ(level->hero->getPosition(), (eng::Vec2{4 * 32, 2 * 32}));
    stepSeconds(0.5);
    EXPECT_EQ(level->cameraTarget->getPosition(), level->hero->getPosition());
}

TEST_F(LevelFrame, SpotlightClosesOnATouchNearTheHeroOnly) {
    ASSERT_NE(build(levelText(kFloor, {"..........", "..........", ".@......k.", "..........", "..........",
                                       ".........E"})),
              nullptr);
    stepSeconds(0.6);
    ASSERT_TRUE(level->spotlightShown);
    const eng::Vec2 hero = onScreen(level->hero->getPosition());
    tap(hero + eng::Vec2{300, 0});
    EXPECT_TRUE(level->spotlightShown);
    const int seconds = level->gui->secondsLeft;
    touchBegin(hero + eng::Vec2{10, 0});
    EXPECT_FALSE(level->spotlightShown);
    EXPECT_TRUE(level->drawingRoute);
    touchEnd(hero + eng::Vec2{10, 0});
    stepSeconds(1.0);
    EXPECT_EQ(level->gui->secondsLeft, seconds - 1);  // the clock started with the touch
}

// In worlds 2 to 5 the pause button answers during the start spotlight; the open panel then takes every
// touch: none draws a route behind it or closes the spotlight.
TEST_F(LevelFrame, TheOpenPausePanelKeepsTouchesFromTheLevel) {
    ASSERT_NE(build(levelText(kFloor, {"..........", "..........", ".@......k.", "..........", "..........",
                                       ".........E"})),
              nullptr);
    stepSeconds(0.6);
    ASSERT_TRUE(level->spotlightShown);
    tapMenuItem(static_cast<eng::MenuItem*>(level->gui->pauseButtonMenu->getChildren().front()));
    ASSERT_TRUE(level->gui->paused);
    ASSERT_TRUE(level->gui->pausePanel->isVisible());
    const eng::Vec2 hero = onScreen(level->hero->getPosition());
    for (const eng::Vec2& to : {hero + eng::Vec2{10, 0}, hero + eng::Vec2{40, 0}}) {
        touchBegin(hero + eng::Vec2{5, 0});
        EXPECT_FALSE(level->drawingRoute);
        touchMove(to);
        touchEnd(to);
        step();
    }
    EXPECT_TRUE(level->spotlightShown);
    EXPECT_TRUE(level->hero->routeQueue.empty());
    EXPECT_FALSE(level->hero->isMoving);
}

TEST_F(LevelFrame, PausedDisplayHoldsEverything) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..M.......", ".@......k.", "..........", "..........",
                                      ".........E"})),
              nullptr);
    Actor* mummy = level->enemiesInOrder().front();
    level->gui->paused = true;
    step();
    EXPECT_TRUE(level->scenePaused);
    EXPECT_TRUE(actionsPaused(level->hero->rootNode));
    EXPECT_TRUE(actionsPaused(mummy->rootNode));
    // Nothing moves and touches are ignored while it holds.
    const eng::Vec2 at = mummy->getPosition();
    const eng::Vec2 hero = onScreen(level->hero->getPosition());
    touchBegin(hero);
    EXPECT_FALSE(level->drawingRoute);
    touchEnd(hero);
    step(30);
    EXPECT_EQ(mummy->getPosition(), at);
    level->gui->paused = false;
    step();
    EXPECT_FALSE(level->scenePaused);
    EXPECT_FALSE(actionsPaused(level->hero->rootNode));
    EXPECT_FALSE(actionsPaused(mummy->rootNode));
}

TEST_F(LevelFrame, PointsAndRouteReset) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@g.g...k.", "..........", "..........",
                                      ".........E"})),
              nullptr);
    Items* gem = itemWithCode(ObjectCode::Gem);
    placeHero(gem->getPosition());
    step();
    EXPECT_EQ(level->hero->pendingScore, 100);
    step();
    EXPECT_EQ(level->hero->pendingScore, 0);
    EXPECT_EQ(level->gui->score, 100);
    EXPECT_EQ(level->gui->gemLabel->getString(), "1 / 2");

    for (Items* item : level->allItems)
        item->routeTouched = true;
    level->hero->routeRestarted = true;
    step();
    EXPECT_FALSE(level->hero->routeRestarted);
    for (const Items* item : level->allItems)
        EXPECT_FALSE(item->routeTouched);
}

TEST_F(LevelFrame, RodStrikeStunsEveryEnemyWhereItStands) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..M...S...", ".@..W...k.", "...Z......", "..........",
                                      ".........E"})),
              nullptr);
    level->hero->rodStrike = true;
    step();
    EXPECT_FALSE(level->hero->rodStrike);
    for (const Actor* enemy : level->enemiesInOrder()) {
        EXPECT_TRUE(enemy->isStunned);
        ASSERT_TRUE(enemy->lastPosition.has_value());
        EXPECT_EQ(enemy->stunTile, enemy->getPositionTile());
    }
}

// The strike's stun lasts 15 s: the enemies stand stunned until then and look around after it.
TEST_F(LevelFrame, RodStrikeStunsForFifteenSeconds) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..M...S...", ".@......k.", "...Z......", "..........",
                                      ".........E"})),
              nullptr);
    level->hero->rodStrike = true;
    step();
    stepSeconds(14.9);
    for (const Actor* enemy : level->enemiesInOrder()) {
        EXPECT_TRUE(enemy->isStunned);
        EXPECT_FALSE(enemy->isLookingAround);
    }
    stepSeconds(0.2);
    for (const Actor* enemy : level->enemiesInOrder()) {
        EXPECT_FALSE(enemy->isStunned);
        EXPECT_TRUE(enemy->isLookingAround);
    }
}

TEST_F(LevelFrame, DeathLeadsToTheRevivePanel) {
    ASSERT_NE(play(levelText(kFloor, {"..........", "..........", ".@.O....k.", "..........", "..........",
                                      ".........E"})),
              nullptr);
    placeHero(itemWithCode(ObjectCode::Hole)->getPosition());
    step();
    EXPECT_TRUE(level->hero->isDying);
    EXPECT_EQ(utils()->deathCause, 51);
    stepSeconds(3.0);  // the death animation: ten frames at 0.2 s
    EXPECT_TRUE(level->hero->isDead);
    EXPECT_TRUE(level->reviveShown);
    EXPECT_TRUE(level->gui->paused);
    // Touches are ignored now.
    const eng::Vec2 hero = onScreen(level->hero->getPosition());
    touchBegin(hero);
    EXPECT_FALSE(level->drawingRoute);
}

// --- The reaper fight ---

class ReaperFight : public LevelFrame {
  protected:
    // A level with reapers at the given cells of the middle row; the hero below the first.
    GameScene* playWithReapers(const std::string& objectsRow) {
        return play(levelText(
            kFloor, {"..........", "..........", objectsRow, ".@........", "..........", ".........E"}));
    }
    Items* reaper(size_t index) const {
        size_t seen = 0;
        for (Items* item : level->allItems)
            if (item->objectCode == ObjectCode::Reaper && seen++ == index) return item;
        return nullptr;
    }
    // Puts the hero close enough below a reaper to touch it, and waits out the push.
    FightScene* touchReaper(Items* which) {
        placeHero(which->getPosition() - eng::Vec2{0, 20});
        step();
        EXPECT_TRUE(level->fightPending);
        stepSeconds(0.6);
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        for (eng::Node* child : running->getChildren())
            if (auto* fight = dynamic_cast<FightScene*>(child)) return fight;
        return nullptr;
    }
    bool rowBlocked(const Items* which) const {
        const eng::Vec2 tile = which->getPositionTile();
        return level->tiledMap->grid[size_t(tile.x)][size_t(tile.y)]->tileKind == TileKind::Wall;
    }
};

TEST_F(ReaperFight, WonFightRemovesTheReaper) {
    ASSERT_NE(playWithReapers("..X.....k."), nullptr);
    Items* theReaper = reaper(0);
    ASSERT_EQ(level->reaperItem, theReaper);
    ASSERT_TRUE(rowBlocked(theReaper));
    utils()->fightWon = utils()->fightFinished = true;  // left over from an earlier fight: discarded

    FightScene* fight = touchReaper(theReaper);
    ASSERT_NE(fight, nullptr);
    EXPECT_FALSE(utils()->fightFinished);
    EXPECT_EQ(fight->fightOpponent, 0);
    EXPECT_EQ(fight->fightWorld, 2);
    EXPECT_GE(fight->fightLevel, 3);
    EXPECT_LE(fight->fightLevel, 5);
    step(30);  // the level waits while the fight runs
    EXPECT_TRUE(level->fightPending);

    fight->closeFight(true);
    step();
    EXPECT_EQ(levelScene(), level);
    EXPECT_FALSE(level->fightPending);
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_FALSE(utils()->fightFinished);
    EXPECT_EQ(utils()->levelMinions, 1);
    EXPECT_FALSE(theReaper->mainSprite->isVisible());
    EXPECT_FALSE(rowBlocked(theReaper));
}

TEST_F(ReaperFight, AFightThatCannotBeBuiltLeavesTheLevelPlaying) {
    ASSERT_NE(playWithReapers("..X.....k."), nullptr);
    testalloc::failNextNothrowNew();
    EXPECT_EQ(touchReaper(reaper(0)), nullptr);
    step(2);
    EXPECT_EQ(levelScene(), level);
    EXPECT_FALSE(level->fightPending);
    EXPECT_FALSE(utils()->fightFinished);
    EXPECT_EQ(utils()->levelMinions, 0);
    EXPECT_TRUE(reaper(0)->mainSprite->isVisible());
    EXPECT_TRUE(rowBlocked(reaper(0)));
}

TEST_F(ReaperFight, LostFightLeavesTheReaper) {
    ASSERT_NE(playWithReapers("..X.....k."), nullptr);
    FightScene* fight = touchReaper(reaper(0));
    ASSERT_NE(fight, nullptr);
    fight->closeFight(false);
    step();
    EXPECT_FALSE(level->fightPending);
    EXPECT_FALSE(utils()->fightFinished);
    EXPECT_EQ(utils()->levelMinions, 0);
    EXPECT_TRUE(reaper(0)->mainSprite->isVisible());
    EXPECT_TRUE(rowBlocked(reaper(0)));
    // Still touching it starts no second fight.
    step(10);
    EXPECT_FALSE(level->fightPending);
}

TEST_F(ReaperFight, TheTouchedReaperGoesNotTheLastPlaced) {
    ASSERT_NE(playWithReapers("..X....X.k"), nullptr);
    Items* first = reaper(0);
    Items* last = reaper(1);
    ASSERT_EQ(level->reaperItem, last);
    FightScene* fight = touchReaper(first);
    ASSERT_NE(fight, nullptr);
    fight->closeFight(true);
    step();
    EXPECT_FALSE(first->mainSprite->isVisible());
    EXPECT_FALSE(rowBlocked(first));
    EXPECT_TRUE(last->mainSprite->isVisible());
    EXPECT_TRUE(rowBlocked(last));
}

TEST_F(ReaperFight, OneFightAtATime) {
    // Two reapers side by side, both within reach of the hero between them.
    ASSERT_NE(playWithReapers("..XX....k."), nullptr);
    placeHero((reaper(0)->getPosition() + reaper(1)->getPosition()) / 2 - eng::Vec2{0, 20});
    step();
    ASSERT_TRUE(level->fightPending);
    EXPECT_EQ(level->fightReaper, reaper(0));
    stepSeconds(0.6);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 2);
}

TEST_F(ReaperFight, NoFightForACaughtHero) {
    ASSERT_NE(playWithReapers("..X.....k."), nullptr);
    level->hero->isCaught = true;
    placeHero(reaper(0)->getPosition() - eng::Vec2{0, 20});
    step();
    EXPECT_FALSE(level->fightPending);
    stepSeconds(0.6);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 1);
}

TEST_F(ReaperFight, WorldOneFightsTheTutorialMix) {
    // World 1 holds its loop behind the tutorial panel; goToFight itself chooses the mix.
    writeLevel("lev1-5", levelText(kFloor, {"..........", "..........", "..........", ".@........",
                                            "..........", ".........E"}));
    writePicture("lev1-5", 320, 192);
    level = startLevel(0, 5);
    ASSERT_NE(level, nullptr);
    level->goToFight();
    stepSeconds(0.6);
    FightScene* fight = nullptr;
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren())
        if ((fight = dynamic_cast<FightScene*>(child)) != nullptr) break;
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->fightWorld, 1);
    EXPECT_EQ(fight->fightLevel, 0);
}

}  // namespace
