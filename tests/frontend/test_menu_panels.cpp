// The settings and quit panels: their slides between the parking place and the window centre, what their
// opening and closing send, play and enable, the sound switch, the buttons that ask no debouncer, and the
// quit panel's interstitial and Yes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "frontend/MoreGames.h"
#include "menu_support.h"

namespace {

using namespace menutest;  // the fixtures, finders and key names
using Events = std::vector<std::string>;

// The settings panel's buttons in its menu's order.
enum SettingsButton {
    // These values index the list that childrenOf returns for settingsMenu, so they have to keep
    // the order in which that menu holds its item sprites. Moving one entry makes settingsButton
    // hand out a different button without a compile error.
    SoundOffButton,
    SoundOnButton,
    BackButton,
    MoreGamesButton,
    InviteButton,
    PolicyButton,
    TermsButton
};
// at() throws for a position the menu does not have, so a menu that lost a button fails the test
// with an exception and no read goes past the vector.
eng::MenuItemSprite* settingsButton(const MenuScene* menu, int which) {
    return childrenOf<eng::MenuItemSprite>(menu->settingsMenu).at(static_cast<size_t>(which));
}
// The quit menu holds No at position 0 and Yes at position 1; the tests below rely on this order,
// since nothing else tells the two sprites apart.
eng::MenuItemSprite* quitButton(const MenuScene* menu, bool yes) {
    return childrenOf<eng::MenuItemSprite>(menu->quitMenu).at(yes ? 1 : 0);
}

// Every test here runs once per width of the suite at the end, so places are written with w() and
// h() and not as fixed numbers.
class Panels : public MenuLayoutFixture {
  protected:
    // Just one side may take taps at a time: while a panel is open its own menu is enabled and the
    // two menus behind it are not.
    void expectMenusWhileOpen(const MenuScene* menu, const eng::Menu* panelMenu) {
        EXPECT_TRUE(panelMenu->isEnabled());
        EXPECT_FALSE(menu->keysMenu->isEnabled());
        EXPECT_FALSE(menu->cornerMenu->isEnabled());
    }
    void expectMenusWhileClosed(const MenuScene* menu, const eng::Menu* panelMenu) {
        EXPECT_FALSE(panelMenu->isEnabled());
        EXPECT_TRUE(menu->keysMenu->isEnabled());
        EXPECT_TRUE(menu->cornerMenu->isEnabled());
    }
    // Follows a 0.5 s straight move of `panel` from `from` to `to` that began this frame.
    void expectSlide(const eng::Node* panel, eng::Vec2 from, eng::Vec2 to) {
        // 15 frames are 0.25 s, half of the 30 frame move. For a window 640 high the settings
        // panel goes from -500 to 320, so it must be near -90 here. It covers about 27 units a
        // frame, so even one frame of delay breaks the tolerance of 1.
        step(15);
        EXPECT_NEAR(panel->getPositionY(), (from.y + to.y) / 2, 1.0f) << "half way at 0.25 s";
        // The move is vertical: x has to equal the target exactly from the middle of the slide on,
        // which holds because both ends share w() / 2.
        EXPECT_EQ(panel->getPositionX(), to.x);
        step(15);
        EXPECT_NEAR(panel->getPositionY(), to.y, 0.01f);
        // Ten more frames after the end show a move that overshoots or keeps running, and the
        // position is then compared exactly, without the tolerance used before.
        step(10);
        EXPECT_EQ(panel->getPosition(), to) << "and rests there";
    }
};

TEST_P(Panels, SettingsSlidesUpToTheCentreAndBackWithItsEventsAndSounds) {
    MenuScene* menu = showMenu();
    const eng::Vec2 hidden(w() / 2, -500);
    const eng::Vec2 open(w() / 2, h() / 2);
    ASSERT_EQ(menu->settingsPanel->getPosition(), hidden);

    tapMenuItem(menu->optionsButton);
    EXPECT_EQ(events("SettingsEnter"), Events{"crystals=250"});
    EXPECT_EQ(audioCalls("playEffect", "teleport_in.mp3"), 1);
    expectMenusWhileOpen(menu, menu->settingsMenu);
    // expectSlide counts its frames from the tap, so no step may be put between the tap and this
    // call.
    expectSlide(menu->settingsPanel, hidden, open);

    // The keys and corner buttons ignore taps while it is open.
    for (int k = Teaser; k <= Dungeon; ++k)
        press(menuKey(menu, k));
    press(menu->exitButton);
    EXPECT_TRUE(events("RimeholdEnter").empty());
    EXPECT_TRUE(events("QuitEnter").empty());
    // The events above speak for two of the buttons. The stack depth covers keys that open a
    // screen: a pushed scene would make it 2.
    EXPECT_EQ(director()->getSceneStackDepth(), 1);

    tapMenuItem(settingsButton(menu, BackButton));
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    expectMenusWhileClosed(menu, menu->settingsMenu);
    expectSlide(menu->settingsPanel, open, hidden);
    EXPECT_EQ(events("SettingsEnter").size(), 1u) << "Back sends nothing";

    // And they answer again.
    press(menuKey(menu, Teaser));
    // A count of exactly one also shows that the press made while the panel was open was dropped
    // and not kept for later.
    EXPECT_EQ(events("RimeholdEnter").size(), 1u);
}

TEST_P(Panels, QuitAsksForAnInterstitialEachTimeAndNoSendsAnEmptyRefusal) {
    MenuScene* menu = showMenu();
    const eng::Vec2 hidden(w() / 2, -100 - 310);
    const eng::Vec2 open(w() / 2, h() / 2);
    ASSERT_EQ(menu->quitPanel->getPosition(), hidden);
    // The log is not cleared between the visits, so counts add up and are compared with the visit
    // number: the second round expects 2 of each. A request made on the first visit only would
    // fail there.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        tapMenuItem(menu->exitButton);
        EXPECT_EQ(requests("showInterstitial"), visit);
        EXPECT_EQ(events("QuitEnter").size(), static_cast<size_t>(visit));
        EXPECT_EQ(audioCalls("playEffect", "teleport_in.mp3"), visit);
        expectMenusWhileOpen(menu, menu->quitMenu);
        expectSlide(menu->quitPanel, hidden, open);

        tapMenuItem(quitButton(menu, false));
        EXPECT_EQ(events("QuitRefuse").size(), static_cast<size_t>(visit));
        EXPECT_EQ(events("QuitRefuse").back(), "") << "no parameters at all";
        EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), visit);
        expectMenusWhileClosed(menu, menu->quitMenu);
        expectSlide(menu->quitPanel, open, hidden);
    }
    // The entering event carries the crystals, unlike the refusal, whose parameter string is
    // empty.
    EXPECT_EQ(events("QuitEnter").front(), "crystals=250");
    EXPECT_FALSE(director()->isEnded());
}

