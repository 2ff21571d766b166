// Shared set-up of the level-object tests: a running scene with a level layer, hand-made sprite frames
// standing in for the atlases, a level map written with the level tool's library, and objects made the way
// the level scene makes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FrameSizes.h"
#include "world/Actor.h"
#include "world/Items.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world_support.h"

namespace itemstest {

// Every object frame is 48 x 48: drawn 31.68 points wide, so its contact radius is 15.
constexpr float kFrameEdge = 48.f;
constexpr int kTile = 32;

inline void addFrame(const std::string& name, float width = kFrameEdge, float height = kFrameEdge) {
    testframes::addFrame(name, width, height);
}

// A character for the contact tests: a body, a shield and the animations the object effects play.
class TestActor : public Actor {
  public:
    TestActor(TiledMap* map, bool enemy) {
        createActor("Tavo_Idle_04.png", "", enemy ? 12.f : 10.f);
        for (int id = 0; id < 28; ++id)
            LoadAnim("Tavo_Idle_04", -1, 0.1f, false, -1, 0, id, "", true);
        LoadAnim("Eyes_Frame", -1, 0.3f, false, 1, 3, 19, "", false);
        shieldSprite = eng::Sprite::createWithSpriteFrameName("Invulnerability_Bubble.png");
        rootNode->addChild(shieldSprite);
        currentMap = map;
        isEnemy = enemy;
        slideStartSpeed = 250;
    }
    void moveTo(eng::Vec2 at) { rootNode->setPosition(at); }
};

class ItemsFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        for (const char* name : {"obj.png",
                                 "obj2.png",
                                 "Tavo_Idle_04.png",
                                 "Eyes_Frame1.png",
                                 "Eyes_Frame2.png",
                                 "Invulnerability_Bubble.png",
                                 "trap.png",
                                 "trap2.png",
                                 "trap3.png",
                                 "Arrow_Down_Off.png",
                                 "Arrow_Down_On.png",
                                 "Arrow_Down.png",
                                 "Arrow_Up_Off.png",
                                 "Arrow_Up_On.png",
                                 "Arrow_Up.png",
                                 "Arrow_Right_Off.png",
                                 "Arrow_Right_On.png",
                                 "Arrow_Right.png",
                                 "Arrow_Left_Off.png",
                                 "Arrow_Left_On.png",
                                 "Arrow_Left.png"})
            addFrame(name);
        scene = runScene();
        layer = eng::Layer::create();
        scene->addChild(layer);
        step();
    }

    void TearDown() override {
        objects.clear();
        for (auto& a : actors)
            a->onDestroy();
        actors.clear();
        Utils::resetSharedUtils();
        EngineFixture::TearDown();
    }

    // An open room of the given size (walls all round) with the hero's start and the exit in a corner.
    void loadRoom(int width = 14, int height = 10) {
        std::vector<std::string> rows;
        for (int r = 0; r < height; ++r) {
            std::string row(size_t(width), '.');
            if (r == 0 || r == height - 1) row.assign(size_t(width), '#');
            row.front() = row.back() = '#';
            rows.push_back(row);
        }
        worldtest::loadGrid(map, rows, kTile);
    }

    static eng::Vec2 at(int column, int row) { return {float(column * kTile), float(row * kTile)}; }

    // An object as the level scene makes it: created, looks added, root node on the level layer.
    Items* make(int code, int column, int row, const std::string& frame = "obj.png") {
        auto item = std::make_unique<Items>();
        item->createItemWithSprite(frame, at(column, row), code, kTile);
        layer->addChild(item->rootNode);
        switch (code) {
            case ObjectCode::ExitDoor:
                item->secondaryItemSprite("obj2.png");
                item->exitAnim("obj2.png");
                break;
            case ObjectCode::GreenDoor:
            case ObjectCode::BlueDoor:
            case ObjectCode::RedDoor:
            case ObjectCode::YellowDoor:
            case ObjectCode::HiddenDoor:
                item->secondaryItemSprite("obj2.png");
                break;
            case ObjectCode::EnergyBarrierOn:
            case ObjectCode::EnergyBarrierOff:
            case ObjectCode::EnergySwitch:
                item->secondaryItemSprite("obj2.png");
                item->isOn(code != ObjectCode::EnergyBarrierOff, &map);
                break;
            case ObjectCode::TrapRising:
            case ObjectCode::TrapLowering:
                item->TrapAnim(code == ObjectCode::TrapLowering);
                break;
            case ObjectCode::ArrowUp:
            case ObjectCode::ArrowRight:
            case ObjectCode::ArrowLeft:
            case ObjectCode::ArrowDown: {
                const int direction = code == ObjectCode::ArrowUp      ? 1
                                      : code == ObjectCode::ArrowRight ? 2
                                      : code == ObjectCode::ArrowLeft  ? 3
                                                                       : 0;
                item->ArrowAnim(direction, item->position);
                layer->addChild(item->secondarySprite);
                break;
            }
            case ObjectCode::Reaper:
                item->setRiper(&map, true);
                break;
            default:
                break;
        }
        objects.push_back(std::move(item));
        return objects.back().get();
    }

    TestActor* hero() { return actor(false); }
    TestActor* enemy() { return actor(true); }
    TestActor* actor(bool isEnemy) {
        actors.push_back(std::make_unique<TestActor>(&map, isEnemy));
        layer->addChild(actors.back()->rootNode);
        return actors.back().get();
    }

    std::vector<Items*> all() const {
        std::vector<Items*> list;
        for (const auto& o : objects)
            list.push_back(o.get());
        return list;
    }

    // One frame of the level scene's object pass for one character.
    int touch(Items* item, Actor* who) { return item->update(1.f / 60.f, who, &map, all()); }
    int touch(Items* item, Actor* who, bool& doorTutorial) {
        return item->update(1.f / 60.f, who, &map, doorTutorial, all());
    }

    // Sound effects played since the last clear.
    static std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const eng::AudioCall& call : eng::Audio::getInstance()->callsOf("playEffect"))
            out.push_back(call.file);
        return out;
    }
    static void clearSounds() { eng::Audio::getInstance()->clearCalls(); }

    // The "Collection" events sent since the last log clear, as the stand-in activity logs them.
    std::vector<std::string> collectionEvents() const {
        std::vector<std::string> out;
        const std::string head = "activity: sendFlurryMap Collection {";
        for (const std::string& line : logLines())
            if (line.rfind(head, 0) == 0)
                out.push_back(line.substr(head.size(), line.find('}') - head.size()));
        return out;
    }

    int tileKind(int column, int row) const { return map.grid[size_t(column)][size_t(row)]->tileKind; }

    TiledMap map;
    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    // Objects die before actors: an object may point at the actor touching it.
    std::vector<std::unique_ptr<TestActor>> actors;
    std::vector<std::unique_ptr<Items>> objects;
};

}  // namespace itemstest
