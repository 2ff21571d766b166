/*
 * Builds a modal list of promoted games, and reports and opens the one the player taps. A constant
 * table is turned into catalog rows, each row becomes a tile inside a button, and these buttons
 * share one menu with OK on a layer that slides up from below the window. Closing slides the same
 * layer back down, and the popup leaves its parent only once that move has ended. Row taps and
 * closes both pass the shared click debouncer first.
 */
#include "frontend/MoreGames.h"

#include <algorithm>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "frontend/PopupFrame.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {

// Holds only pointers to literals, so the table can be constexpr; makeRows copies them into
// catalog entries.
struct Game {
    const char* nameKey;
    const char* name;  // English, for the reader
    const char* icon;
    const char* link;
};

// The bound comes from kRowCount, so the two change together: an extra row does not compile, while
// a missing one would leave null pointers for makeRows to read.
constexpr Game kGames[MoreGames::kRowCount] = {
    {"0900", "Tavo Run", "More_Tavo_Run.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.tavorun"},
    {"0901", "Crystal Caves", "More_Crystal_Caves.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.crystalcaves"},
    {"0902", "Bubble Siege", "More_Bubble_Siege.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.bubblesiege"},
    {"0903", "Rimehold Tactics", "More_Rimehold_Tactics.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.rimehold"},
    {"0904", "Goblin Market", "More_Goblin_Market.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.goblinmarket"},
    {"0905", "Ulmar Chess", "More_Ulmar_Chess.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.ulmarchess"},
    {"0906", "Sky Lanterns", "More_Sky_Lanterns.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.skylanterns"},
    {"0907", "Dungeon Cook", "More_Dungeon_Cook.png",
     "https://play.google.com/store/apps/details?id=com.tarvenco.dungeoncook"},
};

// A row's tile: its name and icon on the "Title_Gui.png" strip.
eng::Sprite* rowTile(const CatalogEntry& row) {
    // If the sheet lacks the strip, the tile is an empty sprite that still carries the name and
    // the icon. Both are placed from the tile's lower left corner.
    eng::Sprite* tile = popupframe::frameSpriteOrEmpty("Title_Gui.png");
    tile->setAnchorPoint(eng::Vec2(0, 0));
    eng::Label* name =
        eng::Label::createWithTTF(catalogText(row, CatalogKey::Title), gameFontFile(), 24, eng::Size(400, 50),
                                  eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    name->setAnchorPoint(eng::Vec2(0, 0));
    name->setTextColor(eng::Color4B(255, 255, 255, 255));
    name->setPosition(110, 18.7f);
    tile->addChild(name);
    eng::Sprite* icon = popupframe::frameSpriteOrEmpty(catalogText(row, CatalogKey::Icon));
    icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    icon->setPosition(46, 43);
    tile->addChild(icon);
    return tile;
}

}  // namespace

std::vector<CatalogEntry> MoreGames::makeRows() {
    std::vector<CatalogEntry> rows;
    for (const Game& game : kGames) {
        CatalogEntry row;
        // The name is looked up when the rows are made, with the table's English as the default;
        // the rows of an open popup keep the text they were built with.
        row[CatalogKey::Title] = LocalizedString(game.nameKey, game.name);
        row[CatalogKey::Icon] = game.icon;
        row[CatalogKey::Google] = game.link;
        row[CatalogKey::Type] = CatalogType::MoreGames;
        rows.push_back(row);
    }
    return rows;
}

// The lower bound wins over the window: one narrower than 880 gets a frame wider than itself.
float MoreGames::frameWidth(float windowWidth) {
    return std::max(880.0f, windowWidth - 280);
}

// build() runs only if init() succeeded, and finishCreate turns the combined result into the popup
// or null.
MoreGames* MoreGames::createMoreGames() {
    auto* popup = new MoreGames();
    return eng::finishCreate(popup, popup->init() && popup->build());
}

bool MoreGames::build() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float fw = frameWidth(win.width);
    const float fh = win.height - 120;
    gameRows = makeRows();

    // Added before contentLayer, so the veil is drawn beneath the panel. It is a child of the
    // popup and not of that layer, so it stays still while the panel slides.
    dimmerItem = popupframe::addDimmer(this, [this] { closeAlert(0); });

    contentLayer = eng::Layer::create();
    // Parked one full window height down; the move at the end of build() brings it to (0, 0),
    // where its children's window coordinates hold.
    contentLayer->setPosition(0, -win.height);
    addChild(contentLayer);

    skin = popupframe::frameSpriteOrEmpty("Skin_Alert.png");
    skin->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    popupframe::stretchTo(skin, fw, fh);
    skin->setPosition(win.width / 2, win.height / 2);
    contentLayer->addChild(skin);

    titleLabel = popupframe::addTitle(contentLayer, LocalizedString("0012", "More Games"), fw - 40);

    listMenu = eng::Menu::create();
    listMenu->setPosition(0, 0);
    for (size_t i = 0; i < gameRows.size(); ++i) {
        // A copy, which the handler then captures by value: each button keeps its own row and does
        // not depend on gameRows staying unchanged.
        const CatalogEntry row = gameRows[i];
        const int column = static_cast<int>(i % 2);
        const int line = static_cast<int>(i / 2);
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(rowTile(row), nullptr, [this, row](eng::Ref*) { openGame(row); });
        item->setScale(kRowScale);
        item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        item->setPosition(win.width / 2 - 200 + 400 * static_cast<float>(column),
                          win.height / 2 + 120 - 90 * static_cast<float>(line));
        listMenu->addChild(item);
        rowItems.push_back(item);
    }
    okItem = popupframe::okButton([this] { closeAlert(1); });
    listMenu->addChild(okItem);
    contentLayer->addChild(listMenu);

    contentLayer->runAction(eng::MoveTo::create(kSlideSeconds, eng::Vec2(0, 0)));
    return true;
}

// The icon's frame name serves as the id in the event, so renaming a picture also changes what is
// reported.
void MoreGames::openGame(const CatalogEntry& row) {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    const std::string link = catalogText(row, CatalogKey::Google);
    WrapperX::sharedWrapperX()->sendFlurry(
        "MoreGamesClick",
        {{"crystals", std::to_string(wallet)}, {"id", catalogText(row, CatalogKey::Icon)}, {"value", link}});
    WrapperX::sharedWrapperX()->openUrl(link);
    utils->playSound("click2.mp3");
}

void MoreGames::closeAlert(int /*which*/) {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    // A second close during the slide out starts it again from where the panel is: one removal pending.
    contentLayer->stopAllActions();
    contentLayer->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, eng::Vec2(0, -h)),
                                                  eng::CallFunc::create([this] { alertOut(); }), nullptr));
    Utils::sharedUtils()->playSound("click2.mp3");
}

// Removal may free the popup, so no member may be used after it.
void MoreGames::alertOut() {
    if (getParent() == nullptr) return;
    removeFromParent();
}

std::string MoreGames::describe() const {
    return "MoreGames rows=" + std::to_string(gameRows.size());
}
