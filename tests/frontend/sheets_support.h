// Helpers of the story, help, more-games and daily login tests: a clean engine and game state per test with
// the shipped sprite sheets loaded (as the splash does), a plain scene below for pushed screens to pop back
// to, the window sizes the layouts are tested at, and readers for the running screen and the sounds.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"

namespace sheettest {

// The first child of the running scene that is a T.
template <typename T>
T* runningLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// The first child of `parent` that is a T.
template <typename T>
T* childOf(const eng::Node* parent) {
    for (eng::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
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

class SheetsFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        for (const char* sheet : {"dungeon0.plist", "dungeon2.plist", "tavo.plist"})
            ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
        below = runScene();
        step();
    }
    void TearDown() override {
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        EngineFixture::TearDown();
    }

    static Utils* utils() { return Utils::sharedUtils(); }
    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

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

    eng::Scene* below = nullptr;  // what a pushed screen pops back to
};

}  // namespace sheettest
