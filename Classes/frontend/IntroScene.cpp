#include "frontend/IntroScene.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/TouchListener.h"
#include "fight/FightScene.h"
#include "services/Utils.h"

eng::Scene* IntroScene::scene(int sequence) {
    eng::Scene* scene = eng::Scene::create();
    if (IntroScene* layer = IntroScene::create()) {
        layer->startSequence(sequence);
        scene->addChild(layer);
    }
    return scene;
}

IntroScene* IntroScene::create() {
    auto* layer = new IntroScene();
    return eng::finishCreate(layer, layer->init());
}

bool IntroScene::init() {
    if (!eng::Layer::init()) return false;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { nextSequence(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

int IntroScene::panelCount(int sequence) {
    if (sequence == 0) return 4;
    return sequence % 2 == 1 ? 1 : 3;
}

void IntroScene::startSequence(int sequence) {
    sequenceNumber = sequence;
    sequenceStep = 0;
    nextSequence();
}

void IntroScene::nextSequence() {
    if (closing) return;
    ++sequenceStep;
    if (sequenceStep > panelCount(sequenceNumber)) closeSequence();
}

void IntroScene::closeSequence() {
    if (closing) return;
    closing = true;
    Utils::sharedUtils()->playSound("teleport_out.mp3");
    if (sequenceNumber % 2 == 1) {
        const int k = (sequenceNumber + 1) / 2;
        eng::Director::getInstance()->replaceScene(FightScene::scene(k, k, k));
    }
}

std::string IntroScene::describe() const {
    return "IntroScene sequence=" + std::to_string(sequenceNumber) + " step=" + std::to_string(sequenceStep);
}
