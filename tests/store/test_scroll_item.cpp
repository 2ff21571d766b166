// The catalogue tile: its layout for every kind of entry (a table), on hand-made frames and on the shipped
// pack's, the refresh and the states, and a tile that cannot be made.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "frontend/LogoScene.h"
#include "list_fixture.h"

namespace {

// Entry builders such as crystalPack() feed two users: a table of rows that pair an entry with the
// numbers expected of its tile, and single tests that edit tile->entry and then call updateItem()
// or activate() to watch what changes. A row starts from commonLayout(), or from a copy of another
// row, and overrides just what its kind does differently. TileLayout runs each row twice, on the
// fixture's frames and on the shipped sheets. Tiles read the sprite frame cache while they are
// being built, so frames have to be added, dropped or swapped before make() is called.
class ScrollItemTest : public ListFixture {
  protected:
    void SetUp() override {
        ListFixture::SetUp();
        addFrame("Stripe_Shoes.png", 240, 60);
        // The locked and the own picture differ in size, so the test can tell which one the icon's
        // scale comes from: 150 / 100 gives 1.5, while 150 / 200 would give 0.75.
        addFrame("Achievement_Locked.png", 100, 100);
        addFrame("Achievement_Welcome.png", 200, 200);
        addFrame("Revive.png", 80, 80);
        scene = runScene();
        step();
    }

    // Only the shipped pack's frames: the hand-made ones dropped, the four sheets loaded as the splash loads
    // them.
    static void useShippedPack() {
        // The hand-made frames share names with the pack's. Left in the cache, they could hide a
        // picture that the sheets lack.
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        // The search paths go in before the sheets load, because the sheets' file names are looked
        // up along them.
        for (const std::string& path : eng::FileUtils::defaultSearchPaths())
            eng::FileUtils::getInstance()->addSearchPath(path);
        for (const auto& sheet : LogoScene::kSheets)
            ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet[0], sheet[1]))
                << sheet[0];
    }

    // Makes a tile and keeps it in the scene, as a list layer would.
    ScrollItem* make(const CatalogEntry& entry, int index = 1) {
        ScrollItem* tile = ScrollItem::createScrollItem(index, entry);
        // A tile that could not be made is handed back as nullptr and never reaches the scene, so
        // the caller has to check the result.
        if (tile != nullptr) scene->addChild(tile);
        return tile;
    }

    // Set by SetUp() for each test. make() adds tiles to it and so cannot be used earlier.
    eng::Scene* scene = nullptr;
};

// The one entry with a Flag, hence the one whose ribbon shows. It has no Active key, and such a
// tile is built on the plain skin.
CatalogEntry crystalPack() {
    return {{CatalogKey::Type, CatalogType::Crystals}, {CatalogKey::Title, "300 Crystals"},
            {CatalogKey::Desc, "Buy 300 crystals"},    {CatalogKey::Icon, "Stripe_Diamonds_1.png"},
            {CatalogKey::Button, "0,99 EUR"},          {CatalogKey::Value, "300"},
            {CatalogKey::Flag, "x2 Crystals!"}};
}
// Cost and Button hold different texts, so a test can see which of them the main button shows: it
// reads "50", not "BUY". Option and NotOption are the two texts the option button switches
// between.
CatalogEntry preLevel() {
    return {{CatalogKey::Type, CatalogType::PreLevel},
            {CatalogKey::Title, "Shoes"},
            {CatalogKey::Icon, "Stripe_Shoes.png"},
            {CatalogKey::Desc, "Run faster"},
            {CatalogKey::Cost, "50"},
            {CatalogKey::Button, "BUY"},
            {CatalogKey::Option, "USE"},
            {CatalogKey::NotOption, "DON'T USE"},
            {CatalogKey::Badge, "3"}};
}
// The Badge count appears here as the large amount text, without the "x" that the corner badge
// puts in front of it.
CatalogEntry collection() {
    return {{CatalogKey::Type, CatalogType::Collection},
            {CatalogKey::Title, "Gems"},
            {CatalogKey::Icon, "Stripe_Diamonds_2.png"},
            {CatalogKey::Badge, "42"}};
}
// The state is "0" for locked, "1" for ready to claim and "2" for claimed. The Button literal is
// split in two because a hex escape runs on through every hex digit after it: in one piece, the 1
// and the 0 would become part of the last escape.
CatalogEntry achievement(const std::string& state) {
    return {{CatalogKey::Type, CatalogType::Achievement},
            {CatalogKey::Title, "Welcome"},
            {CatalogKey::Icon, "Achievement_Locked.png"},
            {CatalogKey::IconActive, "Achievement_Welcome.png"},
            {CatalogKey::Button,
             "\xE2\x97\x8A"
             "10"},
            {CatalogKey::Option, "Claim"},
            {CatalogKey::Badge, "10"},
            {CatalogKey::Active, state}};
}
// This type has no layout of its own and maps to ScrollItemKind::Other, so it exercises the
// defaults.
CatalogEntry revive() {
    return {{CatalogKey::Type, CatalogType::Revive},
            {CatalogKey::Title, "Revive"},
            {CatalogKey::Icon, "Revive.png"},
            {CatalogKey::Desc, "Do you want to revive Tavo?"},
            {CatalogKey::Button, "100"}};
}

