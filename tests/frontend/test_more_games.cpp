// The more-games list driven by touches: the frame, the two columns of rows and the OK button at both window
// widths, rows opening their links through the bridge, the veil that closes the popup and keeps every touch
// from the screen below, and one removal however often it is closed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "frontend/MoreGames.h"
#include "services/CatalogEntry.h"
#include "sheets_support.h"

namespace {

using sheettest::SheetsFixture;

class MoreGamesFixture : public SheetsFixture {
  protected:
    // Opens the popup on a screen layer that has a button of its own under the popup's frame.
    MoreGames* open() {
        screen = eng::Layer::create();
        below->addChild(screen);
        const eng::Size win = eng::Director::getInstance()->getVisibleSize();
        screenButton = eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("Key_Play.png"),
                                                   nullptr, [this](eng::Ref*) { ++screenTaps; });
        screenButton->setPosition(win.width / 2, win.height / 2);
        eng::Menu* menu = eng::Menu::create(screenButton);
        menu->setPosition(0, 0);
        screen->addChild(menu);
        popup = MoreGames::createMoreGames();
        if (popup == nullptr) return nullptr;
        popup->retain();  // read after it has removed itself
        screen->addChild(popup);
        step();
        return popup;
    }
    int openedLinks() const {
        int count = 0;
        for (const std::string& line : logLines())
            count += line.rfind("activity: openUrl ", 0) == 0;
        return count;
    }
    bool shown() const { return popup->getParent() == screen; }
    void TearDown() override {
        if (popup != nullptr) popup->release();
        popup = nullptr;
        SheetsFixture::TearDown();
    }

    eng::Layer* screen = nullptr;
    eng::MenuItemSprite* screenButton = nullptr;
    int screenTaps = 0;
    MoreGames* popup = nullptr;
};

class MoreGamesLayout : public MoreGamesFixture, public ::testing::WithParamInterface<sheettest::Window> {
  protected:
    void SetUp() override {
        MoreGamesFixture::SetUp();
        setFrameSize(GetParam().width, 640);
    }
};

TEST_P(MoreGamesLayout, FrameRowsAndButtonStandWhereTheyBelong) {
    const float W = GetParam().width;
    ASSERT_NE(open(), nullptr);
    // The panel starts one window below and slides up in 0.2 s.
    EXPECT_LT(popup->contentLayer->getPositionY(), 0);
    stepSeconds(0.2);
    EXPECT_EQ(popup->contentLayer->getPosition(), eng::Vec2(0, 0));

    const float fw = 880;  // up to a 1160 window
    const eng::Size skin = popup->skin->getContentSize();
    EXPECT_EQ(popup->skin->getSpriteFrameName(), "Skin_Alert.png");
    EXPECT_FLOAT_EQ(popup->skin->getScaleX() * skin.width, fw);
    EXPECT_FLOAT_EQ(popup->skin->getScaleY() * skin.height, 520);
    EXPECT_EQ(popup->skin->getPosition(), eng::Vec2(W / 2, 320));
    EXPECT_EQ(popup->titleLabel->getString(), LocalizedString("0012", "More Games"));
    EXPECT_EQ(popup->titleLabel->getPosition(), eng::Vec2(W / 2, 560));
    EXPECT_EQ(popup->titleLabel->getDimensions().width, fw - 40);

    ASSERT_EQ(popup->rowItems.size(), 8u);
    ASSERT_EQ(popup->gameRows.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const eng::MenuItemSprite* item = popup->rowItems[i];
        EXPECT_EQ(item->getPosition(), eng::Vec2(W / 2 - 200 + 400 * float(i % 2), 440 - 90 * float(i / 2)));
        EXPECT_FLOAT_EQ(item->getScale(), 0.75f);
        auto* tile = dynamic_cast<eng::Sprite*>(item->getNormalImage());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getSpriteFrameName(), "Title_Gui.png");
        auto* name = layerOf<eng::Label>(tile);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), catalogText(popup->gameRows[i], CatalogKey::Title));
        EXPECT_EQ(name->getPosition(), eng::Vec2(110, 18.7f));
        auto* icon = layerOf<eng::Sprite>(tile);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getSpriteFrameName(), catalogText(popup->gameRows[i], CatalogKey::Icon));
        EXPECT_GT(icon->getContentSize().width, 0) << "the icon is a frame of the loaded sheets";
        EXPECT_EQ(icon->getPosition(), eng::Vec2(46, 43));
    }
    EXPECT_EQ(popup->okItem->getPosition(), eng::Vec2(W / 2, 40));
    EXPECT_EQ(popup->okItem->getAnchorPoint(), eng::Vec2(0.5f, 0));
    // Rows and the button share one menu on the sliding panel, the button last.
    EXPECT_EQ(popup->okItem->getParent(), popup->listMenu);
    EXPECT_EQ(popup->listMenu->getChildren().back(), popup->okItem);
    EXPECT_EQ(popup->listMenu->getParent(), popup->contentLayer);
}

