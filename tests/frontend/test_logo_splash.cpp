// The splash: the keys it resets, its timeline of white screen, logos and loading picture, the sheets it
// loads, the menu music and the hand-over to the menu at 3.5 s, and the purge that frees its own pictures
// while every frame of the sheets stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Transition.h"
#include "menu_support.h"
#include "services/GameApplication.h"

namespace {

using menutest::childrenOf;
using menutest::MenuFixture;

// The hand-over's frame: the first one whose end lies at or after 3.5 s (210 frames of 1/60 s).
constexpr int kHandOverFrame = 210;

// Matches a picture by its file name whether or not the stored path has folders in front of it.
// The length test must come first: the sizes are unsigned, so with a shorter `s` the subtraction
// would wrap round to a huge position and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every frame name an atlas of the pack lists.
std::vector<std::string> framesOf(const std::string& plist) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    eng::PlistValue root;
    std::string error;
    std::vector<std::string> names;
    // A file that can't be parsed gives an empty list, as does one without a "frames" entry. A
    // caller must therefore check that the list isn't empty, or a loop over it would pass without
    // testing a single frame.
    if (!eng::parsePlist(files->getStringFromFile(files->fullPathForFilename(plist)), root, error))
        return names;
    if (const eng::PlistValue* frames = root.find("frames"))
        for (const auto& entry : frames->dict)
            names.push_back(entry.first);
    return names;
}

// Runs the splash on the test's own clock: start() puts it on screen, then stepTo() and
// stepToFrame() move it along. Node pointers taken from it hold only until the hand-over frame, in
// which the splash removes its children.
class Splash : public MenuFixture {
  protected:
    // The splash run as the first scene, as the application start runs it.
    LogoScene* start() {
        eng::Scene* scene = LogoScene::scene();
        // Kept so that a test can tell whether the splash is still the running scene, before and
        // during the hand-over.
        splashScene = scene;
        LogoScene* logo = layerOf<LogoScene>(scene);
        runScene(scene);
        return logo;
    }
    // Steps until `seconds` of frames have run since the start.
    void stepTo(double seconds) {
        // The time is absolute, counted from the first frame and not from the previous call, so
        // stepTo(1.6) followed by stepTo(1.7) runs only about six more frames. Part of a frame is
        // rounded up to a whole one, and a moment already passed runs nothing.
        while (static_cast<double>(framesStepped()) * kFrameMicros < seconds * 1e6)
            step();
    }
    // Takes a total frame count too, which lets a test mix it with stepTo(): after stepTo(3.2) it
    // runs only the frames still missing.
    void stepToFrame(int frame) {
        while (framesStepped() < frame)
            step();
    }

    // The splash's nodes, found by what they show.
    static eng::LayerColor* whiteLayer(const LogoScene* logo) {
        std::vector<eng::LayerColor*> found = childrenOf<eng::LayerColor>(logo);
        return found.empty() ? nullptr : found.front();
    }
    // Returns null when no direct child shows the file, so callers look the picture up before the
    // splash empties itself.
    static eng::Sprite* picture(const LogoScene* logo, const std::string& file) {
        for (eng::Sprite* sprite : childrenOf<eng::Sprite>(logo))
            if (endsWith(sprite->getImageFile(), file)) return sprite;
        return nullptr;
    }

    eng::Scene* splashScene = nullptr;
};

TEST_F(Splash, EveryStartResetsTheInterstitialFlagAndThePendingStarReveal) {
    // Left by a level won in the previous run.
    store()->setBoolForKey("ShowInterstitial", true);
    store()->setIntegerForKey("MustShowStarWorld", 2);
    store()->setIntegerForKey("MustShowStarLevel", 7);
    // The scene is built but never run, so the resets below must happen during construction,
    // before a first frame.
    eng::Scene* scene = LogoScene::scene();
    ASSERT_NE(layerOf<LogoScene>(scene), nullptr);
    // Each default passed here differs from the expected value. A key that was merely removed
    // would return true or 0 and fail, so the test proves that false and -1 were really written.
    EXPECT_FALSE(store()->getBoolForKey("ShowInterstitial", true));
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarWorld", 0), -1);
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarLevel", 0), -1);
    EXPECT_TRUE(logContains("Loading...")) << "the loading text is logged";
}

