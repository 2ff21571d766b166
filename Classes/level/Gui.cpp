#include "level/Gui.h"

#include <cstdlib>
#include <functional>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "frontend/HelpScene.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {
constexpr float kTopBarOffset = 40.f;  // the top bar runs this far below the screen's top edge
constexpr float kLabelSize = 32.f;
constexpr float kKeyScale = 0.8f;
constexpr float kBonusScale = 0.5f;
constexpr int kBonusZ = 50;  // above the pause panel
constexpr int kExitConfirmZ = 5;
constexpr float kSlideSeconds = 0.5f;
constexpr float kTransitionSeconds = 0.5f;
const eng::Color4B kTimerRed(200, 0, 0, 255);

// A picture from the loaded atlases; a missing frame (logged by the engine) leaves an empty sprite so the
// display still builds and every button still answers.
eng::Sprite* frameOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

// A button of one frame: the pressed look is a second copy at 0.75, moved in by an eighth of the frame
// on each side, so the button shrinks about its centre while pressed.
eng::MenuItemSprite* frameButton(const char* frame, std::function<void()> handler) {
    eng::Sprite* normal = frameOrEmpty(frame);
    eng::Sprite* pressed = frameOrEmpty(frame);
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(normal, pressed, nullptr, [handler](eng::Ref*) { handler(); });
    const eng::Size size = normal->getContentSize();
    pressed->setScale(0.75f);
    pressed->setPosition(size.width / 8, size.height / 8);
    return item;
}

std::string countText(int collected, int total) {
    return std::to_string(collected) + " / " + std::to_string(total);
}
}  // namespace

Gui::~Gui() {
    if (blinkAction != nullptr) blinkAction->release();
    if (timerLabel != nullptr) {
        // A pending tick would call back into this display after it is gone.
        timerLabel->stopAllActions();
        timerLabel->release();
    }
}

