// Scenes: full-screen roots of the scene stack.
#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

Scene* Scene::create() {
    Scene* scene = new Scene();
    // The caller gets no reference of its own: the pool drops the only one when it drains, so
    // retain the scene to keep it longer.
    return finishCreate(scene, scene->init());
}

Scene::Scene() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

std::string Scene::describe() const {
    return "Scene";
}

}  // namespace eng
