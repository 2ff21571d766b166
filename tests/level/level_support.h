// Helpers of the level scene tests: a clean engine and game state per test, fixture levels written through
// the level tool's format library into the test's own directory (with a level picture of a chosen size),
// hand-made atlas frames, and the analytics events read back from the activity stand-in's log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "LevelText.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "level/GameScene.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FrameSizes.h"
#include "tests/support/TinyJpeg.h"
#include "world/LevelFile.h"

namespace leveltest {

// A level in the level tool's text form: tile rows and object rows (top row first, of the same size),
// extra lines (routes, kinds, codes) and up to five level strings.
inline std::string levelText(const std::vector<std::string>& tiles, const std::vector<std::string>& objects,
                             int tileSize = 32, const std::string& extra = "",
                             const std::vector<std::string>& strings = {}) {
    std::string text = "size " + std::to_string(tiles.front().size()) + " " + std::to_string(tiles.size()) +
                       " " + std::to_string(tileSize) + "\ntiles\n";
    for (const std::string& row : tiles)
        text += row + "\n";
    text += "end\nobjects\n";
    for (const std::string& row : objects)
        text += row + "\n";
    text += "end\n" + extra;
    for (size_t i = 0; i < 5; ++i)
        text += "string \"" + (i < strings.size() ? strings[i] : std::string()) + "\"\n";
    return text;
}

using testframes::FrameSize;

// Frames the level scene and the level world look up; any frame not listed here is missing, which the
// code must survive too.
inline constexpr FrameSize kFrames[] = {
    {"Key.png", 40, 40},
    {"Gem.png", 30, 30},
    {"Diamond.png", 30, 30},
    {"Door_Close_Front.png", 64, 64},
    {"Door_Open_Front.png", 64, 64},
    {"OpenFX.png", 96, 96},
    {"shadesquareres.png", 200, 200},
    {"Reaper_00.png", 48, 64},
    {"Tavo_Idle_04.png", 40, 60},
    {"Barrel.png", 40, 40},
    {"Gui_Gem.png", 40, 40},
    {"Gui_Clock.png", 40, 40},
    {"GreenDoor_Close_Front.png", 64, 64},
    {"GreenDoor_Close_FrontOff.png", 64, 64},
};

class LevelFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        eng::FileUtils::getInstance()->setSearchPaths({tempDir()});
        testframes::addFrames(kFrames);
    }
    void TearDown() override {
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        EngineFixture::TearDown();
    }

    static Utils* utils() { return Utils::sharedUtils(); }

    static void addFrame(const std::string& name, float width, float height) {
        testframes::addFrame(name, width, height);
    }

    // Writes `name`.qmproj from the level tool's text form.
    void writeLevel(const std::string& name, const std::string& text) {
        LevelFile level;
        std::vector<std::string> errors;
        ASSERT_TRUE(leveltool::parseText(text, level, errors)) << (errors.empty() ? "" : errors.front());
        writeBytes(name + ".qmproj", leveltool::writeBinary(level));
    }

    // Writes `name`.jpg: just enough of a JPEG for its size to be read.
    void writePicture(const std::string& name, int width, int height) {
        writeBytes(name + ".jpg", tinyJpeg(width, height));
    }

    void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
        std::ofstream out(tempDir() + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Selects the level (world and level counted from 0) and shows a new level scene: as the first scene,
    // or in place of the running one (one frame is stepped for that). Returns its layer, or nullptr when the
    // level could not be built.
    GameScene* startLevel(int world, int level) {
        utils()->setLevel(world, level);
        eng::Scene* scene = GameScene::scene();
        const bool first = eng::Director::getInstance()->getRunningScene() == nullptr;
        runScene(scene);
        if (!first) step();
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
        return nullptr;
    }
    static GameScene* levelScene() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
        return nullptr;
    }
};

}  // namespace leveltest
