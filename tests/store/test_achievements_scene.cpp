// The trophy room: the catalogue's states as read at the build, claims that pay an Unlocked trophy once,
// the first-visit hint, the crystal counter into the store and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "list_screen_support.h"
#include "services/CrystalsAnim.h"
#include "services/Utils.h"
#include "store/AchievementsScene.h"
#include "store/CrystalsScene.h"

namespace {

// Tests write trophy states into the store as strings, "0" for Locked, "1" for Unlocked and "2"
// for Claimed, and then show the room, whose build copies them into the shared catalogue. Claims
// then go either straight through claimTrophy with a copied entry or through a tap on a tile's
// button. The effects are read back from the store, the entry, the wallet, the counter label and
// the popups. The wallet is left unset at the start, so it reads as 250.
class TrophyRoom : public storetest::ListScreenFixture {
  protected:
    // States must be stored before this call, since the build is what reads them. Each call pushes
    // a new room, so a test that wants a second visit closes the first one.
    AchievementsScene* showRoom() {
        show(AchievementsScene::scene());
        return runningLayer<AchievementsScene>();
    }
    // The catalogue entry with that id, as the trophy room's build read it.
    static CatalogEntry entryOf(const std::string& id) {
        // The entry is returned by value, so a claim made on it updates the test's copy and not
        // the catalogue.
        for (const CatalogEntry& entry : Utils::sharedUtils()->achievementCatalog)
            if (catalogText(entry, CatalogKey::Google) == id) return entry;
        // This marks the test as failed without stopping it; the caller goes on with an empty
        // entry.
        ADD_FAILURE() << "no achievement " << id;
        return {};
    }
    // A key that was never written reads as "0", the same as Locked.
    static std::string stateOf(const std::string& id) { return store()->getStringForKey(id, "0"); }
    // The captions of the crystal popups on the room.
    static std::vector<std::string> rewardTexts(const eng::Node* room) {
        std::vector<std::string> texts;
        // Popups come in draw order, which lets a test with two claims check which was paid first.
        for (CrystalsAnim* popup : childrenOf<CrystalsAnim>(room))
            texts.push_back(popup->amountLabel->getString());
        return texts;
    }
};

TEST_F(TrophyRoom, TheBuildReadsTheStoredStates) {
    store()->setStringForKey("achievement_welcome", "1");
    store()->setStringForKey("achievement_lil_star", "2");
    AchievementsScene* room = showRoom();
    ASSERT_NE(room, nullptr);
    const std::vector<CatalogEntry>& catalog = utils()->achievementCatalog;
    // A fatal check, so that a catalogue of the wrong size does not go on to the state checks.
    ASSERT_EQ(catalog.size(), 14u);
    for (const CatalogEntry& entry : catalog) {
        const std::string id = catalogText(entry, CatalogKey::Google);
        // The twelve trophies without a stored state must read as "0", so a missing key counts as
        // Locked.
        const char* expected = id == "achievement_welcome" ? "1" : id == "achievement_lil_star" ? "2" : "0";
        EXPECT_EQ(catalogText(entry, CatalogKey::Active), expected) << id;
    }
}

TEST_F(TrophyRoom, AClaimPaysOnceAndStaysClaimed) {
    store()->setStringForKey("achievement_welcome", "1");
    AchievementsScene* room = showRoom();
    ASSERT_NE(room, nullptr);
    CatalogEntry welcome = entryOf("achievement_welcome");

    // One claim has to change several places together: the stored state, the entry passed in, the
    // wallet (250 + 10), the counter label and the popup.
    EXPECT_TRUE(room->claimTrophy(welcome));
    EXPECT_EQ(stateOf("achievement_welcome"), "2");
    EXPECT_EQ(catalogText(welcome, CatalogKey::Active), "2");
    EXPECT_EQ(wallet(), 260);
    EXPECT_EQ(room->crystalsLabel->getString(), "260");
    EXPECT_EQ(rewardTexts(room), std::vector<std::string>{"+10 Crystals!"});
    EXPECT_EQ(audioCalls("playEffect", "chimes.mp3"), 1);  // the popup's own sound, no other

    // However often the tile is tapped again.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(room->claimTrophy(welcome));
    EXPECT_EQ(wallet(), 260);
    EXPECT_EQ(stateOf("achievement_welcome"), "2");

    // A copy that still shows Unlocked (a tile built before the claim) pays nothing: the store says claimed.
    CatalogEntry stale = welcome;
    // Only the copy is turned back to "1"; the store keeps "2". A claim that trusted the entry
    // alone would pay a second time here.
    stale[CatalogKey::Active] = "1";
    EXPECT_FALSE(room->claimTrophy(stale));
    EXPECT_EQ(wallet(), 260);
    EXPECT_EQ(stateOf("achievement_welcome"), "2");

    // A later visit shows it claimed.
    room->closePage();
    // The pop takes effect with a step, so the old room is gone before the next one is pushed.
    step();
    settle();
    // Called for its build, which reads the stored states into the catalogue again; entryOf then
    // sees the "2" that the claim stored.
    showRoom();
    EXPECT_EQ(catalogText(entryOf("achievement_welcome"), CatalogKey::Active), "2");
    EXPECT_TRUE(events("CrystalsEnter").empty());
}

TEST_F(TrophyRoom, TwoTrophiesClaimedInQuickSuccessionAreBothPaid) {
    store()->setStringForKey("achievement_welcome", "1");
    store()->setStringForKey("achievement_very_important_hero", "1");
    AchievementsScene* room = showRoom();
    CatalogEntry welcome = entryOf("achievement_welcome");
    CatalogEntry hero = entryOf("achievement_very_important_hero");
    EXPECT_TRUE(room->claimTrophy(welcome));
    EXPECT_TRUE(room->claimTrophy(hero));  // same instant: no tap debounce on claims
    // If claims went through the tap debouncer, the second one would be refused and the wallet
    // would stop at 260.
    EXPECT_EQ(wallet(), 250 + 10 + 30);
    EXPECT_EQ(room->crystalsLabel->getString(), "290");
    EXPECT_EQ(rewardTexts(room), (std::vector<std::string>{"+10 Crystals!", "+30 Crystals!"}));
}

// The two refusals differ in their source: achievement_welcome has no stored state and is Locked,
// while achievement_super_star is stored as already Claimed.
TEST_F(TrophyRoom, LockedAndClaimedTrophiesPayNothing) {
    store()->setStringForKey("achievement_super_star", "2");
    AchievementsScene* room = showRoom();
    for (const char* id : {"achievement_welcome", "achievement_super_star"}) {
        CatalogEntry entry = entryOf(id);
        // Kept to show that a refused claim leaves the whole entry untouched, not just its state.
        const CatalogEntry before = entry;
        EXPECT_FALSE(room->claimTrophy(entry)) << id;
        EXPECT_EQ(entry, before) << id;
    }
    EXPECT_EQ(stateOf("achievement_welcome"), "0");
    EXPECT_EQ(wallet(), 250);
    EXPECT_TRUE(childrenOf<CrystalsAnim>(room).empty());
}

TEST_F(TrophyRoom, TheHintShowsAtTheFirstVisitOnly) {
    AchievementsScene* room = showRoom();
    EXPECT_EQ(alertTexts(room), std::vector<std::string>{"TROPHY ROOM | Doing things gets you crystals!"});
    // The flag is what keeps the hint away from the second visit, and it is already set while the
    // first hint is still showing.
    EXPECT_TRUE(store()->getBoolForKey("saved_warn_achievements", false));
    room->closePage();
    step();
    settle();
    EXPECT_TRUE(alertTexts(showRoom()).empty());
}

TEST_F(TrophyRoom, BackPopsToWhatPushedItWithoutAnEvent) {
    AchievementsScene* room = showRoom();
    // Drops the lines written while the room was opened, so the search below covers only the way
    // back.
    clearLog();
    room->closePage();
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), base);
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("sendFlurryMap"), std::string::npos) << line;
}

