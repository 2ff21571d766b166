// Shared set-up for the popup tests: a running empty scene, a debouncer that has seen no tap yet, and
// hand-made sprite frames standing in for the app's atlases.
#pragma once

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"

class PopupFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Fresh game state: a tap accepted by an earlier test must not make this test's first tap look like
        // a double tap (every test's clock starts at the same instant).
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        scene = runScene();
        step();
    }

    // Registers a frame of the given size under `name`, as an atlas would.
    static void addFrame(const std::string& name, float width, float height) {
        eng::Texture* texture = eng::Texture::create(name, static_cast<int>(width), static_cast<int>(height));
        eng::SpriteFrame* frame =
            eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, width, height));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    // Children of `parent` with the given z-order, in draw order.
    static std::vector<eng::Node*> childrenAtZ(const eng::Node* parent, int z) {
        std::vector<eng::Node*> found;
        for (eng::Node* child : parent->getChildren()) {
            if (child->getLocalZOrder() == z) found.push_back(child);
        }
        return found;
    }

    static bool hasChild(const eng::Node* parent, const eng::Node* child) {
        for (eng::Node* c : parent->getChildren()) {
            if (c == child) return true;
        }
        return false;
    }

    eng::Scene* scene = nullptr;
};
