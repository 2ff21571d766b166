/*
 * Sells the crystal packs: init reads the stored purchase count to choose doubled or plain packs,
 * builds one entry and tile per pack, and registers the layer for answers last. A tap sends the
 * tile's product id to the market through the bridge and changes nothing on screen. The answer
 * arrives later in InappCallback, which shows a result already credited to the stored wallet and
 * may turn the tiles into plain packs. The destructor undoes the registration made in init.
 */
#include "store/CrystalsScene.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "services/CrystalsAnim.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/PurchaseHandler.h"
#include "services/Utils.h"
#include "services/WalletCounter.h"
#include "services/WrapperX.h"
#include "store/ScrollItem.h"

namespace {

constexpr const char* kWarnKey = "saved_warn_crystals";  // the first-visit hint was shown
constexpr bool kWarnDefault = false;

// Indexed by pack, not by product, so the doubled and the plain offer of one pack share a picture.
const char* const kPackIcons[CrystalsScene::kPackCount] = {
    "Stripe_Diamonds_1.png", "Stripe_Diamonds_2.png", "Stripe_Diamonds_3.png",
    "Stripe_Diamonds_4.png", "Stripe_Diamonds_5.png", "Stripe_Diamonds_6.png",
};

// A missing frame gives an empty sprite instead of null, so callers can position it and add
// children without a check. Its size may be zero, which matters wherever a scale is computed from
// it.
eng::Sprite* frameOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

// Reads the stored value on every call and keeps no copy, so a label set from it earlier must be
// set again after a credit.
int32_t wallet() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
}

// A label in the game's font filling `box`, its text centred both ways.
eng::Label* centredLabel(const std::string& text, float size, const eng::Size& box) {
    eng::Label* label = eng::Label::createWithTTF(text, gameFontFile(), size, box,
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(eng::Color4B(255, 255, 255, 255));
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    return label;
}

}  // namespace

// If the layer cannot be made, the caller still gets a scene, just an empty one.
eng::Scene* CrystalsScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (CrystalsScene* layer = CrystalsScene::create()) scene->addChild(layer);
    return scene;
}

CrystalsScene* CrystalsScene::create() {
    auto* layer = new CrystalsScene();
    return eng::finishCreate(layer, layer->init());
}

CrystalsScene::~CrystalsScene() {
    // The screens below find the registration as it was before the store opened (when that one still lives).
    restorePrevious();
    PurchaseHandler::clearResultView(this);
}

CatalogEntry CrystalsScene::packEntry(int pack, bool doubled) {
    // The product table holds the plain packs first and their doubled offers kPackCount places
    // later: pack 2 is product 2 when plain and product 8 when doubled. A pack outside 0-5 would
    // pick a wrong product or run past kPackIcons.
    const CrystalProduct& product = PurchaseHandler::products()[doubled ? pack + kPackCount : pack];
    const std::string value = std::to_string(product.crystals);
    // The price is looked up by the id of the product actually sold, since a doubled offer has an
    // id of its own.
    const std::string price = Utils::sharedUtils()->getPrice(product.productId);
    return {
        {CatalogKey::Value, value},
        {CatalogKey::Title, fillText(LocalizedString("0362", "%s Crystals"), value)},
        {CatalogKey::Icon, kPackIcons[pack]},
        {CatalogKey::Desc, fillText(LocalizedString("0363", "Buy %s crystals"), value)},
        {CatalogKey::Flag, doubled ? LocalizedString("0364", "x2 Crystals!") : ""},
        {CatalogKey::Button, price},
        {CatalogKey::Cost, price},
        {CatalogKey::Type, CatalogType::Crystals},
        {CatalogKey::Google, product.productId},
    };
}

bool CrystalsScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const float w = size.width;
    const float h = size.height;
    eng::UserDefault* store = eng::UserDefault::getInstance();

    // Decided before the entries are made, because it selects the product behind every tile.
    doubledOffer = store->getIntegerForKey(kNumPurchasesKey, kNumPurchasesDefault) == 0;
    for (int pack = 0; pack < kPackCount; ++pack)
        packs.push_back(packEntry(pack, doubledOffer));

    buildBackdrop(w, h);
    // The row has to be set up before the first addTile, which places its tile on the list layer
    // made here.
    list.setUp(this, KineticList::kListTop);
    for (const CatalogEntry& pack : packs)
        list.addTile(pack, [this](ScrollItem* tile, int which) { itemPressed(tile, which); });
    buildButtons(w, h);

    if (!store->getBoolForKey(kWarnKey, kWarnDefault)) {
        // Marked as shown before the popup is made, so a popup that cannot be created is not tried
        // again on the next visit.
        store->setBoolForKey(kWarnKey, true);
        if (GenericAlert* hint = GenericAlert::createGenericAlert(
                LocalizedString("0360", "BUY CRYSTALS"),
                LocalizedString("0109", "If you are running out of crystals, you can buy some more there."),
                LocalizedString("0335", "OK"))) {
            addChild(hint);
        }
    }

    // Registered only once the tiles and the counter exist, because a result makes InappCallback
    // use both.
    registerReplacing();
    PurchaseHandler::setResultView(this);
    list.attachTouches(this);
    return true;
}

