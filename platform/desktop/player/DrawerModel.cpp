/*
 * Plays a stroke through one finger position at a time: the hero's own route drawer places each
 * one relative to the last kept point, then the level's items may pull it onto themselves. State
 * carries over between calls, so positions must come in drawing order and a model serves one
 * stroke.
 */
#include "player/DrawerModel.h"

#include <algorithm>

#include "level/GameScene.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/SorvuSplinePath.h"
#include "world/TiledMap.h"

namespace player {

DrawerModel::DrawerModel(const GameScene* g) : g_(g) {
    if (g->hero != nullptr) last_ = g->hero->getPosition();
}

std::optional<eng::Vec2> DrawerModel::add(const eng::Vec2& finger) {
    const MainActor* hero = g_->hero.get();
    const TiledMap* map = g_->tiledMap.get();
    if (finished_ || hero == nullptr || map == nullptr || map->tileSize <= 0 || hero->splinePath == nullptr)
        return std::nullopt;
    const SorvuSplinePath& drawer = *hero->splinePath;
    const float minStep = snapped_ ? SorvuSplinePath::kSnappedMinStep : SorvuSplinePath::kMinStep;
    if (last_.distance(finger) <= minStep) return std::nullopt;
    const std::optional<eng::Vec2> placed = drawer.placed(last_, finger);
    if (!placed) return std::nullopt;
    // Stored before snapping, so the next step is measured from the placed point and not from the
    // object it was pulled onto.
    last_ = *placed;
    // The drawer snaps the point onto what it reaches, each object once a stroke; the last one wins.
    eng::Vec2 point = *placed;
    for (const Items* item : g_->allItems) {
        if (item == nullptr || std::find(touched_.begin(), touched_.end(), item) != touched_.end()) continue;
        // Tests the point as earlier items have already moved it, so the order of allItems affects
        // the result.
        const std::optional<SorvuSplinePath::Snap> snap = drawer.snapOnto(*item, point);
        if (!snap) continue;
        snapped_ = true;
        finished_ = finished_ || snap->ends;
        touched_.push_back(item);
        point = snap->point;
    }
    return point;
}

}  // namespace player
