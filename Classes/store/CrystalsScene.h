// The crystal store. While it is shown it is the one receiver of the activity side's answers; it leaves by
// popping itself, so the screen below it (the menu, a shop, a level's revive panel) resumes. This version
// holds the registration and the back button.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class Scene;
class MenuItemSprite;
}  // namespace eng

class CrystalsScene : public eng::Layer, public WrapperXDelegate {
  public:
    // A new scene holding a new store layer; the caller pushes it and may add popups to the scene.
    static eng::Scene* scene();
    static CrystalsScene* create();
    ~CrystalsScene() override;
    bool init() override;

    // The back button.
    void closePage();

    std::string describe() const override;

    WrapperXDelegate* previousDelegate = nullptr;  // registered before the store; not owned
    eng::MenuItemSprite* backItem = nullptr;       // owned by its menu

  private:
    bool leaving = false;
};
