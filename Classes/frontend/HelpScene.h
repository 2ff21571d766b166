// The help pages: sixteen picture pages laid out as a collage around the screen centre. The first page flies
// in by itself; each of the next fifteen taps flies one more in, spinning, while the speech balloon at the
// bottom dips and comes back with that page's caption. The sixteenth tap or the back button pops the screen,
// so the screen that pushed it (the menu, a level's pause panel) comes back as it was left.
#pragma once

#include <array>
#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class Label;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace eng

class HelpScene : public eng::Layer, public WrapperXDelegate {
  public:
    static constexpr int kPageCount = 16;
    static constexpr float kPageScale = 1.5f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kSpinDegrees = 720.0f;
    static constexpr float kCaptionFadeSeconds = 0.3f;
    static constexpr float kBalloonSeconds = 0.2f;
    static constexpr float kBalloonUpY = 80;
    static constexpr float kBalloonDownY = -200;

    // A new scene holding a new help layer; the callers push it.
    static eng::Scene* scene();
    static HelpScene* create();
    bool init() override;

    // The back button.
    void closeIntro();
    // One tap on the pages (a touch that ends anywhere but on the back button).
    void pageTapped();

    // Where page k comes from and where it lands in the collage, for a window of `window` points.
    static eng::Vec2 pageStart(int page, const eng::Size& window);
    static eng::Vec2 pagePlace(int page, const eng::Size& window);
    // "help00.png" to "help15.png".
    static std::string pageFrame(int page);
    static const char* captionKey(int page);

    std::string describe() const override;

    int helpPage = 0;  // taps counted so far
    // Children of the layer (the captions of the balloon), owned by their parents.
    std::array<eng::Label*, kPageCount> helpTexts{};
    std::array<eng::Sprite*, kPageCount> helpPages{};
    eng::Sprite* helpBalloon = nullptr;
    eng::MenuItemSprite* backItem = nullptr;

  private:
    // Pops the screen once; later taps and back presses do nothing.
    void leave(const char* event);

    bool leaving = false;
};
