// The pause panel, driven by taps on its buttons: pausing and going back (one timer chain, no time lost),
// the sound switch, help and back, and the exit confirmation with its events.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "frontend/HelpScene.h"
#include "test_gui_support.h"

namespace {

using guitest::kTickFrames;

class PausePanel : public guitest::GuiFixture {
  protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // These two values give the events below their text: world index 1 with level 7 is
        // reported as 207, and the wallet as crystals=340. They are stored before a test builds
        // the display.
        utils()->setLevel(1, 7);
        store()->setIntegerForKey(kWalletKey, 340);
    }
    // The level runs on a scene pushed over `below`, as the level scene is over the map.
    void buildOverAScene(int seconds = 100) {
        // The old scene has to be saved before the member is overwritten. The push takes effect
        // with the step, so the display is built on a scene that is already running.
        below = scene;
        scene = eng::Scene::create();
        eng::Director::getInstance()->pushScene(scene);
        step();
        build(3, seconds);
    }
    eng::MenuItem* pauseButton() const {
        return static_cast<eng::MenuItem*>(gui->pauseButtonMenu->getChildren().front());
    }
    // The board's buttons by their frame.
    eng::MenuItemSprite* boardButton(const std::string& frame) const {
        // The items carry no names, so a button is recognised by the frame of its normal image.
        // Children that are no sprite items are passed over.
        for (eng::Node* child : gui->pauseMenu->getChildren()) {
            auto* item = dynamic_cast<eng::MenuItemSprite*>(child);
            auto* look = item != nullptr ? dynamic_cast<eng::Sprite*>(item->getNormalImage()) : nullptr;
            if (look != nullptr && look->getSpriteFrameName() == frame) return item;
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller still receives
        // null.
        ADD_FAILURE() << "no button " << frame;
        return nullptr;
    }
    eng::MenuItemSprite* confirmButton(const std::string& frame) const {
        for (eng::Node* child : gui->exitConfirmMenu->getChildren()) {
            auto* item = dynamic_cast<eng::MenuItemSprite*>(child);
            auto* look = item != nullptr ? dynamic_cast<eng::Sprite*>(item->getNormalImage()) : nullptr;
            if (look != nullptr && look->getSpriteFrameName() == frame) return item;
        }
        ADD_FAILURE() << "no button " << frame;
        return nullptr;
    }
    void tapAndSettle(const eng::MenuItem* item) {
        tapMenuItem(item);
        // Settling lets the debounce time pass, so that the next tap is answered. Tests about
        // quick taps call tapMenuItem directly.
        settle();
    }
    // The veil and the buttons have separate visibility flags, and the panel counts as open when
    // both are set.
    bool panelOpen() const { return gui->pausePanel->isVisible() && gui->pauseMenu->isVisible(); }

    static constexpr const char* kPanelEvent = "costume=0, crystals=340, world=207";
    eng::Scene* below = nullptr;
};

TEST_F(PausePanel, BoardLayout) {
    build();
    EXPECT_FALSE(gui->pausePanel->isVisible());
    EXPECT_EQ(gui->pausePanel->getParent(), layer);
    EXPECT_EQ(gui->pausePanel->getLocalZOrder(), 0);
    const eng::Color3B veil = gui->pausePanel->getColor();
    EXPECT_EQ(veil.r, 110);
    EXPECT_EQ(veil.g, 43);
    EXPECT_EQ(veil.b, 136);
    EXPECT_EQ(gui->pausePanel->getOpacity(), 154);
    EXPECT_FALSE(gui->pauseMenu->isVisible());
    // Five items for four places: the two sound buttons lie on top of each other, and the stored
    // switch decides which one shows.
    EXPECT_EQ(gui->pauseMenu->getChildrenCount(), 5);

    // Board 520 x 320: positions in its own space.
    const struct {
        const char* frame;
        float x, y, anchorX;
    } buttons[] = {
        {"Pause_AudioON.png", 25, 130, 0}, {"Pause_AudioOFF.png", 25, 130, 0},
        {"Pause_Back.png", 0, 320, 0.5f},  {"Pause_Help.png", 260, 160, 0.5f},
        {"Pause_Exit.png", 495, 190, 1},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.frame);
        eng::MenuItemSprite* item = boardButton(b.frame);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->getPositionX(), b.x);
        EXPECT_FLOAT_EQ(item->getPositionY(), b.y);
        // The anchor tells which edge the x value refers to. The exit button ends at 495, 25 short
        // of the 520 wide board, just as the sound buttons begin 25 from the left.
        EXPECT_FLOAT_EQ(item->getAnchorPoint().x, b.anchorX);
    }

    EXPECT_EQ(gui->exitConfirmPanel->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(gui->exitConfirmPanel->getPositionX(), 480);
    EXPECT_FLOAT_EQ(gui->exitConfirmPanel->getPositionY(), 960);  // its height above the top edge
    // The Yes and No buttons exist from the start, so they must be disabled while their panel
    // waits above the screen.
    EXPECT_FALSE(gui->exitConfirmMenu->isEnabled());
    EXPECT_EQ(gui->exitConfirmMenu->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(confirmButton("Pause_Confirm.png")->getPositionX(), 370);
    EXPECT_FLOAT_EQ(confirmButton("Pause_No.png")->getPositionX(), 150);
}

TEST_F(PausePanel, SoundButtonShowsTheStoredSwitch) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        store()->setBoolForKey(kSoundKey, on);
        build();
        // The buttons are named after what a tap does: soundOffButton turns the sound off and is
        // therefore the visible one while the sound is on.
        EXPECT_EQ(gui->soundOffButton->isVisible(), on);
        EXPECT_EQ(gui->soundOnButton->isVisible(), !on);
    }
}

