// The main menu's settings and quit panels: built once, parked below the window, slid up to the centre while
// they are open; and the sound switch.
#include <algorithm>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "frontend/MenuScene.h"
#include "frontend/MoreGames.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {

constexpr float kPanelMargin = 120;  // the settings panel shrinks to leave this much beside it
constexpr float kHiddenDrop = 100;

}  // namespace

// Both panels start here when built and come back here when closed. The depth is taken from the
// panel's unscaled width: a panel 600 wide is centred at y = -100 - 300 = -400, so with its anchor
// at the centre it lies wholly below the window as long as it is under 800 high.
eng::Vec2 MenuScene::panelHiddenPlace(const eng::Sprite* panel) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    return {win.width / 2, -kHiddenDrop - panel->getContentSize().width / 2};
}

eng::Vec2 MenuScene::panelOpenPlace() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    return {win.width / 2, win.height / 2};
}

// Builds the panel, then its buttons, then the one menu that holds them. The buttons are placed in
// the panel's own coordinates: pw and ph are the content size, which setScale does not change, so
// the whole layout shrinks together with the panel.
void MenuScene::createSettings() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const std::string font = gameFontFile();
    settingsPanel = framePicture("Daily_Skin.png");
    const float pw = settingsPanel->getContentSize().width;
    const float ph = settingsPanel->getContentSize().height;
    // The panel is shrunk but never enlarged: for a picture 1000 wide, a 1400 window gives 1400 /
    // 1120 = 1.25, capped at 1, while a 960 window gives 960 / 1120, about 0.86.
    settingsPanel->setScale(std::min(1.0f, win.width / (pw + kPanelMargin)));
    settingsPanel->setPosition(panelHiddenPlace(settingsPanel));
    addChild(settingsPanel);

    // The two sound buttons share one spot and act as a toggle. The picture tells the present
    // state and the handler switches to the other one, so Key_Audio_ON.png shows while the sound
    // is on and a tap on it turns the sound off.
    soundOffButton = pressedLookButton("Key_Audio_ON.png", [this] { SoundOff(); });
    soundOffButton->setAnchorPoint(eng::Vec2(0, 0.5f));
    soundOffButton->setPosition(65, ph / 2);
    eng::MenuItemSprite* moreGames = pressedLookButton("Key_MoreGames.png", [this] { gotoMoreApps(); });
    moreGames->setPosition(pw - 180, ph / 2 + 60);
    soundOnButton = pressedLookButton("Key_Audio_OFF.png", [this] { SoundOn(); });
    soundOnButton->setAnchorPoint(eng::Vec2(0, 0.5f));
    soundOnButton->setPosition(65, ph / 2);
    // Has to come after both sound buttons exist: updateSettings returns at once while either is
    // null, and the two would then be left showing on top of each other.
    updateSettings();
    eng::MenuItemSprite* invite = pressedLookButton("Key_AddFriends.png", [this] { gotoInvite(); });
    invite->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    invite->setPosition(pw / 2, ph / 2 + 30);
    eng::MenuItemSprite* back = pressedLookButton("Menu_Back.png", [this] { closeOption(); });
    back->setAnchorPoint(eng::Vec2(1, 0.5f));
    back->setPosition(75, ph - 25);

    // The two links: one picture for both looks, with their caption on it.
    auto link = [&font](const char* key, const char* english, std::function<void()> handler) {
        eng::Sprite* look = framePicture("Key_Alert.png");
        // The handler is moved into the item's callback, which outlives this function. The font is
        // captured by reference, which holds because the builder lambda itself is not used after
        // createSettings returns.
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(look, look, [handler = std::move(handler)](eng::Ref*) { handler(); });
        item->setAnchorPoint(eng::Vec2(0.5f, 0));
        item->setScale(kCornerScale);
        eng::Label* caption =
            eng::Label::createWithTTF(LocalizedString(key, english), font, 40, look->getContentSize(),
                                      eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        caption->setAnchorPoint(eng::Vec2(0, 0));
        caption->setPosition(0, 0);
        caption->setTextColor(eng::Color4B(0, 0, 0, 255));
        // As a child the caption takes on the item's 0.7 scale, so its box, as large as the
        // unscaled picture, still matches the picture.
        item->addChild(caption);
        return item;
    };
    eng::MenuItemSprite* policy = link("0042", "Policy", [this] { gotoPolicy(); });
    policy->setPosition(pw - 180, 70);
    eng::MenuItemSprite* terms = link("0043", "Terms", [this] { gotoTerms(); });
    terms->setPosition(pw / 2, 70);

    // Unlike the two link captions, no English default is passed. The box spans the panel's width
    // and runs from y = 25 to 75; the links begin at 70, so only text centred on one or two small
    // lines stays clear of them.
    eng::Label* notice = eng::Label::createWithTTF(LocalizedString("0046"), font, 13, eng::Size(pw, 50),
                                                   eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    notice->setAnchorPoint(eng::Vec2(0.5f, 0));
    notice->setTextColor(eng::Color4B(0, 0, 0, 255));
    notice->setPosition(pw / 2, 25);
    settingsPanel->addChild(notice);

    // One menu for the panel lets slidePanel switch all seven buttons with a single call; a new
    // button has to be listed here too.
    settingsMenu = eng::Menu::create(soundOffButton, soundOnButton, back, moreGames, invite, policy, terms);
    settingsMenu->setPosition(0, 0);
    settingsPanel->addChild(settingsMenu);
}

// The quit panel keeps its picture's full size whatever the window's width; its two buttons sit
// 150 in from either side, at half height.
void MenuScene::createExit() {
    quitPanel = framePicture("Pause_Skin.png");
    quitPanel->setPosition(panelHiddenPlace(quitPanel));
    addChild(quitPanel);
    const float pw = quitPanel->getContentSize().width;
    const float ph = quitPanel->getContentSize().height;

    // The question is part of the panel's picture.
    eng::MenuItemSprite* no = pressedLookButton("Exit_No.png", [this] { closeExitGame(); });
    no->setPosition(150, ph / 2);
    eng::MenuItemSprite* yes = pressedLookButton("Exit_Yes.png", [this] { exitGame(); });
    yes->setPosition(pw - 150, ph / 2);
    quitMenu = eng::Menu::create(no, yes);
    quitMenu->setPosition(0, 0);
    quitPanel->addChild(quitMenu);
}

// Exactly one of the two buttons is left showing; kSoundDefault decides while nothing is stored.
// The null check allows a call before createSettings has made the buttons.
void MenuScene::updateSettings() {
    if (soundOnButton == nullptr || soundOffButton == nullptr) return;
    const bool on = eng::UserDefault::getInstance()->getBoolForKey(kSoundKey, kSoundDefault);
    soundOnButton->setVisible(!on);
    soundOffButton->setVisible(on);
}

// ---------------------------------------------------------------- opening and closing

void MenuScene::slidePanel(eng::Sprite* panel, eng::Menu* panelMenu, bool open) {
    // The menus are swapped at once, not when the 0.5 s move ends: the keys stop taking taps while
    // the panel is still rising, and take them again while it is still sinking.
    panel->runAction(
        eng::MoveTo::create(kPanelMoveSeconds, open ? panelOpenPlace() : panelHiddenPlace(panel)));
    panelMenu->setEnabled(open);
    keysMenu->setEnabled(!open);
    cornerMenu->setEnabled(!open);
    Utils::sharedUtils()->playSound(open ? "teleport_in.mp3" : "teleport_out.mp3");
}

// A tap the debouncer refuses leaves before the event is sent, so SettingsEnter counts only the
// taps that really open the panel.
void MenuScene::openOption() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("SettingsEnter", walletParams());
    slidePanel(settingsPanel, settingsMenu, true);
}

