// The trophy room: the fourteen achievements of Utils' catalogue with their states as tiles in a
// scrolling row, and the claim that turns an Unlocked achievement into a Claimed one and pays its crystal
// reward. It unlocks nothing itself (levels and fights do). Back pops it; the crystal counter pushes the
// crystal store. The menu pushes it.
#pragma once

#include <string>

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
class ScrollItem;

class AchievementsScene : public eng::Layer {
  public:
    // A new scene holding a new layer; the caller pushes it.
    static eng::Scene* scene();
    static AchievementsScene* create();
    bool init() override;
    // Each time the screen is shown (also when the crystal store pops back to it): the counter.
    void onEnter() override;

    // Both buttons of every tile (only an Unlocked tile shows one, its claim button); `which` is only
    // logged. Claims do not ask the tap debounce, so two trophies claimed at once are both paid.
    void itemPressed(ScrollItem* tile, int which);
    // Pays an Unlocked achievement once: "2" stored under its id and in the entry, the reward credited
    // through the crystal popup, the counter refreshed. Any other state, or one already claimed in the
    // store, changes nothing and gives false.
    bool claimTrophy(CatalogEntry& entry);

    // The back button.
    void closePage();
    // The crystal counter.
    void crystalsPage();

    std::string describe() const override;

    KineticList list;  // the row of tiles, one per achievement: listClip, listLayer, scroll state
    // Owned by the layer through the node tree.
    eng::Sprite* backgroundSprite = nullptr;
    eng::Sprite* titleSprite = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Menu* menu = nullptr;  // back and crystal counter
    eng::MenuItemSprite* backButton = nullptr;
    eng::MenuItemSprite* crystalsButton = nullptr;
    eng::Label* crystalsLabel = nullptr;

    static constexpr const char* kWarnKey = "saved_warn_achievements";  // the first-visit hint was shown

  private:
    bool leaving = false;  // back was accepted
};
