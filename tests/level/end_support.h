// Helpers of the end-of-level, revive and replay tests: the panels' atlas frames (sized, so that their
// buttons can be tapped), a small fixture level played past its start and its exit opening, the hero put on
// a cell to take it, the clock set, taps on panel buttons far enough apart for the tap debouncer, and the
// analytics events read back as maps.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "level_support.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/TiledMap.h"

namespace endtest {

using leveltest::levelText;

// Frames of the two panels and of the objects these tests walk the hero onto.
inline constexpr testframes::FrameSize kPanelFrames[] = {
    {"Pause_Skin.png", 600, 400},
    {"GameOver_Skin.png", 600, 560},
    {"Key_Exit.png", 100, 100},
    {"Key_Replay.png", 100, 100},
    {"Key_FFWD.png", 100, 100},
    {"Key_BuyCrystal.png", 200, 80},
    {"CrystalPack_Button.png", 200, 80},
    {"Button_Badge.png", 60, 60},
    {"MyCrystal_Gui.png", 120, 60},
    {"Revive.png", 120, 120},
    {"Star.png", 80, 80},
    {"Star_Empty.png", 80, 80},
    {"ImpactFX.png", 80, 80},
    {"Stars_FX.png", 80, 80},
    {"Particle1.png", 10, 10},
    {"Particle2.png", 10, 10},
    {"Gui_Key.png", 40, 40},
    {"Gui_Crystal.png", 40, 40},
    {"Gui_Reaper.png", 40, 40},
    {"Gui_Rod.png", 40, 40},
    {"Gui_Cloak.png", 40, 40},
    {"Gui_Sandwich.png", 40, 40},
    {"Gui_Skate.png", 40, 40},
    {"Hole.png", 40, 40},
    {"Energy_ButtonON.png", 30, 30},
    {"Energy_ButtonOFF.png", 30, 30},
    {"Door_Hungry_Front.png", 40, 40},
    {"Sandwitch.png", 30, 30},
    {"Pause_Icon.png", 60, 60},
};

// Ten columns by six rows of floor, the level tests' usual room.
inline const std::vector<std::string> kRoom = {"..........", "..........", "..........",
                                               "..........", "..........", ".........."};

// The parameters of one analytics event.
using Params = std::map<std::string, std::string>;

class EndFixture : public leveltest::LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        testframes::addFrames(kPanelFrames);
        // The hero's death: ten frames of 0.2 s.
        for (int i = 1; i <= 10; ++i)
            testframes::addFrame((i < 10 ? "Death_Right0" : "Death_Right") + std::to_string(i) + ".png", 40,
                                 60);
    }

    // Writes the level "lev<world + 1>-<level>" with a picture that fits the screen, builds it and plays
    // past its start (0.5 s wait, 2.5 s spotlight). With `openExit` (a level without keys) it also waits
    // out the 3 s exit opening, so the hero can walk straight in.
    GameScene* play(const std::string& text, int world = 1, int level = 2, bool openExit = true) {
        const std::string name = GameScene::levelName(world + 1, level);
        writeLevel(name, text);
        writePicture(name, 320, 192);
        scene = startLevel(world, level);
        if (scene == nullptr) return nullptr;
        stepSeconds(3.0);
        step();
        if (openExit) stepSeconds(3.1);
        return scene;
    }

    Items* itemWithCode(int code, size_t index = 0) const {
        size_t seen = 0;
        for (Items* item : scene->allItems)
            if (item->objectCode == code && seen++ == index) return item;
        return nullptr;
    }
    // Puts the hero on a level-layer point; the object tests of the next frame see him there.
    void placeHero(const eng::Vec2& at) { scene->hero->rootNode->setPosition(at); }
    // The hero takes the object: put on it for one frame.
    void take(Items* item) {
        ASSERT_NE(item, nullptr);
        placeHero(item->getPosition());
        step();
    }
    // The countdown shows `seconds` and stops ticking, so a finish reads exactly that.
    void setSecondsLeft(int seconds) {
        scene->gui->timerLabel->stopActionByTag(Gui::kTickTag);
        scene->gui->secondsLeft = seconds;
    }
    // Walks the hero into the open exit: one frame for the contact, one for the end of the level.
    void win() {
        placeHero(scene->exitDoor->getPosition());
        step(2);
        ASSERT_TRUE(scene->levelFinished);
    }
    // Dies on the level's hole and waits for the revive panel.
    void dieOnHole() {
        take(itemWithCode(ObjectCode::Hole));
        ASSERT_TRUE(scene->hero->isDying);
        stepSeconds(3.0);
        ASSERT_TRUE(scene->reviveShown);
    }
    // The end panel's reveal: its buttons answer once it is over (at most 3.5 s).
    void waitForEndButtons() { stepSeconds(3.6); }
    // A tap on a button, past the tap debouncer's 0.1 s since the last accepted tap.
    void press(const eng::MenuItem* item) {
        step(8);
        tapMenuItem(item);
        step();
    }

    eng::MenuItem* endButton(size_t index) const {
        return static_cast<eng::MenuItem*>(scene->endPanelMenu->getChildren().at(index));
    }
    eng::MenuItem* exitButton() const { return endButton(0); }
    eng::MenuItem* replayButton() const { return endButton(1); }
    eng::MenuItem* nextButton() const { return endButton(2); }

    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static int wallet() { return store()->getIntegerForKey(kWalletKey, kWalletDefault); }
    static int levelKey(int world, int level, const std::string& name) {
        return store()->getIntegerForKey(Utils::levelKey(0, world, level, name), 0);
    }

    // Every event of that name sent so far, each as its parameter map.
    std::vector<Params> eventMaps(const std::string& name) const {
        std::vector<Params> out;
        for (const std::string& text : events(name)) {
            Params params;
            size_t begin = 0;
            while (begin < text.size()) {
                size_t end = text.find(", ", begin);
                if (end == std::string::npos) end = text.size();
                const std::string pair = text.substr(begin, end - begin);
                const size_t equals = pair.find('=');
                if (equals != std::string::npos) params[pair.substr(0, equals)] = pair.substr(equals + 1);
                begin = end + 2;
            }
            out.push_back(params);
        }
        return out;
    }
    Params lastEvent(const std::string& name) const {
        const std::vector<Params> all = eventMaps(name);
        return all.empty() ? Params{} : all.back();
    }

    // The first child of the running scene that is a T.
    template <typename T>
    static T* runningLayer() {
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        if (running == nullptr) return nullptr;
        for (eng::Node* child : running->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

    GameScene* scene = nullptr;
};

}  // namespace endtest
