// The collection ("MY COLLECTION"): the player's stars and lifetime totals as ten tiles in a scrolling row,
// read when the screen is built. Nothing to buy or switch: back pops it, the crystal counter pushes the
// crystal store. The menu pushes it.
#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "services/CatalogEntry.h"
#include "store/KineticList.h"

namespace eng {
class Label;
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace eng

class CollectionScene : public eng::Layer {
  public:
    // A new scene holding a new layer; the caller pushes it.
    static eng::Scene* scene();
    static CollectionScene* create();
    bool init() override;
    // Each time the screen is shown (also when the crystal store pops back to it): the counter.
    void onEnter() override;

    // The ten statistic entries in row order, counted from Utils now.
    static std::vector<CatalogEntry> collectionEntries();

    // The back button.
    void closePage();
    // The crystal counter.
    void crystalsPage();

    std::string describe() const override;

    std::vector<CatalogEntry> entries;  // as built; never changed afterwards
    KineticList list;                   // the row of tiles (no buttons): listClip, listLayer, scroll state

    // Owned by the layer through the node tree.
    eng::Sprite* backgroundSprite = nullptr;
    eng::Sprite* titleSprite = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Menu* menu = nullptr;  // back and crystal counter
    eng::MenuItemSprite* backButton = nullptr;
    eng::MenuItemSprite* crystalsButton = nullptr;
    eng::Label* crystalsLabel = nullptr;

    static constexpr const char* kWarnKey = "saved_warn_collection";  // the first-visit hint was shown

  private:
    bool leaving = false;  // back was accepted
};