// What is on screen at a moment of the timeline.
struct Moment {
    const char* name;
    // Counted from the start of the splash and handed to stepTo(). Every moment in the table lies
    // before 3.5 s, because the test also expects that no scene change has been requested.
    double seconds;
    int white;     // opacity of the white layer
    int licensor;  // opacity of "vqlogo.png"
    int maker;     // opacity of "tk_logo.png"
    bool loading;  // the loading picture shown
};

class SplashTimeline : public Splash, public ::testing::WithParamInterface<Moment> {};

TEST_P(SplashTimeline, ShowsWhatTheMomentHolds) {
    const Moment& m = GetParam();
    LogoScene* logo = start();
    eng::LayerColor* white = whiteLayer(logo);
    eng::Sprite* licensor = picture(logo, "vqlogo.png");
    eng::Sprite* maker = picture(logo, "tk_logo.png");
    ASSERT_NE(white, nullptr);
    ASSERT_NE(licensor, nullptr);
    ASSERT_NE(maker, nullptr);
    stepTo(m.seconds);
    // The tolerance leaves room for rounding in the middle of a fade: at 1.5 s the white layer is
    // halfway, 127.5 of 255, and the table says 128.
    EXPECT_NEAR(white->getOpacity(), m.white, 3);
    EXPECT_NEAR(licensor->getOpacity(), m.licensor, 3);
    EXPECT_NEAR(maker->getOpacity(), m.maker, 3);
    EXPECT_EQ(logo->loadingSprite->isVisible(), m.loading);
    EXPECT_EQ(director()->getRunningScene(), splashScene);
    EXPECT_FALSE(director()->hasPendingSceneChange());
}

INSTANTIATE_TEST_SUITE_P(Moments, SplashTimeline,
                         ::testing::Values(Moment{"LicensorOverWhite", 0.5, 255, 255, 0, false},
                                           Moment{"WhiteFading", 1.5, 128, 0, 0, false},
                                           Moment{"MakerLogo", 2.5, 0, 0, 255, false},
                                           Moment{"LoadingPicture", 3.2, 0, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Splash, TheMakersLogoWaitsUnderTheWhiteScreenUntilItHasFaded) {
    LogoScene* logo = start();
    eng::Sprite* maker = picture(logo, "tk_logo.png");
    eng::LayerColor* white = whiteLayer(logo);
    // The draw order alone would hide the maker's logo behind the opaque white. The times below
    // add that its own fade starts only after the white has reached 0, so the two never blend.
    EXPECT_LT(maker->getLocalZOrder(), white->getLocalZOrder());
    stepTo(1.6);
    EXPECT_EQ(maker->getOpacity(), 0);
    EXPECT_EQ(white->getOpacity(), 0);
    stepTo(1.7);
    EXPECT_GT(maker->getOpacity(), 0);
}

TEST_F(Splash, HandsOverToTheMenuWithoutATransitionAtThreeAndAHalfSeconds) {
    start();
    stepToFrame(kHandOverFrame - 1);
    EXPECT_FALSE(director()->hasPendingSceneChange()) << "not before 3.5 s";
    EXPECT_EQ(layerOf<MenuScene>(), nullptr);
    step();  // the frame that reaches 3.5 s asks for the change; the next one makes it
    EXPECT_TRUE(director()->hasPendingSceneChange());
    EXPECT_EQ(director()->getRunningScene(), splashScene);
    step();
    EXPECT_NE(layerOf<MenuScene>(), nullptr);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(dynamic_cast<eng::TransitionScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(director()->getSceneStackDepth(), 1) << "the splash is gone; nothing returns to it";
}

TEST_F(Splash, BuildsTheMenuBeforeItEmptiesItselfAndTheDirectorSwitches) {
    LogoScene* logo = start();
    // Stops exactly on the frame that requests the change. One step more and the director has
    // switched scenes, after which `logo` must no longer be read.
    stepToFrame(kHandOverFrame);
    // The menu exists (it registered itself with the bridge) while the splash still runs, already empty.
    EXPECT_NE(dynamic_cast<MenuScene*>(WrapperX::sharedWrapperX()->getDelegate()), nullptr);
    EXPECT_EQ(director()->getRunningScene(), splashScene);
    EXPECT_EQ(logo->getChildrenCount(), 0);
    // The splash clears the pointer along with its children, so it doesn't keep the address of a
    // removed sprite.
    EXPECT_EQ(logo->loadingSprite, nullptr);
}

TEST_F(Splash, LoadsTheFourSheetsAndStartsTheMenuMusic) {
    start();
    stepTo(3.2);
    // None of the sheets may be loaded while the loading picture is already up at 3.2 s: the
    // loading belongs to the hand-over, and the picture covers the wait. In each entry, index 0 is
    // the atlas list and index 1 its texture.
    for (const auto& sheet : LogoScene::kSheets)
        EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet[0]))
            << sheet[0];
    EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 0);
    stepToFrame(kHandOverFrame + 1);
    for (const auto& sheet : LogoScene::kSheets)
        EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet[0])) << sheet[0];
    // Exactly one start is expected by the first frame of the menu, so the splash and the menu
    // must not both start the track.
    EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 1);
    EXPECT_EQ(musicPlaying(), "menu.mp3");
    EXPECT_TRUE(eng::Audio::getInstance()->isBackgroundMusicLoop());
    EXPECT_FLOAT_EQ(eng::Audio::getInstance()->getBackgroundMusicVolume(), 0.3f);
}

