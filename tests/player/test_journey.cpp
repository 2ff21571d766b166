// The run's road through the game: the errands a selection leads to, the saved game it starts from, and
// what the player spends its crystals on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UserDefault.h"
#include "player/Journey.h"
#include "player/SavedStart.h"
#include "player/Spending.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "world/DeathCause.h"

using namespace player;

namespace {

// The refs keep the order and the repeats of the names, since sorting and dropping doubles is what
// the journey is tested for. A name that does not parse fails the test but is still appended:
// EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value.
std::vector<LevelRef> levels(std::initializer_list<const char*> names) {
    std::vector<LevelRef> out;
    for (const char* name : names) {
        LevelRef ref;
        EXPECT_TRUE(parseLevelRef(name, ref)) << name;
        out.push_back(ref);
    }
    return out;
}

// Joins the whole road into one string, so a single comparison catches a missing, an extra or a
// misplaced errand.
std::string errandNames(const Journey& journey) {
    std::string out;
    for (const Errand& errand : journey.errands())
        out += (out.empty() ? "" : ", ") + errand.name();
    return out;
}

}  // namespace

// Each selection is checked twice over: for the errands it leads to, and for the saved game that
// has to exist before the first of them can be played.
TEST(Journey, ErrandsAndTheSavedGameOfASelection) {
    struct Case {
        const char* what;
        std::vector<LevelRef> selection;
        const char* errands;
        const char* saved;  // "" for a fresh game
    };
    // The saved game holds what comes before the last selected level, less the selected levels
    // themselves. For 2-1, 1-3, 2-1 that is world 1 without 1-3, and boss 1 counts as beaten
    // because 1-10 is not among the levels to play. When 1-10 is selected, boss 1 and the night
    // become errands instead.
    const Case cases[] = {
        {"a later level alone", levels({"3-4"}), "level 3-4, trophy room", "worlds 1-2 and levels 3-1..3-3"},
        {"a tenth level leads to its boss and a night", levels({"1-9", "1-10"}),
         "level 1-9, level 1-10, boss 1, night, trophy room", "levels 1-1..1-8"},
        {"played in the game's order, each once", levels({"2-1", "1-3", "2-1"}),
         "level 1-3, level 2-1, trophy room", "levels 1-1..1-2, 1-4..1-10 and boss 1"},
        {"the first level: a fresh game", levels({"1-1", "1-2"}), "level 1-1, level 1-2, trophy room", ""},
        {"a whole later world",
         levels({"2-1", "2-2", "2-3", "2-4", "2-5", "2-6", "2-7", "2-8", "2-9", "2-10"}),
         "level 2-1, level 2-2, level 2-3, level 2-4, level 2-5, level 2-6, level 2-7, level 2-8, level 2-9, "
         "level 2-10, boss 2, night, trophy room",
         "world 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Journey journey(c.selection);
        EXPECT_EQ(errandNames(journey), c.errands);
        EXPECT_EQ(journey.savedStart().describe(), c.saved);
        // An empty description and empty() have to agree, as a fresh game is recognised by either.
        EXPECT_EQ(journey.savedStart().empty(), std::string(c.saved).empty());
    }
}

// The road starts as 1-1, 1-2, trophy room. After one step an errand is inserted, which leaves
// three to walk: 1-1 again, 1-2 and the trophy room.
TEST(Journey, WalksItsErrandsAndTakesInsertedOnesFirst) {
    Journey journey(levels({"1-1", "1-2"}));
    // An ASSERT, because the next line dereferences the pointer, and current() is null once the
    // road is finished.
    ASSERT_NE(journey.current(), nullptr);
    EXPECT_EQ(journey.current()->name(), "level 1-1");
    EXPECT_EQ(journey.following()->name(), "level 1-2");
    journey.advance();
    // At this point 1-2 is the current errand. The inserted one goes in front of it, so 1-2 moves
    // back to following() and is not lost.
    journey.insert({{ErrandKind::Stars, {1, 1}}});
    EXPECT_EQ(journey.current()->name(), "level 1-1 again");
    EXPECT_EQ(journey.following()->name(), "level 1-2");
    EXPECT_EQ(journey.after(journey.following())->name(), "trophy room");
    journey.advance();
    journey.advance();
    journey.advance();
    EXPECT_TRUE(journey.finished());
    EXPECT_EQ(journey.current(), nullptr);
}

// The shared Utils is reset on both sides of every test, and both times within the base fixture's
// span: after its SetUp and before its TearDown. Keep that nesting when adding steps.
class SavedStartStore : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
    }
    void TearDown() override {
        Utils::resetSharedUtils();
        EngineFixture::TearDown();
    }
};

