// The heads-up display: its layout, the countdown with its blink and its red zero, key slots, bonus icons,
// the sandwich icon, scores and the reset for a replay. Frames are stepped at 1/60 s; one timer tick takes
// exactly 60 of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "test_gui_support.h"

namespace {

using guitest::GuiFixture;
using guitest::kTickFrames;

bool isBlack(const eng::Label* label) {
    const eng::Color4B c = label->getTextColor();
    return c.r == 0 && c.g == 0 && c.b == 0;
}
bool isRed(const eng::Label* label) {
    const eng::Color4B c = label->getTextColor();
    return c.r == 200 && c.g == 0 && c.b == 0;
}

TEST(GuiTimeText, ShowsMinutesAndTwoDigitSecondsOfTheAbsoluteValue) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {180, "3:00"}, {65, "1:05"}, {-65, "1:05"}, {0, "0:00"},    {59, "0:59"},
        {60, "1:00"},  {-5, "0:05"}, {-1, "0:01"},  {600, "10:00"}, {-600, "10:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gui::timeText(c.seconds), c.text) << c.seconds;
}

TEST_F(GuiFixture, KeySlotsStandFromTheLeftAndStartDark) {
    build(5);
    ASSERT_EQ(gui->keyDarkIcons.size(), 5u);
    ASSERT_EQ(gui->keyLitIcons.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const int slot = 5 - static_cast<int>(k);  // the first entry is the rightmost slot
        const float x = 50 + slot * (48.f / 4);
        for (eng::Sprite* icon : {gui->keyDarkIcons[k], gui->keyLitIcons[k]}) {
            EXPECT_FLOAT_EQ(icon->getPositionX(), x);
            EXPECT_FLOAT_EQ(icon->getPositionY(), 600);
            EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
            EXPECT_EQ(icon->getParent(), layer);
        }
        EXPECT_TRUE(gui->keyDarkIcons[k]->isVisible());
        EXPECT_FALSE(gui->keyLitIcons[k]->isVisible());
        EXPECT_EQ(gui->keyDarkIcons[k]->getSpriteFrameName(), "Gui_Key_OFF.png");
        EXPECT_EQ(gui->keyLitIcons[k]->getSpriteFrameName(), "Gui_Key_ON.png");
    }
    EXPECT_FLOAT_EQ(gui->keyDarkIcons.back()->getPositionX(), 62);  // leftmost: 50 + frame width / 4

    build(0);
    EXPECT_TRUE(gui->keyDarkIcons.empty());
    EXPECT_TRUE(gui->keyLitIcons.empty());
    for (eng::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite != nullptr) {
            EXPECT_EQ(sprite->getSpriteFrameName().rfind("Gui_Key", 0), std::string::npos);
        }
    }
}

