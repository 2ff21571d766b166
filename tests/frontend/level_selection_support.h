// Helpers of the world map tests, on the front-end screens' fixture: the map pushed over the plain scene
// below (the main menu in the game), stored progress written in a few calls, and taps on the map's places.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "frontend/LevelSelectionScene.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "sheets_support.h"

namespace maptest {

using sheettest::childOf;
using sheettest::runningLayer;

// The story tests' fixture (sheets loaded as the splash does, a plain scene below) with the level sheet too,
// since the map's first world starts levels.
class MapFixture : public sheettest::SheetsFixture {
  protected:
    void SetUp() override {
        SheetsFixture::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("dungeon1.plist"));
    }

    static eng::Director* director() { return eng::Director::getInstance(); }

    // A new map pushed over what runs, without a transition, shown after one frame.
    LevelSelectionScene* openMap() {
        eng::Scene* scene = LevelSelectionScene::scene();
        LevelSelectionScene* map = childOf<LevelSelectionScene>(scene);
        director()->pushScene(scene);
        step();
        return map;
    }

    static void setStars(int world, int level, int stars) {
        utils()->setSavedWorldLevel(world, level, "saved_stars", stars);
    }
    static void setBossBeaten(int world, bool beaten = true) {
        utils()->setSavedWorld(world, "saved_boos_defeated", beaten ? 1 : 0);
    }
    // Every level of every world at `stars` and every boss beaten.
    static void finishEverything(int stars = 3) {
        for (int w = 0; w < LevelSelectionScene::kWorldCount; ++w) {
            for (int l = 0; l < LevelSelectionScene::kLevelCount; ++l)
                setStars(w, l, stars);
            setBossBeaten(w);
        }
    }
    // The won-level keys the level scene leaves for the next map.
    static void storeReveal(int world, int level, bool improved) {
        store()->setIntegerForKey("MustShowStarWorld", world);
        store()->setIntegerForKey("MustShowStarLevel", level);
        store()->setBoolForKey("MustShowStar", improved);
    }

    // Where the map's hit test looks for button k of the shown world, in window points.
    static eng::Vec2 tablePlace(const LevelSelectionScene* map, int k) {
        const float scaleX = director()->getWinSize().width / 960.f;
        const eng::Vec2 at = LevelSelectionScene::worldLevelPositions[size_t(map->currentWorld)][size_t(k)];
        return {at.x * scaleX, at.y};
    }
    // Where a node is drawn, in window points.
    static eng::Vec2 onScreen(const eng::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void tapButton(const LevelSelectionScene* map, int k) { tap(onScreen(map->levelButtons[size_t(k)])); }
    // Steps long enough for the clickDelayer to accept the next tap.
    void pauseBetweenTaps() { step(8); }

    static std::string musicPlaying() {
        eng::Audio* audio = eng::Audio::getInstance();
        return audio->isBackgroundMusicPlaying() ? audio->currentMusic() : "";
    }
    static std::string worldName(int world) {
        return LocalizedString(LevelSelectionScene::worldNameKeys[size_t(world)]);
    }
};

}  // namespace maptest
