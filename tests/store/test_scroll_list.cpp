// The kinetic row: where the tiles go, drag and clamp, the fling on a fast release (with a scripted clock),
// and a touch on a tile's button that never reaches the row. Every case runs at 960 and 1136 wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "engine/ClippingRectangleNode.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "list_fixture.h"

namespace {

// A bare list screen: its layer holds the row and the row's touch handlers, as the store screens do.
class RowHost : public eng::Layer {
  public:
    static RowHost* create(int tiles, float top) {
        auto* host = new RowHost();
        if (!host->init()) {
            delete host;
            return nullptr;
        }
        host->autorelease();
        host->list.setUp(host, top);
        for (int i = 0; i < tiles; ++i) {
            CatalogEntry entry{{CatalogKey::Type, CatalogType::Crystals},
                               {CatalogKey::Title, "pack " + std::to_string(i + 1)}};
            host->list.addTile(entry, [host](ScrollItem* tile, int which) {
                host->presses.push_back(std::to_string(tile->index) + "/" + std::to_string(which));
            });
        }
        host->list.attachTouches(host);
        return host;
    }

    KineticList list;
    std::vector<std::string> presses;
};

class ScrollList : public ListFixture, public ::testing::WithParamInterface<float> {
  protected:
    void SetUp() override {
        ListFixture::SetUp();
        useWidth(GetParam());
    }

    // Shows a row of `tiles` tiles and lets the scene come up.
    RowHost* show(int tiles, float top = KineticList::kListTop) {
        eng::Scene* scene = runScene();
        host = RowHost::create(tiles, top);
        scene->addChild(host);
        step();
        return host;
    }

    float rowX() const { return host->list.listLayer->getPositionX(); }

    // Down at `from`, one move to `from` - 10 (the stale last move of an earlier touch makes it the turn
    // point), `seconds` of scripted time, a move to `to`, and the release there.
    void release(float from, float to, double seconds) {
        touchBegin({from, 300});
        touchMove({from - 10, 300});
        fixedClock().advance(seconds);
        touchMove({to, 300});
        touchEnd({to, 300});
    }