TEST_F(TrophyRoom, TheCounterOpensTheStoreAndShowsTheNewWalletOnReturn) {
    AchievementsScene* room = showRoom();
    // The room stays alive under the pushed store, so the captured pointer is still good. The
    // visit expects the event "crystals=250, id=trophy", writes 900 into the wallet and closes the
    // store.
    visitCrystalStore([room] { room->crystalsPage(); }, "trophy", 900);
    // The same layer is back, not a rebuilt one, so the label below can show 900 only if the room
    // refreshes it on return.
    EXPECT_EQ(runningLayer<AchievementsScene>(), room);
    EXPECT_EQ(room->crystalsLabel->getString(), "900");
}

class TrophyRoomLayout : public TrophyRoom, public ::testing::WithParamInterface<float> {};

TEST_P(TrophyRoomLayout, FourteenTilesShowLockedUnlockedAndClaimed) {
    const float w = GetParam();
    // The width has to be set before the room is built, because the positions are laid out from
    // it.
    setFrameSize(w, 640);
    // These two are the first and second entries of the catalogue, so tiles 0 and 1 carry the
    // states and the other twelve stay Locked.
    store()->setStringForKey("achievement_welcome", "1");
    store()->setStringForKey("achievement_stink_of_brum", "2");
    AchievementsScene* room = showRoom();
    ASSERT_NE(room, nullptr);
    expectFrame(w, room->backgroundSprite, room->titleSprite, room->titleLabel, "TROPHY ROOM",
                room->backButton, room->crystalsButton, room->crystalsLabel);

    const std::vector<ScrollItem*> tiles = tilesOf(room->list);
    ASSERT_EQ(tiles.size(), 14u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        // Tiles follow each other every 335 points, the 305 of the skin plus a gap of 30, from a
        // left margin of 15; tile 2 stands at 685.
        EXPECT_EQ(tiles[i]->getPosition(), eng::Vec2(15 + 335.f * i, -185));
        EXPECT_EQ(tiles[i]->itemKind, ScrollItemKind::Achievement);
        // Trophy tiles do without the main button; claiming goes through the option button alone.
        EXPECT_FALSE(tiles[i]->mainButton->isVisible());
        EXPECT_EQ(tiles[i]->optionButton->isVisible(), i == 0) << "only the Unlocked tile has a claim button";
        EXPECT_EQ(catalogText(tiles[i]->entry, CatalogKey::Active), i == 0 ? "1" : i == 1 ? "2" : "0");
    }
    EXPECT_EQ(tiles[0]->optionLabel->getString(), "Claim");
    // The row can move by its full length less the window: 4690 - 960 = 3730 points, or 3554 in
    // the wider window.
    EXPECT_FLOAT_EQ(room->list.range(), 14 * 335 - w);
}

