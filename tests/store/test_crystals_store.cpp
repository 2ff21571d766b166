// The crystal store as it is built (at 960 and 1136 wide), its two offers, the first-visit hint, buying,
// leaving, and the registration it holds while it is open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystals_fixture.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CrystalsLayout : public CrystalsFixture, public ::testing::WithParamInterface<float> {
  protected:
    // The fixture is set up first, and the width is changed before a test opens the store.
    void SetUp() override {
        CrystalsFixture::SetUp();
        useWidth(GetParam());
    }
};

TEST_P(CrystalsLayout, TheStoreFillsTheWindowAndHangsSixPacksBelowItsTitle) {
    CrystalsScene* crystals = openSeenStore();
    ASSERT_NE(crystals, nullptr);
    const float w = windowWidth();
    const std::vector<eng::Node*>& children = crystals->getChildren();
    // At least five, not exactly five: just the first four children are checked by their index
    // below.
    ASSERT_GE(children.size(), 5u);

    // A child of another type gives null here and stops the test, so the order of the children is
    // checked along with their looks.
    auto* veil = dynamic_cast<eng::LayerColor*>(children[0]);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getOpacity(), 0);
    EXPECT_EQ(veil->getContentSize(), eng::Size(w, 640));

    auto* background = dynamic_cast<eng::Sprite*>(children[1]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getSpriteFrameName(), "Menu_Scenary.png");
    EXPECT_EQ(background->getPosition(), eng::Vec2(w / 2, 320));
    // The background is stretched in width alone: at 1136 the factor is 1136 / 960, about 1.18,
    // and the height stays as it is.
    EXPECT_FLOAT_EQ(background->getScaleX(), w / 960);
    EXPECT_FLOAT_EQ(background->getScaleY(), 1);

    auto* plate = dynamic_cast<eng::Sprite*>(children[2]);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getSpriteFrameName(), "Title_Gui.png");
    EXPECT_EQ(plate->getPosition(), eng::Vec2(w / 2, 540));
    std::vector<eng::Label*> titles = childrenOf<eng::Label>(plate);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->getString(), "BUY CRYSTALS");
    EXPECT_EQ(titles[0]->getFontSize(), 36);
    EXPECT_EQ(titles[0]->getDimensions(), eng::Size(520, 100));
    EXPECT_EQ(titles[0]->getPosition(), eng::Vec2(0, 0));

    // The row comes after the title plate among the children, so it is drawn over it.
    EXPECT_EQ(children[3], crystals->list.listClip);
    EXPECT_EQ(crystals->list.listClip->getContentSize(), eng::Size(w, 640));
    const std::vector<ScrollItem*> tiles = crystals->list.readyTiles();
    ASSERT_EQ(tiles.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // Tile numbers start at 1, as do the icon names and product ids, while the list itself
        // starts at 0.
        EXPECT_EQ(tiles[i]->index, i + 1);
        // The same spacing as in the collection: the sixth tile is at 15 + 335 * 5 = 1690.
        EXPECT_EQ(tiles[i]->getPosition(), eng::Vec2(15 + 335.f * i, -185));
        EXPECT_EQ(tiles[i]->itemKind, ScrollItemKind::Crystals);
        EXPECT_EQ(catalogText(tiles[i]->entry, CatalogKey::Icon),
                  "Stripe_Diamonds_" + std::to_string(i + 1) + ".png");
    }
    // 2010 in all, wider than both windows tested, so the row has to scroll.
    EXPECT_EQ(crystals->list.listLayer->getContentSize().width, 6 * 335);

    // With the anchor at the top left corner, the position is that corner: 10 in from the left and
    // 10 below the top at 640.
    EXPECT_EQ(crystals->backItem->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(crystals->backItem->getPosition(), eng::Vec2(10, 630));
    EXPECT_EQ(crystals->counterItem->getAnchorPoint(), eng::Vec2(1, 1));
    // Anchored at its top right corner, so the counter stays 20 from the right edge and 20 from
    // the top at either width.
    EXPECT_EQ(crystals->counterItem->getPosition(), eng::Vec2(w - 20, 620));
    EXPECT_FLOAT_EQ(crystals->counterItem->getScale(), 0.8f);
    EXPECT_EQ(crystals->crystalsLabel->getString(), "250") << "nothing stored yet";
    EXPECT_EQ(crystals->crystalsLabel->getFontSize(), 48);
    EXPECT_EQ(crystals->crystalsLabel->getDimensions(), eng::Size(180, 70));
    EXPECT_EQ(crystals->crystalsLabel->getPosition(), eng::Vec2(50, 0));
}

INSTANTIATE_TEST_SUITE_P(Widths, CrystalsLayout, ::testing::Values(960.f, 1136.f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // The cast to int keeps the decimal point out of the test name,
                             // giving w960 and w1136.
                             return "w" + std::to_string(static_cast<int>(info.param));
                         });

