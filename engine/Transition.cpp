// Scene transitions.
#include "engine/Transition.h"

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng {

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float seconds, Scene* inScene) {
    if (!inScene) {
        log("Transition: no scene to bring in");
        return false;
    }
    if (!Scene::init()) return false;
    // Retained after the base init has succeeded, so on an earlier failure _inScene is still null
    // and the destructor releases nothing.
    inScene->retain();
    _inScene = inScene;
    // A negative duration becomes zero, which makes the transition complete at once.
    _duration = std::max<int64_t>(0, toMicros(seconds));
    return true;
}

void TransitionScene::begin(Scene* outScene) {
    // The new scene is retained before the old one is released, so passing the same scene again
    // cannot destroy it.
    if (outScene) outScene->retain();
    if (_outScene) _outScene->release();
    _outScene = outScene;
    _elapsed = 0;
    applyProgress(_duration > 0 ? 0.f : 1.f);
}

bool TransitionScene::advance(int64_t dtMicros) {
    // Clamped to the duration: 490000 plus a frame of 16667 gives 500000 for a half-second
    // transition, so progress stops at exactly 1. A zero duration skips the division.
    _elapsed = std::min(_duration, _elapsed + dtMicros);
    applyProgress(_duration > 0 ? static_cast<float>(_elapsed) / static_cast<float>(_duration) : 1.f);
    return _elapsed >= _duration;
}

void TransitionScene::finish() {
    _elapsed = _duration;
    applyProgress(1.f);
}

std::string TransitionScene::describe() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Transition %.3fs", toSeconds(_duration));
    return buf;
}

TransitionMoveInR* TransitionMoveInR::create(float seconds, Scene* scene) {
    auto* transition = new TransitionMoveInR();
    return finishCreate(transition, transition->initWithDuration(seconds, scene));
}

// With a width of 800, progress 0.25 puts the scene at x 600 and progress 1 at x 0.
void TransitionMoveInR::applyProgress(float t) {
    const float width = Director::getInstance()->getVisibleSize().width;
    _inScene->setPosition(width * (1.f - t), 0.f);
}

std::string TransitionMoveInR::describe() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "TransitionMoveInR %.3fs", toSeconds(_duration));
    return buf;
}

}  // namespace eng