// Pause 30 frames into a second, stay five seconds, go back: the count stands still while paused, and the
// second after going back shows the next lower count; afterwards one second goes per second.
TEST_F(PausePanel, PauseAndBackLoseNoTimeAndKeepOneChain) {
    build(3, 100);
    gui->StartTimer();
    stepTick();
    step(30);
    eng::Audio::getInstance()->clearCalls();
    tapMenuItem(pauseButton());
    EXPECT_TRUE(gui->paused);
    EXPECT_TRUE(panelOpen());
    EXPECT_FALSE(gui->pauseButtonMenu->isEnabled());
    // Pausing removes the timer action itself, so no tick can be pending while the panel is open.
    EXPECT_EQ(timerActions(), 0);
    // Opening the panel reports under the name "Start", the same one that a level's beginning
    // uses.
    EXPECT_EQ(events("Start"), std::vector<std::string>{kPanelEvent});
    EXPECT_EQ(audioCalls("playEffect", "teleport_in.mp3"), 1);

    step(5 * kTickFrames);
    EXPECT_EQ(gui->secondsLeft, 99);
    tapMenuItem(boardButton("Pause_Back.png"));
    EXPECT_FALSE(gui->paused);
    EXPECT_FALSE(gui->pausePanel->isVisible());
    EXPECT_FALSE(gui->pauseMenu->isVisible());
    EXPECT_TRUE(gui->pauseButtonMenu->isEnabled());
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    // Going back starts a full second. The 30 frames spent before the pause do not shorten it, so
    // the count stays at 99 for one frame less than a tick and then drops to 98.
    step(kTickFrames - 1);
    EXPECT_EQ(gui->secondsLeft, 99);
    step();
    EXPECT_EQ(gui->secondsLeft, 98);
    for (int i = 1; i <= 5; ++i) {
        stepTick();
        EXPECT_EQ(gui->secondsLeft, 98 - i);
    }
    // If going back added a second timer chain beside the first, the count would fall by two each
    // second.
    EXPECT_EQ(timerActions(), 1);
}

TEST_F(PausePanel, BackIsNotDebouncedButPauseIs) {
    build();
    gui->StartTimer();
    tapMenuItem(pauseButton());
    tapMenuItem(boardButton("Pause_Back.png"));  // at once: answered
    EXPECT_FALSE(gui->paused);
    tapMenuItem(pauseButton());  // within 0.1 s of the accepted pause: refused
    EXPECT_FALSE(gui->paused);
    EXPECT_FALSE(gui->pausePanel->isVisible());
    // The refused tap must not send an event either, so the accepted pause remains the only one
    // reported.
    EXPECT_EQ(events("Start").size(), 1u);
    settle();
    tapMenuItem(pauseButton());
    EXPECT_TRUE(gui->paused);
}

