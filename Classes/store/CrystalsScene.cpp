#include "store/CrystalsScene.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {
eng::Sprite* frameOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}
}  // namespace

eng::Scene* CrystalsScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (CrystalsScene* layer = CrystalsScene::create()) scene->addChild(layer);
    return scene;
}

CrystalsScene* CrystalsScene::create() {
    auto* layer = new CrystalsScene();
    return eng::finishCreate(layer, layer->init());
}

CrystalsScene::~CrystalsScene() {
    // The bridge must never call a store that is gone.
    WrapperX* bridge = WrapperX::sharedWrapperX();
    if (bridge->getDelegate() == this) bridge->setDelegate(previousDelegate);
}

bool CrystalsScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* face = frameOrEmpty("Back_Small.png");
    backItem = eng::MenuItemSprite::create(face, nullptr, [this](eng::Ref*) { closePage(); });
    backItem->setAnchorPoint({0, 1});
    backItem->setPosition(10, size.height - 10);
    eng::Menu* menu = eng::Menu::create(backItem);
    menu->setPosition(0, 0);
    addChild(menu);

    WrapperX* bridge = WrapperX::sharedWrapperX();
    previousDelegate = bridge->getDelegate();
    bridge->setDelegate(this);
    return true;
}

void CrystalsScene::closePage() {
    if (leaving || !Utils::sharedUtils()->clickDelayer()) return;
    leaving = true;
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    WrapperX::sharedWrapperX()->sendFlurry("CrystalsBack", {{"crystals", std::to_string(wallet)}});
    eng::Director::getInstance()->popScene();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

std::string CrystalsScene::describe() const {
    return "CrystalsScene";
}
