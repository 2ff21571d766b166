// Helpers of the splash and main menu tests: a clean engine, game state and text cache per test, the shipped
// sheets loaded only when a test asks (the splash loads them itself, so no scene runs below either), the menu
// shown as the first screen, taps spaced past the debouncer, the activity side's requests read back from its
// stand-in's log, and its answers delivered the way the native callbacks deliver them: to the registered
// delegate only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "frontend/DailyLogin.h"
#include "frontend/LogoScene.h"
#include "frontend/MenuScene.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenFixture.h"  // layerOf

namespace menutest {

// The children of `parent` that are a T, in draw order.
template <typename T>
std::vector<T*> childrenOf(const eng::Node* parent) {
    std::vector<T*> found;
    for (eng::Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    return found;
}

// The five keys in the menu's order.
enum KeyIndex { Teaser, Collection, Help, Trophies, Dungeon };
inline eng::MenuItemSprite* menuKey(const MenuScene* menu, int index) {
    return childrenOf<eng::MenuItemSprite>(menu->keysMenu).at(static_cast<size_t>(index));
}

class MenuFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        claimTodaysLoginReward();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        Utils::resetSharedUtils();
        resetLocalizedStrings();
    }

    // Today's daily reward is taken, so no daily popup covers the menu when it comes back (its check runs
    // at every show); a test of the check clears these keys.
    static void claimTodaysLoginReward() {
        eng::UserDefault* keys = eng::UserDefault::getInstance();
        keys->setIntegerForKey(DailyKey::Given, 1);
        keys->setIntegerForKey(DailyKey::Start, static_cast<int32_t>(Utils::lowresTime()));
    }

    // The four sheets, as the splash loads them.
    static void loadSheets() {
        for (const auto& sheet : LogoScene::kSheets)
            ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet[0], sheet[1]))
                << sheet[0];
    }

    // A menu built over the loaded sheets and shown as the first screen (one frame stepped).
    MenuScene* showMenu() {
        loadSheets();
        eng::Scene* scene = MenuScene::scene();
        menuScene = scene;
        MenuScene* menu = layerOf<MenuScene>(scene);
        runScene(scene);
        step();
        return menu;
    }

    // Lets the debouncer accept the next tap (more than 0.1 s later).
    void pastDebounce() { step(7); }
    // Taps an item and then lets the debouncer forget it.
    void press(const eng::MenuItem* item) {
        tapMenuItem(item);
        pastDebounce();
    }
    // Lets a pushed screen slide in (0.5 s) and run.
    void slideIn() { step(32); }

    static Utils* utils() { return Utils::sharedUtils(); }
    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static int wallet() { return store()->getIntegerForKey(kWalletKey, kWalletDefault); }

    // How often the activity stand-in was asked for `method` ("checkVideo", "showVideo", "openUrl <url>").
    int requests(const std::string& method) const {
        const std::string line = "activity: " + method + " dropped";
        int count = 0;
        for (const std::string& l : logLines())
            count += l == line;
        return count;
    }
    // Every request but the analytics events (read those with events()) in order, as the method name (and
    // argument) without the stand-in's framing.
    std::vector<std::string> requestLog() const {
        const std::string head = "activity: ";
        const std::string tail = " dropped";
        std::vector<std::string> out;
        for (const std::string& l : logLines()) {
            if (l.compare(0, head.size(), head) != 0 || l.size() < head.size() + tail.size()) continue;
            const std::string request = l.substr(head.size(), l.size() - head.size() - tail.size());
            if (request.compare(0, 14, "sendFlurryMap ") != 0) out.push_back(request);
        }
        return out;
    }

    // The activity side's answers, as its native callbacks hand them over: to the registered delegate, or
    // dropped when none is registered.
    static void answerVideo(int code) {
        if (WrapperXDelegate* d = WrapperX::sharedWrapperX()->getDelegate()) d->videoCallBack(code);
    }
    static void answerPrice(const std::string& product, const std::string& price) {
        if (WrapperXDelegate* d = WrapperX::sharedWrapperX()->getDelegate()) d->addPriceInfo(product, price);
    }
    static void answerClearPrices() {
        if (WrapperXDelegate* d = WrapperX::sharedWrapperX()->getDelegate()) d->clearPriceInfos();
    }

    static std::string musicPlaying() {
        eng::Audio* audio = eng::Audio::getInstance();
        return audio->isBackgroundMusicPlaying() ? audio->currentMusic() : std::string();
    }

    eng::Scene* menuScene = nullptr;  // the scene of showMenu(), owned by the director
};

// The same with a window width as the parameter (960 and 1136, height 640).
class MenuLayoutFixture : public MenuFixture, public ::testing::WithParamInterface<float> {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        setFrameSize(GetParam(), 640);
    }
    static float w() { return GetParam(); }
    static float h() { return 640; }
};

inline std::string widthName(const ::testing::TestParamInfo<float>& info) {
    return "Width" + std::to_string(static_cast<int>(info.param));
}

}  // namespace menutest
