/*
 * Turns the player's totals into catalogue entries and shows them as a row of tiles without a
 * press handler. A constant table describes the rows; collectionEntries joins it with the current
 * numbers from Utils, and init keeps the result in entries and makes one tile from each. The
 * numbers are a snapshot taken in init: coming back to the screen refreshes only the crystal
 * counter, through onEnter.
 */
#include "store/CollectionScene.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "store/StoreChrome.h"

namespace {

// One row of the collection: the texts, the picture and where its count comes from.
struct Statistic {
    const char* titleKey;
    const char* titleText;
    const char* icon;
    const char* descKey;
    const char* descText;
    // A pointer to member, so the table can be constant and name a field without an instance;
    // collectionEntries applies it to the shared Utils.
    int32_t Utils::*total;  // nullptr: the stars, summed from the store
    // Passed on unchanged under CatalogKey::Value. It is a name here, whereas the crystal packs
    // put a number under that key.
    const char* value;
};
// The order here is the order of the tiles. A new total needs just a row here, provided Utils has
// an int32_t field for it.
constexpr Statistic kStatistics[] = {
    {"0623", "Stars", "Star.png", "0624", "Total number of stars collected:", nullptr, "shop_item_stars"},
    {"0607", "Crystals", "Stripe_Diamonds_3.png", "0608",
     "Total number of crystals collected:", &Utils::totalCrystals, "shop_item_crystals"},
    {"0609", "Gems", "Stripe_Gems.png", "0610", "Total number of gems collected:", &Utils::totalGems,
     "shop_item_gems"},
    {"0611", "Keys", "Gui_Key_ON.png", "0612", "Total number of keys collected:", &Utils::totalKeys,
     "shop_item_keys"},
    {"0613", "Mystery Boxes", "Stripe_AllBonus.png", "0614",
     "Total number of mystery boxes collected:", &Utils::totalMystery, "shop_item_mystery"},
    {"0615", "Minions", "Reaper_00.png", "0616", "Total number of minions defated:", &Utils::totalMinions,
     "shop_item_minions"},
    {"0617", "Rod of Lightning", "Stripe_Rod_of_Light.png", "0618",
     "Total number of Rod of Lightning collected:", &Utils::totalRod, "shop_item_rod"},
    {"0619", "Invisibility Cloak", "Stripe_Invisibility_Cloak.png", "0620",
     "Total number of Invisibility Cloak collected:", &Utils::totalCloak, "shop_item_cloak"},
    {"0621", "Infinite Sandwich", "Stripe_Sandwich.png", "0622",
     "Total number of Infinite Sandwich collected:", &Utils::totalSandwiches, "shop_item_sandwitch"},
    {"0625", "Skateboard", "Stripe_Skate.png", "0626",
     "Total number of skateboards collected:", &Utils::totalSkate, "shop_item_skate"},
};

}  // namespace

eng::Scene* CollectionScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    // When create gives no layer, the scene is still returned, only empty.
    if (CollectionScene* layer = CollectionScene::create()) scene->addChild(layer);
    return scene;
}

CollectionScene* CollectionScene::create() {
    auto* layer = new CollectionScene();
    return eng::finishCreate(layer, layer->init());
}

std::vector<CatalogEntry> CollectionScene::collectionEntries() {
    Utils* utils = Utils::sharedUtils();
    std::vector<CatalogEntry> rows;
    for (const Statistic& s : kStatistics) {
        // The row for keys reads utils->totalKeys through its pointer; the row for stars has
        // nullptr and calls getTotalStars instead.
        const int32_t count = s.total != nullptr ? utils->*(s.total) : utils->getTotalStars();
        // The count sets two fields: 3 gives the badge "3" and Active "1", while 0 gives the badge
        // "0" and Active "0". Active is thus either "1" or "0" here, whatever the size of the
        // count.
        rows.push_back({{CatalogKey::Title, LocalizedString(s.titleKey, s.titleText)},
                        {CatalogKey::Desc, LocalizedString(s.descKey, s.descText)},
                        {CatalogKey::Icon, s.icon},
                        {CatalogKey::Badge, std::to_string(count)},
                        {CatalogKey::Active, count >= 1 ? "1" : "0"},
                        {CatalogKey::Value, s.value},
                        {CatalogKey::Type, CatalogType::Collection}});
    }
    return rows;
}

bool CollectionScene::init() {
    if (!eng::Layer::init()) return false;
    // Filled before the tiles are added, because the loop below makes one tile for each element.
    entries = collectionEntries();
    backgroundSprite = storechrome::addBackground(this);
    titleSprite = storechrome::addTitle(this, LocalizedString("0370", "MY COLLECTION"), &titleLabel);

    list.setUp(this, KineticList::kListTop);
    menu = storechrome::addMenu(this);
    for (const CatalogEntry& entry : entries)
        list.addTile(entry, nullptr);
    backButton = storechrome::backButton([this] { closePage(); });
    menu->addChild(backButton);
    crystalsButton = storechrome::crystalCounter([this] { crystalsPage(); }, &crystalsLabel);
    menu->addChild(crystalsButton);

    storechrome::firstVisitHint(
        this, kWarnKey, LocalizedString("0370", "MY COLLECTION"),
        LocalizedString("0107", "My Collection contains everything you have collected so far!"));
    list.attachTouches(this);
    return true;
}

void CollectionScene::onEnter() {
    eng::Layer::onEnter();
    storechrome::refreshCounter(crystalsLabel);
}

void CollectionScene::closePage() {
    // Once leaveScreen has accepted, leaving stays true and a second press cannot leave another
    // screen; after a refusal the next press asks again.
    if (!leaving) leaving = storechrome::leaveScreen();
}

void CollectionScene::crystalsPage() {
    storechrome::openCrystalStore("collection");
}

std::string CollectionScene::describe() const {
    return "CollectionScene entries=" + std::to_string(entries.size());
}
