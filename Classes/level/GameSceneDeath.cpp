// The level scene's death of the hero and its revive panel: a revive paid with a token or crystals (or the
// crystal store when neither is there), or the way out.
#include <map>
#include <string>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "level/Gui.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/WrapperX.h"
#include "store/CrystalsScene.h"
#include "world/MainActor.h"

using levelscene::kPanelSlideSeconds;
using levelscene::kReviveCost;
using levelscene::kReviveTokensKey;
using levelscene::storedReviveTokens;
using levelscene::storedWallet;

namespace {

constexpr const char* kWarnCrystalsKey = "saved_warn_crystals";
constexpr float kReviveSeconds = 15.f;  // immortal hero and stunned enemies after a revive

}  // namespace

void GameScene::performDeath() {
    if (hero->isDying) return;
    if (!levelFitsScreen) {
        followCameraTarget();
        moveCameraTarget(hero->getPosition());
    }
    hero->StopRoute();
    forEachEnemy([](Actor* enemy) { enemy->mouseIsDeath(); });
    hero->mouseIsDeath();
}

std::map<std::string, std::string> GameScene::gameOverParams() const {
    std::map<std::string, std::string> params = levelEventParams(storedWallet());
    params["id"] = std::to_string(Utils::sharedUtils()->deathCause);
    return params;
}

void GameScene::showRevive() {
    Utils* utils = Utils::sharedUtils();
    utils->playSound("teleport_in.mp3");
    if (gui != nullptr) gui->paused = true;
    reviveShown = true;
    setPauseButtonEnabled(false);

    const int tokens = storedReviveTokens();
    if (reviveBadgeLabel != nullptr) reviveBadgeLabel->setString("x" + std::to_string(tokens));
    if (reviveCrystalLabel != nullptr) reviveCrystalLabel->setString(std::to_string(storedWallet()));
    if (reviveBadge != nullptr) reviveBadge->setVisible(true);
    const bool withToken = tokens > 0;
    if (buyReviveItem != nullptr) buyReviveItem->setVisible(!withToken);
    if (reviveWalletIcon != nullptr) reviveWalletIcon->setVisible(!withToken);
    if (tokenReviveItem != nullptr) tokenReviveItem->setVisible(withToken);

    WrapperX::sharedWrapperX()->sendFlurry("GameOver", gameOverParams());

    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (revivePanel != nullptr) {
        revivePanel->stopAllActions();
        revivePanel->runAction(
            eng::MoveTo::create(kPanelSlideSeconds, eng::Vec2(visible.width / 2, visible.height / 2)));
    }
    if (reviveMenu != nullptr) reviveMenu->setEnabled(true);
}

void GameScene::CheckRevive() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer() || !reviveShown) return;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const int wallet = storedWallet();
    const int tokens = storedReviveTokens();

    if (tokens > 0 || wallet >= kReviveCost) {
        eng::UserDefault::Transaction group;  // the revive paid
        std::map<std::string, std::string> params = levelEventParams(wallet);
        WrapperX::sharedWrapperX()->sendFlurry("GameOverRevive", params);
        // A token always goes before crystals.
        if (tokens > 0) {
            store->setIntegerForKey(kReviveTokensKey, tokens - 1);
        } else {
            store->setIntegerForKey(kWalletKey, wallet - kReviveCost);
            if (reviveCrystalLabel != nullptr)
                reviveCrystalLabel->setString(std::to_string(wallet - kReviveCost));
        }
        parkRevivePanel();
        if (hero != nullptr) {
            hero->rodStrike = true;  // the next frame stuns every enemy where it stands
            hero->Revive();
            hero->becomeImmortal(kReviveSeconds);
        }
        if (gui != nullptr) {
            gui->paused = false;
            gui->StartTimer();
        }
        setPauseButtonEnabled(true);
        musicOn = utils->playWorldMusic(utils->selectedWorld + 1);
        chaseHeroWithCamera();
        utils->playSound("click2.mp3");
        return;
    }

    WrapperX::sharedWrapperX()->sendFlurry("CrystalsEnter",
                                           {{"crystals", std::to_string(wallet)}, {"id", "revive"}});
    // The alert below stands in for the store's own first-visit hint.
    store->setBoolForKey(kWarnCrystalsKey, true);
    // One store per tap: the panel answers again when the store has popped back (onEnter).
    if (reviveMenu != nullptr) reviveMenu->setEnabled(false);
    eng::Scene* storeScene = CrystalsScene::scene();
    eng::Director::getInstance()->pushScene(eng::TransitionMoveInR::create(0.5f, storeScene));
    utils->playSound("treasure_coins.mp3");
    if (GenericAlert* alert = GenericAlert::createGenericAlert(
            LocalizedString("0338", "Not enough crystals!"),
            LocalizedString("0372", "You need to purchase more crystals to buy this item"),
            LocalizedString("0335", "OK")))
        storeScene->addChild(alert);
}

void GameScene::closeReviveExit() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer() || !reviveShown) return;
    WrapperX::sharedWrapperX()->sendFlurry("GameOverQuit", gameOverParams());
    parkRevivePanel();
    // The bonuses were paid for this level only; a level left unwon must not hand them on.
    utils->clearBonus();
    utils->playSound("teleport_out.mp3");
    utils->playMusic("level_selection.mp3", true);
    eng::Director::getInstance()->popScene();
}
