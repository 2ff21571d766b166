// The action tests run on the engine fixture: a running scene stepped frame by frame at 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "tests/support/EngineFixture.h"

namespace actiontest {

// The frame time of 1/60 s in the engine's microseconds.
constexpr int64_t kFrame = 16667;

// A node that counts its own destruction.
class CountedNode : public eng::Node {
  public:
    explicit CountedNode(int* destroyed) : _destroyed(destroyed) {}
    ~CountedNode() override { ++*_destroyed; }
    static CountedNode* create(int* destroyed) {
        auto* n = new CountedNode(destroyed);
        n->autorelease();
        return n;
    }

  private:
    int* _destroyed;
};

class ActionsTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }

    eng::Node* addNode() {
        eng::Node* n = eng::Node::create();
        scene->addChild(n);
        return n;
    }
    // The frame being stepped (inside callbacks) or last stepped; the first frame is 1.
    int frame() const { return static_cast<int>(eng::Director::getInstance()->getTotalFrames()); }
    // A callback that writes the current frame into `slot`.
    eng::CallFunc* markFrame(int* slot) {
        return eng::CallFunc::create([this, slot] { *slot = frame(); });
    }
    // A callback that appends `text` to `trace`.
    eng::CallFunc* note(const std::string& text) {
        return eng::CallFunc::create([this, text] { trace.push_back(text); });
    }
    // A 16 x 16 frame of a made-up atlas, registered in the cache under `name`.
    static eng::SpriteFrame* makeFrame(const std::string& name) {
        eng::Texture* texture = eng::Texture::create("actions-atlas.png", 256, 256);
        eng::SpriteFrame* f = eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 16, 16));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
        return f;
    }
    eng::ActionManager* actions() { return eng::Director::getInstance()->getActionManager(); }

    eng::Scene* scene = nullptr;
    std::vector<std::string> trace;
};

}  // namespace actiontest
