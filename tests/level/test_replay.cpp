// Playing a level again inside the same scene, from the revive panel and from the level-complete panel:
// characters back on their spawn cells, counters and clock back to the start, and the level showing (and
// blocking) what it showed at its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_support.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "fight/FightScene.h"
#include "world/Ghost.h"
#include "world/Mummy.h"
#include "world/TileKind.h"
#include "world/Zombie.h"

namespace {

using endtest::EndFixture;
using endtest::levelText;
using endtest::Params;

// Enemies of three kinds on a patrol route behind a wall, the hero with a key, a gem and a hole in reach, and
// the exit. 90 s to play.
std::string enemyLevel() {
    return levelText({"..........", "..........", "##########", "..........", "..........", ".........."},
                     {"..W..Z..M.", "....M.....", "..........", ".@.O.k.g..", "..........", ".........E"}, 32,
                     "route \"guard\"\n  point 1 0 link 8 0\n  point 8 0 link 1 0\nend\n", {"90"});
}

// A hungry door in a wall row with a sandwich for it, an energy switch with a barrier, a reaper, the exit.
std::string objectLevel() {
    return levelText({"............", "............", "............", "############", "............",
                      "............", "............", "............"},
                     {"........=..E", "............", "............", "....2.......", "............",
                      ".w.....!....", ".@..........", ".....X......"},
                     32);
}

std::vector<int> tileKinds(const TiledMap& map) {
    std::vector<int> kinds;
    for (const std::vector<AstarNode*>& column : map.grid)
        for (const AstarNode* cell : column)
            kinds.push_back(cell->tileKind);
    return kinds;
}

class Replay : public EndFixture {
  protected:
    eng::Vec2 cell(const AstarNode* node) const {
        return node->tilePosition * float(scene->tiledMap->tileSize);
    }
};

TEST_F(Replay, FromTheRevivePanelEverythingStartsAgain) {
    ASSERT_NE(play(enemyLevel(), 1, 2, false), nullptr);
    TiledMap& map = *scene->tiledMap;
    ASSERT_EQ(scene->ghosts.size(), 1u);
    ASSERT_EQ(scene->zombies.size(), 1u);
    ASSERT_EQ(scene->mummies.size(), 2u);
    take(itemWithCode(ObjectCode::Gem));
    take(itemWithCode(ObjectCode::Key));
    stepSeconds(3.1);  // the exit has opened
    ASSERT_FALSE(scene->exitDoor->mainShown);
    ASSERT_EQ(scene->hero->gemsCollected, 1);
    // Everyone somewhere else by now.
    scene->ghosts[0]->rootNode->setPosition(eng::Vec2(150, 150));
    scene->zombies[0]->rootNode->setPosition(eng::Vec2(170, 150));
    scene->mummies[0]->rootNode->setPosition(eng::Vec2(190, 150));
    scene->mummies[1]->rootNode->setPosition(eng::Vec2(210, 150));
    dieOnHole();
    const size_t starts = eventMaps("Start").size();

    press(scene->reviveReplayItem);
    EXPECT_FALSE(scene->reviveShown);
    EXPECT_FALSE(scene->reviveMenu->isEnabled());
    ASSERT_EQ(eventMaps("GameOverReplay").size(), 1u);
    EXPECT_EQ(lastEvent("GameOverReplay").at("id"), "51");
    EXPECT_EQ(lastEvent("GameOverReplay").at("gems"), "1");
    EXPECT_EQ(lastEvent("GameOverReplay").at("keys"), "1");
    ASSERT_EQ(eventMaps("Start").size(), starts + 1);
    EXPECT_EQ(lastEvent("Start"), (Params{{"crystals", "250"}, {"costume", "0"}, {"world", "202"}}));

    // Each enemy on the cell it was made from, in list order, with a fresh copy of the patrol graph.
    EXPECT_EQ(scene->ghosts[0]->getPosition(), cell(map.ghostNodes[0]));
    EXPECT_EQ(scene->zombies[0]->getPosition(), cell(map.zombieNodes[0]));
    EXPECT_EQ(scene->mummies[0]->getPosition(), cell(map.mummyNodes[0]));
    EXPECT_EQ(scene->mummies[1]->getPosition(), cell(map.mummyNodes[1]));
    EXPECT_EQ(scene->mummies[1]->patrolRoute.size(), map.patrolGraph.size());
    // The hero back on his start with nothing held; the door closed; the objects shown again.
    EXPECT_EQ(scene->hero->getPosition(), cell(map.heroStartNode));
    EXPECT_FALSE(scene->hero->isDead);
    EXPECT_TRUE(scene->hero->rootNode->isVisible());
    EXPECT_EQ(scene->hero->keysCollected, 0);
    EXPECT_EQ(scene->hero->gemsCollected, 0);
    EXPECT_EQ(utils()->levelGems, 0);
    EXPECT_EQ(utils()->levelKeys, 0);
    EXPECT_EQ(utils()->deathCause, 0);
    EXPECT_TRUE(scene->exitDoor->mainShown);
    EXPECT_TRUE(itemWithCode(ObjectCode::Key)->rootNode->isVisible());
    EXPECT_TRUE(itemWithCode(ObjectCode::Gem)->rootNode->isVisible());
    // The clock runs again from the limit, with no spotlight first.
    EXPECT_EQ(scene->gui->secondsLeft, 90);
    EXPECT_FALSE(scene->gui->paused);
    EXPECT_TRUE(scene->gui->pauseButtonMenu->isEnabled());
    EXPECT_FALSE(scene->spotlightShown);
    stepSeconds(1.0);
    EXPECT_EQ(scene->gui->secondsLeft, 89);
    stepSeconds(0.5);
    EXPECT_EQ(scene->revivePanel->getPosition(), eng::Vec2(480, 320 + 640));
    // The exit opens only for the keys of this run.
    EXPECT_FALSE(scene->tutorialPause);
    take(itemWithCode(ObjectCode::Key));
    step();
    EXPECT_TRUE(scene->tutorialPause);
    EXPECT_FALSE(scene->exitDoor->mainShown);
    EXPECT_FALSE(scene->gui->pauseButtonMenu->isEnabled());  // no pause while the exit opens
    stepSeconds(3.1);
    EXPECT_FALSE(scene->tutorialPause);
    EXPECT_TRUE(scene->gui->pauseButtonMenu->isEnabled());
}

// A replayed ghost has no patrol route: it haunts where it stands. A revive's stun later gives it none.
TEST_F(Replay, AReplayedGhostHasNoRouteEvenAfterARevivesStun) {
    ASSERT_NE(play(enemyLevel(), 1, 2, false), nullptr);
    ASSERT_EQ(scene->ghosts.size(), 1u);
    Ghost* ghost = scene->ghosts[0].get();
    dieOnHole();
    press(scene->reviveReplayItem);
    EXPECT_TRUE(ghost->patrolRoute.empty());
    EXPECT_EQ(scene->mummies[0]->patrolRoute.size(), scene->tiledMap->patrolGraph.size());

    store()->setIntegerForKey("saved_revive", 1);
    stepSeconds(0.5);
    dieOnHole();
    press(scene->tokenReviveItem);
    ASSERT_TRUE(ghost->isStunned);
    stepSeconds(20.0);  // the stun, the look-around and the way back
    EXPECT_FALSE(ghost->isStunned);
    EXPECT_TRUE(ghost->patrolRoute.empty());
}

TEST_F(Replay, FromTheEndPanelTheLevelRunsAgain) {
    ASSERT_NE(play(enemyLevel(), 1, 2, false), nullptr);
    take(itemWithCode(ObjectCode::Key));
    stepSeconds(3.1);
    win();
    EXPECT_FALSE(scene->gui->pauseButtonMenu->isEnabled());
    waitForEndButtons();
    press(replayButton());
    EXPECT_FALSE(scene->levelFinished);
    EXPECT_FALSE(scene->reviveShown);
    EXPECT_TRUE(scene->exitDoor->mainShown);
    EXPECT_EQ(scene->hero->bodySprite->getOpacity(), 255);  // the fade into the exit is undone
    step();  // the frame loop resumes what the finish had paused
    EXPECT_FALSE(scene->scenePaused);
    const eng::Vec2 before = scene->mummies[0]->getPosition();
    stepSeconds(1.0);
    EXPECT_NE(scene->mummies[0]->getPosition(), before);  // patrolling again
}

TEST_F(Replay, TheLevelShowsAndBlocksWhatItDidAtItsStart) {
    ASSERT_NE(play(objectLevel()), nullptr);
    TiledMap& map = *scene->tiledMap;
    const std::vector<int> atStart = tileKinds(map);
    Items* door = itemWithCode(ObjectCode::HungryDoorFront);
    Items* energySwitch = itemWithCode(ObjectCode::EnergySwitch);
    Items* barrier = itemWithCode(ObjectCode::EnergyBarrierOn);
    Items* reaper = itemWithCode(ObjectCode::Reaper);
    ASSERT_TRUE(door && energySwitch && barrier && reaper);
    const eng::Vec2 doorCell = door->getPositionTile();
    const eng::Vec2 reaperCell = reaper->getPositionTile();
    auto kindAt = [&map](const eng::Vec2& tile, int dx) {
        return map.grid[size_t(int(tile.x) + dx)][size_t(tile.y)]->tileKind;
    };
    ASSERT_EQ(kindAt(doorCell, 0), TileKind::Wall);
    ASSERT_EQ(kindAt(reaperCell, 2), TileKind::Wall);

    // The sandwich feeds the hungry door, which opens its wall.
    take(itemWithCode(ObjectCode::Sandwich));
    take(door);
    ASSERT_FALSE(door->rootNode->isVisible());
    ASSERT_EQ(kindAt(doorCell, 0), TileKind::Floor);
    // The switch turns itself and the barrier off.
    take(energySwitch);
    ASSERT_FALSE(energySwitch->switchOn);
    ASSERT_FALSE(barrier->switchOn);
    // The reaper is beaten.
    placeHero(reaper->getPosition() + eng::Vec2{0, 20});
    step();
    ASSERT_TRUE(scene->fightPending);
    stepSeconds(0.6);
    FightScene* fight = runningLayer<FightScene>();
    ASSERT_NE(fight, nullptr);
    fight->closeFight(true);
    step();
    ASSERT_FALSE(reaper->mainSprite->isVisible());
    ASSERT_EQ(kindAt(reaperCell, 2), TileKind::Floor);

    win();
    waitForEndButtons();
    press(replayButton());
    EXPECT_EQ(tileKinds(map), atStart);
    EXPECT_TRUE(door->rootNode->isVisible());
    EXPECT_EQ(kindAt(doorCell, 0), TileKind::Wall);
    EXPECT_TRUE(reaper->mainSprite->isVisible());
    EXPECT_EQ(kindAt(reaperCell, -2), TileKind::Wall);
    EXPECT_TRUE(energySwitch->switchOn);
    EXPECT_TRUE(energySwitch->mainSprite->isVisible());
    EXPECT_FALSE(energySwitch->secondarySprite->isVisible());
    EXPECT_TRUE(barrier->switchOn);
    // And the reaper fights again, once the exit has opened for this run.
    stepSeconds(3.1);
    placeHero(reaper->getPosition() + eng::Vec2{0, 20});
    step();
    EXPECT_TRUE(scene->fightPending);
}

TEST_F(Replay, ReplayKeepsThePaidBonuses) {
    utils()->bonusShoes = utils()->bonusGloves = true;  // as the shop's PLAY leaves them
    ASSERT_NE(play(enemyLevel(), 1, 2, false), nullptr);
    dieOnHole();
    press(scene->reviveReplayItem);
    EXPECT_TRUE(utils()->bonusShoes);
    EXPECT_TRUE(utils()->bonusGloves);
}

TEST_F(Replay, OnlyTheFirstAcceptedTapOfThePanelActs) {
    ASSERT_NE(play(enemyLevel(), 1, 2, false), nullptr);
    dieOnHole();
    step(8);
    tapMenuItem(scene->reviveReplayItem);
    fixedClock().advance(0.2);
    tapMenuItem(scene->reviveExitItem);  // the panel has already answered
    step();
    EXPECT_EQ(eventMaps("GameOverReplay").size(), 1u);
    EXPECT_TRUE(eventMaps("GameOverQuit").empty());
    EXPECT_EQ(levelScene(), scene);
}

}  // namespace