// The game's own keys: stars of the levels done, the bosses beaten and the stories of what is done seen.
TEST_F(SavedStartStore, WritesWhatIsDoneWithTheGamesOwnKeys) {
    // Choosing 2-3 makes all of world 1, its boss and the levels 2-1 and 2-2 count as done. The
    // store counts worlds and levels from 0, so 2-3 is world 1, level 2 in the checks below.
    const Journey journey(levels({"2-3"}));
    writeSavedStart(journey.savedStart());
    Utils* utils = Utils::sharedUtils();
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(utils->getSavedWorldLevel(0, level, "saved_stars", 0), 3) << level;
    EXPECT_EQ(utils->getSavedWorldLevel(1, 0, "saved_stars", 0), 3);
    EXPECT_EQ(utils->getSavedWorldLevel(1, 1, "saved_stars", 0), 3);
    EXPECT_EQ(utils->getSavedWorldLevel(1, 2, "saved_stars", 0), 0);  // the level to play
    EXPECT_EQ(utils->getSavedWorld(0, "saved_boos_defeated", 0), 1);
    EXPECT_EQ(utils->getSavedWorld(1, "saved_boos_defeated", 0), 0);
    // With world 1 done and world 2 begun, sequences 0 to 2 are marked as seen and sequence 3 is
    // not.
    for (int sequence : {0, 1, 2})
        EXPECT_EQ(utils->getSavedWorld(sequence, "saved_sequence_seen", 0), 1);
    EXPECT_EQ(utils->getSavedWorld(3, "saved_sequence_seen", 0), 0);
    // Twelve levels are done, ten in world 1 and two in world 2, at three stars each: 36.
    EXPECT_EQ(utils->getTotalStars(), 36);

    // A fresh game writes nothing.
    Utils::resetSharedUtils();
    // The store filled above has to be replaced, or sequence 0 would still read 1 from the first
    // half. The shared Utils is fetched anew afterwards; the pointer from before the reset is not
    // used again.
    eng::UserDefault::openInMemory();
    writeSavedStart(Journey(levels({"1-1"})).savedStart());
    EXPECT_EQ(Utils::sharedUtils()->getSavedWorld(0, "saved_sequence_seen", 0), 0);
}

