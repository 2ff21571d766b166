// The main menu's layout at both window widths: background, logo and the five keys with their labels, the
// four corner buttons with their labels, the settings and quit panels parked below the window with their
// buttons and pressed looks, and the draw order of it all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TouchListener.h"
#include "menu_support.h"

namespace {

using menutest::childrenOf;
using menutest::MenuLayoutFixture;

// Null both when there is no label and when there are several, so a caller's check against null
// also proves that there is exactly one.
eng::Label* labelOn(const eng::Node* node) {
    std::vector<eng::Label*> labels = childrenOf<eng::Label>(node);
    return labels.size() == 1 ? labels.front() : nullptr;
}

// Returns a reference, so the fallback is a static string that outlives the call. A null node or
// one that is not a sprite then fails the comparison instead of crashing the test.
const std::string& frameOf(const eng::Node* node) {
    static const std::string none;
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return sprite != nullptr ? sprite->getSpriteFrameName() : none;
}

// Keeps the order in which the items were added to the menu. The tests below rely on it when they
// match items with table rows by index.
std::vector<eng::MenuItemSprite*> itemsOf(const eng::Menu* menu) {
    return childrenOf<eng::MenuItemSprite>(menu);
}

// Runs each layout test once per window width. Expected places are worked out from w(), h() and
// the picture sizes, so the same checks hold for both.
class MenuLayout : public MenuLayoutFixture {
  protected:
    // Built and not yet shown: every key still stands at its home point.
    MenuScene* build() {
        loadSheets();
        // The menu is autoreleased and nothing here keeps it, so it would be gone after the next
        // frame. The tests read it straight away and never step, which also keeps the keys from
        // drifting.
        MenuScene* menu = MenuScene::create();
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // The look the panels' buttons have: a second copy of the picture at 0.75, centred on the first.
    static void expectPressedLook(const eng::MenuItemSprite* item, const char* frame) {
        SCOPED_TRACE(frame);
        const eng::Node* normal = item->getNormalImage();
        const eng::Node* pressed = item->getSelectedImage();
        ASSERT_NE(pressed, nullptr);
        // Must be a second node: scaling a shared one down would shrink the normal look as well.
        ASSERT_NE(normal, pressed);
        EXPECT_EQ(frameOf(normal), frame);
        EXPECT_EQ(frameOf(pressed), frame);
        const eng::Size size = normal->getContentSize();
        EXPECT_EQ(pressed->getScale(), 0.75f);
        // At 0.75 a quarter of the size is left over, an eighth on each side. For a picture 80
        // wide the copy is 60 wide and starts at 10.
        EXPECT_EQ(pressed->getPosition(), eng::Vec2(size.width / 8, size.height / 8));
        // The item keeps the size of the full picture, so the smaller pressed look does not make
        // the button itself smaller.
        EXPECT_EQ(item->getContentSize(), size);
    }
};

// An offset from the centre of the background, with the width of the box the text is centred in.
struct KeyPlace {
    const char* text;
    float boxWidth;
    float dx;
    float dy;
};
// The rows are in the order of the keys in their menu, because the test pairs them by index. The
// dungeon has to stay last: the check for the play mark takes the last key.
constexpr KeyPlace kKeyPlaces[] = {
    {"rimehold", 279, -368, -26},    {"collection", 179, 2, -152}, {"help", 179, 143, 43},
    {"trophy room", 179, -115, 130}, {"dungeon", 179, 368, -61},
};

TEST_P(MenuLayout, BackgroundLogoAndKeysStandAroundTheCentre) {
    MenuScene* menu = build();
    EXPECT_EQ(frameOf(menu->menuBackground), "Set.png");
    EXPECT_EQ(menu->menuBackground->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // The background keeps its 960 at either width, so in a window of 1136 it leaves (1136 - 960)
    // / 2 = 88 uncovered on each side.
    EXPECT_EQ(menu->menuBackground->getPosition(), eng::Vec2(w() / 2, h() / 2));
    const eng::Size background = menu->menuBackground->getContentSize();
    ASSERT_EQ(background, eng::Size(960, 640));
    // Half of the background, not of the window. The logo and keys are its children and use its
    // coordinates, so they keep these numbers at both widths; the dungeon key is at 480 + 368 =
    // 848 and 320 - 61 = 259.
    const float halfW = 480, halfH = 320;

    // The logo first, then the keys' menu, on the background.
    const std::vector<eng::Node*> onBackground = menu->menuBackground->getChildren();
    ASSERT_EQ(onBackground.size(), 2u);
    EXPECT_EQ(frameOf(onBackground[0]), "Logo.png");
    EXPECT_EQ(onBackground[0]->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(onBackground[0]->getPosition(), eng::Vec2(halfW, halfH + 230));
    EXPECT_EQ(onBackground[1], menu->keysMenu);
    EXPECT_EQ(menu->keysMenu->getPosition(), eng::Vec2(0, 0));

    const std::vector<eng::MenuItemSprite*> keys = itemsOf(menu->keysMenu);
    // Stops the test here on a different number, since the loop would otherwise read past the end
    // of the table.
    ASSERT_EQ(keys.size(), std::size(kKeyPlaces));
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyPlace& place = kKeyPlaces[i];
        SCOPED_TRACE(place.text);
        const eng::MenuItemSprite* key = keys[i];
        EXPECT_EQ(key->getPosition(), eng::Vec2(halfW + place.dx, halfH + place.dy));
        EXPECT_EQ(key->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(frameOf(key->getNormalImage()), "Key_Empty.png");
        EXPECT_EQ(key->getSelectedImage(), key->getNormalImage()) << "one picture for both looks";
        // The label hangs on the picture and not on the item. As both looks are the same picture,
        // the text stays in place while the key is pressed.
        eng::Label* label = labelOn(key->getNormalImage());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), place.text);
        EXPECT_EQ(label->getFontSize(), 20);
        EXPECT_EQ(label->getFontFile(), "Font.ttf");
        EXPECT_EQ(label->getDimensions(), eng::Size(place.boxWidth, 29));
        EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
        EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::CENTER);
        EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_EQ(label->getTextColor(), eng::Color4B(0, 0, 0, 255));
        EXPECT_EQ(label->getPosition(), eng::Vec2(112, 26));
    }

