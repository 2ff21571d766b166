// A level stage for the character tests: the engine fixture with a running scene and level layer, a map
// loaded from level text, the sprite frames the characters use, a hero and enemies updated once per frame
// in the level scene's order (every enemy, then the hero), the way the level scene drives them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelText.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FrameSizes.h"
#include "world/Actor.h"
#include "world/Ai.h"
#include "world/AstarNode.h"
#include "world/ConeView.h"
#include "world/LevelFile.h"
#include "world/PngPath.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace stagetest {

// Registers one frame per name in the sprite-frame cache (32 x 32 points), keeping those already there.
inline void addFrames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) == nullptr)
            testframes::addFrame(name, 32, 32);
    }
}

// prefix + number + ".png" for first <= number < end, two digits.
inline std::vector<std::string> numbered(const std::string& prefix, int first, int end) {
    std::vector<std::string> out;
    for (int n = first; n < end; ++n)
        out.push_back(prefix + (n < 10 ? "0" : "") + std::to_string(n) + ".png");
    return out;
}

// Every frame the four enemy classes, the hero of these tests, the fire trail and the route dots show.
inline void registerCharacterFrames() {
    std::vector<std::string> names = {
        "Bug_Walk_16.png",  "Fly_Shadow.png",         "Jump_Up.png",          "Jump_Down.png",
        "NoHit.png",        "Ghost_Walk_Front01.png", "Skeleton_Walk_09.png", "Zombie_Walk_16.png",
        "Tavo_Idle_04.png", "Eyes_Frame1.png",        "Eyes_Frame2.png",      "Invulnerability_Bubble.png",
        "Waypoint.png"};
    auto add = [&names](const std::vector<std::string>& more) {
        names.insert(names.end(), more.begin(), more.end());
    };
    add(numbered("Bug_Walk_", 0, 32));
    add(numbered("Load_", 1, 5));
    add(numbered("Stunned_", 1, 5));
    add(numbered("Zombie_Walk_", 0, 32));
    add(numbered("Skeleton_Walk_", 0, 16));
    for (const char* p :
         {"Ghost_Walk_Down", "Ghost_Walk_DownRight", "Ghost_Walk_Right", "Ghost_Walk_FrontRight",
          "Ghost_Walk_Front", "Ghost_Walk_FrontLeft", "Ghost_Walk_Left", "Ghost_Walk_DownLeft"})
        add(numbered(p, 1, 5));
    add(numbered("EnemyHit_Frame_", 0, 2));
    add(numbered("TrailOfFire_Frame", 1, 5));
    for (const char* p : {"Walk_Retro_", "Walk_RightRetro_", "Walk_Right_", "Walk_RightFront_", "Walk_Front_",
                          "Walk_LeftFront_", "Walk_Left_", "Walk_LeftRetro_"})
        add(numbered(p, 1, 9));
    add(numbered("Tavo_Idle_", 0, 8));
    add(numbered("S_Crush_", 0, 6));
    add(numbered("Death_Right", 1, 11));
    for (const char* p : {"Skate_Retro", "Skate_RightRetro", "Skate_Right", "Skate_RightFront", "Skate_Front",
                          "Skate_FrontLeft", "Skate_Left", "Skate_LeftRetro"})
        add(numbered(p, 1, 3));
    addFrames(names);
}

// The hero as the movement and the brain see him: his speeds, body and animation table. (The route
// drawer and the segment pool of the real hero are not needed here; segments are made by the tests.)
class TestHero : public Actor {
  public:
    explicit TestHero(bool shield = false) {
        slideStartSpeed = 250;
        walkSpeed = 110;
        bonusWalkSpeed = 180;
        skateSlowSpeed = 200;
        runSpeed = 220;
        slowTileSpeed = 50;
        fastTileSpeed = 190;
        createActor("Tavo_Idle_04.png", "", 10);
        const char* walk[] = {"Walk_Retro_", "Walk_RightRetro_", "Walk_Right_", "Walk_RightFront_",
                              "Walk_Front_", "Walk_LeftFront_",  "Walk_Left_",  "Walk_LeftRetro_"};
        const char* skate[] = {"Skate_Retro", "Skate_RightRetro", "Skate_Right", "Skate_RightFront",
                               "Skate_Front", "Skate_FrontLeft",  "Skate_Left",  "Skate_LeftRetro"};
        for (int d = 0; d < 8; ++d) {
            LoadAnim(walk[d], -1, 0.1f, false, 1, 9, d, "", true);
            const int idle = (8 - d) % 8;
            LoadAnim("Tavo_Idle_", -1, 0.1f, false, idle, idle + 1, 8 + d, "", true);
            LoadAnim(skate[d], -1, 0.1f, false, 1, 3, 20 + d, "", true);
        }
        LoadAnim("S_Crush_", -1, 0.1f, false, 0, 6, 17, "", true);
        LoadAnim("Death_Right", -1, 0.1f, false, 1, 11, 18, "", true);
        LoadAnim("Eyes_Frame", -1, 0.3f, false, 1, 3, 19, "", false);
        if (shield) {
            shieldSprite = eng::Sprite::createWithSpriteFrameName("Invulnerability_Bubble.png");
            shieldSprite->setScale(0.5f);
            shieldSprite->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            shieldSprite->setPosition(eng::Vec2(0, 15));
            rootNode->addChild(shieldSprite);
        }
        currentAnimation = 0;
        ai = std::make_unique<Ai>(this);
    }
};

// Calls `tick` in the per-frame update phase, after the frame's actions, as the level scene's loop does.
class FrameDriver : public eng::Node {
  public:
    std::function<void(float)> tick;
    void update(float dt) override {
        if (tick) tick(dt);
    }
};

