/*
 * Claims the unlocked trophies in the room one press at a time, then leaves by the back button.
 * Each frame first settles the earlier presses: pressed_ holds the tiles whose claim has not shown
 * yet, and a tile seen as Claimed is counted and dropped. New presses, and the way out, wait until
 * the room has been shown for half a second.
 */
#include "player/TrophyPlayer.h"

#include <algorithm>

#include "engine/MenuItem.h"
#include "player/Finger.h"
#include "player/ScreenLog.h"
#include "player/TileRow.h"
#include "services/AchievementState.h"
#include "services/CatalogEntry.h"
#include "store/AchievementsScene.h"
#include "store/ScrollItem.h"

namespace player {

namespace {

bool claimable(const ScrollItem* tile) {
    return tile->optionButton != nullptr && tile->optionButton->isVisibleInTree() &&
           tile->optionButton->isEnabled() &&
           catalogNumber(tile->entry, CatalogKey::Active) == static_cast<int>(AchievementState::Unlocked);
}

}  // namespace

void TrophyPlayer::frame(AchievementsScene* room, const Aim& aim, double shownFor) {
    if (room != room_.get()) {
        room_ = room;
        pressed_.clear();
        // claimed_ is not reset here, so it runs on from visit to visit.
        claimedHere_ = 0;
    }
    // The claims the room has paid since the last frame.
    const std::vector<ScrollItem*> tiles = room->list.readyTiles();
    for (auto it = pressed_.begin(); it != pressed_.end();) {
        // A tile no longer in the row is only compared by address, not read through, and then
        // dropped.
        const bool gone = std::find(tiles.begin(), tiles.end(), *it) == tiles.end();
        if (!gone &&
            catalogNumber((*it)->entry, CatalogKey::Active) == static_cast<int>(AchievementState::Claimed)) {
            ++claimed_;
            ++claimedHere_;
        }
        it = gone || !claimable(*it) ? pressed_.erase(it) : it + 1;
    }
    if (shownFor < 0.5) return;
    if (aim.is(ErrandKind::TrophyRoom)) {
        for (const ScrollItem* tile : tiles) {
            if (!claimable(tile) || std::find(pressed_.begin(), pressed_.end(), tile) != pressed_.end())
                continue;
            if (pressInRow(finger_, room->list, tile->optionButton)) pressed_.push_back(tile);
            // One tile a frame, whether it was pressed or the row was only dragged toward it.
            return;
        }
        if (!pressed_.empty()) return;  // a claim is on its way
    }
    if (finger_.press(room->backButton)) {
        log_.note(std::to_string(claimedHere_) +
                  (claimedHere_ == 1 ? " trophy claimed" : " trophies claimed"));
        // Under another errand the room is just left, and done_ stays as it was.
        if (aim.is(ErrandKind::TrophyRoom)) done_ = true;
    }
}

}  // namespace player