std::string Gui::timeText(int seconds) {
    const int value = std::abs(seconds);
    const int rest = value % 60;
    return std::to_string(value / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void Gui::init(eng::Layer* parent, int keys, int seconds, int total) {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const float barY = size.height - kTopBarOffset;
    const bool soundOn = eng::UserDefault::getInstance()->getBoolForKey(kSoundKey, kSoundDefault);
    paused = false;
    if (blinkAction != nullptr) blinkAction->release();
    blinkAction = nullptr;
    score = 0;
    keysShown = 0;
    keyLitIcons.clear();
    keyDarkIcons.clear();
    gemTotal = total;
    const std::string font = gameFontFile();

    // Key slots, rightmost first: list index k is slot (keys - k) counted from the left.
    for (int i = keys; i >= 1; --i) {
        eng::Sprite* dark = frameOrEmpty("Gui_Key_OFF.png");
        const float x = 50 + i * (dark->getContentSize().width / 4);
        dark->setScale(kKeyScale);
        dark->setPosition(x, barY);
        keyDarkIcons.push_back(dark);
        parent->addChild(dark);
        eng::Sprite* lit = frameOrEmpty("Gui_Key_ON.png");
        lit->setScale(kKeyScale);
        lit->setPosition(x, barY);
        lit->setVisible(false);
        keyLitIcons.push_back(lit);
        parent->addChild(lit);
    }

    gemIcon = frameOrEmpty("Gui_Gem.png");
    gemIcon->setPosition(size.width / 2, barY);
    parent->addChild(gemIcon);
    clockIcon = frameOrEmpty("Gui_Clock.png");
    clockIcon->setAnchorPoint({1.f, 0.5f});
    clockIcon->setPosition(size.width - 50, barY);
    parent->addChild(clockIcon);

    const eng::Size gemSize = gemIcon->getContentSize();
    gemLabel = eng::Label::createWithTTF(countText(0, gemTotal), font, kLabelSize);
    gemLabel->setTextColor(eng::Color4B::BLACK);
    gemLabel->setPosition(gemSize.width / 2 + 30, gemSize.height / 2);
    gemIcon->addChild(gemLabel);

    secondsLeft = timeLimit = seconds;
    const eng::Size clockSize = clockIcon->getContentSize();
    if (timerLabel != nullptr) timerLabel->release();
    timerLabel = eng::Label::createWithTTF(timeText(secondsLeft), font, kLabelSize);
    timerLabel->retain();  // the display outlives any tick it must cancel
    timerLabel->setTextColor(eng::Color4B::BLACK);
    timerLabel->setPosition(clockSize.width / 2 + 30, clockSize.height / 2);
    clockIcon->addChild(timerLabel);

    sandwichIcon = frameOrEmpty("Sandwitch.png");
    sandwichIcon->setAnchorPoint({1.f, 0.5f});
    sandwichIcon->setPosition(size.width / 2 - gemSize.width / 2, barY);
    sandwichIcon->setVisible(false);
    parent->addChild(sandwichIcon);

    eng::MenuItemSprite* pauseButton = frameButton("Pause_Icon.png", [this] { Pause(); });
    pauseButton->setPosition(75, 50);
    pauseButtonMenu = eng::Menu::create(pauseButton);
    pauseButtonMenu->setPosition(0, 0);
    parent->addChild(pauseButtonMenu);

    buildPausePanel(parent);
    soundOffButton->setVisible(soundOn);
    soundOnButton->setVisible(!soundOn);

    ActivateBonusIcon(parent);
}

void Gui::buildPausePanel(eng::Layer* parent) {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();

    pausePanel = eng::LayerColor::create(eng::Color4B(110, 43, 136, 154), size.width, size.height);
    pausePanel->setVisible(false);
    parent->addChild(pausePanel, 0);

    eng::Sprite* board = frameOrEmpty("Pause_Skin.png");
    board->setPosition(size.width / 2, size.height / 2);
    pausePanel->addChild(board);
    const eng::Size boardSize = board->getContentSize();

    soundOffButton = frameButton("Pause_AudioON.png", [this] { SoundOff(); });
    soundOffButton->setAnchorPoint({0.f, 0.5f});
    soundOffButton->setPosition(25, boardSize.height / 2 - 30);
    soundOnButton = frameButton("Pause_AudioOFF.png", [this] { SoundOn(); });
    soundOnButton->setAnchorPoint({0.f, 0.5f});
    soundOnButton->setPosition(25, boardSize.height / 2 - 30);
    eng::MenuItemSprite* back = frameButton("Pause_Back.png", [this] { ResumeGame(); });
    back->setPosition(0, boardSize.height);
    eng::MenuItemSprite* help = frameButton("Pause_Help.png", [this] { gotoHelp(); });
    help->setPosition(boardSize.width / 2, boardSize.height / 2);
    eng::MenuItemSprite* exit = frameButton("Pause_Exit.png", [this] { openExit(); });
    exit->setAnchorPoint({1.f, 0.5f});
    exit->setPosition(boardSize.width - 25, boardSize.height / 2 + 30);

    pauseMenu = eng::Menu::create(soundOffButton, soundOnButton, back, help, exit);
    pauseMenu->setPosition(0, 0);
    pauseMenu->setVisible(false);
    board->addChild(pauseMenu);

    exitConfirmPanel = frameOrEmpty("Pause_Skin.png");
    const eng::Size confirmSize = exitConfirmPanel->getContentSize();
    exitConfirmPanel->setPosition(size.width / 2, size.height + confirmSize.height);
    parent->addChild(exitConfirmPanel, kExitConfirmZ);

    eng::MenuItemSprite* yes = frameButton("Pause_Confirm.png", [this] { Exit(); });
    yes->setPosition(confirmSize.width - 150, confirmSize.height / 2);
    eng::MenuItemSprite* no = frameButton("Pause_No.png", [this] { closeExit(); });
    no->setPosition(150, confirmSize.height / 2);
    exitConfirmMenu = eng::Menu::create(yes, no);
    exitConfirmMenu->setPosition(0, 0);
    exitConfirmMenu->setEnabled(false);
    exitConfirmPanel->addChild(exitConfirmMenu, 2);
}

void Gui::ActivateBonusIcon(eng::Layer* parent) {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const float clockWidth = clockIcon != nullptr ? clockIcon->getContentSize().width : 0.f;
    const int left = static_cast<int>(size.width / 2 + clockWidth / 2);
    const int right = static_cast<int>(size.width - 50 - clockWidth);
    const int start = (right - left) / 2 + left - 50;

    Utils* utils = Utils::sharedUtils();
    const std::pair<bool, const char*> bonuses[] = {
        {utils->bonusShoes, "Bonus_Shoes_Ulmar.png"},
        {utils->bonusBubble, "Bonus_Invunerability_Bubble.png"},
        {utils->bonusSphere, "Bonus_Slowmo_Sphere.png"},
        {utils->bonusGloves, "Bonus_Vextor_Gloves.png"},
        {utils->bonusMonocle, "Bonus_Monocle_Ulmar.png"},
    };
    int shown = 0;
    for (const auto& [active, frame] : bonuses) {
        if (shown == 3) break;  // room for three; the clock bonus has no icon at all
        if (!active) continue;
        eng::Sprite* icon = frameOrEmpty(frame);
        icon->setScale(kBonusScale);
        icon->setPosition(static_cast<float>(start + 50 * shown), size.height - kTopBarOffset);
        parent->addChild(icon, kBonusZ);
        ++shown;
    }
}

void Gui::StartTimer() {
    if (timerLabel == nullptr) return;
    // Every caller wants exactly one chain from now on: a tick still pending (a pause or a resume that came
    // less than a second after the last tick) would otherwise start a second one.
    timerLabel->stopActionByTag(kTickTag);
    armTick();
}

void Gui::armTick() {
    eng::Action* tick =
        eng::Sequence::create(eng::DelayTime::create(1.f), eng::CallFunc::create([this] { UpdateTime(); }));
    tick->setTag(kTickTag);
    timerLabel->runAction(tick);
}

void Gui::UpdateTime() {
    if (paused || timerLabel == nullptr) return;
    --secondsLeft;
    timerLabel->setString(timeText(secondsLeft));
    armTick();
    if (secondsLeft == kBlinkFrom) {
        RemoveBlink();
        blinkAction = eng::Blink::create(static_cast<float>(kBlinkFrom + 1), kBlinkFrom + 1);
        blinkAction->setTag(kBlinkTag);
        blinkAction->retain();  // a pause may stop it; the pointer must stay safe to look at
        timerLabel->runAction(blinkAction);
    } else if (secondsLeft == 0) {
        RemoveBlink();
        timerLabel->setTextColor(kTimerRed);
    }
}

void Gui::RemoveBlink() {
    if (blinkAction != nullptr) {
        if (blinkAction->isRunning() && timerLabel != nullptr) timerLabel->stopAction(blinkAction);
        blinkAction->release();
        blinkAction = nullptr;
    }
    // A blink stopped half-way must not leave the countdown hidden.
    if (timerLabel != nullptr) timerLabel->setVisible(true);
}

void Gui::AddScore(int points, int collected, int total) {
    score += points;
    if (gemLabel != nullptr) gemLabel->setString(countText(collected, total));
}

void Gui::refreshCheese(int n) {
    if (n == keysShown) return;
    const int slots = static_cast<int>(keyDarkIcons.size());
    if (n >= 1 && n <= slots) {
        // Every slot up to n: two keys picked in quick succession report the second count only.
        for (int slot = 1; slot <= n; ++slot) {
            const size_t index = static_cast<size_t>(slots - slot);
            keyDarkIcons[index]->setVisible(false);
            keyLitIcons[index]->setVisible(true);
        }
    }
    keysShown = n;
}

void Gui::showSandwitch(bool show) {
    if (sandwichIcon == nullptr || sandwichIcon->isVisible() == show) return;
    sandwichIcon->setVisible(show);
}

void Gui::refresh() {
    RemoveBlink();
    paused = false;
    if (timerLabel != nullptr) timerLabel->setTextColor(eng::Color4B::BLACK);
    if (gemLabel != nullptr) gemLabel->setString(countText(0, gemTotal));
    score = 0;
    keysShown = 0;
    for (eng::Sprite* dark : keyDarkIcons)
        dark->setVisible(true);
    for (eng::Sprite* lit : keyLitIcons)
        lit->setVisible(false);
    secondsLeft = timeLimit;
}

// --- Pause panel ---

std::map<std::string, std::string> Gui::eventParams() {
    Utils* utils = Utils::sharedUtils();
    return {
        {"crystals",
         std::to_string(eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault))},
        {"costume", std::to_string(utils->costume)},
        {"world", std::to_string((utils->selectedWorld + 1) * 100 + utils->selectedLevel)},
    };
}

bool Gui::panelOpen() const {
    return pausePanel != nullptr && pausePanel->isVisible();
}

void Gui::Pause() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("Start", eventParams());
    paused = true;
    // The pending tick and the blink go together; the blink does not come back in this run.
    if (timerLabel != nullptr) timerLabel->stopAllActions();
    RemoveBlink();
    if (pauseButtonMenu != nullptr) pauseButtonMenu->setEnabled(false);
    if (pausePanel != nullptr) pausePanel->setVisible(true);
    if (pauseMenu != nullptr) pauseMenu->setVisible(true);
    Utils::sharedUtils()->playSound("teleport_in.mp3");
}

