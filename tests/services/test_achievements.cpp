// Achievements: the catalogue, the unlock rules at their thresholds and the stored states.
#include <algorithm>

#include "services_fixture.h"
#include "tests/support/StoreFiles.h"

namespace {

// Index i here is row i of the catalogue, and the threshold test walks the same list to mark every
// id but one as claimed. A new achievement needs its id at the matching position, or the order
// check fails and an unlisted trophy could turn up among the unlocks.
const char* const kIds[] = {
    "achievement_welcome",
    "achievement_stink_of_brum",
    "achievement_just_add_water...",
    "achievement_we_smell_again",
    "achievement_dinner_time",
    "achievement_balls_of_fire",
    "achievement_crystal_explorer",
    "achievement_lil_star",
    "achievement_super_star",
    "achievement_very_important_hero",
    "achievement_on_a_streak",
    "achievement_gone_wild",
    "achievement_the_monster_slayer",
    "achievement_thats_not_me",
};

class AchievementTest : public ServicesFixture {
  protected:
    // Claims Welcome so that only the rule under test can unlock something.
    void SetUp() override {
        // The base set-up resets Utils first, and the claim is written before anything calls
        // utils() again. The catalogue takes its states from the store when it is built, so it
        // then shows Welcome as "2".
        ServicesFixture::SetUp();
        store()->setStringForKey("achievement_welcome", "2");
    }

    // Keeps the order of the entries, so comparing the result with a list checks the order of the
    // unlocks as well as their ids.
    static std::vector<std::string> ids(const std::vector<CatalogEntry>& entries) {
        std::vector<std::string> out;
        for (const CatalogEntry& e : entries)
            out.push_back(catalogText(e, "shop_item_google"));
        return out;
    }

