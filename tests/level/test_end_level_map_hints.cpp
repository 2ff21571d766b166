// What a won level leaves behind for the screens after it: the map's star reveal only when the run improved
// the stored stars, and no trophy popup over a replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_support.h"
#include "engine/Scene.h"
#include "services/BonusActivation.h"

namespace {

using endtest::EndFixture;
using endtest::kRoom;
using endtest::levelText;

// The hero's start, one gem and the exit; no keys, so the exit opens at once.
std::string smallLevel() {
    return levelText(kRoom,
                     {"..........", "..g.......", ".@........", "..........", "..........", ".........E"}, 32,
                     "", {"100"});
}

class EndLevelHints : public EndFixture {};

// A run that does not improve the stars clears a reveal still asked for, so the map's reveal plays once.
TEST_F(EndLevelHints, OnlyARunThatImprovesTheStarsAsksForAReveal) {
    struct Case {
        int storedStars;
        bool askedBefore;
        bool improves;
    };
    const Case cases[] = {{0, false, true}, {0, true, true}, {3, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedStars) + (c.askedBefore ? " asked before" : ""));
        store()->setBoolForKey("MustShowLevel", false);
        store()->setBoolForKey("MustShowStar", c.askedBefore);
        utils()->setSavedWorldLevel(1, 4, "saved_stars", c.storedStars);
        ASSERT_NE(play(smallLevel(), 1, 4), nullptr);
        win();  // the gem is missed but the run is in time: 2 stars
        EXPECT_EQ(store()->getBoolForKey("MustShowStar", false), c.improves);
        EXPECT_FALSE(store()->getBoolForKey("MustShowLevel", false));  // the map has no such hint
    }
}

// The end panel's replay is reachable under the trophy popup; replaying closes the popup, which never
// stays over a level being played.
TEST_F(EndLevelHints, AReplayClosesTheTrophyPopup) {
    ASSERT_NE(play(smallLevel(), 1, 4), nullptr);
    win();
    waitForEndButtons();
    BonusActivation* first = scene->trophyPopup;  // Welcome, on a fresh store
    ASSERT_NE(first, nullptr);
    first->retain();  // looked at after it has gone

    press(replayButton());
    ASSERT_FALSE(scene->levelFinished);
    EXPECT_EQ(scene->trophyPopup, nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    for (eng::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<BonusActivation*>(child), nullptr);
    first->release();

    // The same trophy counts as new again on the next finish: a popup of its own, closing itself.
    store()->setStringForKey("achievement_welcome", "0");
    utils()->initAchievements();
    stepSeconds(3.1);
    win();
    waitForEndButtons();
    BonusActivation* second = scene->trophyPopup;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getParent(), scene);
    second->closeActivation();
    EXPECT_EQ(scene->trophyPopup, nullptr);
    step();
    for (eng::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<BonusActivation*>(child), nullptr);
}

}  // namespace