INSTANTIATE_TEST_SUITE_P(Widths, TrophyRoomLayout, ::testing::ValuesIn(storetest::kWidths),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // float is cut to an integer first, giving "960Wide" and "1136Wide".
                             return std::to_string(static_cast<int>(info.param)) + "Wide";
                         });

TEST_F(TrophyRoom, ATapOnTheClaimButtonPaysAndShowsTheClaimedLook) {
    store()->setStringForKey("achievement_welcome", "1");
    AchievementsScene* room = showRoom();
    // The first-visit hint lies over the room and has to go before the button is tapped.
    // childrenOf returns its own vector, so removing children does not disturb the loop.
    for (GenericAlert* hint : childrenOf<GenericAlert>(room))
        hint->removeFromParent();
    ScrollItem* welcome = tilesOf(room->list).front();
    clearLog();
    tapMenuItem(welcome->optionButton);
    // The option button reports itself to the handler as 2, the same number the direct call
    // further down passes.
    EXPECT_TRUE(logContains("item pressed 2"));
    EXPECT_EQ(stateOf("achievement_welcome"), "2");
    EXPECT_EQ(catalogText(welcome->entry, CatalogKey::Active), "2");
    EXPECT_FALSE(welcome->optionButton->isVisible());
    // With the button gone the amount moves to the middle of the tile: 152.5 is half of the skin's
    // 305.
    EXPECT_EQ(welcome->amountLabel->getPosition(), eng::Vec2(152.5f, 70));
    EXPECT_EQ(wallet(), 260);
    EXPECT_EQ(room->crystalsLabel->getString(), "260");

    // A press that still reaches the handler pays nothing more.
    room->itemPressed(welcome, 2);
    EXPECT_EQ(wallet(), 260);
}

TEST_F(TrophyRoom, TwoClaimButtonsTappedInTheSameInstantBothPay) {
    store()->setStringForKey("achievement_welcome", "1");
    store()->setStringForKey("achievement_crystal_explorer", "1");
    AchievementsScene* room = showRoom();
    for (GenericAlert* hint : childrenOf<GenericAlert>(room))
        hint->removeFromParent();
    const std::vector<ScrollItem*> tiles = tilesOf(room->list);
    tapMenuItem(tiles[0]->optionButton);
    // The crystal explorer's tile is off the screen: move the row by hand, as a drag would.
    room->list.listLayer->setPositionX(-335 * 6);
    tapMenuItem(tiles[6]->optionButton);
    // Both rewards are in, 410 altogether; a debounce on the buttons would have lost the 150.
    EXPECT_EQ(wallet(), 250 + 10 + 150);
    EXPECT_EQ(stateOf("achievement_welcome"), "2");
    EXPECT_EQ(stateOf("achievement_crystal_explorer"), "2");
    EXPECT_EQ(rewardTexts(room), (std::vector<std::string>{"+10 Crystals!", "+150 Crystals!"}));
}

}  // namespace
