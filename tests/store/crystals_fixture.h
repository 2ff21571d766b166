// The crystal store under test: a main menu stand-in below it (registered plainly, writing down the answers
// it gets), the store pushed on top, and helpers to read its tiles, popups and events.
#pragma once

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "list_fixture.h"
#include "services/CrystalsAnim.h"
#include "services/GenericAlert.h"
#include "services/PurchaseHandler.h"
#include "services/WrapperX.h"
#include "services/WrapperXDelegate.h"
#include "store/CrystalsScene.h"

// What the main menu is to the store: the screen below that registered itself with the bridge.
class MenuStandIn : public eng::Layer, public WrapperXDelegate {
  public:
    static MenuStandIn* create() {
        auto* menu = new MenuStandIn();
        menu->init();
        menu->autorelease();
        WrapperX::sharedWrapperX()->setDelegate(menu);
        return menu;
    }
    void InappCallback(bool success, const std::string& id) override {
        answers.push_back(std::string("InappCallback ") + (success ? "true " : "false ") + id);
    }
    void videoCallBack(int code) override { answers.push_back("videoCallBack " + std::to_string(code)); }
    void addPriceInfo(const std::string& id, const std::string& price) override {
        answers.push_back("addPriceInfo " + id + " " + price);
    }
    void clearPriceInfos() override { answers.push_back("clearPriceInfos"); }
    std::vector<std::string> answers;
};

class CrystalsFixture : public ListFixture {
  protected:
    void SetUp() override {
        ListFixture::SetUp();
        below = runScene();
        menu = MenuStandIn::create();
        below->addChild(menu);
        step();
    }
    void TearDown() override {
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        ListFixture::TearDown();
    }

    // Pushes a new store (no transition) and lets the push take effect.
    CrystalsScene* openStore() {
        eng::Director::getInstance()->pushScene(CrystalsScene::scene());
        step();
        return runningStore();
    }
    // A store whose first-visit hint has been seen, so no modal popup lies over it.
    CrystalsScene* openSeenStore() {
        store()->setBoolForKey("saved_warn_crystals", true);
        return openStore();
    }
    static CrystalsScene* runningStore() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return nullptr;
        for (eng::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<CrystalsScene*>(child)) return layer;
        }
        return nullptr;
    }
    template <typename T>
    static std::vector<T*> childrenOf(const eng::Node* parent) {
        std::vector<T*> found;
        for (eng::Node* child : parent->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        }
        return found;
    }
    static int wallet() { return store()->getIntegerForKey(kWalletKey, kWalletDefault); }
    static int purchases() { return store()->getIntegerForKey(kNumPurchasesKey, kNumPurchasesDefault); }
    // The products the tiles sell, in row order.
    static std::vector<std::string> soldIds(const CrystalsScene* crystals) {
        std::vector<std::string> ids;
        for (ScrollItem* tile : crystals->list.readyTiles())
            ids.push_back(catalogText(tile->entry, CatalogKey::Google));
        return ids;
    }

    eng::Scene* below = nullptr;
    MenuStandIn* menu = nullptr;
};
