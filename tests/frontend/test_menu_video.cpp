// The rewarded video: the stored wait and its countdown label, the recheck at ten seconds left, what a tap
// on the button does in each state, and every answer of the activity side, a duplicated "watched" paying
// once and a "watched" for a video the menu never started paying nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "menu_support.h"
#include "services/CrystalsAnim.h"
#include "services/GenericAlert.h"
#include "store/CrystalsScene.h"

namespace {

using namespace menutest;  // the fixture and its finders
using Events = std::vector<std::string>;

// The tests work on two clocks: frames drive the ticks, while the wait is computed from the stored
// start as start - now + 300. A start 100 s ago leaves 200 s, and zero or less means that the wait
// is over.
class Video : public MenuFixture {
  protected:
    static int32_t now() { return static_cast<int32_t>(Utils::lowresTime()); }
    // The -1 stands for a start that was never stored, so it cannot be mistaken for one written
    // during a test.
    static int32_t storedStart() { return store()->getIntegerForKey(MenuScene::kVideoStartKey, -1); }
    // The menu shown with the wait's start stored `age` seconds ago.
    MenuScene* showStartedAgo(int32_t age) {
        // The start is stored before the menu is built because the menu reads it while building. A
        // negative age puts the start in the future.
        store()->setIntegerForKey(MenuScene::kVideoStartKey, now() - age);
        return showMenu();
    }
    // The next countdown tick (the first one comes 60 frames after the menu was built).
    void toNextTick() { step(60 - (framesStepped() % 60)); }
    // The pause after the tap lets the next tap through the debouncer, so tests can tap again
    // without thinking of it.
    void tapVideo(MenuScene* menu) {
        tapMenuItem(menu->videoButton);
        pastDebounce();
    }
    static size_t alerts(const MenuScene* menu) { return childrenOf<GenericAlert>(menu).size(); }
    // Closes the top alert with a tap on its veil and lets it slide away.
    void closeAlert() {
        // The point lies near the window's left edge, away from the alert's button, so it is the
        // veil that takes the tap.
        tap(eng::Vec2(10, 320));
        step(20);
    }
};

// ---------------------------------------------------------------- the label

struct Wait {
    // One row gives the label and wait right after building and the wait one tick later. Waits may
    // be negative: they go on falling after the end and are not held at zero.
    const char* name;
    int32_t age;  // seconds since the stored start; a huge value stands for "never stored"
    const char* label;
    int32_t waitSeconds;
    int32_t afterTick;  // a second later
};

class VideoLabel : public Video, public ::testing::WithParamInterface<Wait> {};

TEST_P(VideoLabel, IsWrittenWhenTheMenuIsBuiltAndAtEveryTick) {
    const Wait& c = GetParam();
    // Just the row with age 1000000 stays under "never stored"; 90000 is below the limit and is
    // written like the others.
    if (c.age < 100000) store()->setIntegerForKey(MenuScene::kVideoStartKey, now() - c.age);
    MenuScene* menu = showMenu();
    // Known from the start: no empty label, no free video before the first tick.
    EXPECT_EQ(menu->videoLabel->getString(), c.label);
    // Traced for age 239: 300 - 239 = 61 seconds, written as 1 minute and 01 seconds, and 60 after
    // the tick.
    EXPECT_EQ(menu->videoWaitSeconds, c.waitSeconds);
    toNextTick();
    EXPECT_EQ(menu->videoWaitSeconds, c.afterTick);
}

// The rows 299 and 300 fix the border: one second left still shows the countdown, zero shows the
// caption. -4700 comes from a default start 5000 s back, and since that start moves along, the
// wait does not fall with the tick.
INSTANTIATE_TEST_SUITE_P(Waits, VideoLabel,
                         // Never stored: the default start moves with the clock.
                         ::testing::Values(Wait{"NeverStored", 1000000, "video reward", -4700, -4700},
                                           Wait{"JustStarted", 0, "- 5:00", 300, 299},
                                           Wait{"OneSecondIn", 1, "- 4:59", 299, 298},
                                           Wait{"SixtyOneLeft", 239, "- 1:01", 61, 60},
                                           Wait{"OneLeft", 299, "- 0:01", 1, 0},
                                           Wait{"Over", 300, "video reward", 0, -1},
                                           Wait{"StartedAHundredSecondsAgo", 100, "- 3:20", 200, 199},
                                           Wait{"LongPast", 90000, "video reward", -89700, -89701}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Video, CountsDownEverySecondToTheCaption) {
    MenuScene* menu = showStartedAgo(0);
    // The label shows 300 when built, so the first tick is compared with 299. The loop walks
    // through every value down to 1 and so passes each change of minute, such as 1:00 to 0:59.
    for (int left = 299; left >= 1; --left) {
        toNextTick();
        char text[16];
        std::snprintf(text, sizeof text, "- %d:%02d", left / 60, left % 60);
        ASSERT_EQ(menu->videoLabel->getString(), text) << left;
    }
    // The 300th tick reaches zero, where the caption replaces the time.
    toNextTick();
    EXPECT_EQ(menu->videoLabel->getString(), "video reward");
    EXPECT_EQ(menu->videoWaitSeconds, 0);
}

TEST_F(Video, AClockSetBackNeverMakesTheWaitLongerThanFiveMinutes) {
    // The stored start lies an hour ahead: the clock went back since it was stored.
    MenuScene* menu = showStartedAgo(-3600);
    // Without the limit the wait would be 3600 + 300 = 3900 seconds.
    EXPECT_EQ(menu->videoWaitSeconds, 300);
    EXPECT_EQ(menu->videoLabel->getString(), "- 5:00");
    EXPECT_TRUE(logContains("it restarts from now"));
    // The stored start itself must be corrected, not just the number shown; otherwise each later
    // tick would compute from the future start again.
    EXPECT_LE(storedStart(), now());
    // The extra half second leaves room for the tick that brings the wait to zero.
    stepSeconds(300.5);
    EXPECT_EQ(menu->videoLabel->getString(), "video reward") << "over after 300 s, not after an hour";
}

TEST_F(Video, AGameStartedAHundredSecondsAfterAVideoStillWaitsTheRest) {
    MenuScene* menu = showMenu();
    answerVideo(1);
    tapVideo(menu);
    ASSERT_EQ(requests("showVideo"), 1);
    // Moves the clock without stepping frames, so the first menu does not tick and the time comes
    // from the store alone.
    fixedClock().advance(100);  // the game is closed and started again
    // A second menu stands for the new start of the game: it shares nothing with the first but the
    // store, and 300 - 100 = 200 seconds give 3:20.
    MenuScene* again = MenuScene::create();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->videoLabel->getString(), "- 3:20");
}

class VideoRecheck : public Video, public ::testing::WithParamInterface<int> {};

TEST_P(VideoRecheck, AnUnknownVideoIsAskedForOnceAtTenSecondsLeft) {
    const int state = GetParam();
    // An age of 285 leaves 15 seconds, so the eight ticks below read 14 down to 7 and pass 10
    // once, with ticks on both sides to catch an early, late or repeated request.
    MenuScene* menu = showStartedAgo(285);  // 15 s left
    answerVideo(state);
    std::vector<int> askedAt;
    for (int i = 0; i < 8; ++i) {
        const int before = requests("checkVideo");
        toNextTick();
        // Noting the wait at each new request checks its moment and its number in one comparison.
        // The count from before the tick leaves out the request made while building.
        if (requests("checkVideo") > before) askedAt.push_back(menu->videoWaitSeconds);
    }
    EXPECT_EQ(askedAt, state != 1 ? std::vector<int>{10} : std::vector<int>{});
}

// The names are spelled out because a test name may hold only letters, digits and underscores, so
// -1 cannot be used as it is.
INSTANTIATE_TEST_SUITE_P(States, VideoRecheck, ::testing::Values(0, -1, 1), [](const auto& info) {
    return info.param == 1 ? std::string("Available") : info.param == 0 ? std::string("Unknown") : "NoVideo";
});

// ---------------------------------------------------------------- taps

TEST_F(Video, ATapWithAVideoAndNoWaitPlaysItAndStartsTheWait) {
    MenuScene* menu = showMenu();
    answerVideo(1);
    // Taken before the tap, since tapVideo lets time pass afterwards and a later reading could
    // differ from the stored start.
    const int32_t at = now();
    tapVideo(menu);
    EXPECT_EQ(events("VideoRewardStart"), Events{"crystals=250"});
    EXPECT_TRUE(events("VideoRewardEmpty").empty());
    EXPECT_EQ(requests("showVideo"), 1);
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 1);
    // The wait is set by the tap itself and not by the next tick, so the button is blocked at
    // once.
    EXPECT_EQ(menu->videoWaitSeconds, 300);
    EXPECT_EQ(storedStart(), at) << "the wait starts with the video";
    EXPECT_TRUE(menu->videoPending);
    EXPECT_EQ(menu->videoState, 1) << "unchanged while it plays";
    EXPECT_EQ(alerts(menu), 0u);
    toNextTick();
    EXPECT_EQ(menu->videoLabel->getString(), "- 4:59");
}

