// The collection: the player's stars and lifetime totals. This version is the bare screen.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace eng {
class Scene;
}

class CollectionScene : public eng::Layer {
  public:
    // A new scene holding a new layer; the caller pushes it.
    static eng::Scene* scene();
    static CollectionScene* create();
    bool init() override;
    std::string describe() const override;
};
