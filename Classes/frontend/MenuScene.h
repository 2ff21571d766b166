// The main menu, the hub of the game; it stays at the bottom of the scene stack. This version is the bare
// screen.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class Label;
class Scene;
}  // namespace eng

class MenuScene : public eng::Layer, public WrapperXDelegate {
  public:
    // A new scene holding a new menu layer; the splash replaces itself by it.
    static eng::Scene* scene();
    ~MenuScene() override;

    eng::Label* crystalsLabel = nullptr;  // the wallet shown in the top-right corner; owned by its parent
    static MenuScene* create();
    bool init() override;
    std::string describe() const override;
};
