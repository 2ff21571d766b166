/*
 * Runs the whole game one frame at a time by handing each to the player of the screen that is up.
 * observe() must come before frame(), since it sets the time that the finger's pace and the
 * fight's limit are measured by. Within a frame the order decides: an unfinished stroke first,
 * then a level, a fight, an alert, and last the other screens, with at most one of these acting.
 */
#include "player/GamePlayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "fight/FightScene.h"
#include "frontend/HelpScene.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "frontend/MenuScene.h"
#include "level/GameScene.h"
#include "player/LevelTracker.h"
#include "player/LevelView.h"
#include "player/SceneProbe.h"
#include "store/AchievementsScene.h"
#include "store/CollectionScene.h"
#include "store/CrystalsScene.h"
#include "store/ShopScene.h"

namespace player {

// All the hands share one finger, so the gap between taps also holds across a change of screen.
GamePlayer::GamePlayer(TouchInput& input, ScreenLog& log)
    : finger_(input),
      level_(finger_),
      fight_(finger_),
      front_(finger_, log),
      map_(finger_, log),
      shop_(finger_, log),
      trophies_(finger_, log) {}

void GamePlayer::observe(double now) {
    now_ = now;
    finger_.setTime(now);
    // The time the running screen came up.
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    eng::Node* layer = nullptr;
    // The layer stays null during a change of scene, so screen_ is cleared and the clock starts
    // afresh once the next screen has settled.
    if (scene != nullptr && !director->isInTransition() && !director->hasPendingSceneChange() &&
        !scene->getChildren().empty())
        layer = scene->getChildren().front();
    if (layer != screen_.get()) {
        screen_ = layer;
        shownSince_ = now_;
    }
}

void GamePlayer::playFight(FightScene* fight) {
    if (fight != fightSeen_.get()) {
        fightSeen_ = fight;
        fightSince_ = now_;
    }
    if (fight->fightOpponent == 0) level_.waitOnFight();
    // A fight that never ends: give it up.
    if (now_ - fightSince_ > kFightSeconds) {
        // Tried every frame from here on at the finger's pace, while the bubbles are left alone.
        finger_.press(fight->pauseItem);
        return;
    }
    if (front_.presentation(fight->trophyPopup)) return;
    fight_.frame(fight, now_);
}

void GamePlayer::frame(const Aim& aim) {
    GameScene* level = runningLayer<GameScene>();
    // Called even on frames that only continue a stroke, so the level is watched without gaps.
    if (level != nullptr) level_.watch(level);
    if (finger_.busy()) {
        finger_.continueStroke();
        return;
    }
    if (level != nullptr) {
        const LevelRef at = selectedLevel();
        // Remembered while the level is up, because the shop branch below needs it when no level
        // is running. Looking in the list first spares the item search once the level is known.
        if (std::find(trapLevels_.begin(), trapLevels_.end(), at) == trapLevels_.end() &&
            !itemsWith(level, [](int code) { return isTrap(code) || isLauncher(code); }).empty())
            trapLevels_.push_back(at);
        level_.play(level, aim);
        return;
    }
    if (auto* fight = runningLayer<FightScene>()) {
        playFight(fight);
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    // Nothing below is tapped while scenes change; levels and fights were already handled above,
    // without this check.
    if (director->isInTransition() || director->hasPendingSceneChange()) return;
    if (front_.alert(director->getRunningScene())) return;
    const double shown = shownFor();
    if (auto* menu = runningLayer<MenuScene>()) {
        front_.menu(menu, aim, shown);
    } else if (runningLayer<IntroScene>() != nullptr) {
        front_.story(shown);
    } else if (auto* map = runningLayer<LevelSelectionScene>()) {
        map_.frame(map, aim, shown);
    } else if (auto* shop = runningLayer<ShopScene>()) {
        // The shop counts worlds and levels from 0, so 0 and 4 become 1 and 5 to match the entries
        // of trapLevels_.
        const LevelRef at{shop->shopWorld + 1, shop->shopLevel + 1};
        const bool traps = std::find(trapLevels_.begin(), trapLevels_.end(), at) != trapLevels_.end();
        if (!front_.presentation(shop->bonusPopup)) shop_.frame(shop, aim, shown, traps);
    } else if (auto* room = runningLayer<AchievementsScene>()) {
        trophies_.frame(room, aim, shown);
    } else if (auto* store = runningLayer<CrystalsScene>()) {
        front_.leave(store->backItem, shown);
    } else if (auto* collection = runningLayer<CollectionScene>()) {
        front_.leave(collection->backButton, shown);
    } else if (auto* help = runningLayer<HelpScene>()) {
        front_.leave(help->backItem, shown);
    }
}

}  // namespace player