TEST_F(Video, ATapWithoutAVideoAsksForOneStartsAWaitAndExplains) {
    MenuScene* menu = showMenu();
    const int32_t at = now();
    tapVideo(menu);
    // The event reports the wait as it was before the tap, -4700, although the same tap then sets
    // it to 300.
    EXPECT_EQ(events("VideoRewardEmpty"), Events{"crystals=250, time=-4700"});
    EXPECT_EQ(requests("checkVideo"), 2) << "the one of the menu's building and this one";
    EXPECT_EQ(requests("showVideo"), 0);
    EXPECT_EQ(storedStart(), at);
    EXPECT_EQ(menu->videoWaitSeconds, 300);
    ASSERT_EQ(alerts(menu), 1u);
    const GenericAlert* alert = childrenOf<GenericAlert>(menu).front();
    EXPECT_EQ(alert->titleLabel->getString(), "Watch a video");
    EXPECT_EQ(alert->textLabel->getString(),
              "No video available now, please come back in few minutes to get your reward.");
    EXPECT_EQ(alert->buttonLabel->getString(), "OK");

    // A second tap while the wait runs: the alert again, the seconds left, no new wait.
    closeAlert();
    ASSERT_EQ(alerts(menu), 0u);
    toNextTick();
    // The clock jumps 30 s with no frames, so the single tick after it must take off more than one
    // second: the wait is read from the clock, not counted by ticks.
    fixedClock().advance(30);
    toNextTick();
    tapVideo(menu);
    // The expected text can use the wait read after the tap because this tap, unlike the first,
    // does not start a new one.
    EXPECT_EQ(events("VideoRewardEmpty").back(),
              "crystals=250, time=" + std::to_string(menu->videoWaitSeconds));
    EXPECT_LT(menu->videoWaitSeconds, 300);
    EXPECT_EQ(storedStart(), at);
    // The state is still unknown, so this tap asks again: one request from building and one for
    // each of the two taps.
    EXPECT_EQ(requests("checkVideo"), 3);
    EXPECT_EQ(alerts(menu), 1u);
}