// What a tile of one kind looks like once built; made from the common layout and the kind's changes.
struct LayoutCase {
    // Also used as the suffix of the test's name, so it must be non-empty, hold just letters,
    // digits or underscores, and be unique within its list.
    const char* name = "";
    bool shippedPack = false;  // on the shipped pack's frames, else on the fixture's hand-made ones
    CatalogEntry entry;
    ScrollItemKind kind = ScrollItemKind::Other;
    // In these positions x 152.5 is half of the 305-point skin width, which centres the child.
    eng::Vec2 title{152.5f, 360};  // 410 less the title's 50-point box
    float titleSize = 24;
    eng::Vec2 icon{152.5f, 285};
    float iconHeight = 0;  // the height the icon is given; 0: the frame's own
    eng::Vec2 desc{152.5f, 180};
    float descSize = 20;
    const char* mainFrame = "CrystalPack_Button.png";
    bool mainVisible = true;
    // The bottom centre of the button, since its anchor is (0.5, 0): at y 40 and full scale a
    // 70-point-high button covers 40 to 110.
    eng::Vec2 main{152.5f, 40};
    float mainScale = 1;
    float buttonSize = 24;
    std::string buttonText;
    // Made as "Button_PLAY.png" outside pre-level and achievement tiles, then painted green by the state.
    const char* optionFrame = "CrystalPack_Button_Green.png";
    bool optionVisible = false;
    eng::Vec2 option{152.5f, 60};
    float optionScale = 1;
    float optionSize = 24;
    bool optionLabelVisible = false;
    bool badgeVisible = false;
    // The top right corner of the 305 x 410 skin.
    eng::Vec2 badge{305, 410};
    bool diamondVisible = false;
    bool amountVisible = false;
    eng::Vec2 amount{152.5f, 80};
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of LayoutCase. Without it a failure would print the row as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// The common layout for an entry of that kind.
LayoutCase commonLayout(const char* name, CatalogEntry entry, ScrollItemKind kind) {
    // The fields not set here keep the defaults of the struct, so changing a default there moves
    // the expectation of every row that does not override it.
    LayoutCase c;
    c.name = name;
    c.entry = std::move(entry);
    c.kind = kind;
    return c;
}

std::vector<LayoutCase> layoutCases() {
    LayoutCase pack = commonLayout("CrystalPack", crystalPack(), ScrollItemKind::Crystals);
    pack.title = {152.5f, 370};
    pack.titleSize = 28;
    pack.icon = {152.5f, 245};
    // A target height, not a scale: the fixture's 150-point stripe has to be drawn at 200 / 150,
    // about 1.33.
    pack.iconHeight = 200;
    pack.desc = {152.5f, 130};
    pack.descSize = 24;
    pack.main = {152.5f, 30};
    pack.buttonSize = 36;
    pack.buttonText = "0,99 EUR";

    LayoutCase bonus = commonLayout("PreLevel", preLevel(), ScrollItemKind::PreLevel);
    bonus.title = {152.5f, 380};
    bonus.icon = {152.5f, 295};
    bonus.iconHeight = 120;
    bonus.mainFrame = "Key_BuyCrystal.png";
    bonus.main = {152.5f, 20};
    // Scaling works from the bottom anchor: the fixture's 80-point frame becomes 48 points high
    // and spans 20 to 68, ending just under the option button's place at 70.
    bonus.mainScale = 0.6f;
    bonus.buttonSize = 44;
    bonus.buttonText = "50";  // the cost, not the button text
    bonus.optionVisible = true;
    bonus.option = {152.5f, 70};
    bonus.optionScale = 0.8f;
    bonus.optionSize = 36;
    bonus.optionLabelVisible = true;
    bonus.badgeVisible = true;
    bonus.badge = {305, 335};

    LayoutCase counter = commonLayout("Collection", collection(), ScrollItemKind::Collection);
    counter.title = {152.5f, 370};
    counter.icon = {152.5f, 245};
    counter.iconHeight = 150;
    counter.desc = {152.5f, 135};
    // Hidden, yet still placed: the test checks the position and the label of a hidden button too.
    counter.mainVisible = false;
    counter.main = {152.5f, 30};
    counter.amountVisible = true;
    counter.amount = {152.5f, 70};

    // A copy, so it must come after counter is complete, and later edits to counter's numbers
    // carry over to the trophy. The hidden main button and the visible amount are inherited this
    // way.
    LayoutCase trophy = counter;
    trophy.name = "LockedAchievement";
    trophy.entry = achievement("0");
    trophy.kind = ScrollItemKind::Achievement;
    // The label is filled although the main button it belongs to stays hidden.
    trophy.buttonText =
        "\xE2\x97\x8A"
        "10";
    // The claim button is placed and scaled while the trophy is still locked. optionVisible
    // remains false, and the label's own visibility flag is true all the same.
    trophy.option = {110, 50};
    trophy.optionScale = 0.7f;
    trophy.optionSize = 36;
    trophy.optionLabelVisible = true;
    trophy.diamondVisible = true;

    // Any other type keeps the common layout: the icon unscaled.
    LayoutCase other = commonLayout("Revive", revive(), ScrollItemKind::Other);
    // iconHeight stays 0 for this row, so the fixture's 80-point picture is expected at scale 1.
    other.buttonText = "100";

    return {pack, bonus, counter, trophy, other};
}

// The same kinds on the shipped art, the pre-level tile with a bonus picture the pack holds.
std::vector<LayoutCase> shippedLayoutCases() {
    // The numbers carry over unchanged, because positions are measured on a 305 x 410 skin, which
    // the test checks here too, and an icon height holds whatever the size of the picture.
    std::vector<LayoutCase> cases = layoutCases();
    for (LayoutCase& c : cases) {
        c.shippedPack = true;
        if (c.kind == ScrollItemKind::PreLevel) c.entry[CatalogKey::Icon] = "Stripe_Shoes_Ulmar.png";
    }
    return cases;
}

// ScrollItemTest is already a test fixture, so the second base adds just the parameter and
// GetParam().
class TileLayout : public ScrollItemTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TileLayout, ChildrenLandWhereTheTablesPutThem) {
    const LayoutCase& c = GetParam();
    if (c.shippedPack) {
        // A failed ASSERT inside the helper returns from the helper alone. This wrapper makes it
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(useShippedPack());
        // Every picture the tile names is the pack's own, not an empty stand-in.
        for (const std::string& frame :
             {catalogText(c.entry, CatalogKey::Icon), std::string(c.mainFrame), std::string(c.optionFrame)})
            ASSERT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr) << frame;
    }
    // An index other than make()'s default of 1, so a tile that ignored its argument would be
    // noticed.
    ScrollItem* tile = make(c.entry, 4);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->index, 4);
    EXPECT_EQ(tile->itemKind, c.kind);
    EXPECT_TRUE(tile->ready);
    EXPECT_FALSE(tile->selected);
    EXPECT_EQ(tile->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(tile->getContentSize(), eng::Size(305, 410));

    EXPECT_EQ(tile->titleLabel->getPosition(), c.title);
    EXPECT_EQ(tile->titleLabel->getFontSize(), c.titleSize);
    EXPECT_EQ(tile->titleLabel->getDimensions(), eng::Size(305, 50));
    EXPECT_EQ(tile->titleLabel->getString(), catalogText(c.entry, CatalogKey::Title));
    EXPECT_EQ(tile->titleLabel->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(tile->titleLabel->getVerticalAlignment(), eng::TextVAlignment::CENTER);

    EXPECT_EQ(tile->iconSprite->getPosition(), c.icon);
    // With no height given, the frame's own height is used, which turns the next check into "the
    // scale is 1".
    const float iconHeight = c.iconHeight > 0 ? c.iconHeight : tile->iconSprite->getContentSize().height;
    EXPECT_FLOAT_EQ(tile->iconSprite->getContentSize().height * tile->iconSprite->getScaleY(), iconHeight);
    EXPECT_FLOAT_EQ(tile->iconSprite->getScaleX(), tile->iconSprite->getScaleY()) << "a uniform scale";

    EXPECT_EQ(tile->descLabel->getPosition(), c.desc);
    EXPECT_EQ(tile->descLabel->getFontSize(), c.descSize);
    EXPECT_EQ(tile->descLabel->getDimensions(), eng::Size(255, 100));

    EXPECT_EQ(tile->mainButtonSprite->getSpriteFrameName(), c.mainFrame);
    EXPECT_EQ(tile->mainButton->isVisible(), c.mainVisible);
    EXPECT_EQ(tile->mainButton->getPosition(), c.main);
    EXPECT_EQ(tile->mainButton->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(tile->mainButton->getScale(), c.mainScale);
    EXPECT_EQ(tile->buttonLabel->getFontSize(), c.buttonSize);
    EXPECT_EQ(tile->buttonLabel->getString(), c.buttonText);
    // The label takes the unscaled size of the sprite. As a child of the button it shrinks along
    // with it, for example to 0.6 on a pre-level tile.
    EXPECT_EQ(tile->buttonLabel->getDimensions(), tile->mainButtonSprite->getContentSize());
    EXPECT_EQ(tile->buttonLabel->getParent(), tile->mainButton);

    EXPECT_EQ(tile->optionButtonSprite->getSpriteFrameName(), c.optionFrame);
    EXPECT_EQ(tile->optionButton->isVisible(), c.optionVisible);
    EXPECT_EQ(tile->optionButton->getPosition(), c.option);
    EXPECT_FLOAT_EQ(tile->optionButton->getScale(), c.optionScale);
    EXPECT_EQ(tile->optionLabel->getFontSize(), c.optionSize);
    EXPECT_EQ(tile->optionLabel->isVisible(), c.optionLabelVisible);

    EXPECT_EQ(tile->badgeSprite->isVisible(), c.badgeVisible);
    EXPECT_EQ(tile->badgeSprite->getPosition(), c.badge);
    // The text is set whether or not the badge shows: a collection tile's hidden badge still reads
    // "x42".
    EXPECT_EQ(tile->badgeLabel->getString(), "x" + catalogText(c.entry, CatalogKey::Badge));
    EXPECT_EQ(tile->rewardDiamondSprite->isVisible(), c.diamondVisible);
    EXPECT_EQ(tile->amountLabel->isVisible(), c.amountVisible);
    EXPECT_EQ(tile->amountLabel->getPosition(), c.amount);

    // The presence of a flag text alone decides whether the ribbon is visible. Its angle and place
    // are the same on every kind.
    const bool ribbon = !catalogText(c.entry, CatalogKey::Flag).empty();
    EXPECT_EQ(tile->ribbonSprite->isVisible(), ribbon);
    EXPECT_EQ(tile->ribbonSprite->getRotation(), -45);
    EXPECT_EQ(tile->ribbonSprite->getPosition(), eng::Vec2(35, 365));
    EXPECT_EQ(tile->ribbonLabel->getString(), catalogText(c.entry, CatalogKey::Flag));

    // The buttons lie on top of everything else, main before option.
    EXPECT_EQ(tile->getChildren().back(), tile->menu);
    // An ASSERT, because the next two lines index into the list and would read past its end if a
    // button were missing.
    ASSERT_EQ(tile->menu->getChildrenCount(), 2);
    EXPECT_EQ(tile->menu->getChildren()[0], tile->mainButton);
    EXPECT_EQ(tile->menu->getChildren()[1], tile->optionButton);
    // With the menu at the tile's origin, a button's position in the menu is also its position in
    // the tile, which the check on the screen below relies on.
    EXPECT_EQ(tile->menu->getPosition(), eng::Vec2(0, 0));

    // On the screen, placed as the store places its first tile: it covers 305 x 410 points below its
    // top-left corner, and every child lands at its place measured from the tile's bottom-left corner.
    tile->setPosition(15, 455);
    // The anchor is the top left corner, so the box starts 410 points below the tile's y: 455 -
    // 410 = 45.
    const eng::Rect box = tile->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 15);
    EXPECT_FLOAT_EQ(box.origin.y, 45);
    EXPECT_FLOAT_EQ(box.size.width, 305);
    EXPECT_FLOAT_EQ(box.size.height, 410);
    struct Placed {
        const char* what;
        eng::Node* child;
        eng::Vec2 place;
    };
    const Placed placed[] = {{"title", tile->titleLabel, c.title},     {"icon", tile->iconSprite, c.icon},
                             {"desc", tile->descLabel, c.desc},        {"main", tile->mainButton, c.main},
                             {"option", tile->optionButton, c.option}, {"badge", tile->badgeSprite, c.badge},
                             {"amount", tile->amountLabel, c.amount}};
    for (const Placed& p : placed) {
        // A position is relative to the node's parent, which for the two buttons is the menu and
        // not the tile, so the parent does the conversion. The crystal pack's title at (152.5,
        // 370) lands at (167.5, 415).
        const eng::Vec2 onScreen = p.child->getParent()->convertToWorldSpace(p.child->getPosition());
        EXPECT_NEAR(onScreen.x, 15 + p.place.x, 0.01) << p.what;
        EXPECT_NEAR(onScreen.y, 45 + p.place.y, 0.01) << p.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TileLayout, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });
// The shipped rows reuse the names of the first list. The prefix keeps the two sets of tests
// apart.
INSTANTIATE_TEST_SUITE_P(ShippedPack, TileLayout, ::testing::ValuesIn(shippedLayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(ScrollItemTest, AMissingSkinMakesNoTile) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("CrystalPack_Skin.png");
    EXPECT_EQ(ScrollItem::createScrollItem(1, crystalPack()), nullptr);
    EXPECT_TRUE(logContains("CrystalPack_Skin.png"));
    CatalogEntry active = crystalPack();
    // State 1 asks for the other skin, so a missing plain skin stops just the tiles that need it.
    active[CatalogKey::Active] = "1";
    EXPECT_NE(make(active), nullptr) << "the active skin is still there";
}

TEST_F(ScrollItemTest, TheStateSetsSkinTextColourAndOptionColour) {
    CatalogEntry entry = preLevel();
    entry[CatalogKey::Active] = "-2";
    ScrollItem* tile = make(entry);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->entry[CatalogKey::Active], "0") << "a state below 1 is stored as 0";
    EXPECT_EQ(tile->getSpriteFrameName(), "CrystalPack_Skin.png");
    EXPECT_EQ(tile->titleLabel->getTextColor(), eng::Color4B(255, 255, 255, 255));

    // The flag is set before the two calls, so whichever of them repaints the option button finds
    // it already in place.
    tile->selected = true;
    tile->activate(1);
    tile->updateItem();
    EXPECT_EQ(tile->entry[CatalogKey::Active], "1");
    EXPECT_EQ(tile->getSpriteFrameName(), "CrystalPack_Skin_Active.png");
    EXPECT_EQ(tile->optionButtonSprite->getSpriteFrameName(), "CrystalPack_Button_Red.png");
    EXPECT_EQ(tile->optionLabel->getString(), "DON'T USE");
    // The amount label is hidden on a pre-level tile but is recoloured with the others.
    for (eng::Label* label : {tile->titleLabel, tile->descLabel, tile->amountLabel})
        EXPECT_EQ(label->getTextColor(), eng::Color4B(0, 0, 0, 255));

    // The way back matters as well: nothing of the active look may stick once the tile is switched
    // off.
    tile->selected = false;
    tile->activate(0);
    tile->updateItem();
    EXPECT_EQ(tile->getSpriteFrameName(), "CrystalPack_Skin.png");
    EXPECT_EQ(tile->optionButtonSprite->getSpriteFrameName(), "CrystalPack_Button_Green.png");
    EXPECT_EQ(tile->optionLabel->getString(), "USE");
    EXPECT_EQ(tile->descLabel->getTextColor(), eng::Color4B(255, 255, 255, 255));
}

TEST_F(ScrollItemTest, RefreshShowsBadgeRibbonAndTextsOfItsKind) {
    ScrollItem* bonus = make(preLevel());
    // A zero and an empty count both hide the badge. The loop ends with it hidden, so the check
    // after it shows that a count brings it back.
    for (const char* count : {"0", ""}) {
        bonus->entry[CatalogKey::Badge] = count;
        bonus->updateItem();
        EXPECT_FALSE(bonus->badgeSprite->isVisible()) << "count '" << count << "'";
    }
    bonus->entry[CatalogKey::Badge] = "3";
    bonus->updateItem();
    EXPECT_TRUE(bonus->badgeSprite->isVisible());
    EXPECT_EQ(bonus->badgeLabel->getString(), "x3");

    ScrollItem* pack = make(crystalPack());
    EXPECT_TRUE(pack->ribbonSprite->isVisible());
    // Editing the entry changes nothing on the screen by itself. The tile picks up all three texts
    // at the next updateItem().
    pack->entry[CatalogKey::Flag] = "";
    pack->entry[CatalogKey::Title] = "150 Crystals";
    pack->entry[CatalogKey::Desc] = "Buy 150 crystals";
    pack->updateItem();
    EXPECT_FALSE(pack->ribbonSprite->isVisible());
    EXPECT_EQ(pack->titleLabel->getString(), "150 Crystals");
    EXPECT_EQ(pack->descLabel->getString(), "Buy 150 crystals");

    ScrollItem* counter = make(collection());
    counter->entry[CatalogKey::Badge] = "43";
    counter->updateItem();
    EXPECT_EQ(counter->amountLabel->getString(), "43");

    // Titles refresh on crystal-pack tiles only.
    bonus->entry[CatalogKey::Title] = "changed";
    bonus->updateItem();
    EXPECT_EQ(bonus->titleLabel->getString(), "Shoes");
}

TEST_F(ScrollItemTest, AnAchievementMovesFromClaimToClaimed) {
    ScrollItem* tile = make(achievement("1"));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->optionButton->isVisible()) << "the claim button";
    EXPECT_EQ(tile->optionButton->getPosition(), eng::Vec2(110, 50));
    EXPECT_FLOAT_EQ(tile->optionButton->getScale(), 0.7f);
    EXPECT_EQ(tile->optionButtonSprite->getSpriteFrameName(), "CrystalPack_Button_Green.png");
    EXPECT_EQ(tile->optionLabel->getString(), "Claim");
    // While the claim button takes the left side at x 110, the amount and its diamond are smaller
    // and sit to the right of it.
    EXPECT_EQ(tile->amountLabel->getPosition(), eng::Vec2(262, 80));
    EXPECT_FLOAT_EQ(tile->amountLabel->getScale(), 0.7f);
    EXPECT_EQ(tile->rewardDiamondSprite->getPosition(), eng::Vec2(200, 60));
    EXPECT_FLOAT_EQ(tile->rewardDiamondSprite->getScale(), 0.3f);
    // The own picture, drawn with the scale computed from the locked one (150 / 100).
    EXPECT_EQ(tile->iconSprite->getSpriteFrameName(), "Achievement_Welcome.png");
    EXPECT_FLOAT_EQ(tile->iconSprite->getScale(), 1.5f);

    // No updateItem() follows: activate() alone hides the button, moves the amount back to the
    // centre and enlarges the diamond.
    tile->activate(2);
    EXPECT_EQ(tile->entry[CatalogKey::Active], "2");
    EXPECT_FALSE(tile->optionButton->isVisible());
    EXPECT_EQ(tile->amountLabel->getPosition(), eng::Vec2(152.5f, 70));
    EXPECT_FLOAT_EQ(tile->amountLabel->getScale(), 1.f);
    EXPECT_EQ(tile->rewardDiamondSprite->getPosition(), eng::Vec2(58, 42));
    EXPECT_FLOAT_EQ(tile->rewardDiamondSprite->getScale(), 0.5f);
    EXPECT_EQ(tile->iconSprite->getSpriteFrameName(), "Achievement_Welcome.png");

    // States 0 and 2 both hide the claim button, so the picture is what tells a locked trophy from
    // a claimed one.
    ScrollItem* locked = make(achievement("0"));
    EXPECT_EQ(locked->iconSprite->getSpriteFrameName(), "Achievement_Locked.png");
    EXPECT_FALSE(locked->optionButton->isVisible());
    EXPECT_EQ(locked->getSpriteFrameName(), "CrystalPack_Skin.png");
}

TEST_F(ScrollItemTest, AHiddenButtonCannotBeTapped) {
    ScrollItem* counter = make(collection());
    int presses = 0;
    // The callback refers to a local variable, so it is valid just for the length of this test
    // body.
    counter->mainButton->setCallback([&presses](eng::Ref*) { ++presses; });
    // This puts the hidden button at (252.5, 120), well inside the window, so the tap fails
    // because the button is hidden and not because it missed the screen.
    counter->setPosition(100, 500);
    tapMenuItem(counter->mainButton);
    EXPECT_EQ(presses, 0);
    // The menu did not even take hold of the button when the touch began, which is stricter than
    // the callback not firing.
    EXPECT_EQ(counter->menu->getTrackedItem(), nullptr);
}

}  // namespace