TEST_F(PausePanel, DisabledPauseButtonDoesNothing) {
    build();
    gui->StartTimer();
    gui->pauseButtonMenu->setEnabled(false);  // as the level scene holds it during tutorials
    tapAndSettle(pauseButton());
    EXPECT_FALSE(gui->paused);
    EXPECT_FALSE(gui->pausePanel->isVisible());
    EXPECT_TRUE(events("Start").empty());
}

TEST_F(PausePanel, SoundSwitchIsStoredAndReported) {
    store()->setBoolForKey(kSoundKey, true);
    build();
    tapAndSettle(pauseButton());
    eng::Audio::getInstance()->clearCalls();

    tapAndSettle(gui->soundOffButton);
    // The default passed here is the opposite of the expected value, so a switch that was never
    // stored would fail the check and not slip through.
    EXPECT_FALSE(store()->getBoolForKey(kSoundKey, true));
    EXPECT_EQ(events("PauseAudio"), std::vector<std::string>{"costume=0, crystals=340, id=0, world=207"});
    EXPECT_EQ(audioCalls("pauseBackgroundMusic", ""), 1);
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 0);  // the switch is already off
    EXPECT_FALSE(gui->soundOffButton->isVisible());
    EXPECT_TRUE(gui->soundOnButton->isVisible());

    tapAndSettle(gui->soundOnButton);
    EXPECT_TRUE(store()->getBoolForKey(kSoundKey, false));
    EXPECT_EQ(events("PauseAudio").back(), "costume=0, crystals=340, id=1, world=207");
    // Turning the sound on starts the track by name instead of resuming the paused one, which also
    // works when the level began in silence.
    EXPECT_EQ(audioCalls("playBackgroundMusic", "world3.mp3"), 1);  // world index 1 plays its own track
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 1);
    EXPECT_TRUE(gui->soundOffButton->isVisible());
    EXPECT_FALSE(gui->soundOnButton->isVisible());
    EXPECT_TRUE(gui->paused);  // still on the open panel
}

TEST_F(PausePanel, SoundOffAtStartShowsTheOffLookAndTurnsOn) {
    store()->setBoolForKey(kSoundKey, false);
    build();
    tapAndSettle(pauseButton());
    EXPECT_FALSE(gui->soundOffButton->isVisible());
    EXPECT_TRUE(gui->soundOnButton->isVisible());
    // This button must work as the very first switch of the level, with no earlier tap that turned
    // the sound off.
    tapAndSettle(gui->soundOnButton);
    EXPECT_TRUE(store()->getBoolForKey(kSoundKey, false));
    EXPECT_EQ(audioCalls("playBackgroundMusic", "world3.mp3"), 1);
    EXPECT_TRUE(gui->soundOffButton->isVisible());
    EXPECT_FALSE(gui->soundOnButton->isVisible());
}

TEST_F(PausePanel, ExitThenNoLeavesTheLevelPausedOnTheBoard) {
    build(3, 100);
    gui->StartTimer();
    tapAndSettle(pauseButton());
    eng::Audio::getInstance()->clearCalls();

    tapMenuItem(boardButton("Pause_Exit.png"));
    EXPECT_EQ(events("PauseQuit"), std::vector<std::string>{kPanelEvent});
    EXPECT_TRUE(gui->exitConfirmMenu->isEnabled());
    EXPECT_EQ(audioCalls("playEffect", "teleport_in.mp3"), 1);
    // The panel slides from 960 down to 320, the middle of the 640 high screen, within this half
    // second. Its buttons are already enabled when the slide begins.
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(gui->exitConfirmPanel->getPositionX(), 480);
    EXPECT_FLOAT_EQ(gui->exitConfirmPanel->getPositionY(), 320);

    tapMenuItem(confirmButton("Pause_No.png"));
    EXPECT_EQ(events("PauseQuitRefuse"), std::vector<std::string>{kPanelEvent});
    EXPECT_FALSE(gui->exitConfirmMenu->isEnabled());
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(gui->exitConfirmPanel->getPositionY(), 960);
    // No takes back the exit question alone: the board stays open, the level stays paused, and the
    // count is still the full 100.
    EXPECT_TRUE(gui->paused);
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(gui->secondsLeft, 100);
}

