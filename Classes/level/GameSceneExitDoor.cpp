// The level scene's opening of the exit once every key is held: the camera shows the door while it opens
// with its effect, then play goes on (on the first level after a panel that points at the exit).
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "services/Utils.h"
#include "world/Items.h"
#include "world/MainActor.h"

void GameScene::StartExitAnim() {
    if (!levelFitsScreen) {
        levelLayer->stopAllActions();
        followCameraTarget();
        moveCameraTarget(exitDoor->getPosition());
    }
    Utils::sharedUtils()->playSound("open_exit.mp3");
    setPauseButtonEnabled(false);
    exitDoor->SwitchSprite();
    eng::Sprite* effect = exitDoor->exitEffect;
    if (effect == nullptr) {
        StopExitAnim();
        return;
    }
    effect->setVisible(true);
    effect->setOpacity(255);
    effect->setScale(0.8f);
    effect->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f),
        eng::Spawn::create(eng::RotateBy::create(2.5f, 1800), eng::ScaleTo::create(2.5f, 1.4f),
                           eng::FadeOut::create(2.5f)),
        eng::CallFunc::create([this] { StopExitAnim(); })));
}

void GameScene::StopExitAnim() {
    levelLayer->stopAllActions();
    tutorialPause = false;
    if (exitDoor->exitEffect != nullptr) exitDoor->exitEffect->setVisible(false);
    Utils* utils = Utils::sharedUtils();
    if (utils->selectedWorld == 0 && utils->selectedLevel == 0 && tutorialPanel2 != nullptr) {
        // The first level shows where the exit is before play goes on.
        if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(false);
        if (tutorialMenu2 != nullptr) tutorialMenu2->setEnabled(true);
        tutorialPanel2->setVisible(true);
        if (tutorialArrow != nullptr) tutorialArrow->setVisible(true);
        return;
    }
    resumePlay();
}
