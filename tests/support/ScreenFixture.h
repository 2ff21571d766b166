// The fixture for tests of whole screens: the engine fixture plus a fresh game state and text cache per
// test, the game's four main sprite sheets loaded from the shipped pack (as the splash loads them), and a
// plain scene running below for pushed screens to pop back to. Header only; suites that link the game use it.
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"

// The first child of `parent` (the running scene when nullptr) that is a T, or nullptr.
template <typename T>
T* layerOf(const eng::Node* parent = nullptr) {
    if (parent == nullptr) parent = eng::Director::getInstance()->getRunningScene();
    if (parent == nullptr) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

class ScreenFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        for (const char* sheet : {"dungeon0.plist", "dungeon1.plist", "dungeon2.plist", "tavo.plist"})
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

    eng::Scene* below = nullptr;  // what a pushed screen pops back to
};