// Back on the board while the exit confirmation is up (or on its way) closes the confirmation too: play
// never goes on under a live Yes / No.
TEST_F(PausePanel, BackClosesTheExitConfirmationToo) {
    // After 0.5 s the confirmation has arrived; after 0.2 s it is still sliding in, and Back then
    // has to turn a movement that has not finished.
    for (const double slid : {0.5, 0.2}) {
        SCOPED_TRACE(slid);
        build(3, 100);
        gui->StartTimer();
        tapAndSettle(pauseButton());
        tapMenuItem(boardButton("Pause_Exit.png"));
        stepSeconds(slid);
        // The log is emptied so that the checks below see only what Back causes, without the
        // events of the pause and the exit tap.
        clearLog();
        eng::Audio::getInstance()->clearCalls();
        tapMenuItem(boardButton("Pause_Back.png"));
        EXPECT_FALSE(gui->paused);
        EXPECT_FALSE(panelOpen());
        EXPECT_FALSE(gui->exitConfirmMenu->isEnabled());
        // Two panels close, but the closing sound must play once.
        EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
        // Closing by Back is not an answer to the question, so it is not reported as a refusal.
        EXPECT_TRUE(events("PauseQuitRefuse").empty());
        stepSeconds(0.5);
        EXPECT_FLOAT_EQ(gui->exitConfirmPanel->getPositionY(), 960);
        // Where Yes stood, a tap does nothing now.
        settle();
        tapMenuItem(confirmButton("Pause_Confirm.png"));
        EXPECT_FALSE(logContains("showInterstitial"));
        EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 0);
        settle();
    }
}

TEST_F(PausePanel, ExitThenYesLeavesTheLevelWithMenuMusic) {
    utils()->bonusShoes = utils()->bonusClock = true;
    // Yes pops the level's scene, so there has to be another one beneath it to return to.
    buildOverAScene();
    gui->StartTimer();
    tapAndSettle(pauseButton());
    tapAndSettle(boardButton("Pause_Exit.png"));
    // Clearing here removes the "Start" and "PauseQuit" events sent on the way, so the loop below
    // can demand that Yes adds none of its own.
    clearLog();
    eng::Audio::getInstance()->clearCalls();

    tapMenuItem(confirmButton("Pause_Confirm.png"));
    EXPECT_FALSE(gui->exitConfirmMenu->isEnabled());  // one quit pops one scene
    EXPECT_TRUE(logContains("activity: showInterstitial dropped"));
    EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 1);
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    EXPECT_FALSE(utils()->bonusShoes);  // paid for this level only
    EXPECT_FALSE(utils()->bonusClock);
    // Nothing of the run is reported or kept.
    for (const char* name : {"PauseQuit", "PauseQuitRefuse", "GameOverQuit", "Start"})
        EXPECT_TRUE(events(name).empty()) << name;
    delete gui;  // the level scene frees its display before its layer goes
    // The pointer is cleared together with the object, so that nothing later in the fixture
    // touches the freed display.
    gui = nullptr;
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 1);
}

TEST_F(PausePanel, HelpIsPushedAndComesBackToTheOpenPanel) {
    buildOverAScene(100);
    gui->StartTimer();
    tapAndSettle(pauseButton());
    eng::Audio::getInstance()->clearCalls();

    tapMenuItem(boardButton("Pause_Help.png"));
    EXPECT_EQ(events("PauseHelp"), std::vector<std::string>{kPanelEvent});
    EXPECT_EQ(audioCalls("playEffect", "teleport_in.mp3"), 1);
    stepSeconds(0.6);  // the 0.5 s move-in
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The running scene must be another one than the level's, otherwise the search below would
    // look through the wrong children.
    ASSERT_NE(running, scene);
    HelpScene* help = nullptr;
    for (eng::Node* child : running->getChildren())
        if ((help = dynamic_cast<HelpScene*>(child)) != nullptr) break;
    ASSERT_NE(help, nullptr);

    settle();
    help->closeIntro();
    // The pop needs frames to take effect before the level's scene runs again.
    step(3);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(gui->paused);
    EXPECT_TRUE(panelOpen());
    // Coming back from the help must not restart the clock: three more seconds pass and the count
    // stays at 100 until Back is tapped.
    step(3 * kTickFrames);
    EXPECT_EQ(gui->secondsLeft, 100);
    tapMenuItem(boardButton("Pause_Back.png"));
    stepTick();
    EXPECT_EQ(gui->secondsLeft, 99);
}

}  // namespace
