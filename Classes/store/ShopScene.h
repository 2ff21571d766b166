// The pre-level shop of worlds 2 to 5, built for the level selected in Utils: the level's suggested bonuses
// and one random bonus, each of which can be bought with crystals and switched on for the coming level.
// PLAY stores the stock, sets the bonus flags of Utils, presents the bonuses in use and replaces the shop by
// the level; back pops it; the crystal counter pushes the crystal store.
#pragma once

#include <cstdint>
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
class BonusActivation;
class ScrollItem;

class ShopScene : public eng::Layer {
  public:
    // A new scene holding the shop for Utils' selectedWorld and selectedLevel.
    static eng::Scene* scene();
    static ShopScene* create();
    bool init() override;
    // Each time the shop is shown (also when the crystal store pops back to it): the counter, "ShopEnter".
    void onEnter() override;

    // --- The offers ---
    // The non-empty strings of lev<world + 1>-<level>; none when the file cannot be read.
    static std::vector<std::string> levelStringsOf(int32_t world, int32_t level);
    // The row's entries: the suggestions of levelStrings[1..] that name a bonus 501-506, each once, in file
    // order, the first flagged "top" and the others "suggested"; then one "random" bonus of 501-505 that is
    // not suggested.
    static std::vector<CatalogEntry> offersFor(const std::vector<std::string>& levelStrings);

    // Both buttons of every tile: which 1 BUY, which 2 USE / DON'T USE; the tile then shows its new state.
    void itemPressed(ScrollItem* tile, int which);

    // --- What the tiles' buttons do with their model (the tile's entry and its selected mark) ---
    // BUY: one more unit for the entry's cost, or the "not enough crystals" alert.
    void buyOffer(CatalogEntry& entry, bool selected);
    // USE / DON'T USE: reserves one owned unit for the level or gives it back; without a unit, an alert.
    void switchOffer(CatalogEntry& entry, bool& selected);
    // PLAY's writes: every flag cleared, then for each entry in use its shown count stored as its stock
    // and its flag set.
    static void spendBonuses(const std::vector<CatalogEntry>& inUse);

    // PLAY: disables every button, spends the bonuses of the tiles switched on, presents them in the
    // activation popup and then starts the level (at once when none is in use).
    void activateBonuses();
    // Replaces the shop by the level scene (PLAY, or the end of the activation popup). Only the first
    // call does anything.
    void startLevel();
    // The crystal counter.
    void crystalsPage();
    // The back button.
    void closePage();

    std::string describe() const override;

    int32_t shopWorld = 0;  // the selection the shop was built for
    int32_t shopLevel = 0;
    std::vector<CatalogEntry> entries;  // the offers in row order, as built (each tile keeps its own copy)
    KineticList list;                   // the row of tiles: listClip, listLayer and the scroll state

    // Owned by the layer through the node tree.
    eng::Sprite* backgroundSprite = nullptr;
    eng::Sprite* titleSprite = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Menu* menu = nullptr;  // back, crystal counter and PLAY
    eng::MenuItemSprite* backButton = nullptr;
    eng::MenuItemSprite* crystalsButton = nullptr;
    eng::MenuItemSprite* playButton = nullptr;
    eng::Sprite* playSprite = nullptr;  // the picture of playButton
    eng::Label* crystalsLabel = nullptr;
    eng::Label* playLabel = nullptr;
    BonusActivation* bonusPopup = nullptr;  // made by PLAY when bonuses are in use; a child of the shop

  private:
    void buildScreen();
    void refreshWallet();
    void showAlert(const std::string& title, const std::string& text);
    bool leaving = false;       // PLAY or back was accepted: the shop is on its way out
    bool levelStarted = false;  // startLevel has replaced the shop
};
