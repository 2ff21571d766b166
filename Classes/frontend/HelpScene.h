// The help pages: sixteen pages, one more per tap; the sixteenth tap or the back button pops the screen,
// so the screen that pushed it comes back as it was left. This version counts the taps and leaves.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class Scene;
class MenuItemSprite;
}  // namespace eng

class HelpScene : public eng::Layer, public WrapperXDelegate {
  public:
    static constexpr int kPageCount = 16;

    // A new scene holding a new help layer; the callers push it.
    static eng::Scene* scene();
    static HelpScene* create();
    bool init() override;

    // The back button.
    void closeIntro();
    // One tap on the pages.
    void pageTapped();

    std::string describe() const override;

    int helpPage = 0;                         // taps counted so far
    eng::MenuItemSprite* backItem = nullptr;  // owned by its menu

  private:
    bool leaving = false;
};
