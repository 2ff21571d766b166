// The world map: the levels of a world with their stars, and the way into a level or a boss fight. This
// version is the screen itself, so that the screens leading to the map (the end of a boss fight, a quit) can
// show it.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace eng {
class Scene;
}

class LevelSelectionScene : public eng::Layer {
  public:
    // A new scene holding a new map layer; the callers replace the running scene by it.
    static eng::Scene* scene();
    static LevelSelectionScene* create();
    bool init() override;
    std::string describe() const override;
};
