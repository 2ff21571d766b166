// The fight's two ways out: the end of the fight (4 s after its end event), which hands the outcome over,
// and the pause button's quit.
#include <map>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "fight/FightScene.h"
#include "fight/FightSceneShared.h"
#include "fight/FightTypes.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "services/BonusActivation.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

using fightscene::opponentSheet;

void FightScene::closeFight(bool won) {
    if (fightClosed || handedOver) return;
    fightClosed = true;
    Utils* utils = Utils::sharedUtils();
    if (fightOpponent != 0) WrapperX::sharedWrapperX()->showInterstitial();
    utils->fightWon = won;
    utils->fightFinished = true;
    utils->playSound("teleport_out.mp3");
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName(opponentSheet(fightOpponent) + ".png");

    if (fightOpponent == 0) {
        // Back to the level below, which starts its own world's track again through this call.
        handedOver = true;
        eng::Director::getInstance()->popScene();
        utils->playWorldMusic(fightWorld);
        return;
    }
    // The boss beaten, the trophies it opens and, with none to show, the story that follows: stored as one.
    eng::UserDefault::Transaction group;
    if (won) utils->setSavedWorld(fightWorld - 1, "saved_boos_defeated", 1);
    const std::vector<CatalogEntry> entries = utils->getActivatedAchivements();
    if (!entries.empty()) {
        trophyPopup = BonusActivation::createBonusActivation(ActivationKind::Trophies,
                                                             LocalizedString("0500", "TROPHY ROOM"));
        if (trophyPopup != nullptr) {
            addChild(trophyPopup);
            trophyPopup->startActivation(entries, [this, won] { nextFight(won); });
            return;
        }
    }
    nextFight(won);
}

void FightScene::nextFight(bool won) {
    if (handedOver) return;
    handedOver = true;
    if (trophyPopup != nullptr) {
        trophyPopup->removeFromParent();
        trophyPopup = nullptr;
    }
    Utils* utils = Utils::sharedUtils();
    eng::Scene* next = nullptr;
    if (won) {
        // The story that follows this world's boss.
        utils->setSavedWorld(2 * fightWorld, "saved_sequence_seen", 1);
        next = IntroScene::scene(2 * fightWorld);
    } else {
        next = LevelSelectionScene::scene();
    }
    eng::Director::getInstance()->replaceScene(next);
    utils->playMusic("level_selection.mp3", true);
}

void FightScene::pauseGame() {
    // Once the win or the loss has begun the end runs its course: a won fight is never lost by a late quit
    // and the story after a boss is never skipped.
    if (handedOver || fightClosed || FightEvent::isEnd(fightEvent)) return;
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    handedOver = true;
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    std::map<std::string, std::string> params = eventParams(wallet);
    params["energy1"] = std::to_string(heroEnergy);
    params["energy2"] = std::to_string(opponentEnergy);
    params["time"] = std::to_string(clockSeconds);
    WrapperX::sharedWrapperX()->sendFlurry("FightQuit", params);
    utils->playSound("teleport_out.mp3");
    utils->fightWon = false;
    utils->fightFinished = true;
    leaveAsQuit(fightOpponent, fightWorld);
}

void FightScene::leaveAsQuit(int opponent, int world) {
    Utils* utils = Utils::sharedUtils();
    if (opponent != 0) {
        eng::Director::getInstance()->replaceScene(LevelSelectionScene::scene());
        utils->playMusic("level_selection.mp3", true);
    } else {
        utils->playWorldMusic(world);
        eng::Director::getInstance()->popScene();
    }
}