TEST_F(Splash, WithSoundOffTheMenuComesOnTimeInSilence) {
    store()->setBoolForKey("saved_sound", false);
    start();
    stepToFrame(kHandOverFrame + 1);
    EXPECT_NE(layerOf<MenuScene>(), nullptr);
    EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 0);
    EXPECT_EQ(musicPlaying(), "");
}

TEST_F(Splash, TapsDoNothingAndDoNotShortenIt) {
    LogoScene* logo = start();
    // The layer registers no listener at all, so the taps below have nothing in the splash to
    // reach. The loop's own steps add 200 frames, which spreads the taps over nearly the whole 3.5
    // s.
    EXPECT_TRUE(director()->getEventDispatcher()->getListenersForTarget(logo).empty());
    for (int i = 0; i < 20; ++i) {
        tap(eng::Vec2(480, 320));
        tap(eng::Vec2(10, 630));
        step(10);
    }
    stepToFrame(kHandOverFrame - 1);
    EXPECT_FALSE(director()->hasPendingSceneChange());
    EXPECT_EQ(director()->getRunningScene(), splashScene);
    // Two steps: the first reaches frame 210 and requests the change, the second carries it out.
    step(2);
    EXPECT_NE(layerOf<MenuScene>(), nullptr);
}

TEST_F(Splash, ThePurgeFreesTheSplashPicturesAndKeepsEveryFrameOfTheSheets) {
    start();
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    stepTo(3.2);
    // Proves that the pictures were cached under these keys; without it, the null checks after the
    // hand-over would also pass for a misspelt name.
    for (const char* file : {"vqlogo.png", "tk_logo.png", "Loading.png"})
        EXPECT_NE(textures->getTextureForKey(file), nullptr) << file;
    stepToFrame(kHandOverFrame);
    for (const char* file : {"vqlogo.png", "tk_logo.png", "Loading.png"})
        EXPECT_EQ(textures->getTextureForKey(file), nullptr) << file << " outlived the hand-over";

    // Later screens find every frame of the four sheets, shown by the menu or not.
    step(60);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    size_t frames = 0;
    for (const auto& sheet : LogoScene::kSheets) {
        EXPECT_NE(textures->getTextureForKey(sheet[1]), nullptr) << sheet[1];
        const std::vector<std::string> names = framesOf(sheet[0]);
        EXPECT_FALSE(names.empty()) << sheet[0];
        for (const std::string& name : names) {
            ++frames;
            EXPECT_NE(cache->getSpriteFrameByName(name), nullptr) << sheet[0] << ": " << name;
        }
    }
    // The total adds up the names of all four sheets. Equality therefore means that no frame was
    // dropped, that the cache holds none from elsewhere, and that no name occurs in two sheets,
    // since such a name would be counted twice here.
    EXPECT_EQ(cache->getSpriteFrameCount(), frames);
    eng::Sprite* late = eng::Sprite::createWithSpriteFrameName("Level_StarOn.png");
    ASSERT_NE(late, nullptr);
    // Comparing pointers shows that a sprite made long after the purge uses the sheet's cached
    // texture and not a second copy.
    EXPECT_EQ(late->getTexture(), textures->getTextureForKey("dungeon0.png"));
}

