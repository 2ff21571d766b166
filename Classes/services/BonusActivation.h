// Announces a short list of catalogue entries one 4 s page at a time over a spinning background, then
// hands control back to its owner through a completion callback; a skip button ends it at once.
#pragma once

#include <cstdint>
#include <functional>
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

// Selects the popup's pictures and description line.
enum class ActivationKind : int32_t { Bonuses = 0, Trophies = 1, MysteryBox = 2 };

class BonusActivation : public eng::Layer {
  public:
    // Builds the popup hidden; returns it autoreleased (the owner adds it on top of its screen and keeps a
    // pointer to remove it), or nullptr when the layer could not be set up. An unknown kind looks like
    // Bonuses.
    static BonusActivation* createBonusActivation(ActivationKind kind, const std::string& title);
    ~BonusActivation() override;

    // Copies both and shows the opening page; an empty list closes at once. `completion` may be empty.
    void startActivation(const std::vector<CatalogEntry>& entries, std::function<void()> completion);
    // Shows the next entry (taken from the back), or closes when none is left.
    void continueActivation();
    // Skip button and end of the last page: runs `completion`, or removes the popup when there is none.
    // Only the first call does anything.
    void closeActivation();

    ActivationKind kind = ActivationKind::Bonuses;
    std::vector<CatalogEntry> entries;
    std::function<void()> completion;
    bool closed = false;

    // Created by the popup and owned by their parent nodes.
    eng::Sprite* background = nullptr;
    eng::Sprite* picture = nullptr;
    eng::Sprite* skipSprite = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Label* descLabel = nullptr;
    eng::Menu* menu = nullptr;
    eng::MenuItemSprite* skipItem = nullptr;

    static constexpr float kPageSeconds = 4.0f;

  private:
    BonusActivation() = default;
    void build(const std::string& title);
    void runPulse();
};
