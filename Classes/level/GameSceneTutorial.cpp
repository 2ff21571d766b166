// The level scene's world-1 tutorials: the first panel of every world-1 level (what the level brings), the
// second panel of level indexes 0 (where the exit is) and 3 (the red doors), and their pointers.
#include <functional>
#include <string>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "level/Gui.h"
#include "services/LocalizedString.h"
#include "world/Items.h"

using levelscene::frameOrEmpty;

namespace {

constexpr float kSpotlightSeconds = 2.5f;

// What the first panel of each world-1 level shows: up to two pictures (its text is tutorialTextKey's).
struct TutorialLook {
    const char* firstIcon;
    const char* secondIcon;
};
constexpr TutorialLook kTutorialLooks[] = {
    {"Gem.png", "Key.png"},
    {"Hole.png", nullptr},
    {"TrailOfFire_Frame01.png", "Arrow_Down.png"},
    {nullptr, nullptr},
    {"Barrel.png", nullptr},
    {"Skeleton_Walk_09.png", "Skate.png"},
    {"Bug_Walk_16.png", "Invisible_Cloack.png"},
    {"Ghost_Walk_Front01.png", nullptr},
    {"Reaper_00.png", nullptr},
    {"Diamond.png", nullptr},
};
constexpr float kTutorialIconScale = 1.3f;
constexpr int kTutorialPanelZ = 3;

// A tutorial panel's text: centred in a box 100 narrower and 30 lower than the panel.
eng::Label* tutorialText(const std::string& text, const eng::Size& panel) {
    eng::Label* label =
        eng::Label::createWithTTF(text, gameFontFile(), 32, {panel.width - 100, panel.height - 30},
                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(eng::Color4B::BLACK);
    label->setPosition(panel.width / 2, panel.height / 2);
    return label;
}

// A panel's close button: one half-size "Exit_No.png" serving as normal and pressed look, 20 points above
// the panel's top edge, alone in a menu at the panel's origin.
eng::Menu* tutorialCloseMenu(eng::Sprite* panel, std::function<void()> handler) {
    eng::Sprite* look = frameOrEmpty("Exit_No.png");
    look->setScale(0.5f);
    eng::MenuItemSprite* close =
        eng::MenuItemSprite::create(look, look, nullptr, [handler](eng::Ref*) { handler(); });
    close->setPosition(72, panel->getContentSize().height + 20);
    eng::Menu* menu = eng::Menu::create(close);
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return menu;
}

}  // namespace

eng::Sprite* GameScene::tutorialPointer(const Items* door, int z) {
    eng::Sprite* pointer = frameOrEmpty("arrowLt.png");
    pointer->setAnchorPoint({0.f, 0.5f});
    eng::Vec2 at = door != nullptr ? door->getPosition() : eng::Vec2();
    if (door != nullptr && door->mainSprite != nullptr)
        at = door->mainSprite->convertToWorldSpace(eng::Vec2());
    pointer->setPosition(at.x + 64, at.y);
    addChild(pointer, z);
    return pointer;
}

std::string GameScene::tutorialTextKey(int level) {
    return "020" + std::to_string(level);
}

void GameScene::buildTutorials() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    const int L = Utils::sharedUtils()->selectedLevel;

    tutorialPanel = frameOrEmpty("GameOver_Skin.png");
    tutorialPanel->setPosition(W / 2, H / 2);
    addChild(tutorialPanel, kTutorialPanelZ);
    const eng::Size panel = tutorialPanel->getContentSize();
    tutorialMenu = tutorialCloseMenu(tutorialPanel, [this] { CloseTutorial(); });