TEST_F(Splash, TheApplicationStartReachesTheMenu) {
    GameApplication app;
    ASSERT_EQ(app.run(), 0);
    ASSERT_NE(layerOf<LogoScene>(), nullptr);
    // About six frames past the hand-over, enough for both the request and the switch that follows
    // one frame later.
    stepTo(3.6);
    MenuScene* menu = layerOf<MenuScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), menu);
    EXPECT_EQ(musicPlaying(), "menu.mp3");
}

// ---------------------------------------------------------------- layout

class SplashLayout : public menutest::MenuLayoutFixture {};

TEST_P(SplashLayout, LogosAndLoadingPictureSitAtTheCentre) {
    // The layer is created without being run and no frame is stepped, so everything checked below
    // is the state at time zero, before any fade.
    LogoScene* logo = LogoScene::create();
    ASSERT_NE(logo, nullptr);
    const eng::Vec2 centre(w() / 2, h() / 2);

    std::vector<eng::Sprite*> sprites = childrenOf<eng::Sprite>(logo);
    eng::LayerColor* white = childrenOf<eng::LayerColor>(logo).at(0);
    EXPECT_EQ(white->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(white->getOpacity(), 255);
    EXPECT_EQ(white->getContentSize(), eng::Size(w(), h()));
    EXPECT_EQ(white->getLocalZOrder(), 1);

    // Draw order: the maker's logo (z 0) under the white layer, the licensor's logo and the loading picture
    // above it, in the order they were added.
    ASSERT_EQ(logo->getChildrenCount(), 4);
    const std::vector<eng::Node*> children = logo->getChildren();
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_TRUE(endsWith(static_cast<eng::Sprite*>(children[0])->getImageFile(), "tk_logo.png"));
    EXPECT_EQ(children[1], white);
    EXPECT_TRUE(endsWith(static_cast<eng::Sprite*>(children[2])->getImageFile(), "vqlogo.png"));
    EXPECT_EQ(children[3], logo->loadingSprite);
    for (eng::Node* node : {children[0], children[2], children[3]}) {
        EXPECT_EQ(node->getPosition(), centre);
        EXPECT_EQ(node->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    }
    // Both logos start transparent and are faded in, whereas the loading picture is switched by
    // visibility and so needs no opacity of its own.
    EXPECT_EQ(children[0]->getOpacity(), 0);
    EXPECT_EQ(children[2]->getOpacity(), 0);
    EXPECT_FALSE(logo->loadingSprite->isVisible());
    EXPECT_EQ(logo->loadingSprite->getLocalZOrder(), 1);

    ASSERT_EQ(logo->loadingSprite->getChildrenCount(), 1);
    auto* label = dynamic_cast<eng::Label*>(logo->loadingSprite->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    const eng::Size picture = logo->loadingSprite->getContentSize();
    EXPECT_EQ(picture, eng::Size(960, 640));
    // The label is a child of the picture, so its place is measured inside the 960 x 640 picture
    // and not in the window: (480, 64) at either window width.
    EXPECT_EQ(label->getPosition(), eng::Vec2(picture.width / 2, picture.height / 10));
    EXPECT_EQ(label->getString(), "Loading...");
    EXPECT_EQ(label->getFontFile(), "Font.ttf");
    EXPECT_EQ(label->getFontSize(), 40);
    EXPECT_EQ(label->getDimensions(), eng::Size(800, 80));
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(label->getTextColor(), eng::Color4B::WHITE);
    EXPECT_EQ(label->getOutlineColor(), eng::Color4B(0, 0, 0, 255));
    EXPECT_EQ(label->getOutlineWidth(), 2);
}

// The two widths put the centre at x = 480 and x = 568, so a position fixed for the narrower
// window would fail on the wider one.
INSTANTIATE_TEST_SUITE_P(Widths, SplashLayout, ::testing::Values(960.f, 1136.f), menutest::widthName);

}  // namespace
