/*
 * Offers the bonuses a level suggests plus a random one, sells them for crystals, lets the player
 * switch them on and starts the level with those chosen. init turns the level's strings into
 * entries and builds a tile for each; from then on the tile's own copy of the entry is the live
 * one. A badge counts the units still free and the store counts the units owned, so the two differ
 * by one on a switched-on tile until spendBonuses settles them at PLAY. Once leaving is set,
 * neither PLAY nor back does anything more.
 */
#include "store/ShopScene.h"

#include <algorithm>
#include <limits>

#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "level/GameScene.h"
#include "services/BonusActivation.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"
#include "store/ScrollItem.h"
#include "store/StoreChrome.h"
#include "world/TiledMap.h"

namespace {

// The six bonuses by the entry's "shop_item_value": their stock key and their flag in Utils.
struct BonusSlot {
    const char* value;
    const char* stockKey;
    // A pointer to member, so that spendBonuses can set the matching flag of the shared Utils
    // without a switch over the bonuses.
    bool Utils::*flag;
};
constexpr BonusSlot kBonusSlots[] = {
    {"shop_item_shoes", "saved_my_shoes", &Utils::bonusShoes},
    {"shop_item_bubble", "saved_my_bubbles", &Utils::bonusBubble},
    {"shop_item_sphere", "saved_my_spheres", &Utils::bonusSphere},
    {"shop_item_gloves", "saved_my_gloves", &Utils::bonusGloves},
    {"shop_item_monocle", "saved_my_monocles", &Utils::bonusMonocle},
    {"shop_item_clock", "saved_my_clocks", &Utils::bonusClock},
};

// The slot of an entry; nullptr for an entry of no bonus.
const BonusSlot* slotOf(const CatalogEntry& entry) {
    const std::string value = catalogText(entry, CatalogKey::Value);
    for (const BonusSlot& slot : kBonusSlots)
        if (value == slot.value) return &slot;
    return nullptr;
}

// Ids a level may suggest, and those the random offer is drawn from (the clock is never drawn).
constexpr int32_t kFirstBonus = ShopItemId::Shoes;
constexpr int32_t kLastBonus = ShopItemId::Clock;
// Counted from kFirstBonus, so the draw covers the first five ids; the clock stays out only
// because its id is the last.
constexpr int32_t kRandomCandidates = 5;

// Counts never wrap, whatever a damaged store holds.
int32_t plusOne(int32_t n) {
    return n == std::numeric_limits<int32_t>::max() ? n : n + 1;
}
int32_t minusOne(int32_t n) {
    return n == std::numeric_limits<int32_t>::min() ? n : n - 1;
}

std::string decimal(int32_t n) {
    return std::to_string(n);
}

// The parameters of "ShopBuy", "ShopUse" and "ShopDontUse": the wallet and the tile as it was.
std::map<std::string, std::string> offerParams(int32_t wallet, const CatalogEntry& entry) {
    // Callers build this before they change the badge or the wallet, so the event carries the
    // figures from before the press.
    return {{"crystals", decimal(wallet)},
            {"cost", catalogText(entry, CatalogKey::Cost)},
            {"badge", catalogText(entry, CatalogKey::Badge)},
            {"id", catalogText(entry, CatalogKey::Value)}};
}

constexpr float kPlayScale = 0.8f;
constexpr float kPlayFrameSeconds = 0.05f;
constexpr float kPlayShineDelay = 5.f;
constexpr float kWobbleStep = 0.2f;
constexpr float kTransitionSeconds = 0.5f;

}  // namespace

eng::Scene* ShopScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (ShopScene* layer = ShopScene::create()) scene->addChild(layer);
    return scene;
}

ShopScene* ShopScene::create() {
    auto* layer = new ShopScene();
    return eng::finishCreate(layer, layer->init());
}

bool ShopScene::init() {
    if (!eng::Layer::init()) return false;
    Utils* utils = Utils::sharedUtils();
    shopWorld = utils->selectedWorld;
    shopLevel = utils->selectedLevel;
    entries = offersFor(levelStringsOf(shopWorld, shopLevel));
    buildScreen();
    return true;
}

// --- The offers ---

std::vector<std::string> ShopScene::levelStringsOf(int32_t world, int32_t level) {
    // The world is raised by one for the file name and the level is not: world 0 and level 3 give
    // "lev1-3".
    const std::string name = "lev" + decimal(world + 1) + "-" + decimal(level);
    TiledMap map;
    if (!map.createExampleMap(name)) {
        eng::log("ShopScene: %s cannot be read; only the random offer is shown", name.c_str());
        return {};
    }
    return map.levelStrings;
}

