// Helpers of the tests of the pre-level shop, the collection and the trophy room: the level fixture (fresh
// engine and game state, fixture levels written through the level tool) plus the store's atlas frames, a
// screen below to pop back to, and readers for what these screens put on top of themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "list_fixture.h"
#include "services/GenericAlert.h"
#include "store/CrystalsScene.h"
#include "store/KineticList.h"
#include "store/ScrollItem.h"
#include "tests/level/level_support.h"

namespace storetest {

// Frames of the store screens and their popups, with sizes that make the layout numbers checkable (they
// replace the list fixture's frames of the same names).
inline constexpr leveltest::FrameSize kStoreFrames[] = {
    {"Menu_Scenary.png", 480, 320},     {"Title_Gui.png", 500, 100},       {"Back_Small.png", 90, 70},
    {"MyCrystal_Gui_Add.png", 220, 90}, {"Button_PLAY.png", 250, 110},     {"Button_PLAY_f01.png", 250, 110},
    {"Button_PLAY_f02.png", 250, 110},  {"Button_PLAY_f03.png", 250, 110}, {"Button_PLAY_f04.png", 250, 110},
    {"Button_PLAY_f05.png", 250, 110},  {"Skin_Alert.png", 600, 400},      {"Key_Alert.png", 200, 80},
    {"background_win.png", 400, 400},   {"tavo_attack1.png", 200, 250},    {"Key_FFWD.png", 100, 80},
    {"ImpactFX.png", 300, 300},         {"Gui_Diamond_ON.png", 30, 30},
};

// The tile frames of the list screens' own fixture.
struct TileFrames : ListFixture {
    using ListFixture::addFrames;
};

// The window widths every layout test runs at (the design height is 640).
inline constexpr float kWidths[] = {960.f, 1136.f};

// The English texts these screens fill or show, as the test's own table (keys not listed read as the key).
inline constexpr const char* kEnglishTable =
    "\"0032\" = \"BONUS ACTIVATION\";\n"
    "\"0040\" = \"+%d Crystals!\";\n"
    "\"0106\" = \"Doing things gets you crystals!\";\n"
    "\"0107\" = \"My Collection contains everything you have collected so far!\";\n"
    "\"0320\" = \"Shoes of Ulmar\";\n"
    "\"0322\" = \"Invulnerability Bubble\";\n"
    "\"0318\" = \"Clock\";\n"
    "\"0335\" = \"OK\";\n"
    "\"0336\" = \"Congratulations! You purchased a %s. Now you can use it for next level.\";\n"
    "\"0337\" = \"Purchased\";\n"
    "\"0338\" = \"Not enough crystals!\";\n"
    "\"0339\" = \"You need to purchase more crystals to buy this item\";\n"
    "\"0340\" = \"You'll use %s in next level\";\n"
    "\"0341\" = \"Activated\";\n"
    "\"0342\" = \"You need to buy at least one %s before using it\";\n"
    "\"0343\" = \"top\";\n"
    "\"0344\" = \"suggested\";\n"
    "\"0345\" = \"random\";\n"
    "\"0370\" = \"MY COLLECTION\";\n"
    "\"0500\" = \"TROPHY ROOM\";\n"
    "\"0333\" = \"USE\";\n"
    "\"0334\" = \"DON'T USE\";\n"
    "\"0501\" = \"Claim\";\n";

class ListScreenFixture : public leveltest::LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        TileFrames::addFrames();
        for (const leveltest::FrameSize& f : kStoreFrames)
            addFrame(f.name, f.width, f.height);
        writeBytes("Localized_en",
                   std::vector<uint8_t>(kEnglishTable, kEnglishTable + std::strlen(kEnglishTable)));
        base = runScene();
        step();
    }

    // Pushes `scene` over the base scene without a transition and lets the push take effect.
    void show(eng::Scene* scene) {
        eng::Director::getInstance()->pushScene(scene);
        step();
    }

    // Lets the tap debounce accept the next tap (more than 0.1 s later).
    void settle() { step(7); }

    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static int wallet() { return store()->getIntegerForKey("saved_my_crystals", 250); }

    // The first child of the running scene that is a T (nullptr during a transition).
    template <typename T>
    static T* runningLayer() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

    // The children of `parent` that are a T, in draw order.
    template <typename T>
    static std::vector<T*> childrenOf(const eng::Node* parent) {
        std::vector<T*> found;
        for (eng::Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }

    // "title | text" of every alert on `parent`, in the order they came.
    static std::vector<std::string> alertTexts(const eng::Node* parent) {
        std::vector<std::string> texts;
        for (GenericAlert* alert : childrenOf<GenericAlert>(parent))
            texts.push_back(alert->titleLabel->getString() + " | " + alert->textLabel->getString());
        return texts;
    }

    // The parts every list screen of these tests shares, on a window `w` wide: the background covering it,
    // the title plate and its heading, the back button and the crystal counter with the wallet.
    static void expectFrame(float w, const eng::Sprite* background, const eng::Sprite* title,
                            const eng::Label* heading, const std::string& headingText,
                            const eng::MenuItem* back, const eng::MenuItem* counter,
                            const eng::Label* wallet) {
        EXPECT_EQ(background->getPosition(), eng::Vec2(w / 2, 320));
        EXPECT_FLOAT_EQ(background->getScaleX(), w / 480);
        EXPECT_FLOAT_EQ(background->getScaleY(), 2);
        EXPECT_EQ(title->getPosition(), eng::Vec2(w / 2, 540));
        EXPECT_EQ(heading->getString(), headingText);
        EXPECT_EQ(heading->getFontSize(), 36);
        EXPECT_EQ(heading->getDimensions(), eng::Size(500, 100));
        EXPECT_EQ(heading->getParent(), title);
        EXPECT_EQ(back->getAnchorPoint(), eng::Vec2(0, 1));
        EXPECT_EQ(back->getPosition(), eng::Vec2(10, 630));
        EXPECT_EQ(counter->getAnchorPoint(), eng::Vec2(1, 1));
        EXPECT_EQ(counter->getPosition(), eng::Vec2(w - 20, 620));
        EXPECT_FLOAT_EQ(counter->getScale(), 0.7f);
        EXPECT_EQ(wallet->getString(), std::to_string(ListScreenFixture::wallet()));
        EXPECT_EQ(wallet->getFontSize(), 48);
        EXPECT_EQ(wallet->getPosition(), eng::Vec2(20, 0));
        EXPECT_EQ(wallet->getDimensions(), eng::Size(220, 90));
    }

    // Presses the crystal counter through `press` and checks "CrystalsEnter" with `id` and the store sliding
    // in; then a purchase there leaves `newWallet` in the wallet and the store pops back.
    void visitCrystalStore(const std::function<void()>& press, const std::string& id, int newWallet) {
        const std::string walletBefore = std::to_string(wallet());
        press();
        EXPECT_EQ(events("CrystalsEnter"),
                  std::vector<std::string>{"crystals=" + walletBefore + ", id=" + id});
        EXPECT_EQ(audioCalls("playEffect", "treasure_coins.mp3"), 1);
        stepSeconds(0.6);
        CrystalsScene* crystals = runningLayer<CrystalsScene>();
        ASSERT_NE(crystals, nullptr);
        store()->setIntegerForKey("saved_my_crystals", newWallet);
        settle();
        crystals->closePage();
        step(2);
    }

    // The row's tiles in row order (every tile of these screens is ready once built).
    static std::vector<ScrollItem*> tilesOf(const KineticList& list) { return list.readyTiles(); }
    // The text a tile's ribbon shows, "" when it is hidden.
    static std::string ribbonOf(const ScrollItem* tile) {
        return tile->ribbonSprite->isVisible() ? tile->ribbonLabel->getString() : std::string();
    }

    eng::Scene* base =
        nullptr;  // an empty scene the screens pop back to  // an empty scene the screens pop back to
};

}  // namespace storetest
