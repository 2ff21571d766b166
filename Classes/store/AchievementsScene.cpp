/*
 * Builds a row of trophy tiles from Utils' achievement catalogue and turns a press on an Unlocked
 * one into a paid claim. A press goes through itemPressed to claimTrophy, which settles it against
 * UserDefault, and then back to the tile, which is switched to Claimed. The state lives in both
 * the tile's entry and the store, and the store has the last word on payment. init must run before
 * onEnter, because it creates the counter label that onEnter refreshes.
 */
#include "store/AchievementsScene.h"

#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "services/AchievementState.h"
#include "services/CrystalsAnim.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "store/ScrollItem.h"
#include "store/StoreChrome.h"

eng::Scene* AchievementsScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (AchievementsScene* layer = AchievementsScene::create()) scene->addChild(layer);
    return scene;
}

AchievementsScene* AchievementsScene::create() {
    auto* layer = new AchievementsScene();
    return eng::finishCreate(layer, layer->init());
}

bool AchievementsScene::init() {
    if (!eng::Layer::init()) return false;
    // Comes before the tiles are added, since the loop below copies the catalogue as it stands at
    // that moment.
    Utils::sharedUtils()->initAchievements();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 0)));
    backgroundSprite = storechrome::addBackground(this);
    titleSprite = storechrome::addTitle(this, LocalizedString("0500", "TROPHY ROOM"), &titleLabel);

    list.setUp(this, KineticList::kListTop);
    menu = storechrome::addMenu(this);
    // Each tile shows its copy of the catalogue entry, Locked, Unlocked or Claimed.
    for (const CatalogEntry& entry : Utils::sharedUtils()->achievementCatalog)
        list.addTile(entry, [this](ScrollItem* tile, int which) { itemPressed(tile, which); });
    backButton = storechrome::backButton([this] { closePage(); });
    menu->addChild(backButton);
    crystalsButton = storechrome::crystalCounter([this] { crystalsPage(); }, &crystalsLabel);
    menu->addChild(crystalsButton);

    storechrome::firstVisitHint(this, kWarnKey, LocalizedString("0500", "TROPHY ROOM"),
                                LocalizedString("0106",
                                                "Doing things gets you crystals! The Trophy Room shows your "
                                                "accomplishments and what you have left to do!"));
    list.attachTouches(this);
    return true;
}

void AchievementsScene::onEnter() {
    eng::Layer::onEnter();
    storechrome::refreshCounter(crystalsLabel);
}

void AchievementsScene::itemPressed(ScrollItem* tile, int which) {
    eng::log("item pressed %d", which);
    if (tile == nullptr || catalogNumber(tile->entry, CatalogKey::Active) != AchievementState::Unlocked)
        return;
    // The result is ignored on purpose of state: whether the claim was paid now or found already
    // paid in the store, the tile must end up as Claimed.
    claimTrophy(tile->entry);
    tile->activate(AchievementState::Claimed);
}

bool AchievementsScene::claimTrophy(CatalogEntry& entry) {
    if (catalogNumber(entry, CatalogKey::Active) != AchievementState::Unlocked) return false;
    eng::UserDefault::Transaction group;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const std::string id = catalogText(entry, CatalogKey::Google);
    const std::string claimed = AchievementState::toText(AchievementState::Claimed);
    // Set before the store is asked, so an entry that lags behind the store is corrected even when
    // nothing is paid. The entry is the tile's own, passed by reference.
    entry[CatalogKey::Active] = claimed;
    // The store is the record of what was paid: a tile that still shows Unlocked never pays twice.
    if (store->getStringForKey(id, AchievementState::toText(AchievementState::Locked)) == claimed) {
        eng::log("AchievementsScene: %s was already claimed; nothing paid", id.c_str());
        return false;
    }
    store->setStringForKey(id, claimed);
    const int32_t reward = catalogNumber(entry, CatalogKey::Value);
    // The amount goes in twice, as text and as the sum to credit: a reward of 25 shows "+25
    // Crystals!" and adds 25. The counter is refreshed afterwards so that it can show the new
    // balance.
    addChild(
        CrystalsAnim::createCrystalsAnim(fillText(LocalizedString("0040", "+%d Crystals!"), reward), reward));
    storechrome::refreshCounter(crystalsLabel);
    return true;
}

void AchievementsScene::closePage() {
    // Keeps the answer of leaveScreen, so a refused attempt can be repeated while an accepted one
    // blocks further presses.
    if (!leaving) leaving = storechrome::leaveScreen();
}

void AchievementsScene::crystalsPage() {
    storechrome::openCrystalStore("trophy");
}

std::string AchievementsScene::describe() const {
    return "AchievementsScene";
}