TEST_F(GuiFixture, CountersClockSandwichAndPauseButtonLayout) {
    build(3, 180, 12);
    EXPECT_EQ(gui->gemLabel->getString(), "0 / 12");
    EXPECT_EQ(gui->gemLabel->getParent(), gui->gemIcon);
    EXPECT_FLOAT_EQ(gui->gemLabel->getPositionX(), 60);  // gem icon width / 2 + 30
    EXPECT_FLOAT_EQ(gui->gemLabel->getPositionY(), 22);
    EXPECT_FLOAT_EQ(gui->gemIcon->getPositionX(), 480);
    EXPECT_FLOAT_EQ(gui->gemIcon->getPositionY(), 600);

    EXPECT_EQ(gui->timerLabel->getString(), "3:00");
    EXPECT_EQ(gui->timerLabel->getParent(), gui->clockIcon);
    EXPECT_TRUE(isBlack(gui->timerLabel));
    EXPECT_EQ(gui->timerLabel->getFontSize(), 32);
    EXPECT_FLOAT_EQ(gui->timerLabel->getPositionX(), 56);
    EXPECT_FLOAT_EQ(gui->clockIcon->getPositionX(), 910);
    EXPECT_FLOAT_EQ(gui->clockIcon->getAnchorPoint().x, 1);
    EXPECT_EQ(gui->secondsLeft, 180);
    EXPECT_EQ(gui->timeLimit, 180);
    EXPECT_FALSE(gui->paused);

    EXPECT_FALSE(gui->sandwichIcon->isVisible());
    EXPECT_FLOAT_EQ(gui->sandwichIcon->getPositionX(), 450);  // against the gem icon's left edge
    EXPECT_FLOAT_EQ(gui->sandwichIcon->getAnchorPoint().x, 1);

    ASSERT_EQ(gui->pauseButtonMenu->getChildrenCount(), 1);
    auto* pause = dynamic_cast<eng::MenuItemSprite*>(gui->pauseButtonMenu->getChildren().front());
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(gui->pauseButtonMenu->isEnabled());
    EXPECT_FLOAT_EQ(gui->pauseButtonMenu->getPositionX(), 0);
    EXPECT_FLOAT_EQ(pause->getPositionX(), 75);
    EXPECT_FLOAT_EQ(pause->getPositionY(), 50);
    // The pressed look shrinks about the centre: 0.75 of the frame, an eighth in from each side.
    const eng::Node* pressed = pause->getSelectedImage();
    ASSERT_NE(pressed, nullptr);
    EXPECT_FLOAT_EQ(pressed->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(pressed->getPositionX(), 10);
    EXPECT_FLOAT_EQ(pressed->getPositionY(), 9);
}

TEST_F(GuiFixture, AtMostThreeBonusIconsInTheirOrder) {
    enum : unsigned { Shoes = 1, Bubble = 2, Sphere = 4, Gloves = 8, Monocle = 16, Clock = 32 };
    const struct {
        unsigned flags;
        std::vector<std::string> icons;
    } cases[] = {
        {0, {}},
        {Clock, {}},
        {Shoes | Sphere | Gloves | Monocle,
         {"Bonus_Shoes_Ulmar.png", "Bonus_Slowmo_Sphere.png", "Bonus_Vextor_Gloves.png"}},
        {Bubble | Monocle | Clock, {"Bonus_Invunerability_Bubble.png", "Bonus_Monocle_Ulmar.png"}},
        {Shoes | Bubble | Sphere | Gloves | Monocle | Clock,
         {"Bonus_Shoes_Ulmar.png", "Bonus_Invunerability_Bubble.png", "Bonus_Slowmo_Sphere.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Utils* u = utils();
        u->bonusShoes = c.flags & Shoes;
        u->bonusBubble = c.flags & Bubble;
        u->bonusSphere = c.flags & Sphere;
        u->bonusGloves = c.flags & Gloves;
        u->bonusMonocle = c.flags & Monocle;
        u->bonusClock = c.flags & Clock;
        build();
        std::vector<std::string> shown;
        // left = 480 + 52 / 2, right = 960 - 50 - 52, start = (right - left) / 2 + left - 50 = 632.
        for (eng::Node* child : layer->getChildren()) {
            if (child->getLocalZOrder() != 50) continue;
            auto* icon = dynamic_cast<eng::Sprite*>(child);
            ASSERT_NE(icon, nullptr);
            EXPECT_FLOAT_EQ(icon->getPositionX(), 632 + 50 * static_cast<float>(shown.size()));
            EXPECT_FLOAT_EQ(icon->getPositionY(), 600);
            EXPECT_FLOAT_EQ(icon->getScale(), 0.5f);
            shown.push_back(icon->getSpriteFrameName());
        }
        EXPECT_EQ(shown, c.icons);
    }
}

// The countdown from 33 s down to -65 s: one second per tick, the blink from 30 (hidden in the first half
// of each second), red and steady from 0 on.
TEST_F(GuiFixture, CountdownBlinksFromThirtyAndTurnsRedAtZero) {
    build(3, 33);
    gui->StartTimer();
    for (int expected = 32; expected >= -65; --expected) {
        SCOPED_TRACE(expected);
        const int before = expected + 1;
        const bool blinking = before <= 30 && before > 0;
        step(15);
        EXPECT_EQ(gui->timerLabel->isVisible(), !blinking);
        step(30);
        EXPECT_TRUE(gui->timerLabel->isVisible());
        step(kTickFrames - 46);
        ASSERT_EQ(gui->secondsLeft, before);  // not a frame early
        step();
        ASSERT_EQ(gui->secondsLeft, expected);
        EXPECT_EQ(gui->timerLabel->getString(), Gui::timeText(expected));
        EXPECT_EQ(gui->blinkAction != nullptr, expected <= 30 && expected > 0);
        EXPECT_EQ(isRed(gui->timerLabel), expected <= 0);
        if (expected == 0) {
            EXPECT_TRUE(gui->timerLabel->isVisible());
        }
    }
    EXPECT_EQ(gui->timerLabel->getString(), "1:05");
    EXPECT_EQ(timerActions(), 1);  // just the next tick
}

// Pausing at 20 s while the label is in the hidden half of a blink: the label is shown at once, the blink is
// gone for the rest of the run, and the count still turns red at 0. The forgotten blink is never touched
// again (the sanitizer build checks that).
TEST_F(GuiFixture, PauseEndsTheBlinkAndLeavesTheLabelShown) {
    build(3, 31);
    gui->StartTimer();
    stepTick();  // 30: the blink starts
    ASSERT_NE(gui->blinkAction, nullptr);
    for (int i = 0; i < 10; ++i)
        stepTick();
    ASSERT_EQ(gui->secondsLeft, 20);
    step(15);
    ASSERT_FALSE(gui->timerLabel->isVisible());

    gui->Pause();
    EXPECT_TRUE(gui->timerLabel->isVisible());
    EXPECT_EQ(gui->blinkAction, nullptr);
    EXPECT_EQ(timerActions(), 0);
    step(5 * kTickFrames);  // frames (and autorelease pools) go by
    EXPECT_EQ(gui->secondsLeft, 20);
    gui->RemoveBlink();  // nothing left to stop
    gui->refresh();
    gui->secondsLeft = 20;

    gui->ResumeGame();
    for (int expected = 19; expected >= 0; --expected) {
        for (int f = 0; f < kTickFrames; ++f) {
            step();
            ASSERT_TRUE(gui->timerLabel->isVisible()) << expected << " frame " << f;
        }
        ASSERT_EQ(gui->secondsLeft, expected);
        EXPECT_EQ(gui->blinkAction, nullptr);
    }
    EXPECT_TRUE(isRed(gui->timerLabel));
}

// The blink that runs when a replay resets the display: stopped, forgotten and the label left shown.
TEST_F(GuiFixture, ReplayDuringTheBlinkStopsIt) {
    build(3, 31);
    gui->StartTimer();
    stepTick();
    step(15);
    ASSERT_FALSE(gui->timerLabel->isVisible());
    gui->refresh();
    EXPECT_EQ(gui->blinkAction, nullptr);
    EXPECT_TRUE(gui->timerLabel->isVisible());
    step(40);  // up to the next tick, which counts from the limit again
    EXPECT_TRUE(gui->timerLabel->isVisible());
}

TEST_F(GuiFixture, ShowingNKeysLightsEverySlotUpToN) {
    // Each step: the count reported, then which of the four slots (from the left) are lit.
    const struct {
        int n;
        const char* lit;
        int keysShown;
    } steps[] = {
        {2, "1100", 2},                  // two keys picked before the first fly-in landed
        {2, "1100", 2},                  // the second fly-in lands with the same count
        {3, "1110", 3}, {0, "1110", 0},  // outside 1..4: no icon changes
        {7, "1110", 7}, {4, "1111", 4},
    };
    build(4);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.n);
        gui->refreshCheese(s.n);
        std::string lit;
        for (int slot = 1; slot <= 4; ++slot) {
            const size_t index = static_cast<size_t>(4 - slot);
            const bool on = gui->keyLitIcons[index]->isVisible();
            EXPECT_NE(on, gui->keyDarkIcons[index]->isVisible()) << "slot " << slot;
            lit += on ? '1' : '0';
        }
        EXPECT_EQ(lit, s.lit);
        EXPECT_EQ(gui->keysShown, s.keysShown);
    }
}

TEST_F(GuiFixture, SandwichIconFollowsTheFlag) {
    build();
    for (const bool show : {true, true, false, false, true}) {
        gui->showSandwitch(show);
        EXPECT_EQ(gui->sandwichIcon->isVisible(), show);
    }
}

TEST_F(GuiFixture, ScoreAddsUpAndTheGemCounterShowsWhatItIsGiven) {
    build(3, 180, 12);
    gui->AddScore(100, 1, 12);
    gui->AddScore(250, 3, 12);
    EXPECT_EQ(gui->score, 350);
    EXPECT_EQ(gui->gemLabel->getString(), "3 / 12");
}

TEST_F(GuiFixture, RefreshResetsForAReplayButKeepsTheOldTimeShownUntilTheFirstTick) {
    build(3, 62, 12);
    gui->StartTimer();
    for (int i = 0; i < 63; ++i)
        stepTick();
    ASSERT_EQ(gui->secondsLeft, -1);
    gui->AddScore(500, 4, 12);
    gui->refreshCheese(2);
    gui->paused = true;  // the revive panel holds the display

    gui->refresh();
    EXPECT_FALSE(gui->paused);
    EXPECT_EQ(gui->secondsLeft, 62);
    EXPECT_TRUE(isBlack(gui->timerLabel));
    EXPECT_EQ(gui->gemLabel->getString(), "0 / 12");
    EXPECT_EQ(gui->score, 0);
    EXPECT_EQ(gui->keysShown, 0);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(gui->keyDarkIcons[k]->isVisible());
        EXPECT_FALSE(gui->keyLitIcons[k]->isVisible());
    }
    EXPECT_EQ(gui->timerLabel->getString(), "0:01");

    gui->StartTimer();
    stepTick();
    EXPECT_EQ(gui->timerLabel->getString(), "1:01");
    EXPECT_TRUE(isBlack(gui->timerLabel));
}

