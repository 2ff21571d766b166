// The game's one modal message box: title, text and one button on a panel that slides up over a grey
// veil; the button or a tap anywhere on the veil slides it back down and removes it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Layer.h"

namespace eng {
class LayerColor;
class Label;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class GenericAlert : public eng::Layer {
  public:
    // Builds the popup and starts its slide in; returns it autoreleased and not yet attached (the caller
    // adds it where it wants it), or nullptr when the layer could not be set up.
    static GenericAlert* createGenericAlert(const std::string& title, const std::string& text,
                                            const std::string& button);
    ~GenericAlert() override;

    // Callback of both items (0 the veil, 1 the button); both close the same way.
    void closeAlert(int32_t which);
    // Removes the popup from its parent; does nothing once it has none.
    void alertOut();

    // All of these are created by the popup and owned by their parent nodes; never released by hand.
    eng::LayerColor* dimmer = nullptr;
    eng::Sprite* skin = nullptr;
    eng::Sprite* buttonSprite = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Label* textLabel = nullptr;
    eng::Label* buttonLabel = nullptr;
    eng::Layer* panel = nullptr;
    eng::Menu* dimmerMenu = nullptr;
    eng::Menu* buttonMenu = nullptr;
    eng::MenuItemSprite* dimmerItem = nullptr;
    eng::MenuItemSprite* buttonItem = nullptr;

    static constexpr float kSlideSeconds = 0.2f;

  private:
    GenericAlert() = default;
    bool build(const std::string& title, const std::string& text, const std::string& button);
};