    // Dims the whole screen until the frame loop puts the start spotlight in.
    spotlightLayer = eng::Layer::create();
    spotlightLayer->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 127}));
    addChild(spotlightLayer);
    spotlightPending = true;

    if (!tutorialActive) {
        if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(true);
        runAction(eng::Sequence::create(eng::DelayTime::create(kSpotlightSeconds),
                                        eng::CallFunc::create([this] { CloseShading(); })));
        tutorialPanel->setVisible(false);
        tutorialMenu->setEnabled(false);
        return;
    }

    if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(false);
    redDoorTutorialPending = false;
    tutorialArrow = tutorialArrow2 = nullptr;

    // The red doors at the lowest and the highest place (the first of equals).
    Items* lowestDoor = nullptr;
    Items* highestDoor = nullptr;
    for (Items* door : tutorialDoors) {
        const float y = door->getPosition().y;
        if (lowestDoor == nullptr || y < lowestDoor->getPosition().y) lowestDoor = door;
        if (highestDoor == nullptr || y > highestDoor->getPosition().y) highestDoor = door;
    }

    if (L == 0 || L == 3) {
        tutorialPanel2 = frameOrEmpty("GameOver_Skin.png");
        tutorialPanel2->setPosition(W / 2 - 100, H / 2);
        addChild(tutorialPanel2);
        tutorialMenu2 = tutorialCloseMenu(tutorialPanel2, [this] { CloseTutorial2(); });
        tutorialMenu2->setEnabled(false);
        tutorialPanel2->setVisible(false);
        const eng::Size panel2 = tutorialPanel2->getContentSize();
        tutorialPanel2->addChild(
            tutorialText(L == 0 ? LocalizedString("0210") : LocalizedString("0211"), panel2));
    }
    if (L == 0) {
        tutorialArrow = tutorialPointer(exitDoor, 0);
        tutorialArrow->setVisible(false);
    } else if (L == 3) {
        redDoorTutorialPending = true;
        // The pointers are all that needs the red doors: a level without any goes without them.
        if (lowestDoor != nullptr) {
            tutorialArrow2 = tutorialPointer(lowestDoor, kTutorialPanelZ);
            tutorialArrow2->setVisible(false);
        }
    }

    const TutorialLook look = L >= 0 && L < 10 ? kTutorialLooks[L] : TutorialLook{nullptr, nullptr};
    if (look.firstIcon != nullptr) {
        eng::Sprite* first = frameOrEmpty(look.firstIcon);
        first->setScale(kTutorialIconScale);
        tutorialPanel->addChild(first);
        if (look.secondIcon != nullptr) {
            eng::Sprite* second = frameOrEmpty(look.secondIcon);
            second->setScale(kTutorialIconScale);
            second->setPosition(panel.width / 2 + 60, 90);
            tutorialPanel->addChild(second);
            first->setPosition(panel.width / 2 - 60, 90);
        } else {
            first->setPosition(panel.width / 2, 90);
        }
    }

    eng::Label* text = tutorialText(LocalizedString(tutorialTextKey(L).c_str()), panel);
    if (L == 3) {
        tutorialPanel->setPosition(W / 2 - 100, H / 2);
        if (highestDoor != nullptr) tutorialArrow = tutorialPointer(highestDoor, 0);
    }
    tutorialPanel->addChild(text);
}

void GameScene::showRedDoorTutorial() {
    redDoorTutorialPending = false;
    tutorialPause = true;
    pauseEverything();
    // The clock waits too, as while the exit opens: no time lost reading, and the pending tick ends the
    // chain that CloseTutorial2 restarts.
    gui->paused = true;
    if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(false);
    if (tutorialMenu2 != nullptr) tutorialMenu2->setEnabled(true);
    if (tutorialPanel2 != nullptr) tutorialPanel2->setVisible(true);
    if (tutorialArrow2 != nullptr) tutorialArrow2->setVisible(true);
}

void GameScene::CloseTutorial() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(true);
    runAction(eng::Sequence::create(eng::DelayTime::create(kSpotlightSeconds),
                                    eng::CallFunc::create([this] { CloseShading(); })));
    tutorialPanel->setVisible(false);
    tutorialActive = false;
    // Closes the spotlight now if the frame loop has built it; else the delayed call above does.
    CloseShading();
    if (tutorialArrow != nullptr && utils->selectedLevel != 0) tutorialArrow->setVisible(false);
    tutorialMenu->setEnabled(false);
    utils->playSound("click2.mp3");
}

void GameScene::CloseTutorial2() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(true);
    tutorialPause = false;
    if (tutorialPanel2 != nullptr) tutorialPanel2->setVisible(false);
    if (tutorialArrow != nullptr) tutorialArrow->setVisible(false);
    if (tutorialArrow2 != nullptr) tutorialArrow2->setVisible(false);
    if (tutorialMenu2 != nullptr) tutorialMenu2->setEnabled(false);
    resumePlay();
    utils->playSound("click2.mp3");
}
