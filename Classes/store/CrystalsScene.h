// The crystal store: six crystal packs in a scrolling row, sold through the platform store. Until the first
// purchase has been credited every pack is sold as its doubled offer (a product of its own, twice the
// crystals, with a ribbon). The purchase handler of the services credits every result; the store only shows
// it. While it is shown the store is the registered receiver of the activity side's answers and hands on
// those it does not handle to the receiver it replaced; it leaves by popping itself, giving the
// registration back.
#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "services/CatalogEntry.h"
#include "services/WrapperXDelegate.h"
#include "store/KineticList.h"

namespace eng {
class Label;
class MenuItemSprite;
class Scene;
}  // namespace eng

class ScrollItem;

class CrystalsScene : public eng::Layer, public WrapperXDelegate {
  public:
    // A new scene holding a new store layer; the caller pushes it and may add popups to the scene.
    static eng::Scene* scene();
    static CrystalsScene* create();
    ~CrystalsScene() override;
    bool init() override;

    // Both buttons of every tile; only the main one (which 1) shows: buy.
    void itemPressed(ScrollItem* tile, int which);
    // The back button.
    void closePage();

    // A purchase result the purchase handler has already credited: shows the burst, ends the doubled offer
    // after the first purchase, refreshes the counter and sends the result's event.
    void InappCallback(bool success, const std::string& productId) override;
    // Not the store's: handed to the receiver it replaced, while that one is alive (the menu's video reward
    // and price list must not be lost while the store is open).
    void videoCallBack(int code) override;
    void addPriceInfo(const std::string& productId, const std::string& price) override;
    void clearPriceInfos() override;

    // The entry of pack 0-5 as sold: its doubled offer or the plain pack, with the price reported for the
    // product being sold ("" when none was).
    static CatalogEntry packEntry(int pack, bool doubled);
    static constexpr int kPackCount = 6;

    std::string describe() const override;

    KineticList list;                         // listClip, listLayer and the scroll state
    std::vector<CatalogEntry> packs;          // the packs as sold now, in list order
    bool doubledOffer = false;                // the tiles sell the doubled offers
    eng::Label* crystalsLabel = nullptr;      // the wallet on the counter; owned by its sprite
    eng::MenuItemSprite* backItem = nullptr;  // owned by the menu
    eng::MenuItemSprite* counterItem = nullptr;

  private:
    void buildBackdrop(float w, float h);
    void buildButtons(float w, float h);
    // The tiles become the plain packs, with the plain products' prices.
    void endDoubledOffer();
    void showWallet();
    bool leaving = false;
};
