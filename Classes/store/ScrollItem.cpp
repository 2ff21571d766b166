/*
 * Builds a card from a catalogue entry and repaints it when its owner has changed the entry.
 * Creation runs in a fixed order: buildChildren makes the same set of children for every kind and
 * hides some of them, placeForKind moves and scales them for the kind, and updateItem fills in
 * what depends on the entry's present state. updateItem goes through activate, which writes the
 * state back into the entry, so that entry and picture agree afterwards. No child is removed or
 * made again later, which is why the refreshing methods use the pointers without checks.
 */
#include "store/ScrollItem.h"

#include <string>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SpriteFrameCache.h"
#include "services/LocalizedString.h"

namespace {

constexpr const char* kSkin = "CrystalPack_Skin.png";
constexpr const char* kSkinActive = "CrystalPack_Skin_Active.png";
constexpr const char* kButtonGreen = "CrystalPack_Button_Green.png";
constexpr const char* kButtonRed = "CrystalPack_Button_Red.png";

const eng::Color4B kWhite(255, 255, 255, 255);
const eng::Color4B kBlack(0, 0, 0, 255);

// A picture from the loaded atlases; a missing frame (logged by the engine) leaves an empty sprite, so the
// tile still builds and its buttons still work.
eng::Sprite* frameOrEmpty(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

// A label in the game's font, its text centred both ways in its box.
eng::Label* boxLabel(const std::string& text, float fontSize, const eng::Size& box,
                     const eng::Color4B& colour) {
    eng::Label* label = eng::Label::createWithTTF(text, gameFontFile(), fontSize, box,
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(colour);
    return label;
}

// A picture for a button: one sprite serves as its normal and its pressed look.
eng::MenuItemSprite* pictureButton(eng::Sprite* picture) {
    return eng::MenuItemSprite::create(picture, nullptr, nullptr, nullptr);
}

}  // namespace

ScrollItemKind ScrollItem::kindOf(const std::string& type) {
    // A type that matches none of the four names gives Other, which keeps the positions set in
    // buildChildren.
    if (type == CatalogType::Crystals) return ScrollItemKind::Crystals;
    if (type == CatalogType::PreLevel) return ScrollItemKind::PreLevel;
    if (type == CatalogType::Collection) return ScrollItemKind::Collection;
    if (type == CatalogType::Achievement) return ScrollItemKind::Achievement;
    return ScrollItemKind::Other;
}

ScrollItem* ScrollItem::createScrollItem(int index, CatalogEntry entry) {
    auto* tile = new ScrollItem();
    tile->entry = std::move(entry);
    tile->itemKind = kindOf(catalogText(tile->entry, CatalogKey::Type));

    const char* skin = catalogNumber(tile->entry, CatalogKey::Active) > 0 ? kSkinActive : kSkin;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(skin);
    // Until autorelease below, the tile belongs to this function alone, which is why a failure can
    // delete it outright.
    if (frame == nullptr || !tile->init()) {
        eng::log("ScrollItem: no skin frame \"%s\", tile %d not made", skin, index);
        delete tile;
        return nullptr;
    }
    tile->setSpriteFrame(frame);
    tile->index = index;
    tile->setAnchorPoint({0, 1});
    const eng::Size skinSize = tile->getContentSize();
    // Stretches the skin to 305 x 410 whatever its own size: a 610 x 820 frame gets 0.5 both ways.
    // The children inherit this scale. The check above avoids a division by zero.
    if (skinSize.width > 0 && skinSize.height > 0)
        tile->setScale(kWidth / skinSize.width, kHeight / skinSize.height);
    tile->autorelease();

    // The two steps after this one dereference the children, so these come first. updateItem comes
    // last because activate overrides some of the achievement positions that placeForKind sets.
    tile->buildChildren();
    tile->placeForKind();
    tile->ready = true;
    tile->selected = false;
    tile->updateItem();
    return tile;
}

ScrollItem::~ScrollItem() {
    ready = false;
}

void ScrollItem::buildChildren() {
    const bool crystals = itemKind == ScrollItemKind::Crystals;
    const bool preLevel = itemKind == ScrollItemKind::PreLevel;
    const bool achievement = itemKind == ScrollItemKind::Achievement;
    const bool collection = itemKind == ScrollItemKind::Collection;
    const float centre = kWidth / 2;

    titleLabel = boxLabel(catalogText(entry, CatalogKey::Title), crystals ? 28 : 24, {kWidth, 50}, kWhite);
    titleLabel->setAnchorPoint({0.5f, 0.5f});
    // y counts upwards from the card's bottom edge: with the box 50 points high, the title's
    // centre lies at 410 - 50 = 360.
    titleLabel->setPosition(centre, kHeight - titleLabel->getContentSize().height);
    addChild(titleLabel);

    iconSprite = frameOrEmpty(catalogText(entry, CatalogKey::Icon));
    iconSprite->setAnchorPoint({0.5f, 0.5f});
    iconSprite->setPosition(centre, 285);
    addChild(iconSprite);

    descLabel = boxLabel(catalogText(entry, CatalogKey::Desc), crystals ? 24 : 20, {255, 100}, kWhite);
    descLabel->setAnchorPoint({0.5f, 0.5f});
    descLabel->setPosition(centre, 180);
    addChild(descLabel);

    mainButtonSprite = frameOrEmpty(preLevel ? "Key_BuyCrystal.png" : "CrystalPack_Button.png");
    mainButton = pictureButton(mainButtonSprite);
    mainButton->setAnchorPoint({0.5f, 0});
    mainButton->setPosition(centre, preLevel ? 20 : 40);
    mainButton->setScale(preLevel ? 0.6f : 1.f);
    // Hidden rather than left out, so that code reaching for mainButton, such as
    // KineticList::addTile, works for every kind.
    mainButton->setVisible(!collection && !achievement);

    // The label's box is as large as the button's picture and starts at its corner, so the centred
    // text lies in the middle of the button. The option button and the badge are labelled the same
    // way.
    buttonLabel = boxLabel(catalogText(entry, CatalogKey::Button), preLevel ? 44 : (crystals ? 36 : 24),
                           mainButtonSprite->getContentSize(), kBlack);
    buttonLabel->setAnchorPoint({0, 0});
    buttonLabel->setPosition(0, 0);
    mainButton->addChild(buttonLabel);

    const bool greenOption = preLevel || achievement;
    optionButtonSprite = frameOrEmpty(greenOption ? kButtonGreen : "Button_PLAY.png");
    optionButton = pictureButton(optionButtonSprite);
    optionButton->setAnchorPoint({0.5f, 0});
    optionButton->setPosition(centre, preLevel ? 70 : 60);
    optionButton->setScale(greenOption ? 0.8f : 1.f);
    // Starts hidden for every kind; placeForKind shows it on pre-level tiles and activate on
    // unlocked achievements.
    optionButton->setVisible(false);

    optionLabel = boxLabel(catalogText(entry, CatalogKey::Option), greenOption ? 36 : 24,
                           optionButtonSprite->getContentSize(), kBlack);
    optionLabel->setAnchorPoint({0, 0});
    optionLabel->setPosition(0, 0);
    optionLabel->setVisible(greenOption);
    optionButton->addChild(optionLabel);

    badgeSprite = frameOrEmpty("Button_Badge.png");
    badgeSprite->setAnchorPoint({1, 1});
    badgeSprite->setPosition(kWidth, kHeight);
    badgeSprite->setScale(0.8f);
    badgeSprite->setVisible(preLevel);
    addChild(badgeSprite);

    badgeLabel = boxLabel("", 38, badgeSprite->getContentSize(), kBlack);
    badgeLabel->setAnchorPoint({0, 0});
    badgeLabel->setPosition(0, 0);
    badgeSprite->addChild(badgeLabel);

    rewardDiamondSprite = frameOrEmpty("CrystalPack_Diamond.png");
    rewardDiamondSprite->setAnchorPoint({0, 0});
    rewardDiamondSprite->setPosition(60, 38);
    rewardDiamondSprite->setScale(0.5f);
    rewardDiamondSprite->setVisible(achievement);
    addChild(rewardDiamondSprite);

    amountLabel = boxLabel(catalogText(entry, CatalogKey::Badge), 44, {kWidth, 50}, kWhite);
    amountLabel->setAnchorPoint({0.5f, 0});
    amountLabel->setPosition(centre, 80);
    // These two kinds show the entry's badge figure as plain text, while a pre-level tile shows it
    // in the corner badge with an x in front.
    amountLabel->setVisible(collection || achievement);
    addChild(amountLabel);

    // Rises to the right across the top-left corner (positive angles turn clockwise).
    ribbonSprite = frameOrEmpty("Key_Empty.png");
    ribbonSprite->setAnchorPoint({0.5f, 0.5f});
    ribbonSprite->setPosition(35, 365);
    ribbonSprite->setRotation(-45);
    // Hidden until updateItem finds a flag text in the entry. The label is a child of the ribbon
    // and so tilts with it.
    ribbonSprite->setVisible(false);
    addChild(ribbonSprite);

    ribbonLabel = boxLabel("", 20, {179, 29}, kBlack);
    ribbonLabel->setAnchorPoint({0.5f, 0});
    ribbonLabel->setPosition(112, 26);
    ribbonSprite->addChild(ribbonLabel);

    // Last, so the buttons lie on top of everything else.
    menu = eng::Menu::create(mainButton, optionButton);
    // With the menu at the tile's origin, the button positions above are tile coordinates.
    menu->setPosition(0, 0);
    addChild(menu);
}

void ScrollItem::placeForKind() {
    const float centre = kWidth / 2;
    // The icon's uniform scale comes from the frame given at creation; later frames (an achievement's
    // own picture) keep it.
    const auto fitIcon = [this](float height) {
        // A frame 100 points high gets scale 1.5 for a height of 150. A height of 0 would divide
        // by zero, so such a sprite keeps its scale.
        const float own = iconSprite->getContentSize().height;
        if (own > 0) iconSprite->setScale(height / own);
    };
    switch (itemKind) {
        case ScrollItemKind::Crystals:
            titleLabel->setPosition(centre, 370);
            iconSprite->setPosition(centre, 245);
            fitIcon(200);
            descLabel->setPosition(centre, 130);
            mainButton->setPosition(centre, 30);
            break;
        case ScrollItemKind::PreLevel:
            titleLabel->setPosition(centre, 380);
            iconSprite->setPosition(centre, 295);
            fitIcon(120);
            descLabel->setPosition(centre, 180);
            badgeSprite->setPosition(kWidth, 335);
            optionButton->setVisible(true);
            // The buy button of a pre-level tile carries the price, which replaces the button text
            // set at creation.
            buttonLabel->setString(catalogText(entry, CatalogKey::Cost));
            break;
        case ScrollItemKind::Collection:
        case ScrollItemKind::Achievement:
            titleLabel->setPosition(centre, 370);
            iconSprite->setPosition(centre, 245);
            fitIcon(150);
            descLabel->setPosition(centre, 135);
            mainButton->setPosition(centre, 30);
            amountLabel->setPosition(centre, 70);
            if (itemKind == ScrollItemKind::Achievement) rewardDiamondSprite->setPosition(58, 42);
            break;
        case ScrollItemKind::Other:
            break;
    }
}

void ScrollItem::updateItem() {
    const int state = catalogNumber(entry, CatalogKey::Active);
    // Any state below 1 counts as 0, and activate stores that value in the entry.
    activate(state < 1 ? 0 : state);

    const std::string flag = catalogText(entry, CatalogKey::Flag);
    ribbonLabel->setString(flag);
    // An owner takes the ribbon off by emptying the flag and refreshing the tile.
    ribbonSprite->setVisible(!flag.empty());

    const std::string badge = catalogText(entry, CatalogKey::Badge);
    badgeLabel->setString("x" + badge);

    // What follows depends on the type in the entry. Only crystal tiles read title and description
    // again, which lets one tile turn into another pack; on other kinds a change of these texts
    // does not show after a refresh.
    const std::string type = catalogText(entry, CatalogKey::Type);
    if (type == CatalogType::PreLevel) {
        // A badge of "0" is hidden, so a bonus without a free unit shows no "x0", while "3" shows
        // as "x3".
        badgeSprite->setVisible(!badge.empty() && badge != "0");
        optionLabel->setString(catalogText(entry, selected ? CatalogKey::NotOption : CatalogKey::Option));
    } else if (type == CatalogType::Collection) {
        amountLabel->setString(badge);
    } else if (type == CatalogType::Crystals) {
        titleLabel->setString(catalogText(entry, CatalogKey::Title));
        descLabel->setString(catalogText(entry, CatalogKey::Desc));
    }
}

void ScrollItem::activate(int state) {
    // Kept in the entry because the next updateItem takes the state from there and would otherwise
    // bring the old look back.
    entry[CatalogKey::Active] = std::to_string(state);
    setSpriteFrame(state > 0 ? kSkinActive : kSkin);
    optionButtonSprite->setSpriteFrame(state > 0 ? kButtonRed : kButtonGreen);
    const eng::Color4B text = state != 0 ? kBlack : kWhite;
    titleLabel->setTextColor(text);
    descLabel->setTextColor(text);
    amountLabel->setTextColor(text);

    // The other kinds are finished here. For an achievement the option button goes back to green
    // below, even where a positive state has just made it red.
    if (catalogText(entry, CatalogKey::Type) != CatalogType::Achievement) return;
    iconSprite->setSpriteFrame(catalogText(entry, state > 0 ? CatalogKey::IconActive : CatalogKey::Icon));
    optionButtonSprite->setSpriteFrame(kButtonGreen);
    optionButton->setPosition(110, 50);
    optionButton->setScale(0.7f);
    // State 0 takes neither branch, so a new locked tile keeps its hidden button and the reward
    // layout from placeForKind.
    if (state == 1) {
        // Unlocked: the claim button, with the reward shrunk to its right.
        optionButton->setVisible(true);
        amountLabel->setPosition(262, 80);
        amountLabel->setScale(0.7f);
        rewardDiamondSprite->setPosition(200, 60);
        rewardDiamondSprite->setScale(0.3f);
    } else if (state > 1) {
        // Claimed: the reward figure alone, at full size.
        optionButton->setVisible(false);
        amountLabel->setPosition(kWidth / 2, 70);
        amountLabel->setScale(1.f);
        rewardDiamondSprite->setPosition(58, 42);
        rewardDiamondSprite->setScale(0.5f);
    }
}