    // Only the dungeon key carries the play mark.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        EXPECT_EQ(keys[i]->getNormalImage()->getChildrenCount(), 1) << kKeyPlaces[i].text;
    // On the other keys the label is the only child of the picture, as the loop above has checked;
    // here a sprite comes on top of it.
    std::vector<eng::Sprite*> marks = childrenOf<eng::Sprite>(keys.back()->getNormalImage());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(frameOf(marks[0]), "Key_Play.png");
    EXPECT_EQ(marks[0]->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(marks[0]->getPosition(), eng::Vec2(112, 0));
    EXPECT_EQ(marks[0]->getScale(), 1.0f);
}

struct CornerPlace {
    const char* frame;
    // The button's own corner that matches the window's corner. Scaling then works towards that
    // corner, and the distance to the edges does not depend on the button's size.
    eng::Vec2 anchor;
    float x, y;  // negative: from the right or top edge
};

TEST_P(MenuLayout, CornerButtonsSitInTheWindowsCornersAtSevenTenths) {
    MenuScene* menu = build();
    // In the same order as the list of buttons below, because the loop pairs the two by index.
    const CornerPlace places[] = {
        {"Key_Options.png", {0, 0}, 20, 10},
        {"MyCrystal_Gui_Add.png", {1, 1}, -20, -20},
        {"Key_WatchVideo.png", {0, 1}, 20, -10},
        {"Button_EXIT.png", {1, 0}, -20, 10},
    };
    const std::vector<eng::MenuItemSprite*> buttons = {menu->optionsButton, menu->crystalsButton,
                                                       menu->videoButton, menu->exitButton};
    // Compares the whole list, so a missing, extra or reordered button fails here before the
    // single places are looked at.
    EXPECT_EQ(itemsOf(menu->cornerMenu), buttons) << "settings, crystals, video, quit";
    EXPECT_EQ(menu->cornerMenu->getParent(), menu);
    EXPECT_EQ(menu->cornerMenu->getPosition(), eng::Vec2(0, 0));
    for (size_t i = 0; i < buttons.size(); ++i) {
        const CornerPlace& place = places[i];
        SCOPED_TRACE(place.frame);
        // The crystal counter's -20 becomes 940 in a window of 960 and 1116 in one of 1136, while
        // the settings button's 20 is used as it is.
        const float x = place.x < 0 ? w() + place.x : place.x;
        const float y = place.y < 0 ? h() + place.y : place.y;
        EXPECT_EQ(frameOf(buttons[i]->getNormalImage()), place.frame);
        EXPECT_EQ(buttons[i]->getSelectedImage(), buttons[i]->getNormalImage());
        EXPECT_EQ(buttons[i]->getAnchorPoint(), place.anchor);
        EXPECT_EQ(buttons[i]->getPosition(), eng::Vec2(x, y));
        EXPECT_EQ(buttons[i]->getScale(), 0.7f);
        // Wholly inside the window.
        const eng::Rect box = buttons[i]->getBoundingBox();
        // The bounding box includes the scale of 0.7, so this tests the area the button really
        // covers on the screen.
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), w());
        EXPECT_GE(box.getMinY(), 0);
        EXPECT_LE(box.getMaxY(), h());
    }