TEST(Spending, WhatADeathLeadsTo) {
    // At these prices a wallet of 60 pays for the gloves and one of 40 does not.
    const std::vector<Offer> withGloves = {{"shop_item_bubble", 100}, {"shop_item_gloves", 50}};
    struct Case {
        const char* what;
        DeathSituation situation;
        AfterDeath expected;
    };
    // The key total is fixed at 4, so two keys are half and one is a quarter. Rows that leave out
    // the last two arguments keep the reserve and have one replay left.
    auto situation = [](int cause, bool token, int wallet, int keys, bool gloves, bool traps,
                        std::vector<Offer> offers, bool reserve = true, int replaysLeft = 1) {
        DeathSituation s;
        s.cause = cause;
        s.token = token;
        s.wallet = wallet;
        s.keysHeld = keys;
        s.keyTotal = 4;
        s.gloves = gloves;
        s.traps = traps;
        s.offers = std::move(offers);
        s.keepReserve = reserve;
        s.replaysLeft = replaysLeft;
        return s;
    };
    // The rows also fix which rule wins. A token is used even when the gloves could be bought.
    // With the reserve kept, 150 crystals buy a revive and 120 do not; without it, 100 are enough.
    // Two replays left turn the purchase down even with 250 in the wallet, unless no level
    // follows, and then one key suffices. Without a key no revive is bought.
    const Case cases[] = {
        {"a token first", situation(DeathCause::Spikes, true, 250, 0, false, true, withGloves),
         AfterDeath::TokenRevive},
        {"spikes, gloves offered and paid for: back to the shop",
         situation(DeathCause::Spikes, false, 60, 0, false, true, withGloves), AfterDeath::Shop},
        {"an insect in a level of traps: the gloves all the same",
         situation(DeathCause::Zombie, false, 60, 0, false, true, withGloves), AfterDeath::Shop},
        {"gloves on already", situation(DeathCause::Spikes, false, 250, 0, true, true, withGloves),
         AfterDeath::Replay},
        {"gloves too dear", situation(DeathCause::Arrow, false, 40, 0, false, true, withGloves),
         AfterDeath::Replay},
        {"no shop", situation(DeathCause::Spikes, false, 250, 0, false, true, {}), AfterDeath::Replay},
        {"half the keys and a revive to spare",
         situation(DeathCause::Mummy, false, 150, 2, false, false, withGloves), AfterDeath::BuyRevive},
        {"half the keys, but two tries left to replay for free",
         situation(DeathCause::Mummy, false, 250, 2, false, false, withGloves, true, 2), AfterDeath::Replay},
        {"half the keys and no try left after this one",
         situation(DeathCause::Mummy, false, 150, 2, false, false, withGloves, true, 0),
         AfterDeath::BuyRevive},
        {"one key, no level after it, tries left: the crystals are for this level",
         situation(DeathCause::Mummy, false, 250, 1, false, false, withGloves, false, 3),
         AfterDeath::BuyRevive},
        {"half the keys, but the reserve would go",
         situation(DeathCause::Mummy, false, 120, 2, false, false, withGloves), AfterDeath::Replay},
        {"one key of four", situation(DeathCause::Mummy, false, 250, 1, false, false, withGloves),
         AfterDeath::Replay},
        {"one key of four, no level after it",
         situation(DeathCause::Mummy, false, 100, 1, false, false, withGloves, false), AfterDeath::BuyRevive},
        {"no key", situation(DeathCause::Mummy, false, 250, 0, false, false, withGloves, false),
         AfterDeath::Replay},
    };
    for (const Case& c : cases)
        EXPECT_EQ(afterDeath(c.situation), c.expected) << c.what;
}

TEST(Spending, WhatTheShopBuysAfterAFailedTry) {
    // The expected values are positions in this list: 1 is the bubble, 2 the gloves. Reordering
    // the offers means changing the table too.
    const std::vector<Offer> offers = {
        {"shop_item_monocle", 50}, {"shop_item_bubble", 100}, {"shop_item_gloves", 50}};
    struct Case {
        const char* what;
        int cause;
        bool traps;
        int wallet;
        std::vector<std::string> owned;
        int expected;  // index, -1 for nothing
    };
    // The bubble costs 100 and must leave 100 for a revive, so 200 buys it and 150 does not. The
    // gloves need no such remainder in these rows. Either a trap as the cause or traps in the
    // level is enough to choose them, and they then come before the bubble.
    const Case cases[] = {
        {"spikes: the gloves", DeathCause::Spikes, true, 250, {}, 2},
        {"an arrow in a level seen without traps", DeathCause::Arrow, false, 250, {}, 2},
        {"gloves owned already", DeathCause::Spikes, true, 250, {"shop_item_gloves"}, -1},
        {"too little for the gloves", DeathCause::Spikes, true, 40, {}, -1},
        {"a mummy: the bubble, with a revive's price left", DeathCause::Mummy, false, 200, {}, 1},
        {"a mummy: the bubble would empty the purse", DeathCause::Mummy, false, 150, {}, -1},
        {"a mummy in a level of traps: the gloves", DeathCause::Mummy, true, 250, {}, 2},
        {"a give-up: nothing", 0, false, 250, {}, -1},
    };
    for (const Case& c : cases) {
        // Position 0 is a valid answer, so "nothing" is an empty optional, turned into -1 here
        // only to fit the table.
        const std::optional<size_t> got = offerToBuy(offers, c.cause, c.traps, c.wallet, c.owned);
        EXPECT_EQ(got ? static_cast<int>(*got) : -1, c.expected) << c.what;
    }
}