TEST_P(Panels, YesEndsTheGame) {
    MenuScene* menu = showMenu();
    press(menu->exitButton);
    // 30 frames let the slide finish, so that Yes is tapped at its resting place.
    step(30);
    tapMenuItem(quitButton(menu, true));
    // Ending takes two stages: the tap sets the director's ended state at once, and the scenes are
    // gone from the stack after the next frame.
    EXPECT_TRUE(director()->isEnded());
    step();
    EXPECT_TRUE(director()->isSceneStackEmpty());
}

TEST_P(Panels, APanelButtonShrinksWhilePressed) {
    MenuScene* menu = showMenu();
    press(menu->optionsButton);
    step(30);
    eng::MenuItemSprite* back = settingsButton(menu, BackButton);
    const eng::Size size = back->getContentSize();
    // The point is half the button's content size in its own coordinates, turned into world space
    // because touches are given there; it stays right wherever the panel rests.
    touchBegin(back->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    EXPECT_TRUE(back->isSelected());
    EXPECT_TRUE(back->getSelectedImage()->isVisible());
    EXPECT_FALSE(back->getNormalImage()->isVisible());
    // Lifting the finger inside the button both restores the normal image and activates it, which
    // is why the panel closes below.
    touchEnd(back->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    EXPECT_FALSE(back->isSelected());
    EXPECT_TRUE(back->getNormalImage()->isVisible());
    EXPECT_TRUE(menu->keysMenu->isEnabled()) << "the tap closed the panel";
}

INSTANTIATE_TEST_SUITE_P(Widths, Panels, ::testing::Values(960.f, 1136.f), menutest::widthName);

// ---------------------------------------------------------------- sound switch

class SoundSwitch : public MenuFixture {
  protected:
    MenuScene* openSettings() {
        // The track has to be playing before the menu is shown, since the switch is tested on
        // music that already runs.
        utils()->playMusic("menu.mp3", true);
        MenuScene* menu = showMenu();
        press(menu->optionsButton);
        step(30);
        return menu;
    }
};

TEST_F(SoundSwitch, OffPausesTheMusicOnRestartsTheMenusTrackAndEachClicks) {
    MenuScene* menu = openSettings();
    ASSERT_TRUE(menu->soundOffButton->isVisible());
    ASSERT_FALSE(menu->soundOnButton->isVisible());
    // Forgets the start of the track made by openSettings, so the single playBackgroundMusic
    // expected later can only come from the sound-on button.
    eng::Audio::getInstance()->clearCalls();

    tapMenuItem(menu->soundOffButton);
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check. The same is done with false after switching on.
    EXPECT_FALSE(store()->getBoolForKey(kSoundKey, true));
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 1) << "played while sound was still on";
    EXPECT_TRUE(eng::Audio::getInstance()->isBackgroundMusicPaused());
    EXPECT_TRUE(menu->soundOnButton->isVisible());
    EXPECT_FALSE(menu->soundOffButton->isVisible());

    // Without this wait the next tap would be refused, as the following test shows.
    pastDebounce();
    tapMenuItem(menu->soundOnButton);
    EXPECT_TRUE(store()->getBoolForKey(kSoundKey, false));
    EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 1) << "from its beginning";
    EXPECT_EQ(musicPlaying(), "menu.mp3");
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 2);
    EXPECT_FALSE(menu->soundOnButton->isVisible());
    EXPECT_TRUE(menu->soundOffButton->isVisible());
}