void CrystalsScene::buildBackdrop(float w, float h) {
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 0), w, h));

    eng::Sprite* background = frameOrEmpty("Menu_Scenary.png");
    background->setPosition(w / 2, h / 2);
    const eng::Size picture = background->getContentSize();
    // Width and height are scaled separately, so the picture fills the window even if its
    // proportions change. The test avoids dividing by zero when the frame was missing.
    if (picture.width > 0 && picture.height > 0) background->setScale(w / picture.width, h / picture.height);
    addChild(background);

    eng::Sprite* plate = frameOrEmpty("Title_Gui.png");
    plate->setPosition(w / 2, h - 100);
    addChild(plate);
    plate->addChild(centredLabel(LocalizedString("0360", "BUY CRYSTALS"), 36, plate->getContentSize()));
}

void CrystalsScene::buildButtons(float w, float h) {
    // The menu lies over the row; the tiles' own menus take the touches on their buttons.
    eng::Menu* menu = eng::Menu::create();
    // With the menu at the origin, item positions can be given in window coordinates.
    menu->setPosition(0, 0);
    addChild(menu);

    backItem = eng::MenuItemSprite::create(frameOrEmpty("Back_Small.png"), nullptr,
                                           [this](eng::Ref*) { closePage(); });
    backItem->setAnchorPoint({0, 1});
    backItem->setPosition(10, h - 10);
    menu->addChild(backItem);

    eng::Sprite* counter = frameOrEmpty("MyCrystal_Gui.png");
    // The counter has no callback here, as the crystal store is already open.
    counterItem = eng::MenuItemSprite::create(counter, nullptr, nullptr);
    counterItem->setScale(0.8f);
    counterItem->setAnchorPoint({1, 1});
    counterItem->setPosition(w - 20, h - 20);
    menu->addChild(counterItem);
    crystalsLabel = centredLabel(std::to_string(wallet()), 48, counter->getContentSize());
    // Replaces the zero position set by centredLabel, moving the text 50 points right of the
    // picture's centre.
    crystalsLabel->setPosition(50, 0);
    counter->addChild(crystalsLabel);
    walletcounter::follow(crystalsLabel);
}

void CrystalsScene::itemPressed(ScrollItem* tile, int which) {
    eng::log("item pressed %d", which);
    // A tap that comes too soon after another is dropped here, before anything is reported or
    // bought.
    if (!Utils::sharedUtils()->clickDelayer()) return;
    if (which != 1 || tile == nullptr) return;
    // Read from the tile at the moment of the tap, so a tile changed by endDoubledOffer sells the
    // plain product without being bound again.
    const std::string product = catalogText(tile->entry, CatalogKey::Google);
    WrapperX* bridge = WrapperX::sharedWrapperX();
    bridge->sendFlurry("CrystalsBuy", {{"crystals", std::to_string(wallet())},
                                       {"value", catalogText(tile->entry, CatalogKey::Value)},
                                       {"inapp", product}});
    // The wallet, the count and the tiles wait for the result.
    bridge->goToMarket(product);
}

// A failed purchase skips the burst, the tiles and the counter, but its event is still sent at the
// end.
void CrystalsScene::InappCallback(bool success, const std::string& productId) {
    const int32_t crystals = PurchaseHandler::crystalsOf(productId);
    if (crystals == 0) return;  // the handler lets no unknown product through
    if (success) {
        // Credited already: the burst adds nothing.
        if (CrystalsAnim* burst = CrystalsAnim::createCrystalsAnim(
                fillText(LocalizedString("0040", "+%d Crystals!"), crystals), 0)) {
            addChild(burst);
        }
        const int32_t count =
            eng::UserDefault::getInstance()->getIntegerForKey(kNumPurchasesKey, kNumPurchasesDefault);
        // Testing doubledOffer as well keeps later purchases from rebuilding tiles that are
        // already plain.
        if (doubledOffer && count > 0) endDoubledOffer();
        showWallet();
    }
    PurchaseHandler::sendResultEvent(success, productId);
}

void CrystalsScene::endDoubledOffer() {
    doubledOffer = false;
    for (ScrollItem* tile : list.readyTiles()) {
        // Tile places count from 1 and packs from 0: the third tile becomes pack 2, moving from
        // product 8 to product 2.
        tile->entry = packEntry(tile->index - 1, false);
        tile->updateItem();
        // The price shows on the button, which a refresh leaves alone.
        tile->buttonLabel->setString(catalogText(tile->entry, CatalogKey::Button));
    }
    // Each tile has its own copy of its entry, so this list must be rebuilt separately to stay in
    // step with what the tiles sell.
    packs.clear();
    for (int pack = 0; pack < kPackCount; ++pack)
        packs.push_back(packEntry(pack, false));
}

void CrystalsScene::showWallet() {
    crystalsLabel->setString(std::to_string(wallet()));
}

void CrystalsScene::videoCallBack(int code) {
    // The replaced receiver is asked for on each call instead of being kept, and the call is
    // dropped when there is none.
    if (WrapperXDelegate* replaced = previousDelegate()) replaced->videoCallBack(code);
}

void CrystalsScene::addPriceInfo(const std::string& productId, const std::string& price) {
    if (WrapperXDelegate* replaced = previousDelegate()) replaced->addPriceInfo(productId, price);
}

void CrystalsScene::clearPriceInfos() {
    if (WrapperXDelegate* replaced = previousDelegate()) replaced->clearPriceInfos();
}

void CrystalsScene::closePage() {
    // Once back has been accepted, leaving blocks further presses, so a second one cannot pop the
    // screen underneath too.
    if (leaving || !Utils::sharedUtils()->clickDelayer()) return;
    leaving = true;
    WrapperX::sharedWrapperX()->sendFlurry("CrystalsBack", {{"crystals", std::to_string(wallet())}});
    eng::Director::getInstance()->popScene();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

std::string CrystalsScene::describe() const {
    return "CrystalsScene";
}