std::vector<CatalogEntry> ShopScene::offersFor(const std::vector<std::string>& levelStrings) {
    std::vector<CatalogEntry> offers;
    bool offered[kLastBonus - kFirstBonus + 1] = {};
    // Starts at 1, so the first string is never read as a suggestion. If shoes, shoes and clock
    // follow it, shoes becomes the top offer, its repeat is dropped, clock becomes a suggested
    // one, and the random offer is drawn from the other four.
    for (size_t i = 1; i < levelStrings.size(); ++i) {
        const int32_t id = textToInt(levelStrings[i]);
        if (id < kFirstBonus || id > kLastBonus) {
            eng::log("ShopScene: suggestion \"%s\" names no pre-level bonus; skipped",
                     levelStrings[i].c_str());
            continue;
        }
        if (offered[id - kFirstBonus]) {
            eng::log("ShopScene: bonus %d suggested twice; offered once", id);
            continue;
        }
        offered[id - kFirstBonus] = true;
        CatalogEntry entry = Utils::getShopItem(id);
        // offers stays empty until a suggestion is accepted, so a skipped one does not use up the
        // "top" ribbon.
        entry[CatalogKey::Flag] =
            offers.empty() ? LocalizedString("0343", "top") : LocalizedString("0344", "suggested");
        offers.push_back(std::move(entry));
    }
    // At most four suggestions fit in a level file, so one of the five candidates is always free; the
    // bound only keeps a broken invariant from spinning.
    if (std::count(offered, offered + kRandomCandidates, false) > 0) {
        int32_t k = 0;
        do {
            k = eng::random() % kRandomCandidates;
        } while (offered[k]);
        // k counts from 0 and the ids from kFirstBonus, so a k of 0 means the shoes.
        CatalogEntry entry = Utils::getShopItem(kFirstBonus + k);
        entry[CatalogKey::Flag] = LocalizedString("0345", "random");
        offers.push_back(std::move(entry));
    }
    return offers;
}

// --- The screen ---

void ShopScene::buildScreen() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 0)));
    backgroundSprite = storechrome::addBackground(this);
    titleSprite = storechrome::addTitle(this, LocalizedString("0330", "PRE LEVEL SHOP"), &titleLabel);
    list.setUp(this, KineticList::kShopTop);
    menu = storechrome::addMenu(this);

    for (const CatalogEntry& entry : entries)
        list.addTile(entry, [this](ScrollItem* tile, int which) { itemPressed(tile, which); });
    // Needs the finished row: three offers take 1005 points and are centred in a wider window,
    // five take 1675.
    list.centreShortRow();

    backButton = storechrome::backButton([this] { closePage(); });
    menu->addChild(backButton);
    crystalsButton = storechrome::crystalCounter([this] { crystalsPage(); }, &crystalsLabel);
    menu->addChild(crystalsButton);

    playSprite = storechrome::frameOrEmpty("Button_PLAY.png");
    playButton = eng::MenuItemSprite::create(playSprite, nullptr, [this](eng::Ref*) { activateBonuses(); });
    playButton->setScale(kPlayScale);
    playButton->setAnchorPoint({0.5f, 0.5f});
    // Taken after the scale is set, so the box has the size on screen: a 200 x 100 picture at 0.8
    // gives 160 x 80, and the centre goes 100 from the right edge and 50 from the bottom.
    const eng::Rect box = playButton->getBoundingBox();
    playButton->setPosition(win.width - 20 - box.size.width / 2, box.size.height / 2 + 10);
    menu->addChild(playButton);
    playLabel = eng::Label::createWithTTF("PLAY", gameFontFile(), 48, playSprite->getContentSize(),
                                          eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    playLabel->setAnchorPoint({0, 0});
    playLabel->setPosition(0, 0);
    playLabel->setTextColor(eng::Color4B(0, 0, 0, 255));
    playSprite->addChild(playLabel);

    // Every five seconds a shine runs over the button, which wobbles all the time.
    eng::Animation* shine = eng::Animation::create();
    for (const char* frame : {"Button_PLAY_f01.png", "Button_PLAY_f02.png", "Button_PLAY_f03.png",
                              "Button_PLAY_f04.png", "Button_PLAY_f05.png", "Button_PLAY.png"})
        shine->addSpriteFrameWithName(frame);
    shine->setDelayPerUnit(kPlayFrameSeconds);
    // With no frame found the button simply has no shine. Six frames of 0.05 seconds last 0.3
    // seconds, and the last is the plain picture, so the button looks normal during the pause.
    if (!shine->getFrames().empty()) {
        playSprite->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::DelayTime::create(kPlayShineDelay), eng::Animate::create(shine))));
    }
    // Runs on the button while the shine runs on the picture inside it, so the two do not disturb
    // each other. Width and height swing against each other between 0.6 and 0.8, one round taking
    // 0.8 seconds.
    playButton->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kWobbleStep, 0.6f, 0.8f), eng::ScaleTo::create(kWobbleStep, 0.7f, 0.7f),
        eng::ScaleTo::create(kWobbleStep, 0.8f, 0.6f), eng::ScaleTo::create(kWobbleStep, 0.7f, 0.7f))));

    list.attachTouches(this);
}