TEST_F(SoundSwitch, ASecondTapWithinATenthOfASecondIsRefused) {
    MenuScene* menu = openSettings();
    tapMenuItem(menu->soundOffButton);
    // No time passes between the two taps, so the debouncer refuses this one: the stored value
    // stays false and the sound-on button stays visible.
    tapMenuItem(menu->soundOnButton);  // now the visible one, at the same place
    EXPECT_FALSE(store()->getBoolForKey(kSoundKey, true));
    EXPECT_TRUE(menu->soundOnButton->isVisible());
}

// ---------------------------------------------------------------- the buttons without a debouncer

TEST_F(SoundSwitch, MoreGamesInviteAndTheLinksActOnEveryTapAndLeaveTheDebouncerAlone) {
    MenuScene* menu = openSettings();
    // Drops what opening the panel logged, so the exact comparison of the request log starts from
    // nothing.
    clearLog();
    // All in one instant: none of them asks the debouncer, nor makes it refuse the Back that follows.
    tapMenuItem(settingsButton(menu, InviteButton));
    tapMenuItem(settingsButton(menu, InviteButton));
    tapMenuItem(settingsButton(menu, TermsButton));
    tapMenuItem(settingsButton(menu, PolicyButton));
    const std::string terms = LocalizedString("0044");
    const std::string policy = LocalizedString("0045");
    // Comparing the whole log checks order and number together: the two invites in a row prove
    // that the second tap was not held back.
    EXPECT_EQ(requestLog(),
              (std::vector<std::string>{"invite", "invite", "openUrl " + terms, "openUrl " + policy}));
    EXPECT_EQ(events("InviteFriendsEnter"), (Events{"crystals=250", "crystals=250"}));
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 0) << "they play no sound";

    tapMenuItem(settingsButton(menu, MoreGamesButton));
    EXPECT_EQ(events("MoreGamesEnter"), Events{"crystals=250"});
    std::vector<MoreGames*> lists = childrenOf<MoreGames>(menu);
    ASSERT_EQ(lists.size(), 1u);
    // The last child is the one drawn on top, so the list has to be added after the panel, which
    // itself stays where it was.
    EXPECT_EQ(menu->getChildren().back(), lists[0]) << "above the open settings panel";
    EXPECT_EQ(menu->settingsPanel->getPosition(), MenuScene::panelOpenPlace());

    tapMenuItem(settingsButton(menu, BackButton));
    // A refusal by the debouncer would leave this text in the log. Back does ask it, so its
    // absence shows that the taps before did not use up the permission.
    EXPECT_FALSE(logContains("click delayer false"));
}

TEST_F(MenuFixture, WithoutTextsTheNoticeAndTheLinksUseTheirKeys) {
    loadSheets();
    // A table without the legal notice and the two links.
    std::ofstream(tempDir() + "Localized_en") << "\"0046x\" = \"unrelated\";\n";
    // The temporary directory goes first because the search takes the first match; behind the
    // others the full table would be found and the keys would have texts.
    std::vector<std::string> paths = eng::FileUtils::getInstance()->getSearchPaths();
    paths.insert(paths.begin(), tempDir());
    eng::FileUtils::getInstance()->setSearchPaths(paths);
    // The table is kept once loaded, so it must be dropped after the paths change and before the
    // menu is built.
    resetLocalizedStrings();

    MenuScene* menu = MenuScene::create();
    ASSERT_NE(menu, nullptr);
    // The notice is expected as the panel's first child; the cast gives null if something else is
    // put in front of it, and the assertion then stops the test.
    auto* notice = dynamic_cast<eng::Label*>(menu->settingsPanel->getChildren().at(0));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getString(), "0046");
    clearLog();
    menu->gotoTerms();
    menu->gotoPolicy();
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"openUrl 0044", "openUrl 0045"}));
}

}  // namespace
