// Game state: creation from the store, level counters and lifetime totals, per-costume keys, prices.
#include <limits>

#include "services_fixture.h"
#include "tests/support/StoreFiles.h"

namespace {

using Field = int32_t Utils::*;

// Ties a collect code to its store key and to its two counters. Pointers to members let one loop
// read or set the same pair on any Utils object, written as u->*c.level.
struct CounterCase {
    int32_t code;
    const char* storeKey;
    Field total;
    Field level;
};
// The keys are the names under which players' totals are stored, so they are used exactly as they
// stand, saved_sandwitch included. A new counter needs a row here to be covered by the loops
// below.
const CounterCase kCounterCases[] = {
    {CollectCode::Crystal, "saved_crystals", &Utils::totalCrystals, &Utils::levelCrystals},
    {CollectCode::Minion, "saved_minions", &Utils::totalMinions, &Utils::levelMinions},
    {CollectCode::MysteryBox, "saved_mystery", &Utils::totalMystery, &Utils::levelMystery},
    {CollectCode::Gem, "saved_gems", &Utils::totalGems, &Utils::levelGems},
    {CollectCode::Key, "saved_keys", &Utils::totalKeys, &Utils::levelKeys},
    {CollectCode::Rod, "saved_rod", &Utils::totalRod, &Utils::levelRod},
    {CollectCode::Cloak, "saved_cloak", &Utils::totalCloak, &Utils::levelCloak},
    {CollectCode::Sandwich, "saved_sandwitch", &Utils::totalSandwiches, &Utils::levelSandwiches},
    {CollectCode::Skate, "saved_skate", &Utils::totalSkate, &Utils::levelSkate},
};

class UtilsStateTest : public ServicesFixture {};

TEST_F(UtilsStateTest, CreationLoadsTheNineLifetimeTotalsAndStartsEverythingElseCleared) {
    // The values run from 11 to 19, all different, so two totals loaded from each other's key
    // would show. They must be stored before the first utils() call, because creation is what
    // reads them.
    int32_t value = 11;
    for (const CounterCase& c : kCounterCases)
        store()->setIntegerForKey(c.storeKey, value++);
    Utils* u = utils();
    value = 11;
    for (const CounterCase& c : kCounterCases) {
        EXPECT_EQ(u->*c.total, value++) << c.storeKey;
        EXPECT_EQ(u->*c.level, 0) << c.storeKey;
    }
    EXPECT_FALSE(u->fightWon || u->fightFinished);
    EXPECT_FALSE(u->bonusShoes || u->bonusBubble || u->bonusSphere || u->bonusGloves || u->bonusMonocle ||
                 u->bonusClock);
    EXPECT_EQ(u->selectedWorld, 0);
    EXPECT_EQ(u->selectedLevel, 0);
    EXPECT_EQ(u->costume, 0);
    EXPECT_EQ(u->deathCause, 0);
    EXPECT_EQ(u->levelStars, 0);
    EXPECT_EQ(u->lastClickTime, 0.0);
    EXPECT_TRUE(u->priceList.empty());
    EXPECT_EQ(u->achievementCatalog.size(), 14u);
    // The fixture's utils() and the game's own accessor must give the same object, or the tests
    // would look at state the game doesn't use.
    EXPECT_EQ(Utils::sharedUtils(), u);
}

TEST_F(UtilsStateTest, LifetimeTotalsAreReadOncePerProcess) {
    // This call creates the object and loads the totals. The 40 stored afterwards is not seen, and
    // the copy keeps the 0 it started with.
    utils();
    store()->setIntegerForKey("saved_gems", 40);
    EXPECT_EQ(utils()->totalGems, 0);
}

TEST_F(UtilsStateTest, CollectObjectRaisesTheCountItsCodeNames) {
    for (const CounterCase& c : kCounterCases) {
        // A new object for each code starts all level counts at zero, so the loop below can demand
        // 2 for this code and 0 for the other eight.
        Utils::resetSharedUtils();
        Utils* u = utils();
        EXPECT_EQ(u->collectObject(c.code, 1), 1) << c.code;
        EXPECT_EQ(u->collectObject(c.code, 1), 2) << c.code;
        for (const CounterCase& other : kCounterCases) {
            EXPECT_EQ(u->*other.level, other.code == c.code ? 2 : 0) << c.code << " touched " << other.code;
        }
    }
}

TEST_F(UtilsStateTest, CollectObjectIgnoresCodesThatNameNothing) {
    Utils* u = utils();
    // An unknown code answers 0 and leaves all nine counts as they were.
    for (int32_t code : {72, 70, 81, 0, -1, 101}) {
        EXPECT_EQ(u->collectObject(code, 1), 0) << code;
        for (const CounterCase& c : kCounterCases)
            EXPECT_EQ(u->*c.level, 0) << code;
    }
}

TEST_F(UtilsStateTest, CountsSaturateInsteadOfWrapping) {
    Utils* u = utils();
    // One more would overflow a signed 32-bit integer, so the count has to stay at the maximum.
    u->levelGems = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(u->collectObject(CollectCode::Gem, 1), std::numeric_limits<int32_t>::max());

    // Totals are loaded at creation only, so the object is dropped before the store is changed.
    // The maximum less 1, plus 5, is out of range; both the copy and the stored value must stop at
    // the maximum.
    Utils::resetSharedUtils();
    store()->setIntegerForKey("saved_minions", std::numeric_limits<int32_t>::max() - 1);
    u = utils();
    u->levelMinions = 5;
    u->saveCollectionStats();
    EXPECT_EQ(u->totalMinions, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store()->getIntegerForKey("saved_minions", 0), std::numeric_limits<int32_t>::max());
}

TEST_F(UtilsStateTest, SaveCollectionStatsAddsTheLevelCountsAndWritesAllNine) {
    for (const CounterCase& c : kCounterCases)
        store()->setIntegerForKey(c.storeKey, 100);
    Utils* u = utils();
    // Counts from 1 to 9 make each sum its own: crystals end at 101 and skate at 109, so a
    // mixed-up pair can't pass.
    int32_t n = 1;
    for (const CounterCase& c : kCounterCases)
        u->*c.level = n++;

    u->saveCollectionStats();
    n = 1;
    for (const CounterCase& c : kCounterCases) {
        EXPECT_EQ(u->*c.total, 100 + n) << c.storeKey;
        EXPECT_EQ(store()->getIntegerForKey(c.storeKey, 0), 100 + n) << c.storeKey;
        EXPECT_EQ(u->*c.level, n) << "level counts keep their values";
        ++n;
    }
    // Without a reset in between, the same counts are added again.
    u->saveCollectionStats();
    // Saving adds the level counts to totals that already include them: 100 + 1 + 1 for crystals,
    // 100 + 9 + 9 for skate. Callers therefore have to reset the level counts between two saves.
    EXPECT_EQ(store()->getIntegerForKey("saved_crystals", 0), 102);
    EXPECT_EQ(store()->getIntegerForKey("saved_skate", 0), 118);
}

TEST_F(UtilsStateTest, TheNineTotalsReachTheDiskTogether) {
    // The real store file is opened before utils() creates the object, so loading and saving both
    // go through it.
    const std::string path = storetest::openStoreFile(tempDir());
    ASSERT_FALSE(path.empty());
    Utils* u = utils();
    for (const CounterCase& c : kCounterCases)
        u->*c.level = 2;
    // Nine results come back, one for each total, and none may hold a single row. The totals must
    // therefore be written as one unit: a player loses the whole save or none of it, not just a
    // few counters.
    const auto left = storetest::rowsLeftByKills(path, [u] { u->saveCollectionStats(); });
    ASSERT_EQ(left.size(), 9u);
    for (const storetest::StoreRows& rows : left)
        EXPECT_TRUE(rows.empty()) << "a kill in the middle leaves " << rows.begin()->first;
    // With the save complete, all nine rows are there. The file gives its values as text, and at()
    // throws for an absent key, so a missing row is compared as an empty string instead.
    const storetest::StoreRows after = storetest::readStoreFile(path);
    for (const CounterCase& c : kCounterCases)
        EXPECT_EQ(after.count(c.storeKey) ? after.at(c.storeKey) : "", "2") << c.storeKey;
}

TEST_F(UtilsStateTest, AScreenThatAddsToATotalBetweenLevelsMustAddToTheCopyToo) {
    // The object is created first, so its copy of the total is still 0 when the crystal is put in
    // the store.
    Utils* u = utils();
    // The daily mystery box adds a crystal to the store and to the copy; the next level end keeps it.
    store()->setIntegerForKey("saved_crystals", 1);
    u->totalCrystals += 1;
    u->levelCrystals = 2;
    // Saving writes the copy plus the level count and doesn't read the store again: 1 + 2 = 3.
    // Without the addition to the copy it would write 0 + 2 and the crystal from the box would be
    // lost.
    u->saveCollectionStats();
    EXPECT_EQ(store()->getIntegerForKey("saved_crystals", 0), 3);
}

TEST_F(UtilsStateTest, ResetCollectionStatsClearsTheLevelOnly) {
    Utils* u = utils();
    for (const CounterCase& c : kCounterCases) {
        // Different values for level and total show which of the two was cleared. The death cause
        // and the stars belong to the level as well and go with it.
        u->*c.level = 4;
        u->*c.total = 9;
    }
    u->deathCause = 55;
    u->levelStars = 3;
    u->resetCollectionStats();
    for (const CounterCase& c : kCounterCases) {
        EXPECT_EQ(u->*c.level, 0);
        EXPECT_EQ(u->*c.total, 9);
    }
    EXPECT_EQ(u->deathCause, 0);
    EXPECT_EQ(u->levelStars, 0);
}

TEST_F(UtilsStateTest, SetLevelTakesTheWorldFirstAndClearBonusClearsAllSix) {
    Utils* u = utils();
    // The two numbers differ, so swapped arguments would be noticed.
    u->setLevel(3, 7);
    EXPECT_EQ(u->selectedWorld, 3);
    EXPECT_EQ(u->selectedLevel, 7);
    u->bonusShoes = u->bonusBubble = u->bonusSphere = u->bonusGloves = u->bonusMonocle = u->bonusClock = true;
    u->clearBonus();
    EXPECT_FALSE(u->bonusShoes || u->bonusBubble || u->bonusSphere || u->bonusGloves || u->bonusMonocle ||
                 u->bonusClock);
}

struct KeyCase {
    int32_t costume, world, level;
    std::string name;
    std::string worldKey, levelKey;
};

TEST_F(UtilsStateTest, KeysComeOutInTheStoredFormats) {
    const std::string longName(600, 'n');  // longer than any fixed buffer would hold
    // The world key is the level key without its level part. Numbers appear in plain decimal with
    // their sign and no padding, up to the 11 characters of the lowest 32-bit value, and an empty
    // name still leaves the last underscore. Stored progress is found by these exact strings, so
    // any change in the format would hide what players have saved.
    const KeyCase cases[] = {
        {0, 2, 5, "saved_stars", "costume_0_world_2_saved_stars", "costume_0_world_2_level_5_saved_stars"},
        {0, 3, 0, "saved_boos_defeated", "costume_0_world_3_saved_boos_defeated",
         "costume_0_world_3_level_0_saved_boos_defeated"},
        {0, 10, 9, "saved_sequence_seen", "costume_0_world_10_saved_sequence_seen",
         "costume_0_world_10_level_9_saved_sequence_seen"},
        {12, -1, -20, "x", "costume_12_world_-1_x", "costume_12_world_-1_level_-20_x"},
        {0, 0, 0, "", "costume_0_world_0_", "costume_0_world_0_level_0_"},
        {std::numeric_limits<int32_t>::min(), 0, 0, "a", "costume_-2147483648_world_0_a",
         "costume_-2147483648_world_0_level_0_a"},
        {0, 1, 1, longName, "costume_0_world_1_" + longName, "costume_0_world_1_level_1_" + longName},
    };
    // Both functions are static and take the costume as an argument, so the formats can be checked
    // without a Utils object.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Utils::worldKey(c.costume, c.world, c.name), c.worldKey);
        EXPECT_EQ(Utils::levelKey(c.costume, c.world, c.level, c.name), c.levelKey);
    }
}

