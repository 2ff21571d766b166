// Death and the revive panel, driven through the engine on a small fixture level: the hero dies on a hole,
// the panel offers a token or 100 crystals (or sends the player to the crystal store), and quitting leaves
// the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_support.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "services/GenericAlert.h"
#include "store/CrystalsScene.h"
#include "world/Mummy.h"

namespace {

using endtest::EndFixture;
using endtest::levelText;
using endtest::Params;

// A walker shut away behind a wall, the hero, a hole two cells from him and the exit.
std::string holeLevel() {
    return levelText({"..........", "##########", "..........", "..........", "..........", ".........."},
                     {"..M.......", "..........", ".@.O......", "..........", "..........", ".........E"}, 32,
                     "", {"100"});
}

bool played(const std::string& file) {
    for (const eng::AudioCall& call : eng::Audio::getInstance()->calls())
        if (call.file == file) return true;
    return false;
}

class Revive : public EndFixture {
  protected:
    void playHoleLevel(int tokens, int crystals) {
        store()->setIntegerForKey("saved_revive", tokens);
        store()->setIntegerForKey(kWalletKey, crystals);
        ASSERT_NE(play(holeLevel()), nullptr);
    }
    int tokens() const { return store()->getIntegerForKey("saved_revive", 0); }
    eng::Vec2 parked() const { return {480, 320 + 640}; }
};

TEST_F(Revive, PanelIsParkedAboveTheScreenUntilTheHeroDies) {
    playHoleLevel(0, 250);
    EXPECT_EQ(scene->revivePanel->getPosition(), parked());
    EXPECT_FALSE(scene->reviveMenu->isEnabled());
    EXPECT_EQ(scene->reviveBadgeLabel->getString(), "x0");
    EXPECT_EQ(scene->reviveCrystalLabel->getString(), "250");
    EXPECT_EQ(scene->revivePriceLabel->getString(), "100");
    EXPECT_FALSE(scene->reviveWalletIcon->isVisible());
}

TEST_F(Revive, DeathOpensThePanelAndHoldsTheLevel) {
    playHoleLevel(0, 180);
    take(itemWithCode(ObjectCode::Hole));
    ASSERT_TRUE(scene->hero->isDying);
    // A second deadly contact during the death changes nothing.
    step();
    EXPECT_FALSE(scene->reviveShown);
    stepSeconds(3.0);
    ASSERT_TRUE(scene->reviveShown);
    EXPECT_TRUE(scene->hero->isDead);
    EXPECT_TRUE(scene->gui->paused);
    EXPECT_FALSE(scene->gui->pauseButtonMenu->isEnabled());
    EXPECT_TRUE(scene->reviveMenu->isEnabled());
    EXPECT_EQ(scene->revivePanel->getPosition(), eng::Vec2(480, 320));
    EXPECT_TRUE(played("teleport_in.mp3"));
    ASSERT_EQ(eventMaps("GameOver").size(), 1u);
    const Params over = lastEvent("GameOver");
    EXPECT_EQ(over, (Params{{"crystals", "180"},
                            {"costume", "0"},
                            {"world", "202"},
                            {"keys", "0"},
                            {"gems", "0"},
                            {"time", over.at("time")},
                            {"id", "51"}}));
    EXPECT_EQ(over.at("time"), std::to_string(scene->gui->secondsLeft));
}

TEST_F(Revive, CostIsATokenFirstThenAHundredCrystalsElseTheStore) {
    struct Row {
        int tokens;
        int crystals;
        bool tokenButton;  // else the crystal button with the wallet
        bool paid;
        int tokensAfter;
        int crystalsAfter;
    };
    const Row rows[] = {
        {1, 50, true, true, 0, 50},    {2, 300, true, true, 1, 300}, {0, 100, false, true, 0, 0},
        {0, 250, false, true, 0, 150}, {0, 99, false, false, 0, 99}, {-1, 40, false, false, -1, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("tokens " + std::to_string(row.tokens) + " crystals " + std::to_string(row.crystals));
        playHoleLevel(row.tokens, row.crystals);
        dieOnHole();
        EXPECT_EQ(scene->reviveBadgeLabel->getString(), "x" + std::to_string(row.tokens));
        EXPECT_EQ(scene->reviveCrystalLabel->getString(), std::to_string(row.crystals));
        EXPECT_TRUE(scene->reviveBadge->isVisible());
        EXPECT_EQ(scene->tokenReviveItem->isVisible(), row.tokenButton);
        EXPECT_EQ(scene->buyReviveItem->isVisible(), !row.tokenButton);
        EXPECT_EQ(scene->reviveWalletIcon->isVisible(), !row.tokenButton);

        clearLog();
        press(row.tokenButton ? scene->tokenReviveItem : scene->buyReviveItem);
        EXPECT_EQ(tokens(), row.tokensAfter);
        EXPECT_EQ(wallet(), row.crystalsAfter);
        EXPECT_EQ(scene->reviveShown, !row.paid);
        if (row.paid) {
            ASSERT_EQ(eventMaps("GameOverRevive").size(), 1u);
            EXPECT_EQ(lastEvent("GameOverRevive").at("crystals"),
                      std::to_string(row.crystals));  // before paying
            EXPECT_EQ(lastEvent("GameOverRevive").count("id"), 0u);
            EXPECT_TRUE(eventMaps("CrystalsEnter").empty());
            EXPECT_EQ(scene->reviveCrystalLabel->getString(), std::to_string(row.crystalsAfter));
        } else {
            EXPECT_TRUE(eventMaps("GameOverRevive").empty());
            EXPECT_EQ(lastEvent("CrystalsEnter"),
                      (Params{{"crystals", std::to_string(row.crystals)}, {"id", "revive"}}));
            EXPECT_TRUE(store()->getBoolForKey("saved_warn_crystals", false));
            stepSeconds(0.6);  // the store moves in, with the alert on it
            CrystalsScene* crystalStore = runningLayer<CrystalsScene>();
            ASSERT_NE(crystalStore, nullptr);
            EXPECT_NE(runningLayer<GenericAlert>(), nullptr);
            EXPECT_TRUE(played("treasure_coins.mp3"));
        }
    }
}

TEST_F(Revive, RevivedHeroIsImmortalAndTheEnemiesStunnedWhereTheyStand) {
    playHoleLevel(1, 250);
    Mummy* walker = scene->mummies.at(0).get();
    dieOnHole();
    const eng::Vec2 diedAt = scene->hero->getPosition();
    eng::Audio::getInstance()->clearCalls();
    press(scene->tokenReviveItem);  // the frame after the tap has stunned the enemies
    EXPECT_FALSE(scene->hero->isDead);
    EXPECT_FALSE(scene->hero->isDying);
    EXPECT_TRUE(scene->hero->rootNode->isVisible());
    EXPECT_EQ(scene->hero->getPosition(), diedAt);
    EXPECT_TRUE(scene->hero->isImmortal);
    EXPECT_FLOAT_EQ(scene->hero->immortalDuration, 15.f);
    EXPECT_FALSE(scene->hero->rodStrike);
    EXPECT_TRUE(walker->isStunned);
    EXPECT_EQ(walker->stunTile, walker->getPositionTile());
    EXPECT_FALSE(scene->gui->paused);
    EXPECT_TRUE(scene->gui->pauseButtonMenu->isEnabled());
    EXPECT_FALSE(scene->reviveMenu->isEnabled());
    EXPECT_TRUE(played("click2.mp3"));
    EXPECT_TRUE(played("world3.mp3"));  // world index 1 plays its own track again
    stepSeconds(0.5);
    EXPECT_EQ(scene->revivePanel->getPosition(), parked());
    // Standing on the hole does not kill him while he is immortal.
    stepSeconds(1.0);
    EXPECT_FALSE(scene->hero->isDying);
}

// The revive's stun of the enemies lasts as long as the hero's immortality: 15 s.
TEST_F(Revive, TheEnemiesStayStunnedForFifteenSeconds) {
    playHoleLevel(1, 250);
    Mummy* walker = scene->mummies.at(0).get();
    dieOnHole();
    press(scene->tokenReviveItem);
    ASSERT_TRUE(walker->isStunned);
    stepSeconds(14.8);
    EXPECT_TRUE(walker->isStunned);
    EXPECT_FALSE(walker->isLookingAround);
    stepSeconds(0.3);
    EXPECT_FALSE(walker->isStunned);
    EXPECT_TRUE(walker->isLookingAround);
}

TEST_F(Revive, ARevivePressedWithinASecondLeavesOneClockRunning) {
    playHoleLevel(1, 250);
    // Die half a second after a tick: the tick after the panel opens is then still half a second away.
    const int shown = scene->gui->secondsLeft;
    while (scene->gui->secondsLeft == shown)
        step();
    stepSeconds(0.5);
    take(itemWithCode(ObjectCode::Hole));
    while (!scene->reviveShown)
        step();
    ASSERT_NE(scene->gui->timerLabel->getActionByTag(Gui::kTickTag), nullptr);
    tapMenuItem(scene->tokenReviveItem);
    ASSERT_FALSE(scene->reviveShown);
    const int atRevive = scene->gui->secondsLeft;
    stepSeconds(5.0);
    EXPECT_EQ(scene->gui->secondsLeft, atRevive - 5);
}

TEST_F(Revive, TheUnpaidRevivePushesTheStoreOncePerTap) {
    playHoleLevel(0, 60);
    dieOnHole();
    step(8);
    tapMenuItem(scene->buyReviveItem);
    fixedClock().advance(0.2);
    tapMenuItem(scene->buyReviveItem);  // accepted by the debouncer, but the panel is waiting for the store
    stepSeconds(0.6);
    EXPECT_EQ(eventMaps("CrystalsEnter").size(), 1u);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 2);
    CrystalsScene* crystalStore = runningLayer<CrystalsScene>();
    ASSERT_NE(crystalStore, nullptr);

    // Crystals bought in the store; its back button returns to the panel, which shows them and answers again.
    store()->setIntegerForKey(kWalletKey, 400);
    step(8);
    crystalStore->closePage();
    stepSeconds(0.1);
    ASSERT_EQ(levelScene(), scene);
    EXPECT_TRUE(scene->reviveShown);
    EXPECT_TRUE(scene->reviveMenu->isEnabled());
    EXPECT_EQ(scene->reviveCrystalLabel->getString(), "400");
    press(scene->buyReviveItem);
    EXPECT_EQ(wallet(), 300);
    EXPECT_FALSE(scene->reviveShown);
    EXPECT_EQ(lastEvent("GameOverRevive").at("crystals"), "400");
}

TEST_F(Revive, QuitLeavesTheLevelAndDropsTheBonuses) {
    eng::Scene* map = runScene();
    step();
    const std::string name = GameScene::levelName(2, 2);
    writeLevel(name, holeLevel());
    writePicture(name, 320, 192);
    utils()->setLevel(1, 2);
    utils()->bonusShoes = utils()->bonusSphere = utils()->bonusClock = true;
    eng::Director::getInstance()->pushScene(GameScene::scene());
    step();
    scene = levelScene();
    ASSERT_NE(scene, nullptr);
    stepSeconds(6.2);  // start, spotlight and the exit opening
    dieOnHole();
    eng::Audio::getInstance()->clearCalls();
    step(8);
    tapMenuItem(scene->reviveExitItem);
    fixedClock().advance(0.2);
    tapMenuItem(scene->reviveExitItem);
    step();
    ASSERT_EQ(eventMaps("GameOverQuit").size(), 1u);
    EXPECT_EQ(lastEvent("GameOverQuit").at("id"), "51");
    EXPECT_EQ(lastEvent("GameOverQuit").at("crystals"), "250");
    EXPECT_FALSE(utils()->bonusShoes || utils()->bonusSphere || utils()->bonusClock);
    EXPECT_TRUE(played("teleport_out.mp3"));
    EXPECT_TRUE(played("level_selection.mp3"));
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), map);
}

}  // namespace