    RowHost* host = nullptr;
};

std::string widthName(const ::testing::TestParamInfo<float>& info) {
    return "w" + std::to_string(static_cast<int>(info.param));
}

TEST_P(ScrollList, ClipAndLayerCoverTheWindowFromItsTopLeftCorner) {
    show(0);
    const float w = windowWidth();
    const KineticList& list = host->list;
    EXPECT_EQ(list.listClip->getContentSize().width, w);
    EXPECT_EQ(list.listClip->getContentSize().height, 640);
    EXPECT_EQ(list.listClip->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(list.listClip->getPosition(), eng::Vec2(0, 640));
    EXPECT_EQ(list.listClip->getClippingRegion().size.width, w);
    EXPECT_EQ(list.listLayer->getPosition(), eng::Vec2(0, 640));
    EXPECT_EQ(list.listLayer->getContentSize().width, w) << "an empty row is as wide as the window";
    EXPECT_EQ(list.range(), 0);

    dragAlong({600, 500, 400});
    EXPECT_EQ(rowX(), 0);
    EXPECT_FALSE(list.isDragging);
}

TEST_P(ScrollList, TilesHang335ApartBelowTheTopWithAMarginAtEachEnd) {
    show(6);
    const std::vector<ScrollItem*> tiles = host->list.readyTiles();
    ASSERT_EQ(tiles.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles[i]->index, i + 1);
        EXPECT_EQ(tiles[i]->getPosition(), eng::Vec2(15 + 335.f * i, -185));
        // In the window: 185 to 595 points below its top edge.
        const eng::Vec2 topLeft = tiles[i]->convertToWorldSpace({0, tiles[i]->getContentSize().height});
        EXPECT_FLOAT_EQ(topLeft.y, 640 - 185);
    }
    EXPECT_EQ(host->list.listLayer->getContentSize().width, 6 * 335);
    EXPECT_FLOAT_EQ(host->list.range(), 6 * 335 - windowWidth());
}

TEST_P(ScrollList, ADragFollowsTheFingerAndStopsAtBothEnds) {
    show(3);  // 1005 wide
    const float range = 1005 - windowWidth();
    dragAlong({600, 550, 500});
    EXPECT_FLOAT_EQ(rowX(), range > 0 ? -range : 0) << "100 to the left stops at the far end";
    dragAlong({300, 400, 500});
    EXPECT_FLOAT_EQ(rowX(), 0) << "the first tile never leaves its margin";

    show(6);
    const float wide = 6 * 335 - windowWidth();
    dragAlong({800, 700, 620});
    EXPECT_FLOAT_EQ(rowX(), -180);
    EXPECT_FALSE(host->list.isDragging);
    dragAlong({500, 10000});
    EXPECT_FLOAT_EQ(rowX(), 0);
    dragAlong({900, -10000});
    EXPECT_FLOAT_EQ(rowX(), -wide);
    EXPECT_EQ(host->list.listLayer->getPositionY(), 640) << "the row never moves up or down";
}

struct FlingCase {
    const char* name;
    float distance;  // finger travel after the turn point, to the left when negative
    double seconds;  // time from the turn point to the release
    float start;     // row position before the touch; kFromFarEnd: 100 points short of the far end
    float carried;   // expected further travel after the release; kToEnd: up to the end it heads for
};

constexpr float kFromFarEnd = 1;
constexpr float kToEnd = 1e6f;

class ScrollFling : public ScrollList {};

TEST_P(ScrollFling, AFastReleaseCarriesTheRowOnByATenthOfASecondAtItsSpeed) {
    const std::vector<FlingCase> cases = {
        {"slow release to the left stays", -25, 0.1, -300, 0},
        {"400 per second to the left", -40, 0.1, -300, -40},
        {"400 per second to the right", 40, 0.1, -300, 40},
        {"just above the threshold", -30.3f, 0.1, -300, -30.3f},
        {"fast to the left meets the far end", -50, 0.05, kFromFarEnd, -kToEnd},
        {"fast to the right meets the start", 50, 0.05, -100, kToEnd},
    };
    for (const FlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        show(6);
        const float range = host->list.range();
        const float start = c.start == kFromFarEnd ? -range + 100 : c.start;
        host->list.listLayer->setPositionX(start);
        release(500, 490 + c.distance, c.seconds);
        const float released = std::clamp(start - 10 + c.distance, -range, 0.f);
        EXPECT_FLOAT_EQ(rowX(), released) << "the finger left it here";
        const float expected = std::clamp(released + c.carried, -range, 0.f);
        stepSeconds(0.15);
        if (c.carried != 0) {
            EXPECT_GT(std::abs(rowX() - released), 0.f) << "moving";
            EXPECT_GT(std::abs(expected - rowX()), 0.f) << "not there before 0.3 s";
        }
        stepSeconds(0.2);
        EXPECT_NEAR(rowX(), expected, 0.01);
        EXPECT_GE(rowX(), -range) << "never past the far end";
        EXPECT_LE(rowX(), 0.f) << "never past the start";
    }
}

TEST_P(ScrollList, TheReleaseSpeedCountsFromTheLastTurnAndItsTime) {
    show(6);
    host->list.listLayer->setPositionX(-500);
    touchBegin({500, 300});
    touchMove({490, 300});  // the stale last move makes this the first turn
    fixedClock().advance(0.5);
    touchMove({700, 300});  // right, fast overall
    fixedClock().advance(0.5);
    touchMove({690, 300});  // turns back: speed is measured from here
    EXPECT_EQ(host->list.turnPoint, eng::Vec2(690, 300));
    fixedClock().advance(0.1);
    touchMove({650, 300});
    touchEnd({650, 300});
    // 40 points in 0.1 s since the turn: 400 per second to the left, 40 more to the left.
    const float released = -500 + 150;
    EXPECT_FLOAT_EQ(rowX(), released);
    stepSeconds(0.35);
    EXPECT_NEAR(rowX(), released - 40, 0.01);
}

TEST_P(ScrollList, ATapNeverFlingsAndANewTouchStopsAFling) {
    show(6);
    host->list.listLayer->setPositionX(-400);
    tap({500, 300});
    stepSeconds(0.4);
    EXPECT_EQ(rowX(), -400);

    release(500, 390, 0.1);  // 1000 per second to the left: 100 more
    const float released = -400 - 110;
    step(3);
    const float caught = rowX();
    EXPECT_LT(caught, released);
    touchBegin({500, 300});
    stepSeconds(0.4);
    EXPECT_EQ(rowX(), caught) << "stopped where it was";
    touchEnd({500, 300});
}

TEST_P(ScrollList, ARowShorterThanTheWindowNeverScrolls) {
    show(2, KineticList::kShopTop);
    host->list.centreShortRow();
    const float centred = (windowWidth() - 670) / 2;
    EXPECT_FLOAT_EQ(rowX(), centred);
    EXPECT_EQ(host->list.readyTiles()[0]->getPositionY(), -145);
    dragAlong({700, 600, 500});
    release(600, 200, 0.1);
    stepSeconds(0.4);
    EXPECT_FLOAT_EQ(rowX(), centred);
}

TEST_P(ScrollList, ATouchOnATilesButtonPressesItAndLeavesTheRowAlone) {
    show(6);
    ScrollItem* second = host->list.readyTiles()[1];
    const eng::Size size = second->mainButton->getContentSize();
    const eng::Vec2 onButton = second->mainButton->convertToWorldSpace({size.width / 2, size.height / 2});
    dragAlong({onButton.x, onButton.x - 100, onButton.x - 200}, onButton.y);
    EXPECT_EQ(rowX(), 0) << "the button's menu took the touch";
    tapMenuItem(second->mainButton);
    EXPECT_EQ(host->presses, std::vector<std::string>{"2/1"});
    second->optionButton->activate();
    EXPECT_EQ(host->presses, (std::vector<std::string>{"2/1", "2/2"}));
}

INSTANTIATE_TEST_SUITE_P(Widths, ScrollList, ::testing::Values(960.f, 1136.f), widthName);
INSTANTIATE_TEST_SUITE_P(Widths, ScrollFling, ::testing::Values(960.f, 1136.f), widthName);

}  // namespace