// Whatever order the level scene pauses, resumes and restarts the clock in, exactly one second goes per
// second afterwards. Each case starts 30 frames after a tick, with a tick due in 30 more.
TEST_F(GuiFixture, OneChainWhateverTheRestartsCrossWith) {
    const struct {
        const char* name;
        void (*act)(Gui*);
    } cases[] = {
        {"held by the scene, resumed before the pending tick",
         [](Gui* g) {
             g->paused = true;
             g->ResumeGame();
         }},
        {"started twice", [](Gui* g) { g->StartTimer(); }},
        {"replayed while a tick is pending",
         [](Gui* g) {
             g->paused = true;
             g->refresh();
             g->StartTimer();
         }},
        {"resumed while running", [](Gui* g) { g->ResumeGame(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(3, 100);
        gui->StartTimer();
        stepTick();
        step(30);
        c.act(gui);
        const int from = gui->secondsLeft;
        for (int i = 1; i <= 5; ++i) {
            stepTick();
            EXPECT_EQ(gui->secondsLeft, from - i);
        }
        EXPECT_EQ(timerActions(), 1);
    }
}

// A tick that finds the display paused ends the chain; nothing counts until a restart.
TEST_F(GuiFixture, PausedFlagEndsTheChainAtItsNextTick) {
    build(3, 100);
    gui->StartTimer();
    stepTick();
    gui->paused = true;
    stepTick();
    EXPECT_EQ(gui->secondsLeft, 99);
    EXPECT_EQ(timerActions(), 0);
    gui->paused = false;
    step(5 * kTickFrames);
    EXPECT_EQ(gui->secondsLeft, 99);
}

}  // namespace
