#include "store/CollectionScene.h"

#include "engine/Scene.h"

CollectionScene* CollectionScene::create() {
    auto* layer = new CollectionScene();
    return eng::finishCreate(layer, layer->init());
}

bool CollectionScene::init() {
    return eng::Layer::init();
}

std::string CollectionScene::describe() const {
    return "CollectionScene";
}

eng::Scene* CollectionScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (CollectionScene* layer = CollectionScene::create()) scene->addChild(layer);
    return scene;
}
