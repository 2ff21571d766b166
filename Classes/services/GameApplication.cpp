#include "services/GameApplication.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"
#include "engine/View.h"
#include "frontend/LogoScene.h"
#include "services/PurchaseHandler.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {

// The design resolution of the whole game: every position is in points of this screen.
constexpr eng::Size designSize(960.0f, 640.0f);

// Every sound effect, preloaded in this order. "shorter" (no extension) and the second "sword_hit.mp3" stay
// as listed: a preload of a missing or loaded file costs nothing.
constexpr const char* kEffects[] = {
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

}  // namespace

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() = default;

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = director->getOpenGLView();
    if (view == nullptr) {
        view = eng::View::create("My Game");
        director->setOpenGLView(view);  // the director keeps it
    }
    view->setDesignResolutionSize(designSize.width, designSize.height, eng::ResolutionPolicy::FIXED_HEIGHT);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(LogoScene::scene());
    director->resume();
    // Paid purchases an earlier run kept and never credited (it was killed first), then those the activity
    // reported before the engine ran: all are credited at the first frame.
    PurchaseHandler::creditKeptResults(*director->getScheduler());
    takeEarlyActivityAnswers();

    eng::Audio* audio = eng::Audio::getInstance();
    for (const char* effect : kEffects)
        audio->preloadEffect(effect);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director* director = eng::Director::getInstance();
    director->pause();
    director->stopAnimation();
    eng::Audio* audio = eng::Audio::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director* director = eng::Director::getInstance();
    director->resume();
    director->startAnimation();
    // With sound off, music and effects stay paused until the settings switch them on.
    if (eng::UserDefault::getInstance()->getBoolForKey(kSoundKey, kSoundDefault)) {
        eng::Audio* audio = eng::Audio::getInstance();
        audio->resumeBackgroundMusic();
        audio->resumeAllEffects();
    }
}