INSTANTIATE_TEST_SUITE_P(Windows, MoreGamesLayout, ::testing::ValuesIn(sheettest::kWindows),
                         [](const ::testing::TestParamInfo<sheettest::Window>& info) {
                             return std::string(info.param.name);
                         });

TEST(MoreGamesFrame, IsAtLeast880Wide) {
    EXPECT_EQ(MoreGames::frameWidth(960), 880);
    EXPECT_EQ(MoreGames::frameWidth(1136), 880);
    EXPECT_EQ(MoreGames::frameWidth(1160), 880);
    EXPECT_EQ(MoreGames::frameWidth(1400), 1120);
}

TEST_F(MoreGamesFixture, EightDistinctGamesEachWithAStoreLink) {
    const std::vector<CatalogEntry> rows = MoreGames::makeRows();
    ASSERT_EQ(rows.size(), 8u);
    std::set<std::string> icons, links;
    for (const CatalogEntry& row : rows) {
        EXPECT_EQ(catalogText(row, CatalogKey::Type), CatalogType::MoreGames);
        EXPECT_FALSE(catalogText(row, CatalogKey::Title).empty());
        icons.insert(catalogText(row, CatalogKey::Icon));
        const std::string link = catalogText(row, CatalogKey::Google);
        EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
        links.insert(link);
    }
    EXPECT_EQ(catalogText(rows.front(), CatalogKey::Title), "Tavo Run");  // the name's text, not its key
    EXPECT_EQ(icons.size(), 8u);
    EXPECT_EQ(links.size(), 8u);
}

TEST_F(MoreGamesFixture, ARowReportsItsTapAndOpensItsLinkOncePerTap) {
    store()->setIntegerForKey(kWalletKey, 340);
    ASSERT_NE(open(), nullptr);
    stepSeconds(0.3);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        clearLog();
        const CatalogEntry& row = popup->gameRows[i];
        tapMenuItem(popup->rowItems[i]);
        tapMenuItem(popup->rowItems[i]);  // within 0.1 s: refused
        const std::string link = catalogText(row, CatalogKey::Google);
        EXPECT_EQ(events("MoreGamesClick"),
                  std::vector<std::string>{"crystals=340, id=" + catalogText(row, CatalogKey::Icon) +
                                           ", value=" + link});
        EXPECT_TRUE(logContains("activity: openUrl " + link));
        EXPECT_EQ(openedLinks(), 1);
        settle();
        EXPECT_TRUE(shown()) << "a row leaves the popup open";
    }
    EXPECT_EQ(effects("click2.mp3"), 8);
    EXPECT_EQ(screenTaps, 0);
}

TEST_F(MoreGamesFixture, TheVeilClosesOnATapBesideTheRowsAndKeepsItFromTheScreenBelow) {
    ASSERT_NE(open(), nullptr);
    stepSeconds(0.3);
    // The middle of the frame, between the rows: the screen's own button lies right below.
    tap(eng::Vec2(480, 305));
    EXPECT_EQ(screenTaps, 0);
    EXPECT_EQ(openedLinks(), 0);
    EXPECT_TRUE(shown());  // sliding out
    stepSeconds(0.2);
    step();
    EXPECT_FALSE(shown());
    EXPECT_EQ(effects("click2.mp3"), 1);
}

TEST_F(MoreGamesFixture, ARowTappedDuringTheSlideOutStillOpensItsLink) {
    ASSERT_NE(open(), nullptr);
    stepSeconds(0.3);
    tapMenuItem(popup->okItem);
    step(7);  // past the tap debouncer, the panel half way down
    tapMenuItem(popup->rowItems[3]);
    EXPECT_EQ(openedLinks(), 1);
    EXPECT_EQ(events("MoreGamesClick").size(), 1u);
    EXPECT_TRUE(shown());
    stepSeconds(0.1);
    step();
    EXPECT_FALSE(shown());
}

TEST_F(MoreGamesFixture, ASecondCloseDuringTheSlideOutRemovesItOnce) {
    ASSERT_NE(open(), nullptr);
    stepSeconds(0.3);
    tapMenuItem(popup->okItem);
    step(7);
    // The veil's close starts the slide out again from where the panel is.
    popup->closeAlert(0);
    EXPECT_EQ(effects("click2.mp3"), 2);
    stepSeconds(0.15);
    EXPECT_TRUE(shown());
    stepSeconds(0.05);
    step();
    EXPECT_FALSE(shown());
    EXPECT_EQ(popup->contentLayer->getPositionY(), -640);
    EXPECT_EQ(screen->getChildrenCount(), 1);  // only the screen's own menu is left
    popup->alertOut();                         // a late removal finds no parent and does nothing
    EXPECT_EQ(screen->getChildrenCount(), 1);
}

}  // namespace