// A level text from its tiles and objects grids (top row first; see the level tool's text form) and the
// route lines ("route ... end"), with empty level strings.
inline std::string levelText(const std::vector<std::string>& tiles, const std::vector<std::string>& objects,
                             const std::string& routes = "", int tileSize = 32) {
    std::string text = "size " + std::to_string(tiles.front().size()) + " " + std::to_string(tiles.size()) +
                       " " + std::to_string(tileSize) + "\ntiles\n";
    for (const std::string& row : tiles)
        text += row + "\n";
    text += "end\nobjects\n";
    for (const std::string& row : objects)
        text += row + "\n";
    text += "end\n" + routes;
    for (int i = 0; i < LevelFile::kStringCount; ++i)
        text += "string \"\"\n";
    return text;
}

// An open room of w x h floor cells inside a ring of walls, the hero start and exit in the top-left corner.
inline std::vector<std::string> openRoom(int w, int h) {
    std::vector<std::string> rows(size_t(h), "#" + std::string(size_t(w - 2), '.') + "#");
    rows.front() = rows.back() = std::string(size_t(w), '#');
    return rows;
}
inline std::vector<std::string> roomObjects(int w, int h) {
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    rows[1][1] = '@';
    rows[1][2] = 'E';
    return rows;
}

class StageTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        registerCharacterFrames();
        scene = runScene();
        newLayer();
    }
    // A fresh level layer with the frame driver on it.
    void newLayer() {
        if (layer) layer->removeFromParent();
        layer = eng::Layer::create();
        scene->addChild(layer);
        auto* driver = new FrameDriver();
        driver->autorelease();
        driver->tick = [this](float dt) { tickAll(dt); };
        layer->addChild(driver);
        driver->scheduleUpdate();
    }
    void TearDown() override {
        scene = nullptr;  // the engine's reset below drops it
        clearStage();
        layer = nullptr;
        EngineFixture::TearDown();
    }
    // Drops the characters and the map, and forgets the sounds and the game state, for a fresh level.
    void clearStage() {
        for (auto& e : enemies)
            e->onDestroy();
        enemies.clear();
        if (hero) hero->onDestroy();
        hero.reset();
        map.reset();
        Utils::resetSharedUtils();
        eng::Audio::getInstance()->clearCalls();
        if (scene) newLayer();
        driving = true;
    }

    // Loads the level text into `map` through the level tool's writer and the game's loader.
    void loadLevel(const std::string& text) {
        LevelFile level;
        std::vector<std::string> errors;
        ASSERT_TRUE(leveltool::parseText(text, level, errors)) << (errors.empty() ? "" : errors.front());
        const std::vector<uint8_t> bytes = leveltool::writeBinary(level);
        map = std::make_unique<TiledMap>();
        ASSERT_TRUE(map->loadFromData(bytes.data(), bytes.size(), "stage.qmproj"));
    }
    void loadRoom(int w, int h, const std::string& routes = "") {
        loadLevel(levelText(openRoom(w, h), roomObjects(w, h), routes));
    }

    float tile() const { return float(map->tileSize); }
    // A cell's reference point: its lower-left corner, where the level scene puts characters.
    eng::Vec2 corner(int column, int row) const { return eng::Vec2(float(column), float(row)) * tile(); }

    TestHero* addHero(eng::Vec2 at, bool shield = false) {
        hero = std::make_unique<TestHero>(shield);
        hero->setCurrentMap(map.get());
        hero->rootNode->setPosition(at);
        layer->addChild(hero->getMainActor());
        return hero.get();
    }
    // An enemy placed at `at`; with `route` it gets the map's patrol graph, else a brain and cone only.
    template <class T>
    T* addEnemy(std::unique_ptr<T> enemy, eng::Vec2 at, bool route = false) {
        T* e = enemy.get();
        e->setCurrentMap(map.get());
        e->rootNode->setPosition(at);
        layer->addChild(e->getMainActor());
        if (route) {
            e->setRoute(map->patrolGraph);
        } else {
            e->setEmptyRoute();
        }
        enemies.push_back(std::move(enemy));
        return e;
    }

    void tickAll(float dt) {
        if (!driving) return;
        for (auto& e : enemies)
            e->update(dt, hero.get(), layer);
        if (hero) hero->update(dt, hero.get(), layer);
    }

    // Frames at 1/60 s until `seconds` have passed, checking `stop` after each; true when it held.
    bool runUntil(double seconds, const std::function<bool()>& stop) {
        const int frames = int(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            step();
            if (stop()) return true;
        }
        return false;
    }
    // Seconds (frames / 60) until `stop` holds, or -1 when it does not within `limit` seconds.
    double timeUntil(double limit, const std::function<bool()>& stop) {
        const int start = framesStepped();
        return runUntil(limit, stop) ? double(framesStepped() - start) / 60.0 : -1.0;
    }

    // The sound effects played so far, in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const eng::AudioCall& c : eng::Audio::getInstance()->callsOf("playEffect"))
            out.push_back(c.file);
        return out;
    }
    int played(const std::string& file) const {
        int n = 0;
        for (const std::string& f : effects())
            n += f == file;
        return n;
    }

    // The names of an animation's frames, in order.
    static std::vector<std::string> frameNames(const eng::Animation* a) {
        std::vector<std::string> out;
        if (!a) return out;
        for (const eng::AnimationFrame* f : a->getFrames())
            out.push_back(f->getSpriteFrame()->getName());
        return out;
    }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    std::unique_ptr<TiledMap> map;
    std::unique_ptr<TestHero> hero;
    std::vector<std::unique_ptr<Actor>> enemies;
    bool driving = true;  // the driver updates the characters each frame
};

}  // namespace stagetest
