#include "store/ShopScene.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "level/GameScene.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {
eng::Sprite* frameOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}
}  // namespace

eng::Scene* ShopScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (ShopScene* layer = ShopScene::create()) scene->addChild(layer);
    return scene;
}

ShopScene* ShopScene::create() {
    auto* layer = new ShopScene();
    return eng::finishCreate(layer, layer->init());
}

bool ShopScene::init() {
    if (!eng::Layer::init()) return false;
    Utils* utils = Utils::sharedUtils();
    shopWorld = utils->selectedWorld;
    shopLevel = utils->selectedLevel;
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();

    backButton = eng::MenuItemSprite::create(frameOrEmpty("Back_Small.png"), nullptr,
                                             [this](eng::Ref*) { closePage(); });
    backButton->setAnchorPoint({0, 1});
    backButton->setPosition(10, size.height - 10);
    eng::Sprite* playSprite = frameOrEmpty("Button_PLAY.png");
    playButton = eng::MenuItemSprite::create(playSprite, nullptr, [this](eng::Ref*) { activateBonuses(); });
    playButton->setScale(0.8f);
    const eng::Rect box = playButton->getBoundingBox();
    playButton->setPosition(size.width - 20 - box.size.width / 2, box.size.height / 2 + 10);
    menu = eng::Menu::create(backButton, playButton);
    menu->setPosition(0, 0);
    addChild(menu);
    return true;
}

void ShopScene::activateBonuses() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    menu->setEnabled(false);
    utils->clearBonus();
    WrapperX::sharedWrapperX()->sendFlurry("ShopPlay", {{"bonus", "0"}});
    startLevel();
}

void ShopScene::startLevel() {
    eng::Director::getInstance()->replaceScene(eng::TransitionMoveInR::create(0.5f, GameScene::scene()));
    Utils::sharedUtils()->playSound("click2.mp3");
}

void ShopScene::closePage() {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    menu->setEnabled(false);
    eng::Director::getInstance()->popScene();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

std::string ShopScene::describe() const {
    return "ShopScene world=" + std::to_string(shopWorld) + " level=" + std::to_string(shopLevel);
}
