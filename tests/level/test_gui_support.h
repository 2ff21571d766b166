// Shared set-up of the display and pause panel tests: a running scene with a plain layer standing in for the
// level scene layer, a fresh game state, hand-made atlas frames, and the events read back from the activity
// stand-in's log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "level/Gui.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FrameSizes.h"

namespace guitest {

// Sizes chosen so that every position in the layout is a distinct number.
inline constexpr testframes::FrameSize kGuiFrames[] = {
    {"Gui_Key_OFF.png", 48, 40},
    {"Gui_Key_ON.png", 48, 40},
    {"Gui_Gem.png", 60, 44},
    {"Gui_Clock.png", 52, 46},
    {"Sandwitch.png", 30, 30},
    {"Pause_Icon.png", 80, 72},
    {"Pause_Skin.png", 520, 320},
    {"Pause_AudioON.png", 96, 96},
    {"Pause_AudioOFF.png", 96, 96},
    {"Pause_Back.png", 64, 64},
    {"Pause_Help.png", 100, 100},
    {"Pause_Exit.png", 96, 96},
    {"Pause_Confirm.png", 88, 88},
    {"Pause_No.png", 88, 88},
    {"Bonus_Shoes_Ulmar.png", 64, 64},
    {"Bonus_Invunerability_Bubble.png", 64, 64},
    {"Bonus_Slowmo_Sphere.png", 64, 64},
    {"Bonus_Vextor_Gloves.png", 64, 64},
    {"Bonus_Monocle_Ulmar.png", 64, 64},
};

// One tick of the timer chain is due this many 1/60 s frames after it is armed.
inline constexpr int kTickFrames = 60;

class GuiFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        testframes::addFrames(kGuiFrames);
        scene = runScene();
        step();
    }
    void TearDown() override {
        delete gui;
        gui = nullptr;
        Utils::resetSharedUtils();
        EngineFixture::TearDown();
    }

    // A display on a fresh layer of the running scene, the way the level set-up builds it.
    Gui* build(int keys = 3, int seconds = 180, int gems = 12) {
        delete gui;
        layer = eng::Layer::create();
        scene->addChild(layer);
        gui = new Gui();
        gui->init(layer, keys, seconds, gems);
        return gui;
    }

    // Steps to the next tick of a chain armed `framesAgo` frames ago (0: armed just now).
    void stepTick(int framesAgo = 0) { step(kTickFrames - framesAgo); }
    // Lets the tap debouncer accept the next tap.
    void settle() { stepSeconds(0.2); }

    static Utils* utils() { return Utils::sharedUtils(); }
    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

    // Actions running on the timer label: the pending tick, plus the blink while it runs.
    int timerActions() const { return gui->timerLabel->getNumberOfRunningActions(); }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    Gui* gui = nullptr;
};

}  // namespace guitest
