#include "fight/FightScene.h"

#include <map>
#include <string>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

eng::Scene* FightScene::scene(int opponent, int world, int level) {
    eng::Scene* scene = eng::Scene::create();
    if (FightScene* layer = FightScene::create()) {
        layer->loadOpponent(opponent, world, level);
        scene->addChild(layer);
    }
    return scene;
}

FightScene* FightScene::create() {
    auto* layer = new FightScene();
    return eng::finishCreate(layer, layer->init());
}

bool FightScene::init() {
    if (!eng::Layer::init()) return false;
    fightOpponent = 0;
    clockSeconds = 120;
    heroEnergy = 100;
    opponentEnergy = 100;
    return true;
}

void FightScene::loadOpponent(int opponent, int world, int level) {
    fightOpponent = opponent;
    fightWorld = world;
    fightLevel = level;
}

void FightScene::closeFight(bool won) {
    if (handedOver) return;
    handedOver = true;
    Utils* utils = Utils::sharedUtils();
    if (fightOpponent != 0) WrapperX::sharedWrapperX()->showInterstitial();
    utils->fightWon = won;
    utils->fightFinished = true;
    utils->playSound("teleport_out.mp3");
    if (fightOpponent == 0) {
        // Back to the level below, which starts its own world's track again through this call.
        eng::Director::getInstance()->popScene();
        utils->playWorldMusic(fightWorld);
    }
}

void FightScene::pauseGame() {
    if (handedOver) return;
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    handedOver = true;
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    WrapperX::sharedWrapperX()->sendFlurry("FightQuit", {{"crystals", std::to_string(wallet)},
                                                         {"costume", std::to_string(utils->costume)},
                                                         {"opponent", std::to_string(fightOpponent)},
                                                         {"world", std::to_string(fightWorld)},
                                                         {"level", std::to_string(fightLevel)},
                                                         {"energy1", std::to_string(heroEnergy)},
                                                         {"energy2", std::to_string(opponentEnergy)},
                                                         {"time", std::to_string(clockSeconds)}});
    utils->playSound("teleport_out.mp3");
    utils->fightWon = false;
    utils->fightFinished = true;
    if (fightOpponent == 0) {
        utils->playWorldMusic(fightWorld);
        eng::Director::getInstance()->popScene();
    }
}

std::string FightScene::describe() const {
    return "FightScene opponent=" + std::to_string(fightOpponent) + " world=" + std::to_string(fightWorld) +
           " level=" + std::to_string(fightLevel);
}