TEST_F(Video, AVideoAvailableDuringTheWaitIsNotPlayed) {
    MenuScene* menu = showStartedAgo(100);
    answerVideo(1);
    // Before the first tick, too: the wait is known from the menu's building.
    tapVideo(menu);
    // Playing needs both a known video and a wait that is over; here only the first holds, with
    // 200 seconds left.
    EXPECT_EQ(requests("showVideo"), 0);
    EXPECT_EQ(events("VideoRewardEmpty"), Events{"crystals=250, time=200"});
    EXPECT_EQ(requests("checkVideo"), 1) << "only the building's: a video is known to be there";
    EXPECT_EQ(alerts(menu), 1u);
}

TEST_F(Video, ATapInTheFirstSecondOfAFreshInstallPlaysAKnownVideo) {
    MenuScene* menu = showMenu();
    answerVideo(1);
    // No tick has come yet. The tap works because the building has already computed a wait below
    // zero from the default start.
    tapVideo(menu);
    EXPECT_EQ(requests("showVideo"), 1);
}

// ---------------------------------------------------------------- answers

struct Availability {
    const char* name;
    // Codes and states are different scales: both -1 and -2 end as state -1, and a code with no
    // meaning here, such as 7, leaves 0.
    int code;
    int state;  // videoState afterwards, from 0
};

