#include "frontend/MenuScene.h"

#include "engine/Scene.h"
#include "services/WrapperX.h"

MenuScene* MenuScene::create() {
    auto* layer = new MenuScene();
    return eng::finishCreate(layer, layer->init());
}

bool MenuScene::init() {
    return eng::Layer::init();
}

std::string MenuScene::describe() const {
    return "MenuScene";
}

eng::Scene* MenuScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MenuScene* layer = MenuScene::create()) scene->addChild(layer);
    return scene;
}

MenuScene::~MenuScene() {
    // The bridge must never call a menu that is gone.
    WrapperX* bridge = WrapperX::sharedWrapperX();
    if (bridge->getDelegate() == this) bridge->setDelegate(nullptr);
}
