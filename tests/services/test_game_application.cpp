// The application object: launch order, background and foreground, as the host drives them.
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "frontend/LogoScene.h"
#include "services/GameApplication.h"
#include "services_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Every effect in the order it must be preloaded, as the sound list gives it.
const Lines kPreloads = {
    "activation.mp3",
    "alarm.mp3",
    "velluric.mp3",
    "boom_sword.mp3",
    "chimes.mp3",
    "click.mp3",
    "click2.mp3",
    "clock.mp3",
    "crunch1.mp3",
    "drop.mp3",
    "energy_switch.mp3",
    "fall.mp3",
    "fight.mp3",
    "tavo_cmon.mp3",
    "tavo_cool.mp3",
    "tavo_cool_sword.mp3",
    "tavo_eat3.mp3",
    "tavo_got_you_now.mp3",
    "tavo_hey2.mp3",
    "tavo_ohyeah.mp3",
    "tavo_ouch2.mp3",
    "tavo_ouch3.mp3",
    "tavo_ouch4.mp3",
    "tavo_sweet.mp3",
    "tavo_sword_attack_broke.mp3",
    "tavo_uha.mp3",
    "tavo_whoa.mp3",
    "tavo_yaaah2.mp3",
    "tavo_yahh.mp3",
    "fire.mp3",
    "gem_pickup.mp3",
    "hit3.mp3",
    "brum_ahaha.mp3",
    "jump_land.mp3",
    "jump_start.mp3",
    "laser.mp3",
    "laugh_hit.mp3",
    "logo_sword.mp3",
    "open_exit.mp3",
    "ouch.mp3",
    "punches.mp3",
    "shorter",
    "slip.mp3",
    "spikes.mp3",
    "stars_rank1.mp3",
    "stars_rank2.mp3",
    "stars_rank3.mp3",
    "sword_hit.mp3",
    "sword_hit.mp3",
    "teleport_in.mp3",
    "teleport_out.mp3",
    "treasure_coins.mp3",
    "tube_in.mp3",
    "quarzel_whooo.mp3",
    "solviane_scream.mp3",
    "klanghelm_yell.mp3",
    "murrvex_growl.mp3",
    "reaper_huuh.mp3",
};

// Starts from the services fixture but undoes its view and puts the director in a state that no
// launch should leave, so that the tests see what run() itself sets.
class GameApplicationTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // As on a device: the engine starts without a view unless the host made one.
        eng::Director::getInstance()->setOpenGLView(nullptr);
        // Each of these three is the opposite of what a launch must leave: statistics shown, half
        // a second per frame, paused. If run() forgot one of them, the launch test would see the
        // old value.
        eng::Director::getInstance()->setDisplayStats(true);
        eng::Director::getInstance()->setAnimationInterval(0.5);
        eng::Director::getInstance()->pause();
    }

    static eng::Director* director() { return eng::Director::getInstance(); }

    // The splash is recognised by its layer and not by the scene, since the scene is a plain
    // container. The null check comes first because before a launch there may be no running scene,
    // and a second child counts as a failure.
    static bool runningLogo() {
        eng::Scene* scene = director()->getRunningScene();
        if (scene == nullptr || scene->getChildrenCount() != 1) return false;
        return dynamic_cast<LogoScene*>(scene->getChildren()[0]) != nullptr;
    }
};

TEST_F(GameApplicationTest, LaunchSetsUpTheScreenRunsTheSplashAndPreloadsInOrder) {
    GameApplication app;
    // Constructing the object is enough to make it the engine's application; run() has not been
    // called yet.
    EXPECT_EQ(eng::Application::getInstance(), &app);
    // run() returns instead of looping: it prepares the launch, and the tests then step the frames
    // themselves.
    EXPECT_EQ(app.run(), 0);

    eng::View* view = director()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "My Game");
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(960.f, 640.f));
    EXPECT_EQ(view->getResolutionPolicy(), eng::ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_FALSE(director()->isDisplayStats());
    // One sixtieth of a second, compared exactly as a double, so a value that passed through a
    // float would fail.
    EXPECT_EQ(director()->getAnimationInterval(), 0.016666666666666666);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(director()->getSceneStackDepth(), 1);
    EXPECT_TRUE(runningLogo());

    // The log is compared whole and in order, so a sound played during launch fails the test as
    // much as a missing preload.
    Lines expected;
    for (const std::string& file : kPreloads)
        expected.push_back("preloadEffect " + file);
    // Guards the table itself. It lists sword_hit.mp3 twice and one name without an ending, and
    // both belong to the expected calls: dropping the repeat would leave 57.
    EXPECT_EQ(kPreloads.size(), 58u);
    EXPECT_EQ(audioLog(), expected) << "preloads only, nothing played";
}

