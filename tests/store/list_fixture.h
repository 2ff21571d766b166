// Shared set-up for the list screens' tests: a fresh game state, the store's texts, hand-made sprite frames
// of the sizes the tables are laid out for, a running menu scene below the screen under test, and helpers to
// find tiles and drive the row with touches.
#pragma once

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "store/KineticList.h"
#include "store/ScrollItem.h"
#include "tests/services/services_fixture.h"

class ListFixture : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        useTable("Localized_en",
                 "\"0040\" = \"+%d Crystals!\";\n"
                 "\"0109\" = \"If you are running out of crystals, you can buy some more there.\";\n"
                 "\"0335\" = \"OK\";\n"
                 "\"0360\" = \"BUY CRYSTALS\";\n"
                 "\"0362\" = \"%s Crystals\";\n"
                 "\"0363\" = \"Buy %s crystals\";\n"
                 "\"0364\" = \"x2 Crystals!\";\n");
        addFrames();
    }

    // The frames the tiles and the store name, at the sizes of the game's atlases (the skins at the
    // 305 x 410 the tile's numbers are given for).
    static void addFrames() {
        addFrame("CrystalPack_Skin.png", 305, 410);
        addFrame("CrystalPack_Skin_Active.png", 305, 410);
        addFrame("CrystalPack_Button.png", 200, 70);
        addFrame("CrystalPack_Button_Green.png", 200, 70);
        addFrame("CrystalPack_Button_Red.png", 200, 70);
        addFrame("CrystalPack_Diamond.png", 64, 64);
        addFrame("Key_BuyCrystal.png", 200, 80);
        addFrame("Button_PLAY.png", 200, 70);
        addFrame("Button_Badge.png", 64, 64);
        addFrame("Key_Empty.png", 224, 96);
        for (int i = 1; i <= 6; ++i)
            addFrame("Stripe_Diamonds_" + std::to_string(i) + ".png", 200, 150);
        addFrame("Menu_Scenary.png", 960, 640);
        addFrame("Title_Gui.png", 520, 100);
        addFrame("Back_Small.png", 96, 96);
        addFrame("MyCrystal_Gui.png", 180, 70);
        addFrame("Skin_Alert.png", 600, 400);
        addFrame("Key_Alert.png", 200, 70);
        addFrame("ImpactFX.png", 100, 100);
        addFrame("Gui_Diamond_ON.png", 32, 32);
    }

    static void addFrame(const std::string& name, float width, float height) {
        eng::Texture* texture = eng::Texture::create(name, static_cast<int>(width), static_cast<int>(height));
        eng::SpriteFrame* frame =
            eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, width, height));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    // The window of the test: 960 or 1136 points wide, 640 high.
    void useWidth(float width) { setFrameSize(width, 640); }
    static float windowWidth() { return eng::Director::getInstance()->getVisibleSize().width; }

    // A horizontal drag through `xs` at height `y`, one frame after each point, released at the last.
    void dragAlong(const std::vector<float>& xs, float y = 320) {
        std::vector<eng::Vec2> points;
        for (float x : xs)
            points.push_back({x, y});
        drag(points);
    }
};
