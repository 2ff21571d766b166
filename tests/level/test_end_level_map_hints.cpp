// What a won level leaves behind for the screens after it: the map's star reveal only when the run improved
// the stored stars, and the trophy popups of two finishes in one scene, each closing only itself.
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

TEST_F(EndLevelHints, OnlyARunThatImprovesTheStarsAsksForAReveal) {
    struct Case {
        int storedStars;
        bool improves;
    };
    const Case cases[] = {{0, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedStars);
        store()->setBoolForKey("MustShowLevel", false);
        store()->setBoolForKey("MustShowStar", false);
        utils()->setSavedWorldLevel(1, 4, "saved_stars", c.storedStars);
        ASSERT_NE(play(smallLevel(), 1, 4), nullptr);
        win();  // the gem is missed but the run is in time: 2 stars
        EXPECT_EQ(store()->getBoolForKey("MustShowStar", false), c.improves);
        EXPECT_FALSE(store()->getBoolForKey("MustShowLevel", false));  // the map has no such hint
    }
}

TEST_F(EndLevelHints, ClosingAnOlderTrophyPopupLeavesTheNewerOneUp) {
    ASSERT_NE(play(smallLevel(), 1, 4), nullptr);
    win();
    waitForEndButtons();
    BonusActivation* first = scene->trophyPopup;  // Welcome, on a fresh store
    ASSERT_NE(first, nullptr);
    first->retain();  // looked at after it has gone

    // Replayed with the popup still up; the same trophy counts as new again on the next finish.
    press(replayButton());
    ASSERT_FALSE(scene->levelFinished);
    store()->setStringForKey("achievement_welcome", "0");
    utils()->initAchievements();
    stepSeconds(3.1);
    win();
    waitForEndButtons();
    BonusActivation* second = scene->trophyPopup;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);

    first->closeActivation();
    step();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(scene->trophyPopup, second);
    EXPECT_EQ(second->getParent(), scene);
    first->release();

    second->closeActivation();
    EXPECT_EQ(scene->trophyPopup, nullptr);
    step();
    for (eng::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<BonusActivation*>(child), nullptr);
}

}  // namespace