void Gui::ResumeGame() {
    paused = false;
    StartTimer();
    if (pauseButtonMenu != nullptr) pauseButtonMenu->setEnabled(true);
    if (pausePanel != nullptr) pausePanel->setVisible(false);
    if (pauseMenu != nullptr) pauseMenu->setVisible(false);
    // Back while the exit confirmation is up (or coming) takes it away too: no live Yes over the game.
    if (exitConfirmMenu != nullptr && exitConfirmMenu->isEnabled()) parkExitConfirmation();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

void Gui::gotoHelp() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("PauseHelp", eventParams());
    eng::Director::getInstance()->pushScene(
        eng::TransitionMoveInR::create(kTransitionSeconds, HelpScene::scene()));
    Utils::sharedUtils()->playSound("teleport_in.mp3");
}

void Gui::openExit() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("PauseQuit", eventParams());
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // A slide still running the other way gives way to this one.
    exitConfirmPanel->stopAllActions();
    exitConfirmPanel->runAction(eng::MoveTo::create(kSlideSeconds, {size.width / 2, size.height / 2}));
    exitConfirmMenu->setEnabled(true);
    Utils::sharedUtils()->playSound("teleport_in.mp3");
}

void Gui::closeExit() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("PauseQuitRefuse", eventParams());
    parkExitConfirmation();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

