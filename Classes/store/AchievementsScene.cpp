#include "store/AchievementsScene.h"

#include "engine/Scene.h"

AchievementsScene* AchievementsScene::create() {
    auto* layer = new AchievementsScene();
    return eng::finishCreate(layer, layer->init());
}

bool AchievementsScene::init() {
    return eng::Layer::init();
}

std::string AchievementsScene::describe() const {
    return "AchievementsScene";
}

eng::Scene* AchievementsScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (AchievementsScene* layer = AchievementsScene::create()) scene->addChild(layer);
    return scene;
}
