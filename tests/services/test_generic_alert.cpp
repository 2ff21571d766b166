/*
 * Drives a one-button alert through its life: laid out at creation, slid up into the window, slid
 * down again after a tap and then removed from the scene. A grey veil behind the panel is itself a
 * button, so a tap anywhere closes the alert and none reaches the screen below. Times are counted
 * in frames, because a slide takes the same 0.2 s from wherever the panel stands and a repeated
 * tap within 0.1 s is refused. A test that uses the alert after its removal must hold its own
 * reference.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "popup_fixture.h"
#include "services/GenericAlert.h"

namespace {

// The picture is far smaller than the panel, so the layout test can pass only if it is stretched:
// on a 960 by 640 window to 680 by 520, a scale of 3.4 across and 5.2 up.
constexpr float kSkinW = 200, kSkinH = 100;
constexpr float kButtonW = 160, kButtonH = 60;
constexpr int kSlideFrames = 12;  // 0.2 s at 1/60 s

class GenericAlertTest : public PopupFixture {
  protected:
    // The pictures must be registered before an alert is made, since the panel's stretch is worked
    // out from the picture's size at creation.
    void SetUp() override {
        PopupFixture::SetUp();
        addFrame("Skin_Alert.png", kSkinW, kSkinH);
        addFrame("Key_Alert.png", kButtonW, kButtonH);
    }

    // The scene takes ownership, and the returned pointer is good only until the alert has slid
    // out, unless the caller wraps it in a RefPtr.
    GenericAlert* show(const std::string& text = "Not enough crystals") {
        GenericAlert* alert = GenericAlert::createGenericAlert("Warning", text, "OK");
        EXPECT_NE(alert, nullptr);
        scene->addChild(alert, 100);
        return alert;
    }

    // One click sound goes with one accepted tap, so this count also tells how many taps the
    // debouncer let through.
    size_t clickSounds() const {
        size_t n = 0;
        for (const auto& call : eng::Audio::getInstance()->callsOf("playEffect"))
            n += call.file == "click2.mp3";
        return n;
    }
};

// ---------------------------------------------------------------- layout at any width

class GenericAlertLayout : public GenericAlertTest, public ::testing::WithParamInterface<float> {};

TEST_P(GenericAlertLayout, PanelKeepsItsMarginsAndHeightsWhateverTheWidth) {
    const float w = GetParam();
    const float h = 640;
    // The window gets its size before the alert is made, because the layout is computed once, at
    // creation.
    setFrameSize(w, h);
    GenericAlert* alert = show();
    ASSERT_EQ(eng::Director::getInstance()->getVisibleSize().width, w);

    // Veil: the whole window, grey at half alpha, a button that does not move.
    EXPECT_EQ(alert->dimmerMenu->getParent(), alert);
    EXPECT_EQ(alert->dimmerMenu->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(alert->dimmer->getContentSize(), eng::Size(w, h));
    EXPECT_EQ(alert->dimmer->getColor(), (eng::Color3B{128, 128, 128}));
    EXPECT_EQ(alert->dimmer->getOpacity(), 128);
    // The veil is placed by its middle, so the centre of the window together with the full size
    // covers it from corner to corner.
    EXPECT_EQ(alert->dimmerItem->getPosition(), eng::Vec2(w / 2, h / 2));
    EXPECT_EQ(alert->dimmerItem->getBoundingBox(), eng::Rect(0, 0, w, h));

    // Panel picture: 140 points from each side, 60 from top and bottom.
    const eng::Rect skin = alert->skin->getBoundingBox();
    // Measured on the bounding box, which includes the stretch; the content size would still be
    // that of the small picture.
    EXPECT_FLOAT_EQ(skin.getMinX(), 140);
    EXPECT_FLOAT_EQ(skin.getMaxX(), w - 140);
    EXPECT_FLOAT_EQ(skin.getMinY(), 60);
    EXPECT_FLOAT_EQ(skin.getMaxY(), h - 60);

    EXPECT_EQ(alert->titleLabel->getString(), "Warning");
    EXPECT_EQ(alert->titleLabel->getAnchorPoint(), eng::Vec2(0.5f, 1));
    // Anchored at its top edge, the title starts 20 points under the panel's upper edge, which is
    // at 580.
    EXPECT_EQ(alert->titleLabel->getPosition(), eng::Vec2(w / 2, 560));
    // The text keeps 40 points clear of the panel's sides: 600 wide inside 680 on a 960 window.
    EXPECT_EQ(alert->titleLabel->getDimensions(), eng::Size(w - 360, 40));
    EXPECT_EQ(alert->titleLabel->getFontSize(), 34);
    EXPECT_EQ(alert->titleLabel->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(alert->titleLabel->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(alert->titleLabel->getTextColor(), eng::Color4B::WHITE);
    EXPECT_EQ(alert->titleLabel->getOutlineColor(), eng::Color4B::BLACK);
    EXPECT_EQ(alert->titleLabel->getOutlineWidth(), 2);

    EXPECT_EQ(alert->textLabel->getString(), "Not enough crystals");
    EXPECT_EQ(alert->textLabel->getPosition(), eng::Vec2(w / 2, h / 2));
    EXPECT_EQ(alert->textLabel->getDimensions(), eng::Size(w - 360, h - 280));
    EXPECT_EQ(alert->textLabel->getFontSize(), 30);
    EXPECT_EQ(alert->textLabel->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(alert->textLabel->getTextColor(), eng::Color4B::BLACK);

    EXPECT_EQ(alert->buttonItem->getAnchorPoint(), eng::Vec2(0.5f, 0));
    // Anchored at its bottom edge, the button covers the heights 40 to 100, so its lower 20 points
    // hang out of the panel, which ends at 60.
    EXPECT_EQ(alert->buttonItem->getPosition(), eng::Vec2(w / 2, 40));
    EXPECT_EQ(alert->buttonItem->getScale(), 1);
    EXPECT_EQ(alert->buttonItem->getNormalImage(), alert->buttonSprite);
    EXPECT_EQ(alert->buttonLabel->getString(), "OK");
    // As a child of the button the label moves with it, and its box of the button's own size
    // centres the word.
    EXPECT_EQ(alert->buttonLabel->getParent(), alert->buttonItem);
    EXPECT_EQ(alert->buttonLabel->getDimensions(), eng::Size(kButtonW, kButtonH));
    EXPECT_EQ(alert->buttonLabel->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(alert->buttonLabel->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(alert->buttonLabel->getTextColor(), eng::Color4B::BLACK);
    EXPECT_EQ(alert->buttonMenu->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(alert->buttonItem->getParent(), alert->buttonMenu);

    for (eng::Label* label : {alert->titleLabel, alert->textLabel, alert->buttonLabel}) {
        EXPECT_EQ(label->getFontFile(), "Font.ttf");
    }

    // Draw order: the veil under the panel; inside the panel skin, title, text, button.
    EXPECT_EQ(alert->getChildren(), (std::vector<eng::Node*>{alert->dimmerMenu, alert->panel}));
    EXPECT_EQ(alert->panel->getChildren(),
              (std::vector<eng::Node*>{alert->skin, alert->titleLabel, alert->textLabel, alert->buttonMenu}));
}

INSTANTIATE_TEST_SUITE_P(Widths, GenericAlertLayout, ::testing::Values(960.f, 1136.f));

TEST_F(GenericAlertTest, RussianDevicesGetTheCyrillicFont) {
    // The language is set before the alert is made, because the font is chosen when the labels are
    // created.
    eng::Application::setCurrentLanguage(eng::LanguageType::RUSSIAN);
    GenericAlert* alert = show();
    for (eng::Label* label : {alert->titleLabel, alert->textLabel, alert->buttonLabel}) {
        EXPECT_EQ(label->getFontFile(), "SuplexmentaryComicNC.ttf");
    }
}

// ---------------------------------------------------------------- timelines

TEST_F(GenericAlertTest, SlidesUpInTwoTenthsOfASecondWhileTheVeilStaysPut) {
    // The slide moves the panel and not the whole popup. The veil thus covers the window from the
    // first frame, while the panel still waits one window height below.
    GenericAlert* alert = show();
    EXPECT_EQ(alert->panel->getPosition(), eng::Vec2(0, -640));
    // Six of twelve frames are half the way, so -320 of -640. The tolerance of one point allows
    // for the rounding of frame times.
    step(6);
    EXPECT_NEAR(alert->panel->getPositionY(), -320, 1);
    // Frame eleven must still be short of the goal and frame twelve exactly on it, which fixes the
    // length of the slide to the frame.
    step(kSlideFrames - 6 - 1);
    EXPECT_LT(alert->panel->getPositionY(), 0);
    step();
    EXPECT_EQ(alert->panel->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(alert->dimmerMenu->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(alert->dimmerItem->getPosition(), eng::Vec2(480, 320));
}

// Names a place to tap. The third one lies over the panel's text, which is no button itself, so
// the veil below has to take that tap.
struct CloseCase {
    const char* name;
    enum Where { Button, VeilCorner, OverText } where;
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
};

class GenericAlertClose : public GenericAlertTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(GenericAlertClose, EveryTapSlidesThePanelDownWithTheSameSoundAndRemovesThePopup) {
    GenericAlert* alert = show();
    // Lets the slide-in finish, so that the way down is measured from the resting place.
    step(kSlideFrames);

    switch (GetParam().where) {
        case CloseCase::Button:
            tapMenuItem(alert->buttonItem);
            break;
        case CloseCase::VeilCorner:
            tap(eng::Vec2(5, 635));
            break;
        case CloseCase::OverText:
            tap(eng::Vec2(480, 320));
            break;
    }
    EXPECT_EQ(clickSounds(), 1u);
    step(6);
    EXPECT_NEAR(alert->panel->getPositionY(), -320, 1);
    step(kSlideFrames - 6 - 1);
    // Stops the test here if the alert has already gone, because the next line reads its panel.
    ASSERT_TRUE(hasChild(scene, alert));
    EXPECT_GT(alert->panel->getPositionY(), -640);
    step();
    EXPECT_FALSE(hasChild(scene, alert));
    EXPECT_EQ(scene->getChildrenCount(), 0);
    // Half a second more would let a second removal or a late sound show up.
    step(30);
    EXPECT_EQ(clickSounds(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Taps, GenericAlertClose,
                         ::testing::Values(CloseCase{"Button", CloseCase::Button},
                                           CloseCase{"VeilCorner", CloseCase::VeilCorner},
                                           CloseCase{"OverText", CloseCase::OverText}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GenericAlertTest, ATapDuringTheSlideInTurnsThePanelBackFromWhereItIs) {
    GenericAlert* alert = show();
    step(6);
    // About -320, as the panel is half-way up. The slide down starts there and not at 0, so six
    // frames later it is near -480, half of the remaining way.
    const float from = alert->panel->getPositionY();
    tapMenuItem(alert->buttonItem);
    step(6);
    EXPECT_NEAR(alert->panel->getPositionY(), from + (-640 - from) / 2, 1);
    // The way is shorter but the time is not: the removal still comes twelve frames after the tap.
    step(kSlideFrames - 6);
    EXPECT_FALSE(hasChild(scene, alert));
}

TEST_F(GenericAlertTest, ASecondTapWithinATenthOfASecondIsIgnored) {
    GenericAlert* alert = show();
    step(kSlideFrames);
    tapMenuItem(alert->buttonItem);
    step(3);  // 0.05 s
    // Empties the log, so that the refusal found below must come from the second tap.
    clearLog();
    tap(eng::Vec2(5, 5));
    // Still the one sound of the first tap.
    EXPECT_EQ(clickSounds(), 1u);
    EXPECT_TRUE(logContains("click delayer false"));
    // The first slide goes on undisturbed.
    step(kSlideFrames - 3);
    EXPECT_FALSE(hasChild(scene, alert));
}

TEST_F(GenericAlertTest, ASecondAcceptedTapRestartsTheSlideOutAndTheAlertIsRemovedOnce) {
    eng::RefPtr<GenericAlert> alert(show());
    step(kSlideFrames);
    tapMenuItem(alert->buttonItem);
    step(9);  // 0.15 s: three quarters of the way down
    const float from = alert->panel->getPositionY();
    EXPECT_NEAR(from, -480, 1);
    // 0.15 s after the first tap, past the 0.1 s in which a repeat is refused, so this one counts.
    tap(eng::Vec2(5, 5));
    EXPECT_EQ(clickSounds(), 2u);

    // When the first slide would have ended the popup is still there, sliding on from where it was.
    step(3);
    // Twelve frames after the first tap. If the first slide had not been stopped, its end would
    // remove the alert now.
    ASSERT_TRUE(hasChild(scene, alert.get()));
    // A quarter of the way from -480 to -640 is -520, so the new slide set off from where the
    // panel stood and takes its full time.
    EXPECT_NEAR(alert->panel->getPositionY(), from + (-640 - from) / 4, 1);
    step(kSlideFrames - 3 - 1);
    EXPECT_TRUE(hasChild(scene, alert.get()));
    step();
    EXPECT_FALSE(hasChild(scene, alert.get()));
    EXPECT_EQ(alert->getParent(), nullptr);
    EXPECT_EQ(alert->panel->getPosition(), eng::Vec2(0, -640));
    // No rest of either slide may stay on the panel, as it would run again if the alert were shown
    // once more.
    EXPECT_EQ(alert->panel->getNumberOfRunningActions(), 0);
    step(30);
    // Only this test's pointer keeps it now.
    EXPECT_EQ(alert->getReferenceCount(), 1);
}

// ---------------------------------------------------------------- modality

TEST_F(GenericAlertTest, NoTapReachesTheScreenBelowWhileTheAlertIsShown) {
    // A screen whose whole surface is one button.
    int screenTaps = 0;
    auto* surface = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255));
    auto* screenItem = eng::MenuItemSprite::create(surface, nullptr, [&](eng::Ref*) { ++screenTaps; });
    auto* screenMenu = eng::Menu::create(screenItem, nullptr);
    scene->addChild(screenMenu, 0);
    // Proves that the button below works without an alert; otherwise the unchanged counts later on
    // would mean nothing.
    tap(eng::Vec2(100, 100));
    ASSERT_EQ(screenTaps, 1);

    GenericAlert* alert = show();
    // While it slides in, while it is shown, while it slides out: on the veil, over the panel, on the
    // button, the alert takes every tap (the debouncer refuses most of them, the screen still gets none).
    step(6);
    // The first tap is accepted and starts the slide down; the three that follow at the same
    // moment are refused but still swallowed, hence a single sound.
    tap(eng::Vec2(2, 2));
    tap(eng::Vec2(958, 638));
    tap(eng::Vec2(480, 320));
    tapMenuItem(alert->buttonItem);
    EXPECT_EQ(screenTaps, 1);
    EXPECT_EQ(clickSounds(), 1u);
    // One frame before the alert would go. By now the debouncer accepts a tap again, so the next
    // one starts the slide anew.
    step(kSlideFrames - 1);
    tap(eng::Vec2(100, 100));
    tap(eng::Vec2(480, 40));
    EXPECT_EQ(screenTaps, 1);

    // A full slide is waited for, because the tap just made may have begun a new one.
    step(kSlideFrames);
    ASSERT_FALSE(hasChild(scene, alert));
    // With the alert gone the button below must get its taps back.
    tap(eng::Vec2(100, 100));
    EXPECT_EQ(screenTaps, 2);
}

// ---------------------------------------------------------------- removal and failures

TEST_F(GenericAlertTest, RemovingAnAlertThatHasNoParentDoesNothing) {
    eng::RefPtr<GenericAlert> alert(GenericAlert::createGenericAlert("T", "x", "OK"));
    ASSERT_TRUE(alert);
    // Called before the alert was ever added, which must be harmless.
    alert->alertOut();
    EXPECT_EQ(alert->getParent(), nullptr);

    scene->addChild(alert.get());
    alert->alertOut();
    // The first call has already taken the alert out at once, without a slide, so the second finds
    // no parent and must not release it again. The count of 1 further down would show a release
    // too many.
    alert->alertOut();
    EXPECT_EQ(alert->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    step(2);
    EXPECT_EQ(alert->getReferenceCount(), 1);
}

TEST_F(GenericAlertTest, AnAlertFreedByItsOwnSlideOutIsNotTouchedAgain) {
    // Nothing but the scene holds the popup: its own callback frees it.
    GenericAlert* alert = show();
    step(kSlideFrames);
    tapMenuItem(alert->buttonItem);
    // Drops the pointer, since after the slide it would point to freed memory.
    alert = nullptr;
    step(kSlideFrames);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    // A second of frames and two taps, on the panel's and the button's old places, would wake up
    // an action or touch handler left behind.
    step(60);
    tap(eng::Vec2(480, 320));
    tap(eng::Vec2(480, 60));
    step(5);
    EXPECT_EQ(clickSounds(), 1u);
}

TEST_F(GenericAlertTest, WithSoundOffTheAlertClosesSilently) {
    eng::UserDefault::getInstance()->setBoolForKey("saved_sound", false);
    GenericAlert* alert = show();
    // Tapped before the first frame, with the panel still at -640. The slide down has no way to go
    // but keeps its twelve frames, so the alert is gone after them.
    tap(eng::Vec2(5, 5));
    step(kSlideFrames);
    EXPECT_FALSE(hasChild(scene, alert));
    EXPECT_TRUE(eng::Audio::getInstance()->callsOf("playEffect").empty());
}

TEST_F(GenericAlertTest, MissingPicturesStillGiveAnAlertThatCanBeClosed) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    GenericAlert* alert = show();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(logContains("Skin_Alert.png"));
    EXPECT_TRUE(logContains("Key_Alert.png"));
    // Without a picture there is no size to work the stretch out from, so the scale must stay 1.
    EXPECT_EQ(alert->skin->getScaleX(), 1);
    step(kSlideFrames);
    // The tap goes to the button's place. Whether the button or the veil behind it takes the tap,
    // the alert must close.
    tap(eng::Vec2(480, 40));
    step(kSlideFrames);
    EXPECT_FALSE(hasChild(scene, alert));
}

}  // namespace
