// The more-games list: a modal popup that advertises other games, eight rows in two columns on the alert
// frame, over a grey veil that is itself a full-screen button. A row reports the tap and opens the game's
// store page through the bridge; the OK button, or a tap that misses the rows and the button, slides the
// panel away and removes the popup.
#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "services/CatalogEntry.h"

namespace eng {
class Label;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class MoreGames : public eng::Layer {
  public:
    static constexpr int kRowCount = 8;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kRowScale = 0.75f;

    // The popup, autoreleased, sliding in, for the caller to add as a child; null when it cannot be built.
    static MoreGames* createMoreGames();
    // The eight rows in display order: name, icon frame (also the row's analytics id), store link, type.
    static std::vector<CatalogEntry> makeRows();
    // The frame's width for a window `windowWidth` wide: 880 up to a 1160 window, then the window less 280.
    static float frameWidth(float windowWidth);

    // A row's button: reports the tap and opens the link; the popup stays.
    void openGame(const CatalogEntry& row);
    // The OK button (1) and the veil (0) alike: slides the panel out, then removes the popup.
    void closeAlert(int which);
    // Removes the popup, veil included, from its parent; does nothing once it has none.
    void alertOut();

    std::string describe() const override;

    std::vector<CatalogEntry> gameRows;
    // Created by the popup and owned by their parent nodes.
    eng::Layer* contentLayer = nullptr;  // the skin, the title and listMenu; it slides
    eng::MenuItemSprite* dimmerItem = nullptr;
    eng::Sprite* skin = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Menu* listMenu = nullptr;
    std::vector<eng::MenuItemSprite*> rowItems;  // one per row, in row order
    eng::MenuItemSprite* okItem = nullptr;

  private:
    MoreGames() = default;
    bool build();
};
