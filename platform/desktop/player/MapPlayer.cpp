/*
 * Plays the world map a frame at a time: each call to frame makes at most one press or tap and
 * then returns, so the next step is chosen from what the map shows by then. The checks go from
 * broad to narrow: the map must be still, the errand must belong here, its world must be the one
 * shown, and the level or boss must be open to play. A refusal found on the way is kept in
 * blocked_ until the run's loop has read and cleared it.
 */
#include "player/MapPlayer.h"

#include <cmath>

#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "frontend/LevelSelectionScene.h"
#include "player/Finger.h"
#include "player/SceneProbe.h"
#include "player/ScreenLog.h"
#include "services/Utils.h"

namespace player {

namespace {

// The map moves its buttons, banner and background while it changes worlds: taps wait for the end.
bool settling(const LevelSelectionScene* map) {
    if (map->swordBanner != nullptr && map->swordBanner->getNumberOfRunningActions() > 0) return true;
    if (map->mapBackground != nullptr && map->mapBackground->getNumberOfRunningActions() > 0) return true;
    for (const eng::Sprite* button : map->levelButtons)
        if (button->getNumberOfRunningActions() > 0) return true;
    return false;
}

// Both numbers count from 0. A level with no saved stars reads as 0 and so counts as not won.
bool starred(int world, int level) {
    return Utils::sharedUtils()->getSavedWorldLevel(world, level, "saved_stars", 0) > 0;
}

}  // namespace

eng::Vec2 MapPlayer::buttonPoint(const LevelSelectionScene* map, int index) {
    const eng::Sprite* button = map->levelButtons.at(static_cast<size_t>(index));
    const eng::Size size = button->getContentSize();
    const eng::Vec2 middle = button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    // A button takes a touch within half of its unscaled width of its place, on both axes.
    const float reach = map->buttonWidth / 2;
    auto inSquare = [reach](const eng::Sprite* other, const eng::Vec2& p) {
        const eng::Size s = other->getContentSize();
        const eng::Vec2 c = other->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        return std::fabs(p.x - c.x) <= reach && std::fabs(p.y - c.y) <= reach;
    };
    // Candidates on the picture as it shows, nearest the middle first.
    const eng::Rect box = button->getBoundingBox();
    // The grid of candidates stays 2 points inside the picture's shorter side. A box of 60 by 50
    // gives half = 23, so dx and dy each run -23, -19 ... 21. The middle itself is often not on
    // the grid.
    const float half = std::min(box.size.width, box.size.height) / 2 - 2.f;
    std::optional<eng::Vec2> best;
    float bestDistance = 0;
    for (float dx = -half; dx <= half; dx += 4.f) {
        for (float dy = -half; dy <= half; dy += 4.f) {
            const eng::Vec2 p = middle + eng::Vec2(dx, dy);
            if (!inSquare(button, p)) continue;
            bool alone = true;
            for (const eng::Sprite* other : map->levelButtons)
                if (other != button && inSquare(other, p)) alone = false;
            const float distance = p.distance(middle);
            // With the strict comparison, the first of several equally near points is kept.
            if (alone && (!best || distance < bestDistance)) {
                best = p;
                bestDistance = distance;
            }
        }
    }
    return best ? *best : middle;
}

void MapPlayer::frame(LevelSelectionScene* map, const Aim& aim, double shownFor) {
    if (shownFor < 0.5 || map->navigating || settling(map)) return;
    const bool level = aim.playsLevel();
    if (!level && !aim.is(ErrandKind::Boss)) {
        if (finger_.press(map->backButton)) log_.note("back");
        return;
    }
    const int world = aim.errand->level.worldIndex();
    if (map->currentWorld != world) {
        // The shorter way round the five worlds.
        const bool right = (world - map->currentWorld + LevelSelectionScene::kWorldCount) %
                               LevelSelectionScene::kWorldCount <=
                           LevelSelectionScene::kWorldCount / 2;
        // From index 4 to 0 the distance is (0 - 4 + 5) % 5 = 1, so right; from 0 to 3 it is 3,
        // more than 5 / 2 = 2, so left.
        if (finger_.press(right ? map->rightArrow : map->leftArrow))
            log_.note("world " + std::to_string(world + 1));
        return;
    }
    if (!LevelSelectionScene::worldIsOpen(world)) {
        blocked_ = "world " + std::to_string(world + 1) + " is closed";
        return;
    }
    const int index = level ? aim.errand->level.levelIndex() : LevelSelectionScene::kBossIndex;
    // Index 0 has no level before it; for the boss, index - 1 is the tenth level.
    if (index > 0 && !starred(world, index - 1)) {
        blocked_ = level ? "the level before it is not won" : "the world's tenth level is not won";
        return;
    }
    // buttonPoint looks the button up with at(), which throws when the index is out of range, so
    // the frame is given up first.
    if (index >= static_cast<int>(map->levelButtons.size())) return;
    if (finger_.tap(buttonPoint(map, index))) log_.note(aim.errand->name());
}

}  // namespace player