TEST_F(GameApplicationTest, AViewTheEngineSuppliesIsKeptAndFittedByHeight) {
    // A host may bring its own view before the launch. run() must then keep that object with its
    // title and only fit the design size to it.
    eng::View* view = eng::View::create("host");
    view->setFrameSize(1136.f, 640.f);
    director()->setOpenGLView(view);
    GameApplication app;
    app.run();
    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_EQ(view->getTitle(), "host");
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(960.f, 640.f));
    // Fitting by height gives a scale of 640 / 640 = 1, so the visible width is the full 1136
    // while the design size stays at 960.
    EXPECT_EQ(director()->getVisibleSize(), eng::Size(1136.f, 640.f));
}

TEST_F(GameApplicationTest, BackgroundPausesEngineAndAudioWhateverTheSwitch) {
    for (bool on : {true, false}) {
        store()->setBoolForKey("saved_sound", on);
        GameApplication app;
        app.run();
        // Clears the preloads of the launch, so that the log holds just what going to the
        // background does.
        eng::Audio::getInstance()->clearCalls();
        app.enterBackground();
        EXPECT_TRUE(director()->isPaused());
        EXPECT_FALSE(director()->isAnimating());
        // Music is paused before effects, and with the sound switched off both calls are still
        // made.
        EXPECT_EQ(audioLog(), (Lines{"pauseBackgroundMusic", "pauseAllEffects"})) << on;
        // The director is shared by both rounds; coming back to the foreground keeps the second
        // from starting with it already paused.
        app.enterForeground();
    }
}

TEST_F(GameApplicationTest, ForegroundResumesAudioOnlyWithSoundOn) {
    const struct {
        const char* name;
        int stored;  // -1: never stored
        Lines audio;
    } cases[] = {
        {"sound on", 1, {"resumeBackgroundMusic", "resumeAllEffects"}},
        {"no switch stored", -1, {"resumeBackgroundMusic", "resumeAllEffects"}},
        {"sound off", 0, {}},
    };
    for (const auto& c : cases) {
        // A new store for each case, without which the switch saved by the first case would still
        // be there when the second wants none.
        eng::UserDefault::openInMemory();
        if (c.stored >= 0) store()->setBoolForKey("saved_sound", c.stored == 1);
        GameApplication app;
        app.run();
        app.enterBackground();
        // Clears after the background step, not before it, so the pause calls do not count among
        // the resumes.
        eng::Audio::getInstance()->clearCalls();
        app.enterForeground();
        // The engine resumes in all three cases; the switch decides about the audio alone. A
        // switch that was never stored counts as on.
        EXPECT_FALSE(director()->isPaused()) << c.name;
        EXPECT_TRUE(director()->isAnimating()) << c.name;
        EXPECT_EQ(audioLog(), c.audio) << c.name;
    }
}

TEST_F(GameApplicationTest, BackgroundAndForegroundNeverChangeScenes) {
    GameApplication app;
    app.run();
    // One frame first, so that the scene remembered below is the one that really runs.
    step();
    eng::Scene* first = director()->getRunningScene();
    // Several rounds with a frame in each state: a scene pushed or replaced on return would show
    // in the pointer or in the stack depth, even if it came a frame late.
    for (int i = 0; i < 3; ++i) {
        app.enterBackground();
        step();
        app.enterForeground();
        step();
    }
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(director()->getSceneStackDepth(), 1);
    EXPECT_TRUE(runningLogo());
}

class LogoSceneTest : public ServicesFixture {};

// Built without the application, so a failure here points to the splash and not to the launch.
TEST_F(LogoSceneTest, TheSceneHoldsOneSplashLayer) {
    eng::Scene* scene = LogoScene::scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<LogoScene*>(scene->getChildren()[0]), nullptr);
    EXPECT_EQ(scene->getReferenceCount(), 1) << "autoreleased, for the director to take";
}

}  // namespace
