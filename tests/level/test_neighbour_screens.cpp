// The screens the level scene hands over to and gets back from: the reaper fight's result through Utils and
// its pop, the help pages and the crystal store popping back to what pushed them, the pre-boss story handing
// over to its boss fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "fight/FightScene.h"
#include "frontend/HelpScene.h"
#include "frontend/IntroScene.h"
#include "level/GameScene.h"
#include "level_support.h"
#include "services/WrapperX.h"
#include "store/CrystalsScene.h"
#include "store/ShopScene.h"

namespace {

using leveltest::LevelFixture;

// The first child of the running scene that is a T.
template <typename T>
T* runningLayer() {
    // Direct children alone are searched. Null comes back when no scene runs or when no child is a
    // T, and a test has to check for that before it uses the result.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

// Searches the calls recorded since the last clearCalls() for one that matches both the operation
// and the file. How often it happened, and in what order, is not looked at.
bool played(const std::string& op, const std::string& file) {
    for (const eng::AudioCall& call : eng::Audio::getInstance()->calls())
        if (call.op == op && call.file == file) return true;
    return false;
}

class NeighbourScreens : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        below = runScene();
        step();
    }
    // Pushes the scene without a transition and lets the push take effect.
    void push(eng::Scene* scene) {
        eng::Director::getInstance()->pushScene(scene);
        step();
    }
    eng::Scene* below = nullptr;
};

TEST_F(NeighbourScreens, FightSceneKeepsItsParameters) {
    // Opponent, world index and level are passed in this order. Three different values make a
    // mix-up between them show.
    push(FightScene::scene(0, 3, 4));
    FightScene* fight = runningLayer<FightScene>();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->fightOpponent, 0);
    EXPECT_EQ(fight->fightWorld, 3);
    EXPECT_EQ(fight->fightLevel, 4);
    EXPECT_EQ(fight->clockSeconds, 120);
}

TEST_F(NeighbourScreens, ReaperFightHandsItsResultOverAndPops) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // The record is emptied on each pass; otherwise the sounds of the won fight would satisfy
        // the checks for the lost one.
        eng::Audio::getInstance()->clearCalls();
        push(FightScene::scene(0, 2, 4));
        runningLayer<FightScene>()->closeFight(won);
        step();
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
        // The fight scene is gone once it has popped, so its result travels in Utils. Two flags
        // are needed: fightFinished says that a fight has ended, and fightWon tells a defeat from
        // a victory.
        EXPECT_EQ(utils()->fightWon, won);
        EXPECT_TRUE(utils()->fightFinished);
        EXPECT_TRUE(played("playEffect", "teleport_out.mp3"));
        EXPECT_TRUE(played("playBackgroundMusic", "world3.mp3"));  // the level's own track, world 2
        // Both flags are lowered so that the next pass has to raise fightFinished itself.
        utils()->fightWon = utils()->fightFinished = false;
    }
}

TEST_F(NeighbourScreens, QuittingAReaperFightCountsAsLost) {
    push(FightScene::scene(0, 1, 0));
    utils()->fightWon = true;  // left over from an earlier fight
    FightScene* fight = runningLayer<FightScene>();
    // In a fight this call quits at once. The stale fightWon from above must be overwritten, or
    // the level would take the abandoned fight for a victory.
    fight->pauseGame();
    fight->pauseGame();  // a second tap within the debounce does nothing
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_TRUE(utils()->fightFinished);
    // The fight has just begun, so the full 120 seconds and both energies of 100 are reported. The
    // world is the plain index 1 here, not the combined number that a level's "Start" event
    // carries.
    EXPECT_EQ(
        events("FightQuit"),
        std::vector<std::string>{"costume=0, crystals=250, energy1=100, energy2=100, level=0, opponent=0, "
                                 "time=120, world=1"});
    // A second quit would have popped the scene below as well; the depth of 1 shows that a single
    // pop took place.
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 1);
}