void ShopScene::onEnter() {
    eng::Layer::onEnter();
    // A scene is entered again when one pushed on top of it is popped, so crystals bought in the
    // store show on return. The event below is then sent again too.
    refreshWallet();
    WrapperX::sharedWrapperX()->sendFlurry("ShopEnter", {{"crystals", decimal(storechrome::storedWallet())}});
}

void ShopScene::refreshWallet() {
    storechrome::refreshCounter(crystalsLabel);
}

// --- BUY, USE, DON'T USE ---

void ShopScene::itemPressed(ScrollItem* tile, int which) {
    if (tile == nullptr || !Utils::sharedUtils()->clickDelayer()) return;
    if (which == 1) {
        // Both handlers work on the tile's own entry by reference, so what they change is shown by
        // the updateItem below.
        buyOffer(tile->entry, tile->selected);
    } else if (which == 2) {
        switchOffer(tile->entry, tile->selected);
    } else {
        eng::log("ShopScene: no button %d on a tile", which);
        return;
    }
    tile->updateItem();
}

void ShopScene::showAlert(const std::string& title, const std::string& text) {
    if (GenericAlert* alert = GenericAlert::createGenericAlert(title, text, LocalizedString("0335", "OK")))
        addChild(alert);
}

void ShopScene::buyOffer(CatalogEntry& entry, bool selected) {
    eng::UserDefault::Transaction group;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    Utils* utils = Utils::sharedUtils();
    int32_t wallet = storechrome::storedWallet();
    const int32_t cost = catalogNumber(entry, CatalogKey::Cost);
    int32_t count = catalogNumber(entry, CatalogKey::Badge);
    WrapperX::sharedWrapperX()->sendFlurry("ShopBuy", offerParams(wallet, entry));

    // A wallet equal to the cost is enough: 100 crystals buy an item for 100 and leave 0. Up to
    // here no figure has been changed, so this path can simply return.
    if (wallet < cost) {
        showAlert(LocalizedString("0338", "Not enough crystals!"),
                  LocalizedString("0339", "You need to purchase more crystals to buy this item"));
        utils->playSound("click.mp3");
        return;
    }
    count = plusOne(count);
    // With 3 owned and one of them reserved, the badge goes from 2 to 3 and the stock from 3 to 4;
    // with none reserved both go from 3 to 4.
    entry[CatalogKey::Badge] = decimal(count);
    // The stock is what the player owns: a unit reserved on a switched-on tile is still his until PLAY.
    if (const BonusSlot* slot = slotOf(entry))
        store->setIntegerForKey(slot->stockKey, selected ? plusOne(count) : count);
    wallet -= cost;
    store->setIntegerForKey(kWalletKey, wallet);
    refreshWallet();
    showAlert(LocalizedString("0337", "Purchased"),
              fillText(LocalizedString(
                           "0336", "Congratulations! You purchased a %s. Now you can use it for next level."),
                       catalogText(entry, CatalogKey::Title)));
    utils->playSound("treasure_coins.mp3");
}