TEST_F(UtilsStateTest, SavedWorldAndLevelValuesLiveUnderThoseKeys) {
    Utils* u = utils();
    // The reader isn't told a costume. It uses the object's own, which is 0 here, and so finds the
    // key starting with costume_0.
    store()->setIntegerForKey("costume_0_world_3_saved_boos_defeated", 1);
    EXPECT_EQ(u->getSavedWorld(3, "saved_boos_defeated", 0), 1);
    EXPECT_EQ(u->getSavedWorld(2, "saved_boos_defeated", 0), 0);
    EXPECT_EQ(u->getSavedWorld(2, "saved_boos_defeated", 7), 7) << "the caller's default";

    // The setters return the value they stored, and the direct store read confirms the key they
    // used.
    EXPECT_EQ(u->setSavedWorld(8, "saved_sequence_seen", 1), 1);
    EXPECT_EQ(store()->getIntegerForKey("costume_0_world_8_saved_sequence_seen", 0), 1);

    EXPECT_EQ(u->setSavedWorldLevel(2, 5, "saved_stars", 3), 3);
    EXPECT_EQ(store()->getIntegerForKey("costume_0_world_2_level_5_saved_stars", 0), 3);
    EXPECT_EQ(u->getSavedWorldLevel(2, 5, "saved_stars", 0), 3);
    // World and level are swapped against the value saved above. That is another key, so the
    // caller's -1 comes back.
    EXPECT_EQ(u->getSavedWorldLevel(5, 2, "saved_stars", -1), -1);
}