TEST_F(NeighbourScreens, HelpPopsAfterItsLastPageOrItsBackButton) {
    push(HelpScene::scene());
    HelpScene* help = runningLayer<HelpScene>();
    ASSERT_NE(help, nullptr);
    // Fifteen taps leave the help open and the sixteenth closes it, which is also the value that
    // the completion event reports.
    for (int i = 0; i < 15; ++i)
        help->pageTapped();
    step();
    EXPECT_EQ(runningLayer<HelpScene>(), help);
    help->pageTapped();
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(events("MainHelpCompleted"), std::vector<std::string>{"value=16"});

    // A new help scene counts from zero again, so two taps followed by the back button report 2,
    // under a different event name.
    push(HelpScene::scene());
    help = runningLayer<HelpScene>();
    help->pageTapped();
    help->pageTapped();
    help->closeIntro();
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(events("MainHelpBack"), std::vector<std::string>{"value=2"});
}

TEST_F(NeighbourScreens, CrystalStoreIsTheDelegateWhileShownAndPopsBack) {
    // An empty delegate is enough, as only its address matters: it stands for whoever was
    // listening before the store opened.
    struct Other : WrapperXDelegate {
    } other;
    WrapperX::sharedWrapperX()->setDelegate(&other);
    push(CrystalsScene::scene());
    CrystalsScene* store = runningLayer<CrystalsScene>();
    ASSERT_NE(store, nullptr);
    // The cast is needed for the comparison: the delegate is one base of the store, and its
    // address within the object may differ from that of the store itself.
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), static_cast<WrapperXDelegate*>(store));
    store->closePage();
    step(2);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(events("CrystalsBack"), std::vector<std::string>{"crystals=250"});
    // Leaving the store must put the earlier delegate back, not just clear its own entry, or the
    // screen below would receive no more callbacks.
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), &other);
    // The delegate is a local object while the wrapper is shared, so the pointer must be cleared
    // before this function returns and leaves it dangling.
    WrapperX::sharedWrapperX()->setDelegate(nullptr);
}

TEST_F(NeighbourScreens, PreBossStoryEndsInItsBossFight) {
    eng::Director::getInstance()->replaceScene(IntroScene::scene(3));
    step();
    IntroScene* story = runningLayer<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceStep, 1);
    // The story is at its first step, and this one call already takes it into the fight. Sequence
    // 3 leads to opponent 2 in world index 2, level 2.
    story->nextSequence();
    step();
    FightScene* fight = runningLayer<FightScene>();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->fightOpponent, 2);
    EXPECT_EQ(fight->fightWorld, 2);
    EXPECT_EQ(fight->fightLevel, 2);
}

TEST_F(NeighbourScreens, ShopPlayStartsTheSelectedLevel) {
    writeLevel("lev3-4", leveltest::levelText({"....", "...."}, {"@.kE", "...."}));
    writePicture("lev3-4", 128, 64);
    utils()->setLevel(2, 4);
    utils()->bonusShoes = true;  // a flag left over: the shop sets them afresh
    push(ShopScene::scene());
    ShopScene* shop = runningLayer<ShopScene>();
    ASSERT_NE(shop, nullptr);
    // Nothing was bought, so this call clears the leftover shoes flag, reports bonus=0 and then
    // starts the level stored by setLevel.
    shop->activateBonuses();
    stepSeconds(0.6);
    GameScene* level = runningLayer<GameScene>();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(utils()->bonusShoes);
    EXPECT_EQ(events("ShopPlay"), std::vector<std::string>{"bonus=0, crystals=250"});
    // The level replaces the shop on the stack. Had it been pushed on top, the depth would be 3
    // and leaving the level would lead back to the shop.
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(),
              2);  // the shop's place, above what pushed it
}

TEST(IntroScenePanels, CountsBySequence) {
    // Sequence 0 has four panels, 1 and 9 have one each, and 2 and 10 have three each.
    EXPECT_EQ(IntroScene::panelCount(0), 4);
    EXPECT_EQ(IntroScene::panelCount(1), 1);
    EXPECT_EQ(IntroScene::panelCount(9), 1);
    EXPECT_EQ(IntroScene::panelCount(2), 3);
    EXPECT_EQ(IntroScene::panelCount(10), 3);
}

}  // namespace