class CrystalsStore : public CrystalsFixture {};

// One offer as the six tiles show it. values holds the crystals of packs 1 to 6 in order, and the
// loop reads six of them, so it must have that many.
struct OfferCase {
    const char* name;
    int purchases;
    std::vector<int> values;
    // Text of the ribbon. An empty one means that the ribbon is hidden, not shown blank.
    const char* flag;
    // Added to the product id after the pack number: "b" for the doubled packs, nothing for the
    // plain ones.
    const char* suffix;
};

TEST_F(CrystalsStore, UntilTheFirstPurchaseEveryPackIsSoldAsItsDoubledOffer) {
    const std::vector<OfferCase> cases = {
        {"doubled", 0, {300, 1000, 2000, 5000, 8000, 15000}, "x2 Crystals!", "b"},
        {"plain", 3, {150, 500, 1000, 2500, 4000, 7500}, "", ""},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before opening, because the store picks its offer from this count.
        store()->setIntegerForKey(kNumPurchasesKey, c.purchases);
        CrystalsScene* crystals = openSeenStore();
        const std::vector<ScrollItem*> tiles = crystals->list.readyTiles();
        ASSERT_EQ(tiles.size(), 6u);
        ASSERT_EQ(crystals->packs.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            const std::string value = std::to_string(c.values[i]);
            const std::string id = "com.tarvenco.zelvar.cr" + std::to_string(i + 1) + c.suffix;
            EXPECT_EQ(tiles[i]->titleLabel->getString(), value + " Crystals");
            EXPECT_EQ(tiles[i]->descLabel->getString(), "Buy " + value + " crystals");
            EXPECT_EQ(tiles[i]->ribbonLabel->getString(), c.flag);
            EXPECT_EQ(tiles[i]->ribbonSprite->isVisible(), std::string(c.flag) != "");
            EXPECT_EQ(catalogText(tiles[i]->entry, CatalogKey::Value), value);
            // Checked in the tile and then in the scene's packs, which hold the id separately. The
            // two must name the same product.
            EXPECT_EQ(catalogText(tiles[i]->entry, CatalogKey::Google), id);
            EXPECT_EQ(catalogText(crystals->packs[i], CatalogKey::Google), id);
        }
        // This store must be gone before the next case opens its own, which then reads the new
        // purchase count.
        crystals->closePage();
        step();
        fixedClock().advance(1);
    }
}

TEST_F(CrystalsStore, PricesAreReadOnceWhenTheStoreIsBuilt) {
    // Both products of the first pack get a price, so the tile has to choose the one for the id it
    // sells, here the doubled one.
    utils()->addPrice("com.tarvenco.zelvar.cr1b", "1,99 EUR");
    utils()->addPrice("com.tarvenco.zelvar.cr1", "0,99 EUR");
    CrystalsScene* crystals = openSeenStore();
    const std::vector<ScrollItem*> tiles = crystals->list.readyTiles();
    EXPECT_EQ(tiles[0]->buttonLabel->getString(), "1,99 EUR") << "the price of the product being sold";
    EXPECT_EQ(catalogText(tiles[0]->entry, CatalogKey::Cost), "1,99 EUR");
    EXPECT_EQ(tiles[1]->buttonLabel->getString(), "") << "no price reported";
    // Arrives after the tile was built, so the button stays empty. A price reported late is not
    // shown in a store that is already open.
    utils()->addPrice("com.tarvenco.zelvar.cr2b", "2,99 EUR");
    EXPECT_EQ(tiles[1]->buttonLabel->getString(), "");
}

TEST_F(CrystalsStore, TheHintShowsAtTheFirstVisitOnly) {
    // Uses openStore, not the openSeenStore of the other tests, because the hint itself is wanted
    // here.
    CrystalsScene* first = openStore();
    std::vector<GenericAlert*> hints = childrenOf<GenericAlert>(first);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0]->titleLabel->getString(), "BUY CRYSTALS");
    EXPECT_EQ(hints[0]->textLabel->getString(),
              "If you are running out of crystals, you can buy some more there.");
    EXPECT_EQ(hints[0]->buttonLabel->getString(), "OK");
    EXPECT_EQ(first->getChildren().back(), hints[0]) << "over everything";
    // Set while the hint is still open, so closing the store without pressing OK is enough for it
    // not to return.
    EXPECT_TRUE(store()->getBoolForKey("saved_warn_crystals", false));
    first->closePage();
    step();
    fixedClock().advance(1);
    // A new store, yet no hint: the stored flag decides, not the scene.
    EXPECT_THAT(childrenOf<GenericAlert>(openStore()), IsEmpty());
}

