// Helpers of the fight tests: a clean engine and game state per test with the shipped sheets loaded (as the
// splash does), a plain scene below the fight for a reaper fight to pop back to, fights pushed with a
// scripted generator, bubbles placed by hand, and readers for the analytics events and the sounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "fight/Bubble.h"
#include "fight/FightScene.h"
#include "fight/FightTypes.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenFixture.h"

namespace fighttest {

// The first child of the running scene that is a T.
template <typename T>
T* runningLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

// A fresh game state, the main sheets and a scene below to pop back to (ScreenFixture), with the fight's
// own helpers.
class FightFixture : public ScreenFixture {
  protected:
    // A new fight scene pushed without a transition, running after one frame. With a script the fight draws
    // its random integers from it (repeating) instead of its clock-seeded generator.
    FightScene* startFight(int opponent, int world, int level, const std::vector<uint32_t>& script = {}) {
        eng::Scene* scene = FightScene::scene(opponent, world, level);
        FightScene* fight = nullptr;
        for (eng::Node* child : scene->getChildren())
            if ((fight = dynamic_cast<FightScene*>(child)) != nullptr) break;
        if (fight != nullptr && !script.empty()) setScript(fight, script);
        eng::Director::getInstance()->pushScene(scene);
        step();
        return fight;
    }
    static void setScript(FightScene* fight, const std::vector<uint32_t>& script) {
        fight->fightRandom = std::make_shared<eng::ScriptedRandom>(script);
    }

    // The fight's 1 s tick: the first comes 60 frames after the fight began to run (the frame of the push
    // included, which startFight has stepped), then every 60 frames.
    void toFirstTick() { step(59); }
    void oneTick() { step(60); }

    // A bubble added by hand the way the tick adds one (newest on top), standing still at `at`.
    static Bubble* place(FightScene* fight, int kind, const eng::Vec2& at, bool protective = false,
                         bool hidden = false) {
        Bubble* bubble = Bubble::createBubble(kind, protective, hidden, fight->fightOpponent);
        if (bubble == nullptr) {
            ADD_FAILURE() << "no bubble of kind " << kind;
            return nullptr;
        }
        bubble->setPosition(at);
        fight->addChild(bubble, ++fight->bubbleSerial);
        return bubble;
    }

    // Every bubble child of the fight, popped or not, in draw order.
    static std::vector<Bubble*> bubbles(const FightScene* fight) {
        std::vector<Bubble*> found;
        for (eng::Node* child : fight->getChildren())
            if (auto* bubble = dynamic_cast<Bubble*>(child)) found.push_back(bubble);
        return found;
    }
    void tapBubble(const Bubble* bubble) { tap(bubble->getPosition()); }

    static int effectCount(const std::string& file) { return audioCalls("playEffect", file); }
    static bool musicStarted(const std::string& file) { return audioCalls("playBackgroundMusic", file) > 0; }

    int logCount(const std::string& text) const {
        int count = 0;
        for (const std::string& line : logLines())
            count += line.find(text) != std::string::npos;
        return count;
    }
};

}  // namespace fighttest
