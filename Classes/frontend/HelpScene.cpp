#include "frontend/HelpScene.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "engine/UserDefault.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {
// A frame of the atlas, or an empty sprite when the atlas lacks it (the engine logs the name).
eng::Sprite* frameOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}
}  // namespace

eng::Scene* HelpScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (HelpScene* layer = HelpScene::create()) scene->addChild(layer);
    return scene;
}

HelpScene* HelpScene::create() {
    auto* layer = new HelpScene();
    return eng::finishCreate(layer, layer->init());
}

bool HelpScene::init() {
    if (!eng::Layer::init()) return false;
    eng::UserDefault::getInstance()->setBoolForKey("ShowInterstitial", false);
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();

    backItem = eng::MenuItemSprite::create(frameOrEmpty("Menu_Back.png"), frameOrEmpty("Menu_Back.png"),
                                           [this](eng::Ref*) { closeIntro(); });
    backItem->setPosition(90, size.height - 90);
    eng::Menu* menu = eng::Menu::create(backItem);
    menu->setPosition(0, 0);
    addChild(menu);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { pageTapped(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void HelpScene::pageTapped() {
    if (leaving) return;
    ++helpPage;
    Utils::sharedUtils()->playSound("jump_start.mp3");
    if (helpPage < kPageCount) return;
    leaving = true;
    WrapperX::sharedWrapperX()->sendFlurry("MainHelpCompleted", {{"value", std::to_string(helpPage)}});
    eng::Director::getInstance()->popScene();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

void HelpScene::closeIntro() {
    if (leaving || !Utils::sharedUtils()->clickDelayer()) return;
    leaving = true;
    WrapperX::sharedWrapperX()->sendFlurry("MainHelpBack", {{"value", std::to_string(helpPage)}});
    eng::Director::getInstance()->popScene();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

std::string HelpScene::describe() const {
    return "HelpScene page=" + std::to_string(helpPage);
}