void ShopScene::switchOffer(CatalogEntry& entry, bool& selected) {
    Utils* utils = Utils::sharedUtils();
    const int32_t wallet = storechrome::storedWallet();
    const int32_t count = catalogNumber(entry, CatalogKey::Badge);
    const std::string title = catalogText(entry, CatalogKey::Title);
    // Switching changes the tile only, never the store. With 2 owned, switching on lowers the
    // badge to 1 and switching off brings back 2, so leaving by the back button costs no unit.
    if (!selected && count >= 1) {
        selected = true;
        utils->playSound("activation.mp3");
        WrapperX::sharedWrapperX()->sendFlurry("ShopUse", offerParams(wallet, entry));
        entry[CatalogKey::Badge] = decimal(minusOne(count));
        entry[CatalogKey::Active] = "1";
        showAlert(LocalizedString("0341", "Activated"),
                  fillText(LocalizedString("0340", "You'll use %s in next level"), title));
    } else if (selected) {
        // Reached with a badge of 0 as well, so a reserved last unit can be taken back.
        selected = false;
        entry[CatalogKey::Active] = "0";
        utils->playSound("click.mp3");
        WrapperX::sharedWrapperX()->sendFlurry("ShopDontUse", offerParams(wallet, entry));
        entry[CatalogKey::Badge] = decimal(plusOne(count));
    } else {
        showAlert(title, fillText(LocalizedString("0342", "You need to buy at least one %s before using it"),
                                  title));
        utils->playSound("click.mp3");
    }
}

// --- PLAY ---

void ShopScene::spendBonuses(const std::vector<CatalogEntry>& inUse) {
    eng::UserDefault::Transaction group;
    Utils* utils = Utils::sharedUtils();
    // Has to run before the loop, which sets the flags of the bonuses in use; it runs for an empty
    // list too.
    utils->clearBonus();
    for (const CatalogEntry& entry : inUse) {
        const BonusSlot* slot = slotOf(entry);
        if (slot == nullptr) continue;
        // The badge already leaves out the reserved unit, so storing it spends that unit: 3 owned
        // with a badge of 2 become 2.
        eng::UserDefault::getInstance()->setIntegerForKey(slot->stockKey,
                                                          catalogNumber(entry, CatalogKey::Badge));
        utils->*(slot->flag) = true;
    }
}

void ShopScene::activateBonuses() {
    Utils* utils = Utils::sharedUtils();
    if (leaving || !utils->clickDelayer()) return;
    leaving = true;
    menu->setEnabled(false);
    // From the last tile to the first, so that the popup, which shows its list from the back, presents
    // them in row order.
    std::vector<CatalogEntry> inUse;
    const std::vector<eng::Node*> children = list.listLayer->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* tile = dynamic_cast<ScrollItem*>(*it);
        if (tile == nullptr) continue;
        // Each tile has a menu of its own, which the screen's menu does not cover. A tile switched
        // after this point would no longer agree with inUse.
        tile->menu->setEnabled(false);
        if (tile->ready && tile->selected) inUse.push_back(tile->entry);
    }
    // Done before the popup is made, so stock and flags are settled whichever way startLevel is
    // reached.
    spendBonuses(inUse);
    WrapperX::sharedWrapperX()->sendFlurry("ShopPlay",
                                           {{"crystals", decimal(storechrome::storedWallet())},
                                            {"bonus", decimal(static_cast<int32_t>(inUse.size()))}});
    if (inUse.empty()) {
        startLevel();
        return;
    }
    bonusPopup = BonusActivation::createBonusActivation(ActivationKind::Bonuses,
                                                        LocalizedString("0032", "BONUS ACTIVATION"));
    // The units are spent by now, so a popup that cannot be made must not keep the level from
    // starting.
    if (bonusPopup == nullptr) {
        startLevel();
        return;
    }
    addChild(bonusPopup);
    bonusPopup->startActivation(inUse, [this] { startLevel(); });
}

void ShopScene::startLevel() {
    // Only the first call counts; a second one from the popup would replace the scene again.
    if (levelStarted) return;
    levelStarted = true;
    // The shop is replaced, not kept beneath the level. GameScene::scene takes no arguments here,
    // and the bonus flags in Utils have been set before it is called.
    eng::Director::getInstance()->replaceScene(
        eng::TransitionMoveInR::create(kTransitionSeconds, GameScene::scene()));
    Utils::sharedUtils()->playSound("click2.mp3");
}

// --- Counter and back ---

void ShopScene::crystalsPage() {
    // leaving stays false, so the shop's buttons still work when the player comes back.
    storechrome::openCrystalStore("shop");
}

void ShopScene::closePage() {
    // leaving is set only after leaveScreen has agreed; a refusal keeps the buttons working.
    if (leaving || !storechrome::leaveScreen()) return;
    leaving = true;
    menu->setEnabled(false);
}

std::string ShopScene::describe() const {
    return "ShopScene world=" + std::to_string(shopWorld) + " level=" + std::to_string(shopLevel) +
           " offers=" + std::to_string(entries.size());
}