TEST_F(UtilsStateTest, TotalStarsSumsTheFiftyLevels) {
    Utils* u = utils();
    EXPECT_EQ(u->getTotalStars(), 0);
    // Five worlds of ten levels with 3 stars each make 150.
    for (int w = 0; w < 5; ++w) {
        for (int l = 0; l < 10; ++l)
            u->setSavedWorldLevel(w, l, "saved_stars", 3);
    }
    EXPECT_EQ(u->getTotalStars(), 150);
    // Only worlds 0-4 and levels 0-9 count, and each call reads the store afresh.
    u->setSavedWorldLevel(5, 0, "saved_stars", 3);
    u->setSavedWorldLevel(0, 10, "saved_stars", 3);
    u->setSavedWorldLevel(4, 9, "saved_stars", 1);
    // The last level drops from 3 stars to 1, which gives 148. The two levels outside the range
    // would have raised that to 154 if they counted.
    EXPECT_EQ(u->getTotalStars(), 148);
}

TEST_F(UtilsStateTest, TotalStarsOfADamagedStoreSaturates) {
    Utils* u = utils();
    u->setSavedWorldLevel(0, 0, "saved_stars", std::numeric_limits<int32_t>::max());
    // Two maximum values would overflow the sum, so it must stop at the limit and not turn
    // negative.
    u->setSavedWorldLevel(0, 1, "saved_stars", std::numeric_limits<int32_t>::max());
    EXPECT_EQ(u->getTotalStars(), std::numeric_limits<int32_t>::max());
}

TEST_F(UtilsStateTest, PriceListKeepsTheLatestPricePerProduct) {
    Utils* u = utils();
    EXPECT_EQ(u->getPrice("com.tarvenco.zelvar.cr1"), "");
    u->addPrice("com.tarvenco.zelvar.cr1", "0,99 €");
    // The second price for the same product replaces the first. Prices are kept as display text,
    // so currency sign and decimal comma come back unchanged.
    u->addPrice("com.tarvenco.zelvar.cr1", "1,09 €");
    u->addPrice("com.tarvenco.zelvar.cr2", "$1.99");
    EXPECT_EQ(u->getPrice("com.tarvenco.zelvar.cr1"), "1,09 €");
    EXPECT_EQ(u->getPrice("com.tarvenco.zelvar.cr2"), "$1.99");
    // After clearing, a known product answers like an unknown one, with an empty string.
    u->clearPriceList();
    EXPECT_EQ(u->getPrice("com.tarvenco.zelvar.cr2"), "");
    EXPECT_TRUE(u->priceList.empty());
}

}  // namespace
