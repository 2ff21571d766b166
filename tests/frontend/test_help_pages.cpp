// The help pages driven by touches: the collage's start points, places, turns and scales at both window
// widths, one page per tap and the sixteenth tap leaving, the back button at any time, quick taps, and the
// way back to a level's open pause panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "frontend/HelpScene.h"
#include "level/Gui.h"
#include "sheets_support.h"

namespace {

using sheettest::SheetsFixture;

// Where a page starts, per axis: 200 before the window, 200 beyond it, or on the centre line.
enum From { Before, Beyond, Mid };
// One page of the collage: the key of its caption, the side it flies in from on each axis, and its
// resting place as an offset from the point (centre, 320).
struct PageRow {
    const char* caption;
    From x, y;
    float dx, dy;
};
// The row's index is the page number, and the caption keys do not follow that order. Page 1 at
// width 960 starts beyond both edges at (1160, 840) and lands at (480 - 137, 320 - 32) = (343,
// 288).
const PageRow kPageRows[HelpScene::kPageCount] = {
    {"0200", Before, Before, 0, 0},     {"0212", Beyond, Beyond, -137, -32},
    {"0202", Before, Mid, -280, -68},   {"0203", Beyond, Mid, -51, 61},
    {"0204", Before, Beyond, 117, 49},  {"0205", Beyond, Before, -130, -48},
    {"0206", Mid, Beyond, 13, 124},     {"0207", Mid, Before, 29, 73},
    {"0208", Beyond, Beyond, -158, 39}, {"0213", Before, Before, 147, -12},
    {"0310", Beyond, Beyond, -41, -23}, {"0311", Before, Mid, 217, -74},
    {"0312", Beyond, Mid, -228, -47},   {"0313", Before, Beyond, 244, 30},
    {"0314", Beyond, Before, -93, 180}, {"0315", Mid, Beyond, -215, 46},
};

class HelpFixture : public SheetsFixture {
  protected:
    // Pushes the help above the fixture's scene, so leaving it should bring `below` back. Null
    // when the running scene has no help layer, which callers check before use.
    HelpScene* openHelp() {
        pushNow(HelpScene::scene());
        return layerOf<HelpScene>();
    }
    // A touch well away from the back button.
    void tapPage() { tap(eng::Vec2(600, 300)); }
    static int helpLayers() {
        int count = 0;
        // The comparison counts as 1 or 0, so this adds one for each direct child that is a help
        // layer.
        for (eng::Node* child : running()->getChildren())
            count += dynamic_cast<HelpScene*>(child) != nullptr;
        return count;
    }
};

class HelpLayout : public HelpFixture, public ::testing::WithParamInterface<sheettest::Window> {
  protected:
    // The size must be set before HelpScene::scene() is called in the test, because start points
    // and places depend on the width.
    void SetUp() override {
        HelpFixture::SetUp();
        setFrameSize(GetParam().width, 640);
    }
    float W() const { return GetParam().width; }
    // The centre is cut to a whole number. At 960 and 1136 it is 480 and 568 either way, but an
    // odd width would differ from the plain W() / 2 used for the balloon.
    float cx() const { return static_cast<float>(static_cast<int>(W() / 2)); }
    // Turns the table's sides into a point, each axis on its own. Page 3 (Beyond, Mid) at width
    // 1136 starts at (1336, 320).
    eng::Vec2 start(int k) const {
        const auto at = [](From from, float length, float centre) {
            return from == Before ? -200.f : from == Beyond ? length + 200 : centre;
        };
        return {at(kPageRows[k].x, W(), cx()), at(kPageRows[k].y, 640, 320)};
    }
    eng::Vec2 place(int k) const { return {cx() + kPageRows[k].dx, 320 + kPageRows[k].dy}; }
};

TEST_P(HelpLayout, PagesFlyFromTheirStartsToTheirCollagePlaces) {
    // Set to true first, so the check below proves that building the scene alone turns it off. The
    // fallback there is true as well, so a missing key would also fail.
    store()->setBoolForKey("ShowInterstitial", true);
    eng::Scene* scene = HelpScene::scene();
    HelpScene* help = layerOf<HelpScene>(scene);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(store()->getBoolForKey("ShowInterstitial", true));
    EXPECT_EQ(help->helpPage, 0);

    // As built: every page at its start, page 0 shown at 1.5, the others hidden at 1.
    for (int k = 0; k < HelpScene::kPageCount; ++k) {
        SCOPED_TRACE(k);
        eng::Sprite* page = help->helpPages[k];
        EXPECT_EQ(page->getSpriteFrameName(), HelpScene::pageFrame(k));
        EXPECT_EQ(page->getPosition(), start(k));
        EXPECT_EQ(page->isVisible(), k == 0);
        EXPECT_FLOAT_EQ(page->getScale(), k == 0 ? 1.5f : 1.0f);
        eng::Label* caption = help->helpTexts[k];
        EXPECT_EQ(caption->getString(), LocalizedString(kPageRows[k].caption));
        // The check above compares two lookups of the same key and would pass if both gave back
        // the key itself. This one catches that.
        EXPECT_NE(caption->getString(), kPageRows[k].caption) << "no text in the table";
        // The captions are children of the balloon and move with it. Opacity, not visibility,
        // picks the one being read.
        EXPECT_EQ(caption->getParent(), help->helpBalloon);
        EXPECT_EQ(caption->getOpacity(), k == 0 ? 255 : 0);
        EXPECT_EQ(caption->getFontSize(), 22);
        EXPECT_EQ(caption->getDimensions().width, 750);
        EXPECT_EQ(caption->getDimensions().height, 100);
    }
    EXPECT_EQ(HelpScene::pageFrame(7), "help07.png");
    EXPECT_EQ(help->helpBalloon->getPosition(), eng::Vec2(W() / 2, -200));
    EXPECT_EQ(help->backItem->getPosition(), eng::Vec2(90, 550));
    // The back button is the topmost node.
    EXPECT_EQ(help->getChildren().back(), help->backItem->getParent());

    pushNow(scene);
    // Half a second is enough for a flight to end, so places and turns can be compared exactly.
    stepSeconds(0.5);
    EXPECT_EQ(help->helpPages[0]->getPosition(), eng::Vec2(cx(), 320));
    EXPECT_FLOAT_EQ(help->helpPages[0]->getRotation(), 720);
    EXPECT_EQ(help->helpBalloon->getPosition(), eng::Vec2(W() / 2, 80));

    // Page 0 is already up, so fifteen taps bring pages 1 to 15. Each page grows from scale 1 to
    // 1.5 and makes two full turns on its way, while the caption before it fades out.
    for (int n = 1; n < HelpScene::kPageCount; ++n) {
        SCOPED_TRACE(n);
        tapPage();
        EXPECT_EQ(help->helpPage, n);
        EXPECT_TRUE(help->helpPages[n]->isVisible());
        stepSeconds(0.5);
        EXPECT_EQ(help->helpPages[n]->getPosition(), place(n));
        EXPECT_FLOAT_EQ(help->helpPages[n]->getRotation(), 720);
        EXPECT_FLOAT_EQ(help->helpPages[n]->getScale(), 1.5f);
        EXPECT_EQ(help->helpTexts[n]->getOpacity(), 255);
        EXPECT_EQ(help->helpTexts[n - 1]->getOpacity(), 0);
        EXPECT_EQ(help->helpBalloon->getPosition(), eng::Vec2(W() / 2, 80));
    }
    // One jump for each page brought in by a tap. Page 0 arrives without one.
    EXPECT_EQ(effects("jump_start.mp3"), 15);
    EXPECT_TRUE(events("MainHelpCompleted").empty());
    // On the last page a tap leaves instead of turning. It counts too, hence the 16 in the event.
    tapPage();
    step();
    EXPECT_EQ(running(), below);
    EXPECT_EQ(events("MainHelpCompleted"), std::vector<std::string>{"value=16"});
    EXPECT_EQ(effects("teleport_out.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, HelpLayout, ::testing::ValuesIn(sheettest::kWindows),
                         [](const ::testing::TestParamInfo<sheettest::Window>& info) {
                             return std::string(info.param.name);
                         });

class HelpBack : public HelpFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HelpBack, TheBackButtonLeavesOnceWithTheTapsSoFar) {
    const int taps = GetParam();
    HelpScene* help = openHelp();
    ASSERT_NE(help, nullptr);
    // Leaving pops the scene and would free the layer, yet its fields are read and its methods
    // called afterwards. The release at the end of the test balances this.
    help->retain();  // still asked after it has gone
    for (int i = 0; i < taps; ++i)
        tapPage();
    settle();
    tapMenuItem(help->backItem);
    EXPECT_EQ(help->helpPage, taps);  // the button's touch is not a page tap
    EXPECT_EQ(events("MainHelpBack"), std::vector<std::string>{"value=" + std::to_string(taps)});
    // Once leaving, nothing more: no event, no second pop.
    settle();
    // Calls both ways out directly, since the button and the page can no longer be touched.
    help->closeIntro();
    help->pageTapped();
    step();
    EXPECT_EQ(running(), below);
    // A second pop would have taken `below` off the stack as well.
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_EQ(events("MainHelpBack").size(), 1u);
    EXPECT_TRUE(events("MainHelpCompleted").empty());
    EXPECT_EQ(effects("teleport_out.mp3"), 1);
    help->release();
}

// No page turned, one turned, and the last page showing, where a touch counted as a page tap would
// complete the help instead.
INSTANTIATE_TEST_SUITE_P(AfterTaps, HelpBack, ::testing::Values(0, 1, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "After" + std::to_string(info.param) + "Taps";
                         });

// Taps come one step apart, so each new flight starts while earlier ones are still under way. None
// may be lost, and none may be cut short of its place.
TEST_F(HelpFixture, QuickTapsAreNotDebouncedAndStillLandEveryPage) {
    HelpScene* help = openHelp();
    ASSERT_NE(help, nullptr);
    for (int i = 0; i < 5; ++i) {
        tapPage();
        step();
    }
    EXPECT_EQ(help->helpPage, 5);
    stepSeconds(0.6);
    // 480 is the centre of the fixture's own 960 wide window, as this test sets no width.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(help->helpPages[n]->getPosition(), eng::Vec2(480 + kPageRows[n].dx, 320 + kPageRows[n].dy))
            << n;
    // A caption whose fade-in was interrupted by the next tap must still end fully hidden.
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(help->helpTexts[n]->getOpacity(), 0) << n;
    EXPECT_EQ(help->helpTexts[5]->getOpacity(), 255);
    EXPECT_EQ(help->helpBalloon->getPositionY(), 80);
    // A drag is one tap, counted where it ends.
    drag({eng::Vec2(300, 300), eng::Vec2(500, 200), eng::Vec2(700, 100)});
    EXPECT_EQ(help->helpPage, 6);
}

TEST_F(HelpFixture, TheSixteenthTapLeavesEvenWhileThe15thPageFlies) {
    HelpScene* help = openHelp();
    ASSERT_NE(help, nullptr);
    for (int i = 0; i < 15; ++i)
        tapPage();
    step(2);
    EXPECT_EQ(layerOf<HelpScene>(), help);
    tapPage();
    // One tap too many, before the pop has taken effect. It must not send a second event or play
    // the sound again.
    tapPage();
    step();
    EXPECT_EQ(running(), below);
    EXPECT_EQ(events("MainHelpCompleted"), std::vector<std::string>{"value=16"});
    EXPECT_EQ(effects("teleport_out.mp3"), 1);
}

// The pause panel of a level opens the help; the help comes back to the open panel.
class HelpFromPause : public HelpFixture {
  protected:
    // Stacks a level scene above `below` and gives it a Gui with 100 seconds. The timer is started
    // so that the later check of secondsLeft means something: it could have run down.
    void SetUp() override {
        HelpFixture::SetUp();
        levelScene = eng::Scene::create();
        pushNow(levelScene);
        levelLayer = eng::Layer::create();
        levelScene->addChild(levelLayer);
        gui = new Gui();
        gui->init(levelLayer, 2, 100, 4);
        gui->StartTimer();
    }
    // The Gui comes from a plain new in SetUp and belongs to this fixture, so it is deleted here,
    // before the base class tears down.
    void TearDown() override {
        delete gui;  // the level scene frees its display before its layer goes
        gui = nullptr;
        HelpFixture::TearDown();
    }
    // Finds the button by the frame of its normal picture. Children that are not sprite items, or
    // whose picture is not a sprite, are skipped, and null means no match.
    eng::MenuItem* helpButton() const {
        for (eng::Node* child : gui->pauseMenu->getChildren()) {
            auto* item = dynamic_cast<eng::MenuItemSprite*>(child);
            auto* look = item != nullptr ? dynamic_cast<eng::Sprite*>(item->getNormalImage()) : nullptr;
            if (look != nullptr && look->getSpriteFrameName() == "Pause_Help.png") return item;
        }
        return nullptr;
    }
    HelpScene* openFromPause() {
        // On a second visit the panel is still open from the first, so the pause button is left
        // alone.
        if (!gui->paused)
            tapMenuItem(static_cast<eng::MenuItem*>(gui->pauseButtonMenu->getChildren().front()));
        // The next tap would otherwise follow the previous one too closely for the debouncer.
        settle();
        EXPECT_TRUE(gui->paused);
        eng::MenuItem* button = helpButton();
        if (button == nullptr) {
            // ASSERT macros return without a value and cannot be used in a function that returns a
            // pointer, so the failure is recorded by hand and null goes to the caller's own check.
            ADD_FAILURE() << "no help button on the pause panel";
            return nullptr;
        }
        tapMenuItem(button);
        // layerOf() looks in the running scene, so the help is asked for after the move-in has
        // ended.
        stepSeconds(0.6);  // the move-in
        return layerOf<HelpScene>();
    }
    void expectPanelOpenAgain() {
        EXPECT_EQ(running(), levelScene);
        EXPECT_TRUE(gui->paused);
        EXPECT_TRUE(gui->pausePanel->isVisible());
        EXPECT_TRUE(gui->pauseMenu->isVisible());
        EXPECT_EQ(gui->secondsLeft, 100);  // no time went by behind the help
    }
    eng::Scene* levelScene = nullptr;
    eng::Layer* levelLayer = nullptr;
    Gui* gui = nullptr;
};

TEST_F(HelpFromPause, AllSixteenPagesThenBackToThePanel) {
    HelpScene* help = openFromPause();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(helpLayers(), 1);
    // The check at the top of each round shows that the help is still in front before every tap,
    // the sixteenth included, so it does not leave early.
    for (int i = 0; i < HelpScene::kPageCount; ++i) {
        EXPECT_EQ(layerOf<HelpScene>(), help) << i;
        tapPage();
        step();
    }
    step();
    expectPanelOpenAgain();
    EXPECT_EQ(events("MainHelpCompleted"), std::vector<std::string>{"value=16"});
}

TEST_F(HelpFromPause, TheBackButtonReturnsToThePanel) {
    HelpScene* help = openFromPause();
    ASSERT_NE(help, nullptr);
    tapPage();
    tapPage();
    settle();
    tapMenuItem(help->backItem);
    step();
    expectPanelOpenAgain();
    EXPECT_EQ(events("MainHelpBack"), std::vector<std::string>{"value=2"});
    // A second visit builds a new help from its first page.
    help = openFromPause();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->helpPage, 0);
}

}  // namespace
