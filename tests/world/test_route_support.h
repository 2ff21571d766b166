// The hero and route tests' fixture: a level layer in a running scene, a map written with the level tool's
// library, and a hero built the way the level scene builds him.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "services/Utils.h"
#include "test_route_frames.h"
#include "tests/support/EngineFixture.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/PngPath.h"
#include "world/SorvuSplinePath.h"
#include "world/TiledMap.h"
#include "world_support.h"

namespace routetest {

// Object frames are 48 x 48: drawn 31.68 points wide, so the drawer sees a radius of 15.84 around them.
constexpr float kObjectFrameEdge = 48.f;

// A running scene with a level layer, a map and the hero on it.
class HeroFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        addHeroFrames();
        addFrame("obj.png", kObjectFrameEdge, kObjectFrameEdge);
        scene = runScene();
        layer = eng::Layer::create();
        scene->addChild(layer);
        step();
    }

    void TearDown() override {
        items.clear();
        if (hero) hero->onDestroy();
        hero.reset();
        Utils::resetSharedUtils();
        EngineFixture::TearDown();
    }

    // Loads the rows (top row first) and builds the hero standing at a point of the map.
    void buildHero(const std::vector<std::string>& rows, eng::Vec2 at, int tileSize = 32) {
        worldtest::loadGrid(map, rows, tileSize);
        makeHero(at);
    }
    void makeHero(eng::Vec2 at) {
        hero = std::make_unique<MainActor>(&map, layer);
        hero->setCurrentMap(&map);
        layer->addChild(hero->getMainActor());
        hero->getMainActor()->setPosition(at);
    }

    // An object as the level scene makes it, offered to the route drawer.
    Items* addItem(int code, eng::Vec2 at, int entrySide = 0, int serial = -1) {
        auto item = std::make_unique<Items>();
        item->createItemWithSprite("obj.png", at, code, map.tileSize);
        item->entrySide = entrySide;
        item->serial = serial;
        layer->addChild(item->rootNode);
        items.push_back(std::move(item));
        std::vector<Items*> all;
        for (auto& i : items)
            all.push_back(i.get());
        hero->splinePath->setItems(all);
        return items.back().get();
    }

    // One finger position after `millis` milliseconds of the fixed clock.
    void moveFinger(eng::Vec2 p, int millis = 11) {
        fixedClock().advanceMicros(int64_t(millis) * 1000);
        hero->TouchedMove(p);
    }
    void startStroke() { hero->TouchedStart(hero->getPosition(), hero->getPosition()); }

    // Segments handed out so far in this stroke: the one walked plus the queued ones.
    int segmentsInUse() const { return int(hero->routeQueue.size()) + (hero->currentSegment ? 1 : 0); }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    TiledMap map;
    std::unique_ptr<MainActor> hero;
    std::vector<std::unique_ptr<Items>> items;
};

}  // namespace routetest