class VideoAvailability : public Video, public ::testing::WithParamInterface<Availability> {};

TEST_P(VideoAvailability, SetsTheStateAndNothingElse) {
    MenuScene* menu = showMenu();
    // Removes the availability request made while the menu was built, so that an empty log means
    // the answer caused no request.
    clearLog();
    answerVideo(GetParam().code);
    EXPECT_EQ(menu->videoState, GetParam().state);
    EXPECT_EQ(wallet(), 250);
    EXPECT_TRUE(requestLog().empty());
    EXPECT_TRUE(childrenOf<CrystalsAnim>(menu).empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, VideoAvailability,
                         ::testing::Values(Availability{"Available", 1, 1},
                                           Availability{"NoneMinusOne", -1, -1},
                                           Availability{"NoneMinusTwo", -2, -1},
                                           Availability{"Unknown", 7, 0}, Availability{"Zero", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class VideoResult : public Video {
  protected:
    // A video offered and started by a tap.
    MenuScene* startVideo() {
        // The order matters: the answer makes the video known, and only then does the tap start it
        // and set videoPending, on which payment depends.
        MenuScene* menu = showMenu();
        answerVideo(1);
        tapVideo(menu);
        EXPECT_TRUE(menu->videoPending);
        // Later counts therefore begin after the start: a single checkVideo is the one that
        // follows the result.
        clearLog();
        return menu;
    }
};

TEST_F(VideoResult, WatchedToTheEndPaysFiveCrystalsOnce) {
    MenuScene* menu = startVideo();
    answerVideo(2);
    EXPECT_EQ(wallet(), 255);
    std::vector<CrystalsAnim*> bursts = childrenOf<CrystalsAnim>(menu);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->amountLabel->getString(), "+5 Crystals!");
    EXPECT_EQ(menu->crystalsLabel->getString(), "255");
    // The wallet is credited before the event is sent, so it reports 250 + 5.
    EXPECT_EQ(events("VideoRewardCompleted"), Events{"crystals=255"}) << "the event counts the reward";
    EXPECT_EQ(requests("checkVideo"), 1);
    // The video has been used up, so the state returns to unknown and a new one is asked for.
    EXPECT_EQ(menu->videoState, 0);
    EXPECT_FALSE(menu->videoPending);

    // The activity side repeats itself: nothing more.
    answerVideo(2);
    // An availability answer between the repeats makes a video known again but does not set
    // videoPending, so the next "watched" still pays nothing.
    answerVideo(1);
    answerVideo(2);
    EXPECT_EQ(wallet(), 255);
    EXPECT_EQ(childrenOf<CrystalsAnim>(menu).size(), 1u);
    EXPECT_EQ(events("VideoRewardCompleted").size(), 1u);
    EXPECT_TRUE(logContains("nothing paid"));
}

TEST_F(VideoResult, EndedWithoutRewardPaysNothingAndAsksAgain) {
    MenuScene* menu = startVideo();
    answerVideo(-3);
    EXPECT_EQ(wallet(), 250);
    EXPECT_TRUE(childrenOf<CrystalsAnim>(menu).empty());
    EXPECT_EQ(events("VideoRewardFailed"), Events{"crystals=250"});
    EXPECT_EQ(audioCalls("playEffect", "treasure_coins.mp3"), 1);
    EXPECT_EQ(requests("checkVideo"), 1);
    // The failed result clears the pending payment as well as the state, which is why the late
    // answer below finds nothing to pay.
    EXPECT_EQ(menu->videoState, 0);
    // A late "watched" for the same video pays nothing.
    answerVideo(2);
    EXPECT_EQ(wallet(), 250);
}

TEST_F(VideoResult, AvailabilityAnswersWhilePlayingDoNotCancelThePayment) {
    MenuScene* menu = startVideo();
    // Availability answers change videoState alone. Payment looks at videoPending, so the reward
    // survives a "none" that arrives in the middle of the video.
    answerVideo(-1);
    answerVideo(1);
    answerVideo(2);
    EXPECT_EQ(wallet(), 255);
    EXPECT_EQ(childrenOf<CrystalsAnim>(menu).size(), 1u);
}

TEST_F(Video, ABrokenTranslationOfTheRewardTextIsFilledNeverFormatted) {
    // Conversions the reward does not supply: printf would read past its one argument.
    std::ofstream(tempDir() + "Localized_en") << "\"0040\" = \"%s%n%d%s Crystals %x!\";\n";
    std::vector<std::string> paths = eng::FileUtils::getInstance()->getSearchPaths();
    paths.insert(paths.begin(), tempDir());
    eng::FileUtils::getInstance()->setSearchPaths(paths);
    resetLocalizedStrings();
    MenuScene* menu = showMenu();
    answerVideo(1);
    tapVideo(menu);
    answerVideo(2);
    std::vector<CrystalsAnim*> bursts = childrenOf<CrystalsAnim>(menu);
    ASSERT_EQ(bursts.size(), 1u);
    // The first %s is replaced by the amount and everything after it is copied as plain text, so
    // %n, %d, the second %s and %x appear unchanged.
    EXPECT_EQ(bursts[0]->amountLabel->getString(), "5%n%d%s Crystals %x!");
    EXPECT_EQ(wallet(), 255);
}

TEST_F(Video, AWatchedAnswerForAVideoTheMenuNeverStartedPaysNothing) {
    MenuScene* menu = showMenu();
    answerVideo(1);
    // A known video is not enough for payment: no tap set videoPending, so the answer is ignored
    // and the state stays at 1.
    answerVideo(2);
    EXPECT_EQ(wallet(), 250);
    EXPECT_TRUE(childrenOf<CrystalsAnim>(menu).empty());
    EXPECT_TRUE(events("VideoRewardCompleted").empty());
    EXPECT_EQ(menu->videoState, 1) << "left as it was";
}

TEST_F(VideoResult, AResultWhileAnotherReceiverIsRegisteredDoesNotReachTheMenu) {
    MenuScene* menu = startVideo();
    WrapperXDelegate other;
    // The wrapper now holds a pointer to a local object, so the menu has to be registered again
    // before this test ends.
    WrapperX::sharedWrapperX()->setDelegate(&other);
    answerVideo(2);
    EXPECT_EQ(wallet(), 250);
    // The menu did not see the result, so its payment is still open and the next one that reaches
    // it can pay.
    EXPECT_TRUE(menu->videoPending);
    WrapperX::sharedWrapperX()->setDelegate(menu);
    answerVideo(2);
    EXPECT_EQ(wallet(), 255) << "the result that does reach it still pays";
}

TEST_F(VideoResult, AResultTheCrystalStoreHandsOnPaysOnce) {
    MenuScene* menu = startVideo();
    pastDebounce();
    tapMenuItem(menu->crystalsButton);
    slideIn();
    ASSERT_NE(layerOf<CrystalsScene>(), nullptr);
    // The store covers the menu now. Two results are sent to show that handing them on keeps the
    // rule of one payment for each started video.
    answerVideo(2);
    answerVideo(2);
    EXPECT_EQ(wallet(), 255);
    EXPECT_EQ(events("VideoRewardCompleted").size(), 1u);
}

}  // namespace
