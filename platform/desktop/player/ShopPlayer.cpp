/*
 * Plays one visit to the shop as a series of single presses, spread over the frames. frame starts
 * a visit when the shop object changes, and begin then records the offers and picks at most one
 * tile to buy. nextPress first sees the purchase through, then switches on the owned bonuses one
 * by one; while it returns true, PLAY is not pressed. played_ ends the visit after PLAY or back,
 * so later frames of the same shop do nothing.
 */
#include "player/ShopPlayer.h"

#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "player/Finger.h"
#include "player/SceneProbe.h"
#include "player/ScreenLog.h"
#include "player/TileRow.h"
#include "services/CatalogEntry.h"
#include "services/Utils.h"
#include "store/ScrollItem.h"
#include "store/ShopScene.h"

namespace player {

namespace {

int wallet() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
}

}  // namespace

void ShopPlayer::begin(ShopScene* shop, const Aim& aim, bool traps) {
    shop_ = shop;
    toBuy_ = nullptr;
    switched_.clear();
    using_.clear();
    played_ = false;
    offered_ = {shop->shopWorld + 1, shop->shopLevel + 1};
    offers_.clear();
    std::vector<std::string> owned;
    const std::vector<ScrollItem*> tiles = shop->list.readyTiles();
    // offers_ gets one entry per tile in the same order, so the index that offerToBuy returns also
    // picks the tile.
    for (const ScrollItem* tile : tiles) {
        const std::string value = catalogText(tile->entry, CatalogKey::Value);
        offers_.push_back({value, catalogNumber(tile->entry, CatalogKey::Cost)});
        if (catalogNumber(tile->entry, CatalogKey::Badge) > 0) owned.push_back(value);
    }
    // toBuy_ stays null on a first try, so the visit only switches on what is owned.
    if (aim.failures == 0) return;
    // The level failed before: the bonus that answers how the last try ended.
    const std::optional<size_t> buy =
        offerToBuy(offers_, Utils::sharedUtils()->deathCause, traps, wallet(), owned);
    if (buy) toBuy_ = tiles[*buy];
}

std::vector<Offer> ShopPlayer::offersOf(const LevelRef& level) const {
    return level == offered_ ? offers_ : std::vector<Offer>();
}

bool ShopPlayer::nextPress(ShopScene* shop) {
    if (toBuy_ != nullptr) {
        const int owned = catalogNumber(toBuy_->entry, CatalogKey::Badge);
        // The badge, not the press, tells that the purchase went through; until it is above zero
        // the button is tried again on the next call.
        if (owned > 0) {
            log_.note("bought " + catalogText(toBuy_->entry, CatalogKey::Title) + " for " +
                      catalogText(toBuy_->entry, CatalogKey::Cost) + " crystals");
            toBuy_ = nullptr;
        } else {
            pressInRow(finger_, shop->list, toBuy_->mainButton);
            return true;
        }
    }
    for (const ScrollItem* tile : shop->list.readyTiles()) {
        if (tile->selected || switched_.count(tile) > 0) continue;
        if (catalogNumber(tile->entry, CatalogKey::Badge) <= 0) continue;
        // False also covers a row still being dragged; the tile then stays unmarked and is tried
        // again next frame.
        if (pressInRow(finger_, shop->list, tile->optionButton)) {
            switched_.insert(tile);
            using_.push_back(catalogText(tile->entry, CatalogKey::Title));
        }
        return true;
    }
    return false;
}

void ShopPlayer::frame(ShopScene* shop, const Aim& aim, double shownFor, bool traps) {
    if (shop != shop_.get()) begin(shop, aim, traps);
    if (shownFor < 0.5 || played_) return;
    // playsLevel is tested first, so errand is read only for an aim that plays a level.
    const bool ours = aim.playsLevel() && aim.errand->level.worldIndex() == shop->shopWorld &&
                      aim.errand->level.levelIndex() == shop->shopLevel;
    if (!ours) {
        if (finger_.press(shop->backButton)) {
            log_.note("back");
            played_ = true;
        }
        return;
    }
    if (nextPress(shop)) return;
    if (finger_.press(shop->playButton)) {
        std::string note = "play";
        for (size_t i = 0; i < using_.size(); ++i)
            note += (i == 0 ? " using " : ", ") + using_[i];
        log_.note(note);
        played_ = true;
    }
}

}  // namespace player
