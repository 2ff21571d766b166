/*
 * Drives a popup through its life on a stepped clock: created hidden, started with a list of
 * entries, turned to a new page every four seconds and closed once, by its last page or by the
 * skip button. The fixture registers the pictures first, show() puts the popup into the scene, and
 * startActivation makes it visible and begins the opening page. Tests see the close through a
 * shared counter, which the completion raises before it optionally removes the popup. Times are
 * sampled just before and just after a page change, such as 3.95 s and 4.05 s.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "popup_fixture.h"
#include "services/BonusActivation.h"

namespace {

// The layout test derives its numbers from these sizes: at a scale of 0.4 the skip picture
// measures 40 by 32 points.
constexpr float kBackgroundW = 400, kBackgroundH = 400;
constexpr float kSkipW = 100, kSkipH = 80;

// Each text carries its key's role and the entry's name, so a check can tell which field of which
// entry is on show. The two picture names match frames the fixture registers for A, B and C;
// another name would have no frame.
CatalogEntry entry(const std::string& name) {
    return CatalogEntry{{"shop_item_title", "title " + name},
                        {"shop_item_desc", "desc " + name},
                        {"shop_item_icon", "icon_" + name + ".png"},
                        {"shop_item_icon_active", "active_" + name + ".png"}};
}

class BonusActivationTest : public PopupFixture {
  protected:
    // The frames have to be registered before show(), because the popup looks its pictures up by
    // name. All three backgrounds share one size, so the layout does not depend on the kind.
    void SetUp() override {
        PopupFixture::SetUp();
        for (const char* name : {"background_win.png", "background_attack1.png", "Stripe_AllBonus.png"}) {
            addFrame(name, kBackgroundW, kBackgroundH);
        }
        for (const char* name : {"tavo_attack1.png", "tavo_win.png"})
            addFrame(name, 200, 250);
        addFrame("Key_FFWD.png", kSkipW, kSkipH);
        for (const char* name : {"A", "B", "C"}) {
            addFrame(std::string("icon_") + name + ".png", 120, 120);
            addFrame(std::string("active_") + name + ".png", 120, 120);
        }
    }

    // The popup stays invisible until startActivation. The scene holds it, so the returned pointer
    // must not be used once the popup has been removed and the frame has ended.
    BonusActivation* show(ActivationKind kind = ActivationKind::Bonuses) {
        BonusActivation* popup = BonusActivation::createBonusActivation(kind, "BONUS ACTIVATION");
        EXPECT_NE(popup, nullptr);
        scene->addChild(popup, 200);
        return popup;
    }

    // The owner's usual completion: count, then take the popup away.
    std::function<void()> removing(BonusActivation* popup) {
        return [this, popup] {
            ++completions;
            popup->removeFromParent();
        };
    }
    // Leaves the popup in the scene after it closes, so a test can go on tapping it and stepping
    // time to check that nothing runs twice.
    std::function<void()> counting() {
        return [this] { ++completions; };
    }

    size_t musicStarts() const { return eng::Audio::getInstance()->callsOf("playBackgroundMusic").size(); }

    int completions = 0;
};

// ---------------------------------------------------------------- looks

struct KindCase {
    const char* name;
    // A plain int, so that the table can also hold 7 and -1, which are outside the named kinds and
    // must look like Bonuses.
    int kind;
    const char* background;
    const char* opening;
    bool descVisible;
    const char* firstDescKey;  // nullptr: empty
    // Lets the test framework print the case's name on a failure instead of the raw bytes of the
    // struct.
    friend void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }
};

class BonusActivationKinds : public BonusActivationTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BonusActivationKinds, PicturesAndDescriptionFollowTheKind) {
    const KindCase& c = GetParam();
    BonusActivation* popup = show(static_cast<ActivationKind>(c.kind));
    EXPECT_EQ(popup->background->getSpriteFrameName(), c.background);
    EXPECT_EQ(popup->picture->getSpriteFrameName(), c.opening);
    EXPECT_EQ(popup->descLabel->isVisible(), c.descVisible);
    EXPECT_EQ(popup->descLabel->getString(),
              c.firstDescKey ? std::string(LocalizedString(c.firstDescKey)) : "");
    EXPECT_FALSE(popup->isVisible());

    popup->startActivation({entry("A")}, counting());
    // Just past the four-second opening page, so the only entry is now on show.
    stepSeconds(4.05);
    // The kind alone decides whether the description shows; its text is set even for MysteryBox,
    // where it stays hidden.
    EXPECT_EQ(popup->descLabel->isVisible(), c.descVisible);
    EXPECT_EQ(popup->descLabel->getString(), "desc A");
    const bool trophies = c.kind == static_cast<int>(ActivationKind::Trophies);
    EXPECT_EQ(popup->picture->getSpriteFrameName(), trophies ? "active_A.png" : "icon_A.png");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BonusActivationKinds,
    ::testing::Values(
        KindCase{"Bonuses", 0, "background_win.png", "tavo_attack1.png", true, nullptr},
        KindCase{"Trophies", 1, "background_attack1.png", "tavo_win.png", true, "0111"},
        KindCase{"MysteryBox", 2, "Stripe_AllBonus.png", "tavo_win.png", false, nullptr},
        KindCase{"UnknownLooksLikeBonuses", 7, "background_win.png", "tavo_attack1.png", true, nullptr},
        KindCase{"NegativeLooksLikeBonuses", -1, "background_win.png", "tavo_attack1.png", true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

class BonusActivationLayout : public BonusActivationTest, public ::testing::WithParamInterface<float> {};

TEST_P(BonusActivationLayout, LayoutFollowsTheWidth) {
    const float w = GetParam();
    const float h = 640;
    // The size is set before the popup is created, so that it is laid out for this width.
    setFrameSize(w, h);
    BonusActivation* popup = show();

    EXPECT_EQ(popup->background->getPosition(), eng::Vec2(w / 2, h / 2));
    // A square with side w times the root of 2 still covers the screen while it turns. At w = 960
    // the side is about 1358, a scale of 3.39, and its edges stay 679 points from the centre; a
    // screen corner is only 577 away.
    EXPECT_NEAR(popup->background->getScale() * kBackgroundW, w * 1.4142f, 1e-2);
    EXPECT_EQ(popup->picture->getPosition(), eng::Vec2(w / 2, h / 2));
    EXPECT_EQ(popup->picture->getScale(), 1);

    EXPECT_EQ(popup->titleLabel->getString(), "BONUS ACTIVATION");
    EXPECT_EQ(popup->titleLabel->getAnchorPoint(), eng::Vec2(0.5f, 1));
    EXPECT_EQ(popup->titleLabel->getPosition(), eng::Vec2(w / 2, h - 20));
    EXPECT_EQ(popup->titleLabel->getDimensions(), eng::Size(w - 20, 40));
    EXPECT_EQ(popup->titleLabel->getFontSize(), 44);
    EXPECT_EQ(popup->titleLabel->getFontFile(), "Font.ttf");
    EXPECT_EQ(popup->titleLabel->getTextColor(), eng::Color4B::WHITE);
    EXPECT_EQ(popup->titleLabel->getOutlineWidth(), 2);

    EXPECT_EQ(popup->descLabel->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(popup->descLabel->getPosition(), eng::Vec2(w / 2, 20));
    EXPECT_EQ(popup->descLabel->getDimensions(), eng::Size(w - 120, 90));
    EXPECT_EQ(popup->descLabel->getFontSize(), 32);
    EXPECT_EQ(popup->descLabel->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(popup->descLabel->getOutlineWidth(), 1);

    // Skip: 20 points from the right edge and 10 from the bottom, at 0.4 of its picture.
    EXPECT_EQ(popup->skipItem->getScale(), 0.4f);
    EXPECT_EQ(popup->skipItem->getNormalImage(), popup->skipSprite);
    // The menu sits at the origin, so the item's box can be compared with screen edges directly.
    // At w = 960 it runs from 900 to 940 across and from 10 to 42 up.
    const eng::Rect skip = popup->skipItem->getBoundingBox();
    EXPECT_NEAR(skip.getMaxX(), w - 20, 1e-3);
    EXPECT_NEAR(skip.getMinY(), 10, 1e-3);
    EXPECT_NEAR(skip.size.width, kSkipW * 0.4f, 1e-3);
    EXPECT_EQ(popup->menu->getPosition(), eng::Vec2(0, 0));

    // Later children are drawn over earlier ones, so the background has to come first or it would
    // hide the rest.
    EXPECT_EQ(popup->getChildren(),
              (std::vector<eng::Node*>{popup->background, popup->picture, popup->titleLabel, popup->descLabel,
                                       popup->menu}));

    // The background turns once every 4.5 s, for ever.
    stepSeconds(2.25);
    // Half of the 4.5 s turn. At 80 degrees a second, the tolerance of one degree allows for
    // 0.0125 s.
    EXPECT_NEAR(popup->background->getRotation(), 180, 1);
}

INSTANTIATE_TEST_SUITE_P(Widths, BonusActivationLayout, ::testing::Values(960.f, 1136.f));

// ---------------------------------------------------------------- pages

TEST_F(BonusActivationTest, PagesRunEveryFourSecondsFromTheLastEntryToTheFirst) {
    BonusActivation* popup = show();
    popup->startActivation({entry("A"), entry("B"), entry("C")}, removing(popup));
    EXPECT_TRUE(popup->isVisible());
    ASSERT_EQ(musicStarts(), 1u);
    EXPECT_EQ(eng::Audio::getInstance()->callsOf("playBackgroundMusic")[0].file, "bonus.mp3");

    // The opening page pulses the hero's picture.
    stepSeconds(1);
    EXPECT_NEAR(popup->picture->getScale(), 1.2f, 1e-2);
    stepSeconds(1);
    EXPECT_NEAR(popup->picture->getScale(), 0.8f, 1e-2);
    // Brings the clock to 3.95 s, the last moment checked on the opening page.
    stepSeconds(3.95 - 2);
    EXPECT_EQ(popup->titleLabel->getString(), "BONUS ACTIVATION");
    EXPECT_EQ(popup->picture->getSpriteFrameName(), "tavo_attack1.png");

    double at = 3.95;
    // Each page is checked near its start and near its end: C at 4.05 and 7.95 s, B at 8.05 and
    // 11.95 s, A at 12.05 and 15.95 s.
    for (const char* name : {"C", "B", "A"}) {
        stepSeconds(0.1);
        at += 0.1;
        EXPECT_EQ(popup->titleLabel->getString(), std::string("title ") + name) << "at " << at;
        EXPECT_EQ(popup->descLabel->getString(), std::string("desc ") + name);
        EXPECT_EQ(popup->picture->getSpriteFrameName(), std::string("icon_") + name + ".png");
        stepSeconds(3.9);
        at += 3.9;
        EXPECT_EQ(popup->titleLabel->getString(), std::string("title ") + name) << "at " << at;
    }
    // 4 x (3 + 1) = 16 s.
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(hasChild(scene, popup));
    stepSeconds(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(hasChild(scene, popup));
    // Extra time in which a leftover timer would raise the counter or start the music again.
    stepSeconds(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(musicStarts(), 1u);
}

TEST_F(BonusActivationTest, WithoutACompletionItRemovesItselfAfterTheLastPage) {
    BonusActivation* popup = show();
    popup->startActivation({entry("A")}, nullptr);
    // One entry makes two pages with the opening one, so the end comes at 8 s; this stops just
    // short of it.
    stepSeconds(7.95);
    EXPECT_TRUE(hasChild(scene, popup));
    stepSeconds(0.1);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    stepSeconds(5);
}

// The close happens inside startActivation, before any time passes. With a completion the popup
// hides and leaves its removal to the owner; without one it takes itself out of the scene.
TEST_F(BonusActivationTest, AnEmptyListClosesAtOnceWithoutMusic) {
    BonusActivation* kept = show();
    kept->startActivation({}, counting());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(kept->isVisible());

    BonusActivation* alone = show();
    alone->startActivation({}, nullptr);
    EXPECT_FALSE(hasChild(scene, alone));
    EXPECT_EQ(musicStarts(), 0u);

    stepSeconds(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(BonusActivationTest, EntriesWithoutTextsOrKnownPicturesKeepThePreviousPicture) {
    BonusActivation* popup = show();
    CatalogEntry unknownIcon = entry("A");
    unknownIcon["shop_item_icon"] = "no_such_frame.png";
    // Pages run from the back of the list: B at 4 s, the empty entry at 8 s, then A with its
    // unknown icon at 12 s. B's picture therefore has to last through both later pages, while the
    // texts still change and even become empty.
    popup->startActivation({unknownIcon, CatalogEntry{}, entry("B")}, counting());
    stepSeconds(4.05);
    EXPECT_EQ(popup->picture->getSpriteFrameName(), "icon_B.png");
    stepSeconds(4);
    EXPECT_EQ(popup->titleLabel->getString(), "");
    EXPECT_EQ(popup->descLabel->getString(), "");
    EXPECT_EQ(popup->picture->getSpriteFrameName(), "icon_B.png");
    stepSeconds(4);
    EXPECT_EQ(popup->titleLabel->getString(), "title A");
    EXPECT_EQ(popup->picture->getSpriteFrameName(), "icon_B.png");
    EXPECT_TRUE(logContains("no_such_frame.png"));
    stepSeconds(4);
    EXPECT_EQ(completions, 1);
}

// ---------------------------------------------------------------- closing once

TEST_F(BonusActivationTest, SkipDuringTheOpeningPageRunsTheCompletionOnce) {
    BonusActivation* popup = show();
    popup->startActivation({entry("A"), entry("B")}, counting());
    stepSeconds(1);
    tapMenuItem(popup->skipItem);
    EXPECT_EQ(completions, 1);
    // The pulses that were running end and do nothing; later taps do nothing.
    stepSeconds(20);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(popup->titleLabel->getString(), "BONUS ACTIVATION");
    tapMenuItem(popup->skipItem);
    // Calls the two steps directly, without a tap: once closed, neither may run the completion
    // again.
    popup->continueActivation();
    popup->closeActivation();
    EXPECT_EQ(completions, 1);
}

TEST_F(BonusActivationTest, SkipOnALaterPageRemovesThePopupThroughItsOwner) {
    BonusActivation* popup = show(ActivationKind::Trophies);
    popup->startActivation({entry("A"), entry("B")}, removing(popup));
    stepSeconds(5);
    EXPECT_EQ(popup->titleLabel->getString(), "title B");
    // Worked out before the tap, while the popup still exists, so the same spot can be tapped
    // again after it is gone. The point is the centre in the item's own unscaled size; the
    // conversion applies the 0.4 scale.
    const eng::Vec2 skipAt = popup->skipItem->convertToWorldSpace(eng::Vec2(kSkipW / 2, kSkipH / 2));
    tap(skipAt);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(hasChild(scene, popup));
    // Freed at the end of this frame; nothing of it runs afterwards.
    popup = nullptr;
    stepSeconds(12);
    tap(skipAt);
    EXPECT_EQ(completions, 1);
}

TEST_F(BonusActivationTest, TheSkipButtonTakesNoTouchBeforeThePopupShows) {
    BonusActivation* popup = show();
    tapMenuItem(popup->skipItem);
    EXPECT_EQ(completions, 0);
    popup->startActivation({entry("A")}, counting());
    tapMenuItem(popup->skipItem);
    EXPECT_EQ(completions, 1);
}

// A button of the scene lies beneath the popup, which is added at z-order 200. A tap away from the
// skip button must pass through the popup and reach it.
TEST_F(BonusActivationTest, OnlyTheSkipButtonTakesTouches) {
    int screenTaps = 0;
    auto* surface = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255));
    auto* item = eng::MenuItemSprite::create(surface, nullptr, [&](eng::Ref*) { ++screenTaps; });
    scene->addChild(eng::Menu::create(item, nullptr));
    BonusActivation* popup = show();
    popup->startActivation({entry("A")}, counting());
    tap(eng::Vec2(480, 320));
    EXPECT_EQ(screenTaps, 1);
    EXPECT_EQ(completions, 0);
}

TEST_F(BonusActivationTest, APopupFreedByItsOwnLastPageIsNotTouchedAgain) {
    // Nothing but the scene holds the popup; the completion run by the last pulse frees it.
    BonusActivation* popup = show(ActivationKind::MysteryBox);
    // The completion keeps its own copy of the pointer, so clearing the test's variable on the
    // next line does not affect the removal.
    popup->startActivation({entry("A")}, removing(popup));
    popup = nullptr;
    stepSeconds(8.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    stepSeconds(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(BonusActivationTest, WithSoundOffThePopupRunsSilently) {
    // Switched off before the popup starts. The final check wants the whole audio log empty, so a
    // call to stop the music would fail it as well as a call to start it.
    eng::UserDefault::getInstance()->setBoolForKey("saved_sound", false);
    BonusActivation* popup = show();
    popup->startActivation({entry("A")}, removing(popup));
    stepSeconds(8.1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(eng::Audio::getInstance()->calls().empty());
}

}  // namespace