    // Fills the 50 levels from the first one, three stars at a time. For a total of 50, levels 0
    // to 15 get 3 (48 stars), level 16 gets 2 and the rest get 0. The zeros are written too, so a
    // smaller total replaces a larger one left by an earlier call. Totals above 150 are cut off at
    // 150.
    void setAllStars(int total) {
        for (int i = 0; i < 50; ++i) {
            const int stars = std::min(3, std::max(0, total - 3 * i));
            utils()->setSavedWorldLevel(i / 10, i % 10, "saved_stars", stars);
        }
    }
};

TEST_F(AchievementTest, TheCatalogueHoldsTheFourteenInOrder) {
    // Stored before the first utils() call of this test, so that the catalogue is built with it;
    // row 11 is checked for this "1" further down.
    store()->setStringForKey("achievement_gone_wild", "1");
    const std::vector<CatalogEntry>& catalog = utils()->achievementCatalog;
    ASSERT_EQ(catalog.size(), 14u);
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(catalogText(catalog[i], "shop_item_google"), kIds[i]);

    // The whole row is compared, so an extra or missing key fails too. The "2" is the claim stored
    // by the set-up, and the locked picture stays in shop_item_icon even for a claimed row.
    const CatalogEntry welcome{
        {"shop_item_title", "Welcome"},
        {"shop_item_icon", "Achievement_Locked.png"},
        {"shop_item_icon_active", "Achievement_Welcome.png"},
        {"shop_item_desc", "Open the game"},
        {"shop_item_button", "\u25CA10"},
        {"shop_item_option", "Claim"},
        {"shop_item_badge", "10"},
        {"shop_item_value", "10"},
        {"shop_item_google", "achievement_welcome"},
        {"shop_item_active", "2"},
        {"shop_item_type", "shop_item_type_achievement"},
    };
    EXPECT_EQ(catalog[0], welcome);

    const struct {
        size_t row;
        const char* reward;
        const char* picture;
        const char* titleKey;
    } rows[] = {
        {6, "150", "Achievement_Find_all_Crystals.png", "0514"},
        {7, "5", "Achievement_Lil_Star.png", "0516"},
        {9, "30", "Achievement_Very_Important_Hero.png", "0520"},
        {11, "15", "Achievement_Gone_Wild.png", "0524"},
        {13, "200", "Achievement_Thats_Not_Me.png", "0528"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(catalogText(catalog[r.row], "shop_item_value"), r.reward) << r.row;
        EXPECT_EQ(catalogText(catalog[r.row], "shop_item_button"), std::string("\u25CA") + r.reward) << r.row;
        EXPECT_EQ(catalogText(catalog[r.row], "shop_item_icon_active"), r.picture) << r.row;
        // A title missing from the test's string table comes back as its own key, which is why the
        // expected titles are numbers.
        EXPECT_EQ(catalogText(catalog[r.row], "shop_item_title"), r.titleKey) << "not in the test table";
    }
    EXPECT_EQ(catalogText(catalog[11], "shop_item_active"), "1");
    EXPECT_EQ(catalogText(catalog[12], "shop_item_active"), "0");
}

// The set-up has already claimed Welcome, so the state is put back to "0" and Utils is reset to
// build its catalogue from that value.
TEST_F(AchievementTest, OnAFreshStoreTheFirstCallUnlocksWelcomeOnce) {
    store()->setStringForKey("achievement_welcome", "0");
    Utils::resetSharedUtils();
    EXPECT_EQ(store()->getStringForKey("achievement_welcome", "none"), "0") << "not at start";

    // Taken by value: the returned entries keep the old state "0" while the catalogue row and the
    // store move on to "1". That new state is also why the second call returns nothing.
    const std::vector<CatalogEntry> first = utils()->getActivatedAchivements();
    EXPECT_EQ(ids(first), (std::vector<std::string>{"achievement_welcome"}));
    EXPECT_EQ(catalogText(first[0], "shop_item_active"), "0") << "the copy shows the state before";
    EXPECT_EQ(catalogText(utils()->achievementCatalog[0], "shop_item_active"), "1");
    EXPECT_EQ(store()->getStringForKey("achievement_welcome", "0"), "1");

    EXPECT_TRUE(utils()->getActivatedAchivements().empty());
}

TEST_F(AchievementTest, AClaimedAchievementStaysClaimed) {
    EXPECT_TRUE(utils()->getActivatedAchivements().empty());
    EXPECT_EQ(store()->getStringForKey("achievement_welcome", "0"), "2");
}

// In the table below, `at` is one more than `below`, so a rule that is off by one fails on one
// side or the other.
struct ThresholdCase {
    const char* what;
    int32_t below, at;  // the rule fails at `below` and holds at `at`
    const char* id;
};

TEST_F(AchievementTest, CountRulesUnlockAtTheirThresholds) {
    const ThresholdCase cases[] = {
        {"crystals", 41, 42, "achievement_crystal_explorer"},
        {"stars", 49, 50, "achievement_lil_star"},
        {"stars", 99, 100, "achievement_super_star"},
        {"stars", 149, 150, "achievement_very_important_hero"},
        {"minions", 9, 10, "achievement_on_a_streak"},
        {"minions", 49, 50, "achievement_gone_wild"},
        {"minions", 299, 300, "achievement_the_monster_slayer"},
    };
    for (const ThresholdCase& c : cases) {
        // Every other achievement of the same kind that the value already earns counts as claimed.
        for (const char* id : kIds)
            store()->setStringForKey(id, std::string(id) == c.id ? "0" : "2");
        // The lower value goes first because the upper one unlocks the trophy and stores its new
        // state. The reset before each value makes the catalogue read the states prepared above
        // instead of keeping those of the previous case.
        for (int32_t value : {c.below, c.at}) {
            Utils::resetSharedUtils();
            const std::string what = c.what;
            if (what == "crystals") utils()->totalCrystals = value;
            if (what == "minions") utils()->totalMinions = value;
            if (what == "stars") setAllStars(value);
            const std::vector<std::string> got = ids(utils()->getActivatedAchivements());
            if (value == c.below) {
                EXPECT_TRUE(got.empty()) << c.id << " at " << value;
            } else {
                EXPECT_EQ(got, (std::vector<std::string>{c.id})) << c.id << " at " << value;
            }
        }
    }
}

TEST_F(AchievementTest, EachWorldTrophyNeedsItsOwnBossBeatenWithOne) {
    const char* const worldIds[] = {"achievement_stink_of_brum", "achievement_just_add_water...",
                                    "achievement_we_smell_again", "achievement_dinner_time",
                                    "achievement_balls_of_fire"};
    for (int world = 0; world < 5; ++world) {
        for (const char* id : worldIds)
            store()->setStringForKey(id, "0");
        // Clears the boss flag of all five worlds, so that the world beaten in the previous round
        // cannot count in this one.
        for (int w = 0; w < 5; ++w)
            utils()->setSavedWorld(w, "saved_boos_defeated", 0);
        utils()->setSavedWorld(world, "saved_boos_defeated", 2);
        EXPECT_TRUE(utils()->getActivatedAchivements().empty()) << "2 is not beaten, world " << world;
        utils()->setSavedWorld(world, "saved_boos_defeated", 1);
        EXPECT_EQ(ids(utils()->getActivatedAchivements()), (std::vector<std::string>{worldIds[world]}));
    }
}

// Everything that has a rule is earned at once: five bosses, three star counts, three minion
// counts and the crystals make 12. The other two of the fourteen are Welcome, already claimed by
// the set-up, and the costume trophy.
TEST_F(AchievementTest, TheCostumeTrophyHasNoRule) {
    utils()->totalCrystals = 1000;
    utils()->totalMinions = 1000;
    setAllStars(150);
    for (int w = 0; w < 5; ++w)
        utils()->setSavedWorld(w, "saved_boos_defeated", 1);
    const std::vector<std::string> got = ids(utils()->getActivatedAchivements());
    EXPECT_EQ(got.size(), 12u);
    EXPECT_EQ(std::count(got.begin(), got.end(), "achievement_thats_not_me"), 0);
    EXPECT_EQ(store()->getStringForKey("achievement_thats_not_me", "0"), "0");
}

// Minions are set before stars, yet the star trophy (row 7) must come before the minion trophy
// (row 10): the order comes from the catalogue, not from when the values were reached.
TEST_F(AchievementTest, ResultsKeepCatalogueOrder) {
    store()->setStringForKey("achievement_welcome", "0");
    utils()->totalMinions = 10;
    setAllStars(50);
    utils()->initAchievements();
    EXPECT_EQ(
        ids(utils()->getActivatedAchivements()),
        (std::vector<std::string>{"achievement_welcome", "achievement_lil_star", "achievement_on_a_streak"}));
}

TEST_F(AchievementTest, TrophiesWonTogetherAreStoredTogether) {
    // The store file is opened before utils() is first used, so the claim written by the set-up
    // plays no part: Welcome is won here together with the minion trophy.
    const std::string path = storetest::openStoreFile(tempDir());
    ASSERT_FALSE(path.empty());
    utils()->totalMinions = 10;
    utils()->initAchievements();
    std::vector<CatalogEntry> won;
    // `won` is filled by the callback, so it can be read only after this call. The size checks
    // below stop the test before `left` is indexed.
    const auto left = storetest::rowsLeftByKills(path, [&won] { won = utils()->getActivatedAchivements(); });
    ASSERT_EQ(won.size(), 2u);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].empty());
    EXPECT_TRUE(left[1].empty());
    EXPECT_EQ(storetest::readStoreValue(path, "achievement_welcome"), "1");
    EXPECT_EQ(storetest::readStoreValue(path, "achievement_on_a_streak"), "1");
}

// An empty state counts as locked, just like "0", while "01" and "2x" do not.
TEST_F(AchievementTest, ActivateStoresOnlyForALockedState) {
    const struct {
        const char* state;
        bool stores;
    } cases[] = {{"0", true}, {"", true}, {"1", false}, {"2", false}, {"01", false}, {"2x", false}};
    for (const auto& c : cases) {
        // A marker no real state uses, so the read below shows whether the call wrote anything.
        // The entry is made by hand with just an id and a state, which is enough for
        // activateAchievement.
        store()->setStringForKey("achievement_gone_wild", "unchanged");
        CatalogEntry entry{{"shop_item_google", "achievement_gone_wild"}, {"shop_item_active", c.state}};
        EXPECT_EQ(utils()->activateAchievement(entry), c.stores) << '"' << c.state << '"';
        EXPECT_EQ(store()->getStringForKey("achievement_gone_wild", ""), c.stores ? "1" : "unchanged");
    }
}

}  // namespace
