// The trophy room: every achievement with its state, and the claims that pay them. This version is the bare
// screen.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace eng {
class Scene;
}

class AchievementsScene : public eng::Layer {
  public:
    // A new scene holding a new layer; the caller pushes it.
    static eng::Scene* scene();
    static AchievementsScene* create();
    bool init() override;
    std::string describe() const override;
};
