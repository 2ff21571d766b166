// The catalogue tile: a 305 x 410 card showing one CatalogEntry (a crystal pack, a pre-level bonus, a
// collection counter, an achievement). The list screens place tiles side by side in their scrolling row.
// The tile handles no taps itself: its owner binds the two buttons to its own itemPressed (which 1 for the
// main button, 2 for the option button), changes `entry` directly and asks the tile to refresh.
#pragma once

#include <cstdint>

#include "engine/Sprite.h"
#include "services/CatalogEntry.h"

namespace eng {
class Label;
class Menu;
class MenuItemSprite;
}  // namespace eng

// The layout family, fixed at creation from "shop_item_type".
enum class ScrollItemKind { Crystals, PreLevel, Collection, Achievement, Other };

class ScrollItem : public eng::Sprite {
  public:
    // A new tile for the 1-based place `index`, autoreleased, anchored at its top-left corner, for the owner
    // to position and add to its list layer; nullptr when the skin frame is missing.
    static ScrollItem* createScrollItem(int index, CatalogEntry entry);
    ~ScrollItem() override;

    // Applies `entry` again: state, ribbon, badge and the texts of the tile's kind.
    void updateItem();
    // Stores `state` in the entry and shows it (skin, option button colour, text colour; achievement
    // tiles also their icon and claim button).
    void activate(int state);

    // The kind a "shop_item_type" value gives.
    static ScrollItemKind kindOf(const std::string& type);

    int index = 0;  // 1-based place in the owner's list
    ScrollItemKind itemKind = ScrollItemKind::Other;
    bool ready = false;     // true from the end of creation until destruction; owners skip tiles without it
    bool selected = false;  // the owner's (pre-level shop: the bonus is switched on)
    // Pictures and labels: children of the tile (labels of buttons and sprites: children of those), owned
    // by the tile's tree.
    eng::Sprite* iconSprite = nullptr;
    eng::Sprite* badgeSprite = nullptr;
    eng::Sprite* mainButtonSprite = nullptr;
    eng::Sprite* optionButtonSprite = nullptr;
    eng::Sprite* rewardDiamondSprite = nullptr;
    eng::Sprite* ribbonSprite = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Label* descLabel = nullptr;
    eng::Label* badgeLabel = nullptr;
    eng::Label* buttonLabel = nullptr;
    eng::Label* optionLabel = nullptr;
    eng::Label* amountLabel = nullptr;
    eng::Label* ribbonLabel = nullptr;
    eng::Menu* menu = nullptr;  // holds mainButton then optionButton
    eng::MenuItemSprite* mainButton = nullptr;
    eng::MenuItemSprite* optionButton = nullptr;
    CatalogEntry entry;  // the model, the tile's own copy; owners change it and then refresh

    static constexpr float kWidth = 305.f;
    static constexpr float kHeight = 410.f;

  private:
    ScrollItem() = default;
    void buildChildren();
    void placeForKind();
};