void MenuScene::closeOption() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    slidePanel(settingsPanel, settingsMenu, false);
}

void MenuScene::openExitGame() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    WrapperX* bridge = WrapperX::sharedWrapperX();
    // Requested on each accepted opening of the quit panel, before the player has answered the
    // question.
    bridge->showInterstitial();
    bridge->sendFlurry("QuitEnter", walletParams());
    // The crystal store may have taken the answers over; they come back to the menu from here on.
    bridge->setDelegate(this);
    slidePanel(quitPanel, quitMenu, true);
}

void MenuScene::closeExitGame() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("QuitRefuse", {});
    slidePanel(quitPanel, quitMenu, false);
}

void MenuScene::exitGame() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    eng::Director::getInstance()->end();
}

// ---------------------------------------------------------------- sound switch

void MenuScene::SoundOff() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    utils->playSound("click.mp3");  // still audible
    eng::UserDefault::getInstance()->setBoolForKey(kSoundKey, false);
    // Storing the switch does not stop a track that is already playing, so the music is stopped
    // separately.
    utils->stopMusic();
    soundOnButton->setVisible(true);
    soundOffButton->setVisible(false);
}

// The reverse order of SoundOff: the switch is stored first, so the music and then the click are
// requested with the sound already on.
void MenuScene::SoundOn() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    eng::UserDefault::getInstance()->setBoolForKey(kSoundKey, true);
    utils->playMusic("menu.mp3", true);
    soundOnButton->setVisible(false);
    soundOffButton->setVisible(true);
    utils->playSound("click.mp3");
}

// ---------------------------------------------------------------- the other settings buttons (no debounce)

void MenuScene::gotoMoreApps() {
    WrapperX::sharedWrapperX()->sendFlurry("MoreGamesEnter", walletParams());
    // Above everything, the open settings panel included; it removes itself when closed.
    addPopup(MoreGames::createMoreGames(), "the more-games list");
}

void MenuScene::gotoInvite() {
    WrapperX* bridge = WrapperX::sharedWrapperX();
    bridge->sendFlurry("InviteFriendsEnter", walletParams());
    // Registered before invite() is called, so the menu is already the receiver if an answer comes
    // back at once.
    bridge->setDelegate(this);
    bridge->invite();
}

// The address is itself a localized text. The keys cross over: caption 0042 goes with address 0045
// here, and caption 0043 with address 0044 in gotoTerms.
void MenuScene::gotoPolicy() {
    WrapperX::sharedWrapperX()->openUrl(LocalizedString("0045"));
}

void MenuScene::gotoTerms() {
    WrapperX::sharedWrapperX()->openUrl(LocalizedString("0044"));
}
