/*
 * Plays the crystal burst frame by frame and checks its credit, layout and timing. The wallet is
 * paid before the first frame; after that a timer ticks thirty times, throwing crystals on the
 * first twenty-nine ticks and starting the fade on the last, and the popup then removes itself.
 * The thrown crystals are compared with a second random source that starts from the same seed and
 * repeats the burst's draws in the same order. Tests that look at a popup after its removal must
 * hold it in a RefPtr, since otherwise the scene's reference may be the last one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "popup_fixture.h"
#include "services/CrystalsAnim.h"

namespace {

// A tick of the burst is 0.1 s, given in microseconds so that it can be divided into kFrameMicros
// times a frame number without floating-point rounding.
constexpr int64_t kTickMicros = 100000;
constexpr uint32_t kSeed = 4242;  // the game's shared random source in these tests

class CrystalsAnimTest : public PopupFixture {
  protected:
    // The base set-up runs first, then the two pictures are registered. The random source is
    // replaced for each test, so a burst begins at the first value of the sequence, where
    // expectedThrows() begins too.
    void SetUp() override {
        PopupFixture::SetUp();
        addFrame("ImpactFX.png", 300, 300);
        addFrame("Gui_Diamond_ON.png", 20, 20);
        eng::setRandom(std::make_shared<eng::SeededRandom>(kSeed));
    }

    // The default of 250 stands for a wallet that was never stored, which is why a first credit of
    // 40 is expected to give 290.
    int wallet() { return eng::UserDefault::getInstance()->getIntegerForKey("saved_my_crystals", 250); }

    // The caption stays "+40 Crystals!" whatever the amount, because the credit comes from the
    // number and not from the text. The returned pointer owns nothing: once the burst has removed
    // itself it must not be followed unless the test took a reference.
    CrystalsAnim* show(int amount = 40) {
        CrystalsAnim* anim = CrystalsAnim::createCrystalsAnim("+40 Crystals!", amount);
        EXPECT_NE(anim, nullptr);
        if (anim) scene->addChild(anim, 50);
        return anim;
    }

    // Counts the chimes among the recorded effects, so other sounds do not disturb the tests.
    size_t chimes() const {
        size_t n = 0;
        for (const auto& call : eng::Audio::getInstance()->callsOf("playEffect"))
            n += call.file == "chimes.mp3";
        return n;
    }

    // What the burst will draw: the game's shared random source goes on from where it stands.
    struct Throw {
        eng::Vec2 target;
        float spin;
    };
    // Replays the burst's draws. A tick draws its number of crystals first, then radius, angle and
    // spin for one crystal after another; changing that order in the burst changes the values that
    // follow. Draws of 7, 130, 90 and 45 would mean 1 + 7 % 5 = 3 crystals, the first at radius 50
    // + 130 = 180 and 90 degrees, so at (480, 500), with a spin of 360 + 45 = 405. The centre is
    // fixed at (480, 320), so this holds for a 960 by 640 screen.
    std::vector<std::vector<Throw>> expectedThrows(int ticks) {
        eng::SeededRandom source(kSeed);
        // Clearing the top bit keeps the value non-negative as an int, so the remainders below
        // cannot be negative.
        auto draw = [&] { return static_cast<int>(source.next() & 0x7fffffffu); };
        std::vector<std::vector<Throw>> all;
        for (int t = 0; t < ticks; ++t) {
            std::vector<Throw> tick(1 + draw() % 5);
            for (Throw& th : tick) {
                // The radius runs from 50 to 249, the range that the flight test checks by
                // distance.
                const int radius = 50 + draw() % 200;
                const double angle = (draw() % 360) * 3.141592653589793 / 180;
                th.target = eng::Vec2(static_cast<float>(480 + std::cos(angle) * radius),
                                      static_cast<float>(320 + std::sin(angle) * radius));
                th.spin = static_cast<float>(360 + draw() % 360);
            }
            all.push_back(tick);
        }
        return all;
    }
};

// ---------------------------------------------------------------- the credit

TEST_F(CrystalsAnimTest, TheWalletHoldsTheNewValueBeforeAnyFrame) {
    // The value before counts only if it is stored. A wallet never stored starts from 250 and ends
    // at 290, while a stored 0 really is zero and ends at 500, not 750.
    struct Case {
        bool stored;
        int before;
        int amount;
        int after;
    };
    for (const Case& c : {Case{false, 0, 40, 290}, Case{true, 10, 40, 50}, Case{true, 0, 500, 500}}) {
        // A new store for each case; otherwise the wallet left by the case before would take the
        // place of the missing one.
        eng::UserDefault::openInMemory();
        if (c.stored) eng::UserDefault::getInstance()->setIntegerForKey("saved_my_crystals", c.before);
        // No frame is stepped between showing the burst and reading the wallet, so a credit made
        // from the timer or an action would come too late.
        show(c.amount);
        EXPECT_EQ(wallet(), c.after) << "stored " << c.stored << " before " << c.before;
    }
}

TEST_F(CrystalsAnimTest, TwoBurstsCreditBothAndPlayIndependently) {
    CrystalsAnim* first = show(20);
    CrystalsAnim* second = show(30);
    // 250 + 20 + 30: the second credit builds on the first and does not overwrite it.
    EXPECT_EQ(wallet(), 300);
    EXPECT_EQ(chimes(), 2u);
    stepSeconds(1.0);
    EXPECT_FALSE(childrenAtZ(first, 1).empty());
    EXPECT_FALSE(childrenAtZ(second, 1).empty());
    // That makes 3.5 s, past the end of both bursts. The wallet is read again to show that the end
    // of a burst pays nothing more.
    stepSeconds(2.5);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(wallet(), 300);
}

// The burst draws from the game's shared source as it stands and reseeds nothing: a burst started in the
// same second as another throws crystals of its own, and other draws of the game go on undisturbed.
TEST_F(CrystalsAnimTest, ABurstLeavesTheSharedRandomSequenceAlone) {
    auto targets = [this](CrystalsAnim* anim) {
        std::vector<eng::Vec2> out;
        stepSeconds(0.5);
        for (eng::Node* crystal : childrenAtZ(anim, 1))
            out.push_back(crystal->getPosition());
        return out;
    };
    // The reference keeps the popup alive through removeFromParent(), which would otherwise drop
    // the scene's hold on it.
    eng::RefPtr<CrystalsAnim> first(show());
    const std::vector<eng::Vec2> firstThrows = targets(first.get());
    first->removeFromParent();
    // Without this check an empty first list would differ from the second and let the comparison
    // pass for the wrong reason.
    ASSERT_FALSE(firstThrows.empty());
    ASSERT_EQ(fixedClock().now().seconds, 1704110400);  // still the same second
    eng::RefPtr<CrystalsAnim> second(show());
    EXPECT_NE(targets(second.get()), firstThrows);
    second->removeFromParent();

    // Nothing but the bursts' own ticks has drawn: the next draw is the reference sequence's next value.
    eng::setRandom(std::make_shared<eng::SeededRandom>(kSeed));
    // A twin of the shared source. Three draws move both away from the start, so a burst that set
    // the seed again would be noticed: the next value would be the first of the sequence and not
    // the fourth. Since no frame is stepped after show(), creating the burst must draw nothing
    // either.
    eng::SeededRandom reference(kSeed);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(eng::randomSource().next(), reference.next());
    show();
    EXPECT_EQ(eng::randomSource().next(), reference.next());
}

// The popup's fade at its end reaches everything on it, the thrown crystals too.
TEST_F(CrystalsAnimTest, TheFadeReachesTheCrystals) {
    eng::RefPtr<CrystalsAnim> anim(show());
    // Stops between the last throw at 2.9 s and the thirtieth tick at 3.0 s.
    stepSeconds(2.95);
    const std::vector<eng::Node*> crystals = childrenAtZ(anim.get(), 1);
    ASSERT_FALSE(crystals.empty());
    eng::Node* latest = crystals.back();  // thrown at 2.9 s
    stepSeconds(0.15);                    // the popup's fade began at 3.0 s
    // The crystal's own fade must still be under way and the popup's must have begun; with either
    // one at its end the comparison below would prove nothing.
    ASSERT_GT(latest->getOpacity(), 0);
    ASSERT_LT(anim->getOpacity(), 255);
    // A displayed opacity below the node's own means that the parent's fade has been counted in.
    // The caption is checked the same way.
    EXPECT_LT(latest->getDisplayedOpacity(), latest->getOpacity());
    EXPECT_LT(anim->amountLabel->getDisplayedOpacity(), anim->amountLabel->getOpacity());
}

TEST_F(CrystalsAnimTest, MissingPicturesNeverCostTheCrystals) {
    // The frames go before the burst is made. Creation must still succeed and pay 250 + 25 = 275,
    // and the timer must still bring the popup to its end.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    CrystalsAnim* anim = show(25);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(wallet(), 275);
    stepSeconds(3.5);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// ---------------------------------------------------------------- layout

struct CentreCase {
    float width;
    int centreX;
};
// GoogleTest finds this function by the type of the parameter and uses it in failure messages
// instead of printing the raw bytes.
void PrintTo(const CentreCase& c, std::ostream* out) {
    *out << "width " << c.width;
}

class CrystalsAnimLayout : public CrystalsAnimTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CrystalsAnimLayout, CaptionAndFlashSitOnTheTruncatedCentre) {
    // The size is set before the burst is made because the positions are taken at creation. The
    // width of 1137 is the case that matters: half of it is 568.5, and the centre must be the
    // whole number 568, for flash and caption alike.
    setFrameSize(GetParam().width, 640);
    CrystalsAnim* anim = show();
    EXPECT_EQ(anim->centreX, GetParam().centreX);
    EXPECT_EQ(anim->centreY, 320);
    // Thirty ticks of 0.1 s give the 3.0 s that the burst plays before it fades.
    EXPECT_EQ(anim->ticksLeft, 30);

    const auto flashes = childrenAtZ(anim, 0);
    ASSERT_EQ(flashes.size(), 1u);
    auto* flash = dynamic_cast<eng::Sprite*>(flashes[0]);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getSpriteFrameName(), "ImpactFX.png");
    // The flash sits 20 points below the caption's centre.
    EXPECT_EQ(flash->getPosition(), eng::Vec2(GetParam().centreX, 300));
    EXPECT_EQ(flash->getScale(), 0.1f);
    EXPECT_EQ(flash->getOpacity(), 0);

    eng::Label* caption = anim->amountLabel;
    EXPECT_EQ(caption->getLocalZOrder(), 10);
    EXPECT_EQ(caption->getString(), "+40 Crystals!");
    EXPECT_EQ(caption->getPosition(), eng::Vec2(GetParam().centreX, 320));
    // The caption keeps 40 points free on both sides: 880 wide on a 960 screen.
    EXPECT_EQ(caption->getDimensions(), eng::Size(GetParam().width - 80, 40));
    EXPECT_EQ(caption->getFontSize(), 40);
    EXPECT_EQ(caption->getFontFile(), "Font.ttf");
    EXPECT_EQ(caption->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(caption->getTextColor(), eng::Color4B::WHITE);
    EXPECT_EQ(caption->getOutlineWidth(), 2);
    EXPECT_EQ(caption->getScale(), 0.1f);
    EXPECT_EQ(caption->getOpacity(), 0);
}

// Test names may hold only letters, digits and, with care, underscores, so the width is cast to
// int: "Width960" is valid while "Width960.000000" is not.
INSTANTIATE_TEST_SUITE_P(Widths, CrystalsAnimLayout,
                         ::testing::Values(CentreCase{960, 480}, CentreCase{1136, 568},
                                           CentreCase{1137, 568}),
                         [](const auto& info) { return "Width" + std::to_string(int(info.param.width)); });

// ---------------------------------------------------------------- timelines

TEST_F(CrystalsAnimTest, CaptionFadesInThenPulsesWhileTheFlashSpins) {
    CrystalsAnim* anim = show();
    eng::Sprite* flash = dynamic_cast<eng::Sprite*>(childrenAtZ(anim, 0).at(0));
    // At 0.5 s the caption is fully opaque but has not grown yet: the pulse follows the fade-in
    // and does not run beside it.
    stepSeconds(0.5);
    EXPECT_EQ(anim->amountLabel->getOpacity(), 255);
    EXPECT_NEAR(anim->amountLabel->getScale(), 0.1f, 1e-3);
    // At 1.25 s caption and flash have both reached 1.2. By 1.75 s the caption has shrunk to 0.8,
    // and the tolerances take up the rounding of whole frames.
    stepSeconds(0.75);
    EXPECT_NEAR(anim->amountLabel->getScale(), 1.2f, 1e-2);
    EXPECT_NEAR(flash->getScale(), 1.2f, 1e-2);
    stepSeconds(0.5);
    EXPECT_NEAR(anim->amountLabel->getScale(), 0.8f, 1e-2);
    stepSeconds(1.25);  // 3.0 s
    // Ten full turns by the time the fade begins.
    EXPECT_NEAR(flash->getRotation(), 3600, 1);
}

TEST_F(CrystalsAnimTest, TicksOneToTwentyNineThrowCrystalsTickThirtyFadesAndItIsGoneAtAboutThreePointTwo) {
    const auto throws = expectedThrows(29);
    // Holding a reference lets the test read the popup after the scene has let go of it.
    eng::RefPtr<CrystalsAnim> anim(show());

    size_t expected = 0;
    int ticksSeen = 0;
    for (int frame = 1; frame <= 180; ++frame) {
        step();
        // Whole division counts a tick as due only when its full 0.1 s has passed: 250000
        // microseconds give 2 ticks.
        const int ticksDue = static_cast<int>(frame * kFrameMicros / kTickMicros);
        // The limit of 29 keeps the thirtieth tick, which throws nothing, out of the sum and the
        // index inside the list of throws.
        while (ticksSeen < ticksDue && ticksSeen < 29)
            expected += throws[ticksSeen++].size();
        ASSERT_EQ(childrenAtZ(anim.get(), 1).size(), expected) << "frame " << frame;
    }
    // The 30th tick (3.0 s) throws nothing and starts the fade; the timer is stopped.
    EXPECT_EQ(anim->ticksLeft, 0);
    EXPECT_FALSE(anim->isScheduled(CrystalsAnim::kTimerKey));
    EXPECT_TRUE(hasChild(scene, anim.get()));

    // Half-way evidence of the fade: at 3.15 s the popup is dimmer but still in the scene.
    stepSeconds(0.15);  // 3.15 s
    EXPECT_TRUE(hasChild(scene, anim.get()));
    EXPECT_LT(anim->getOpacity(), 255);
    stepSeconds(0.1);  // 3.25 s
    EXPECT_FALSE(hasChild(scene, anim.get()));
    EXPECT_EQ(anim->getParent(), nullptr);
    // Taking the popup off the scene leaves its crystals attached; they go when the popup itself
    // is freed.
    EXPECT_EQ(childrenAtZ(anim.get(), 1).size(), expected);

    stepSeconds(2);
    EXPECT_EQ(anim->ticksLeft, 0);
    EXPECT_EQ(anim->getNumberOfRunningActions(), 0);
    // After two more seconds the test's own reference is the last: no timer or action still holds
    // the popup.
    EXPECT_EQ(anim->getReferenceCount(), 1);
}

TEST_F(CrystalsAnimTest, EachCrystalFliesToItsDrawnTargetAndFadesButStays) {
    const auto throws = expectedThrows(1);
    CrystalsAnim* anim = show();
    // The first tick falls at 0.1 s. The list is taken now, so later throws do not mix with the
    // crystals followed here.
    stepSeconds(0.1);
    const auto crystals = childrenAtZ(anim, 1);
    ASSERT_EQ(crystals.size(), throws[0].size());
    for (eng::Node* c : crystals) {
        auto* sprite = dynamic_cast<eng::Sprite*>(c);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSpriteFrameName(), "Gui_Diamond_ON.png");
        // The crystal's fade begins together with its flight, not after it.
        EXPECT_LT(sprite->getOpacity(), 255);
    }
    // Now 0.4 s after the throw, the flight is over: position and spin must match the draws, in
    // the order the crystals were added.
    stepSeconds(0.4);
    for (size_t i = 0; i < crystals.size(); ++i) {
        const float dist = crystals[i]->getPosition().distance(eng::Vec2(480, 320));
        // The drawn radius lies between 50 and 249; a tenth of a point is left for float rounding.
        EXPECT_GE(dist, 49.9f);
        EXPECT_LT(dist, 249.1f);
        EXPECT_NEAR(crystals[i]->getPositionX(), throws[0][i].target.x, 1e-3);
        EXPECT_NEAR(crystals[i]->getPositionY(), throws[0][i].target.y, 1e-3);
        EXPECT_NEAR(crystals[i]->getRotation(), throws[0][i].spin, 1e-3);
        EXPECT_EQ(crystals[i]->getScale(), 1.0f);
    }
    stepSeconds(0.3);
    for (eng::Node* c : crystals) {
        // Faded crystals stay as invisible children, and no action removes them one by one.
        EXPECT_EQ(c->getOpacity(), 0);
        EXPECT_EQ(c->getParent(), anim);
    }
}

// The scene holds the sole lasting reference here, so the burst is freed while its own closing
// action runs. The extra second of frames would run any callback left behind, and the chime must
// still have played once.
TEST_F(CrystalsAnimTest, ABurstFreedByItsOwnRemovalIsNotTouchedAgain) {
    show();
    stepSeconds(3.3);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    stepSeconds(1);
    EXPECT_EQ(chimes(), 1u);
}

TEST_F(CrystalsAnimTest, WithSoundOffTheBurstIsSilentButStillPays) {
    // The switch is set before the burst is made, as the chime plays at creation. The wallet must
    // still go from 250 to 260.
    eng::UserDefault::getInstance()->setBoolForKey("saved_sound", false);
    show(10);
    EXPECT_EQ(wallet(), 260);
    EXPECT_EQ(chimes(), 0u);
}

TEST_F(CrystalsAnimTest, TakesNoTouches) {
    int taps = 0;
    // A full-screen button under the burst. The tap lands on the caption's place and must go
    // through to it.
    auto* surface = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255));
    auto* item = eng::MenuItemSprite::create(surface, nullptr, [&](eng::Ref*) { ++taps; });
    scene->addChild(eng::Menu::create(item, nullptr));
    show();
    stepSeconds(0.5);
    tap(eng::Vec2(480, 320));
    EXPECT_EQ(taps, 1);
}

}  // namespace
