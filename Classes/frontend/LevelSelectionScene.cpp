#include "frontend/LevelSelectionScene.h"

#include "engine/Scene.h"

eng::Scene* LevelSelectionScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (LevelSelectionScene* layer = LevelSelectionScene::create()) scene->addChild(layer);
    return scene;
}

LevelSelectionScene* LevelSelectionScene::create() {
    auto* layer = new LevelSelectionScene();
    return eng::finishCreate(layer, layer->init());
}

bool LevelSelectionScene::init() {
    return eng::Layer::init();
}

std::string LevelSelectionScene::describe() const {
    return "LevelSelectionScene";
}