void Gui::parkExitConfirmation() {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    exitConfirmPanel->stopAllActions();
    exitConfirmPanel->runAction(eng::MoveTo::create(
        kSlideSeconds, {size.width / 2, size.height + exitConfirmPanel->getContentSize().height}));
    exitConfirmMenu->setEnabled(false);
}

void Gui::Exit() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    // One quit pops one scene: a later tap before the pop lands must not pop the map as well.
    exitConfirmMenu->setEnabled(false);
    // Bonuses are paid for one level: quitting it unwon must not carry them into the next one.
    Utils::sharedUtils()->clearBonus();
    Utils::sharedUtils()->playMusic("menu.mp3", true);
    WrapperX::sharedWrapperX()->showInterstitial();
    eng::Director::getInstance()->popScene();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

void Gui::SoundOff() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    auto params = eventParams();
    params["id"] = "0";
    WrapperX::sharedWrapperX()->sendFlurry("PauseAudio", params);
    eng::UserDefault::getInstance()->setBoolForKey(kSoundKey, false);
    Utils::sharedUtils()->playSound("click.mp3");  // silent now: effects obey the switch
    Utils::sharedUtils()->stopMusic();
    soundOnButton->setVisible(true);
    soundOffButton->setVisible(false);
}

void Gui::SoundOn() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    auto params = eventParams();
    params["id"] = "1";
    WrapperX::sharedWrapperX()->sendFlurry("PauseAudio", params);
    eng::UserDefault::getInstance()->setBoolForKey(kSoundKey, true);
    Utils* utils = Utils::sharedUtils();
    utils->playWorldMusic(utils->selectedWorld + 1);
    soundOnButton->setVisible(false);
    soundOffButton->setVisible(true);
    utils->playSound("click.mp3");
}
