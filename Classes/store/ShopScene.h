// The pre-level shop of worlds 2 to 5, built for the level selected in Utils. PLAY replaces the shop by the
// level; back pops it. This version offers no tiles yet, so PLAY starts the level with no bonus.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace eng {
class Scene;
class Menu;
class MenuItemSprite;
}  // namespace eng

class ShopScene : public eng::Layer {
  public:
    // A new scene holding the shop for Utils' selectedWorld and selectedLevel.
    static eng::Scene* scene();
    static ShopScene* create();
    bool init() override;

    // PLAY.
    void activateBonuses();
    // Replaces the shop by the level scene.
    void startLevel();
    // The back button.
    void closePage();

    std::string describe() const override;

    int shopWorld = 0;  // the selection the shop was built for
    int shopLevel = 0;
    eng::Menu* menu = nullptr;  // back and PLAY; owned by the layer
    eng::MenuItemSprite* backButton = nullptr;
    eng::MenuItemSprite* playButton = nullptr;
};
