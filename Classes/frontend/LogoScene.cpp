#include "frontend/LogoScene.h"

#include "engine/Scene.h"

eng::Scene* LogoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (LogoScene* layer = LogoScene::create()) scene->addChild(layer);
    return scene;
}

LogoScene* LogoScene::create() {
    auto* layer = new LogoScene();
    return eng::finishCreate(layer, layer->init());
}

bool LogoScene::init() {
    return eng::Layer::init();
}

std::string LogoScene::describe() const {
    return "LogoScene";
}
