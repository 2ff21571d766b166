// Helpers of the story, help, more-games and daily login tests, on the screen fixture: the window sizes the
// layouts are tested at, scene changes that take effect at once, and readers for the sounds and the stack.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/ScreenFixture.h"

namespace sheettest {

// The first child of the running scene that is a T.
template <typename T>
T* runningLayer() {
    return layerOf<T>();
}

// The first child of `parent` that is a T.
template <typename T>
T* childOf(const eng::Node* parent) {
    return layerOf<T>(parent);
}

// The window widths every layout is checked at (the design height is 640).
struct Window {
    const char* name;
    float width;
};
inline constexpr Window kWindows[] = {{"Width960", 960}, {"Width1136", 1136}};
inline void PrintTo(const Window& window, std::ostream* os) {
    *os << window.name;
}

class SheetsFixture : public ScreenFixture {
  protected:
    // Shows the scene above the running one, without a transition, and lets the push take effect.
    void pushNow(eng::Scene* scene) {
        eng::Director::getInstance()->pushScene(scene);
        step();
    }
    void replaceNow(eng::Scene* scene) {
        eng::Director::getInstance()->replaceScene(scene);
        step();
    }
    // Long enough for the tap debouncer to take the next tap.
    void settle() { stepSeconds(0.2); }

    static int effects(const std::string& file) { return audioCalls("playEffect", file); }
    static int musicStarts(const std::string& file) { return audioCalls("playBackgroundMusic", file); }
    static int stackDepth() { return eng::Director::getInstance()->getSceneStackDepth(); }
    static eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }
};

}  // namespace sheettest