TEST_F(CrystalsStore, APackButtonAsksThePlatformStoreAndChangesNothingYet) {
    CrystalsScene* crystals = openSeenStore();
    ScrollItem* third = crystals->list.readyTiles()[2];
    clearLog();
    tapMenuItem(third->mainButton);
    // The clock has not been moved since the first tap, so this one falls within the debounce and
    // must not ask for a second purchase.
    tapMenuItem(third->mainButton);  // within 0.1 s: one purchase
    EXPECT_THAT(events("CrystalsBuy"),
                ElementsAre("crystals=250, inapp=com.tarvenco.zelvar.cr3b, value=2000"));
    // The whole log line is compared and counted, which shows that the request went out once and
    // with the id of the doubled third pack.
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(),
                         "activity: goToMarket com.tarvenco.zelvar.cr3b dropped"),
              1);
    EXPECT_TRUE(logContains("item pressed 1"));
    // Pressing the button just asks. Wallet, count, label and burst all wait for a purchase
    // result, which this test never sends.
    EXPECT_EQ(wallet(), 250);
    EXPECT_EQ(purchases(), 0);
    EXPECT_EQ(crystals->crystalsLabel->getString(), "250");
    EXPECT_EQ(audioCalls("playEffect", "click.mp3") + audioCalls("playEffect", "click2.mp3"), 0)
        << "no sound";
    EXPECT_THAT(childrenOf<CrystalsAnim>(crystals), IsEmpty());

    // Moves past the 0.1 s, so that the press below is ignored for its button number and not for
    // coming too soon.
    fixedClock().advance(0.2);
    // 1 is the main button, as in the logged "item pressed 1", and 2 is the option button.
    crystals->itemPressed(third, 2);
    EXPECT_EQ(events("CrystalsBuy").size(), 1u) << "the option button buys nothing";
}

TEST_F(CrystalsStore, BackPopsToTheScreenBelowAndGivesTheRegistrationBack) {
    // A wallet other than the default 250, so the figure in the back event must come from the
    // store.
    store()->setIntegerForKey(kWalletKey, 777);
    CrystalsScene* crystals = openSeenStore();
    // The cast turns the scene into its delegate part, so that both sides of the comparison have
    // the same pointer type.
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), static_cast<WrapperXDelegate*>(crystals));
    // The store remembers who was registered before it. That is what it hands back on leaving and
    // what it forwards to until then.
    EXPECT_EQ(crystals->previousDelegate(), menu);
    tapMenuItem(crystals->backItem);
    // The second tap must neither pop the screen below nor play the sound again.
    tapMenuItem(crystals->backItem);
    step(2);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_THAT(events("CrystalsBack"), ElementsAre("crystals=777"));
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    // Leaving gives up two registrations: the wrapper gets the menu back, and the purchase handler
    // is left with no view to show results in.
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), menu);
    EXPECT_EQ(PurchaseHandler::resultView(), nullptr);

    // Opened again from the trophy room or the shop and closed: the menu below answers its videos again.
    fixedClock().advance(1);
    // A second round shows that the handing back works on every visit, and that the store did not
    // take its own earlier registration for the previous one.
    openSeenStore()->closePage();
    step(2);
    WrapperX::sharedWrapperX()->getDelegate()->videoCallBack(2);
    EXPECT_THAT(menu->answers, ElementsAre("videoCallBack 2"));
}

TEST_F(CrystalsStore, AnswersTheStoreDoesNotHandleReachTheMenuBelow) {
    openSeenStore();
    // This is the open store, since it registers itself while it is shown. The calls below
    // therefore reach the menu through it.
    WrapperXDelegate* registered = WrapperX::sharedWrapperX()->getDelegate();
    registered->videoCallBack(2);
    registered->clearPriceInfos();
    registered->addPriceInfo("com.tarvenco.zelvar.cr1", "0,99");
    registered->videoCallBack(-3);
    // The answers must arrive in the order they were made and with their arguments unchanged, the
    // negative number included.
    EXPECT_THAT(menu->answers, ElementsAre("videoCallBack 2", "clearPriceInfos",
                                           "addPriceInfo com.tarvenco.zelvar.cr1 0,99", "videoCallBack -3"));
}

TEST_F(CrystalsStore, AMenuTornDownUnderTheOpenStoreIsNeverCalled) {
    CrystalsScene* crystals = openSeenStore();
    // The menu goes while the store still remembers it as the previous delegate.
    below->removeChild(menu);
    step();  // released at the end of the frame
    // The remembered pointer has to be cleared when the menu is destroyed. Kept as it was, it
    // would dangle, and the next forwarded call would use freed memory.
    EXPECT_EQ(crystals->previousDelegate(), nullptr);
    WrapperX::sharedWrapperX()->getDelegate()->videoCallBack(2);  // forwarded to nobody
    crystals->closePage();
    step(2);
    // With no previous delegate left to restore, closing has to leave the wrapper with none,
    // rather than with the closed store or the destroyed menu.
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), nullptr);
}

}  // namespace