    eng::Label* video = menu->videoLabel;
    // As a child of the picture the label is scaled with the button: its font size of 24 appears
    // as 24 * 0.7 = 16.8.
    EXPECT_EQ(video->getParent(), menu->videoButton->getNormalImage());
    EXPECT_EQ(video->getFontSize(), 24);
    EXPECT_EQ(video->getDimensions(), eng::Size(118, 33));
    EXPECT_EQ(video->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(video->getPosition(), eng::Vec2(8, 16));
    EXPECT_EQ(video->getTextColor(), eng::Color4B(0, 0, 0, 255));
    EXPECT_EQ(video->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(video->getVerticalAlignment(), eng::TextVAlignment::CENTER);

    eng::Label* crystals = menu->crystalsLabel;
    EXPECT_EQ(crystals->getParent(), menu->crystalsButton->getNormalImage());
    EXPECT_EQ(crystals->getString(), "250");
    EXPECT_EQ(crystals->getFontSize(), 48);
    // The box is as large as the picture and is then moved 20 to the right, so the number sits off
    // the picture's middle.
    EXPECT_EQ(crystals->getDimensions(), menu->crystalsButton->getNormalImage()->getContentSize());
    EXPECT_EQ(crystals->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(crystals->getPosition(), eng::Vec2(20, 0));
    EXPECT_EQ(crystals->getTextColor(), eng::Color4B(255, 255, 255, 255));
}

TEST_P(MenuLayout, DrawOrderIsBackgroundCornersSettingsQuit) {
    MenuScene* menu = build();
    // Later children are drawn over earlier ones, so a raised panel covers the corner buttons, and
    // the quit panel would cover the settings.
    EXPECT_EQ(menu->getChildren(), (std::vector<eng::Node*>{menu->menuBackground, menu->cornerMenu,
                                                            menu->settingsPanel, menu->quitPanel}));
    // Counts only listeners bound to the menu scene itself. A second one would mean that the same
    // touch is handled twice.
    const std::vector<eng::EventListener*> listeners =
        eng::Director::getInstance()->getEventDispatcher()->getListenersForTarget(menu);
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_NE(dynamic_cast<eng::EventListenerTouchOneByOne*>(listeners[0]), nullptr);
}

TEST_P(MenuLayout, SettingsPanelWaitsBelowTheWindowWithItsButtons) {
    MenuScene* menu = build();
    eng::Sprite* panel = menu->settingsPanel;
    EXPECT_EQ(frameOf(panel), "Daily_Skin.png");
    const float pw = panel->getContentSize().width, ph = panel->getContentSize().height;
    ASSERT_EQ(pw, 800);
    EXPECT_EQ(panel->getScale(), 1.0f);
    // Half the width, not the height, is used for the parking depth: a panel 800 wide has its
    // position at -100 - 400 = -500. The next check makes sure that this is deep enough for the
    // picture's height.
    EXPECT_EQ(panel->getPosition(), eng::Vec2(w() / 2, -100 - pw / 2));
    EXPECT_LT(panel->getBoundingBox().getMaxY(), 0) << "wholly below the window";

    const std::vector<eng::MenuItemSprite*> items = itemsOf(menu->settingsMenu);
    // Seven are needed before the indexes up to 6 can be read below.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(menu->settingsMenu->getParent(), panel);
    EXPECT_EQ(menu->settingsMenu->getPosition(), eng::Vec2(0, 0));
    EXPECT_TRUE(menu->settingsMenu->isEnabled());
    // soundOff, soundOn, Back, More games, Invite, Policy, Terms.
    EXPECT_EQ(items[0], menu->soundOffButton);
    EXPECT_EQ(items[1], menu->soundOnButton);
    // The rows match the first five items. soundOffButton wears Key_Audio_ON.png and soundOnButton
    // Key_Audio_OFF.png, and both stand at the same place on the panel.
    const struct {
        const char* frame;
        eng::Vec2 position;
        eng::Vec2 anchor;
    } buttons[] = {
        {"Key_Audio_ON.png", {65, ph / 2}, {0, 0.5f}},
        {"Key_Audio_OFF.png", {65, ph / 2}, {0, 0.5f}},
        {"Menu_Back.png", {75, ph - 25}, {1, 0.5f}},
        {"Key_MoreGames.png", {pw - 180, ph / 2 + 60}, {0.5f, 0.5f}},
        {"Key_AddFriends.png", {pw / 2, ph / 2 + 30}, {0.5f, 0.5f}},
    };
    for (size_t i = 0; i < std::size(buttons); ++i) {
        expectPressedLook(items[i], buttons[i].frame);
        // Measured in the panel's own coordinates, so these places hold at both window widths;
        // More games is at 800 - 180 = 620.
        EXPECT_EQ(items[i]->getPosition(), buttons[i].position) << buttons[i].frame;
        EXPECT_EQ(items[i]->getAnchorPoint(), buttons[i].anchor) << buttons[i].frame;
        EXPECT_EQ(items[i]->getScale(), 1.0f) << buttons[i].frame;
    }

    // Policy and Terms: one picture for both looks, with a caption across it.
    const struct {
        const char* caption;
        eng::Vec2 position;
    } links[] = {{"Policy", {pw - 180, 70}}, {"Terms", {pw / 2, 70}}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(links[i].caption);
        // The two links follow the five picture buttons, so they are items 5 and 6.
        eng::MenuItemSprite* link = items[5 + i];
        EXPECT_EQ(frameOf(link->getNormalImage()), "Key_Alert.png");
        EXPECT_EQ(link->getSelectedImage(), link->getNormalImage());
        EXPECT_EQ(link->getAnchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_EQ(link->getScale(), 0.7f);
        EXPECT_EQ(link->getPosition(), links[i].position);
        eng::Label* caption = labelOn(link);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), links[i].caption);
        EXPECT_EQ(caption->getFontSize(), 40);
        // The box has the size of the whole picture and starts at its corner, so the caption has
        // the full button to itself. It is scaled with the link, and a font size of 40 appears as
        // 28.
        EXPECT_EQ(caption->getDimensions(), link->getNormalImage()->getContentSize());
        EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0, 0));
        EXPECT_EQ(caption->getPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(caption->getTextColor(), eng::Color4B(0, 0, 0, 255));
    }

    // The legal notice under the buttons, then the buttons' menu.
    const std::vector<eng::Node*> onPanel = panel->getChildren();
    // The notice comes first and is therefore drawn below the buttons, should the two ever meet.
    ASSERT_EQ(onPanel.size(), 2u);
    auto* notice = dynamic_cast<eng::Label*>(onPanel[0]);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(onPanel[1], menu->settingsMenu);
    // Fetched through the same kind of lookup instead of being written out, so a change of the
    // wording does not break the layout test.
    EXPECT_EQ(notice->getString(), LocalizedString("0046"));
    EXPECT_EQ(notice->getFontSize(), 13);
    EXPECT_EQ(notice->getDimensions(), eng::Size(pw, 50));
    EXPECT_EQ(notice->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(notice->getPosition(), eng::Vec2(pw / 2, 25));
    EXPECT_EQ(notice->getTextColor(), eng::Color4B(0, 0, 0, 255));
}

TEST_P(MenuLayout, QuitPanelWaitsBelowTheWindowWithNoAndYes) {
    MenuScene* menu = build();
    eng::Sprite* panel = menu->quitPanel;
    EXPECT_EQ(frameOf(panel), "Pause_Skin.png");
    const float pw = panel->getContentSize().width, ph = panel->getContentSize().height;
    EXPECT_EQ(panel->getScale(), 1.0f);
    // The same rule as for the settings panel, again with the width, so a wider picture is parked
    // deeper.
    EXPECT_EQ(panel->getPosition(), eng::Vec2(w() / 2, -100 - pw / 2));
    EXPECT_LT(panel->getBoundingBox().getMaxY(), 0);
    EXPECT_EQ(panel->getChildren(), std::vector<eng::Node*>{menu->quitMenu}) << "the question is the picture";
    const std::vector<eng::MenuItemSprite*> items = itemsOf(menu->quitMenu);
    ASSERT_EQ(items.size(), 2u);
    expectPressedLook(items[0], "Exit_No.png");
    expectPressedLook(items[1], "Exit_Yes.png");
    // No and Yes each stand 150 from their own side, at half the panel's height, which keeps the
    // pair symmetrical for any panel width.
    EXPECT_EQ(items[0]->getPosition(), eng::Vec2(150, ph / 2));
    EXPECT_EQ(items[1]->getPosition(), eng::Vec2(pw - 150, ph / 2));
    EXPECT_EQ(menu->quitMenu->getPosition(), eng::Vec2(0, 0));
    // The menu is enabled from the start, even while the panel is out of sight.
    EXPECT_TRUE(menu->quitMenu->isEnabled());
}

// At 960 the background fills the width exactly, and a number meant for the background would pass
// as one for the window. The wider window tells the two apart.
INSTANTIATE_TEST_SUITE_P(Widths, MenuLayout, ::testing::Values(960.f, 1136.f), menutest::widthName);

// ---------------------------------------------------------------- the settings panel's scale

struct PanelScale {
    const char* name;
    float window;
    // The width of the panel's picture before scaling.
    float panel;
    float scale;
};

// Takes its window width from the table row and sets it itself, so it builds on the plain fixture
// and not on the one that runs at two fixed widths.
class SettingsPanelScale : public menutest::MenuFixture, public ::testing::WithParamInterface<PanelScale> {};

// The scale is 1 as long as the panel's width plus 120 fits the window, and otherwise the window's
// width divided by that sum. A panel of 900 in a window of 960 gets 960 / 1020, about 0.94.
TEST_P(SettingsPanelScale, ShrinksOnlyAPanelWiderThanTheWindowLessAHundredAndTwenty) {
    const PanelScale& c = GetParam();
    // The window's width goes into both the scale and the parking place, so it must be set before
    // the menu is built.
    setFrameSize(c.window, 640);
    loadSheets();
    // A panel picture of another width in place of the pack's.
    eng::Texture* texture = eng::Texture::create("wide_skin", static_cast<int>(c.panel), 520);
    // Registered under the name the menu asks for, after the pack has been loaded and before the
    // menu is created, so that the menu finds this picture.
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, c.panel, 520)), "Daily_Skin.png");
    MenuScene* menu = MenuScene::create();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->settingsPanel->getScale(), c.scale);
    // Parked by its own width, whatever the scale.
    EXPECT_EQ(menu->settingsPanel->getPosition(), eng::Vec2(c.window / 2, -100 - c.panel / 2));
}

// A width of 840 is the edge for a window of 960, because 840 + 120 fits exactly and must not
// shrink. The panel of 900 is scaled in the narrow window but not in the wide one, where 1020 is
// less than 1136.
INSTANTIATE_TEST_SUITE_P(Widths, SettingsPanelScale,
                         ::testing::Values(PanelScale{"Pack960", 960, 800, 1},
                                           PanelScale{"ExactlyFits960", 960, 840, 1},
                                           PanelScale{"Wide960", 960, 900, 960.f / 1020.f},
                                           PanelScale{"Wide1136", 1136, 900, 1},
                                           PanelScale{"VeryWide1136", 1136, 1100, 1136.f / 1220.f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
