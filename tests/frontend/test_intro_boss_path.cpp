// The whole road to a boss and past it, as the player takes it: the tenth level of a world won and its
// next button pressed, the story before the boss tapped through, the boss fight won, its trophy shown, the
// story after the boss tapped through, and the world map it ends on, with the boss stored as beaten.
#include <gtest/gtest.h>

#include <string>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "fight/FightScene.h"
#include "fight/FightTypes.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "services/BonusActivation.h"
#include "tests/level/end_support.h"
#include "world/ObjectCode.h"

namespace {

using endtest::EndFixture;
using endtest::levelText;

class BossPath : public EndFixture {
  protected:
    void SetUp() override {
        EndFixture::SetUp();
        // The fixture level comes from the test's own directory; the sheets, the fight's opponents and the
        // texts from the shipped pack behind it.
        for (const std::string& path : eng::FileUtils::defaultSearchPaths())
            eng::FileUtils::getInstance()->addSearchPath(path);
        for (const char* sheet : {"dungeon0.plist", "dungeon2.plist", "tavo.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    int seen(int sequence) const { return utils()->getSavedWorld(sequence, "saved_sequence_seen", 0); }
    int bossBeaten(int world) const { return utils()->getSavedWorld(world, "saved_boos_defeated", 0); }
    void tapThrough(int taps) {
        for (int i = 0; i < taps; ++i) {
            tap(eng::Vec2(480, 320));
            step(6);
        }
    }
};

TEST_F(BossPath, TenthLevelWonToTheMapWithTheBossBeaten) {
    // World index 1, level index 9: a key, then the exit.
    const std::string level = levelText(
        endtest::kRoom, {"..........", "..........", ".@.k......", "..........", "..........", ".........E"},
        32, "", {"100"});
    ASSERT_NE(play(level, 1, 9, false), nullptr);
    take(itemWithCode(ObjectCode::Key));
    stepSeconds(3.1);
    win();
    waitForEndButtons();
    press(nextButton());
    stepSeconds(0.6);  // the move-in

    IntroScene* before = runningLayer<IntroScene>();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->sequenceNumber, 3);
    EXPECT_EQ(seen(3), 1);
    tapThrough(1);

    FightScene* fight = runningLayer<FightScene>();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->fightOpponent, 2);
    EXPECT_EQ(fight->fightWorld, 2);
    stepSeconds(2.0);
    // The fight's own last blow: its end event, as the rules raise it when the boss's energy runs out.
    fight->changeEvent(FightEvent::Win);
    for (int i = 0; i < 10 * 60 && runningLayer<IntroScene>() == nullptr; ++i) {
        // New trophies are announced first; the player skips the announcement.
        if (fight->trophyPopup != nullptr && fight->trophyPopup->isVisible()) {
            step(8);
            tapMenuItem(fight->trophyPopup->skipItem);
        }
        step();
    }
    EXPECT_EQ(bossBeaten(1), 1);

    IntroScene* after = runningLayer<IntroScene>();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->sequenceNumber, 4);
    EXPECT_EQ(seen(4), 1);
    tapThrough(3);

    LevelSelectionScene* map = runningLayer<LevelSelectionScene>();
    ASSERT_NE(map, nullptr) << dumpTree();
    // The map opens on the world just finished, its boss shown beaten.
    EXPECT_EQ(map->describe().rfind("LevelSelectionScene world=1", 0), 0u) << map->describe();
    ASSERT_GT(map->levelButtons.size(), size_t(LevelSelectionScene::kBossIndex));
    const std::string boss = map->levelButtons[LevelSelectionScene::kBossIndex]->getSpriteFrameName();
    EXPECT_EQ(boss, LevelSelectionScene::bossPictureName(1));
    EXPECT_EQ(boss.find("_Grey"), std::string::npos) << boss;
    EXPECT_EQ(bossBeaten(1), 1);
    EXPECT_EQ(bossBeaten(2), 0);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 1);
}

}  // namespace
