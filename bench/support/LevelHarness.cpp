/*
 * Puts a level on disk, brings the engine up around it and drives the level scene one fixed frame
 * at a time. The constructor writes the level file and a stub picture into a folder, replaces the
 * clock, random source and store, and registers the sprite frames. startLevel() must come next,
 * since the walking and counting methods read the scene pointer it sets. Game time comes from one
 * fixed clock, pushed on by frame() and by the drawing of a route.
 */
#include "support/LevelHarness.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/UserDefault.h"
#include "engine/View.h"
#include "level/GameScene.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/MainActor.h"

namespace bench {

namespace {

// Every frame the level's code looks up, registered as an atlas would, so that the looks are built as in
// the game (a missing frame would make a cheaper empty sprite).
void registerFrames() {
    // All names share one 32 x 32 rectangle of one texture: what matters is that the lookup by
    // name succeeds, not what the picture shows.
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    eng::Texture* texture = eng::Texture::create("bench-atlas.png", 2048, 2048);
    auto add = [&](const std::string& name) {
        cache->addSpriteFrame(eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 32, 32)), name);
    };
    // Both ends are included and numbers are padded to two digits: range("Load_", 1, 4) adds
    // Load_01.png to Load_04.png.
    auto range = [&](const std::string& prefix, int first, int last) {
        for (int n = first; n <= last; ++n) {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", n);
            add(prefix + number + ".png");
        }
    };
    for (const char* p : {"Walk_Retro_", "Walk_RightRetro_", "Walk_Right_", "Walk_RightFront_", "Walk_Front_",
                          "Walk_LeftFront_", "Walk_Left_", "Walk_LeftRetro_"})
        range(p, 1, 8);
    range("Tavo_Idle_", 0, 7);
    range("S_Crush_", 0, 5);
    range("Death_Right", 1, 10);
    add("Eyes_Frame1.png");
    add("Eyes_Frame2.png");
    for (const char* p : {"Skate_Retro", "Skate_RightRetro", "Skate_Right", "Skate_RightFront", "Skate_Front",
                          "Skate_FrontLeft", "Skate_Left", "Skate_LeftRetro"})
        range(p, 1, 2);
    range("Bug_Walk_", 0, 31);
    range("Zombie_Walk_", 0, 31);
    range("Skeleton_Walk_", 0, 15);
    for (const char* p :
         {"Ghost_Walk_Down", "Ghost_Walk_DownRight", "Ghost_Walk_Right", "Ghost_Walk_FrontRight",
          "Ghost_Walk_Front", "Ghost_Walk_FrontLeft", "Ghost_Walk_Left", "Ghost_Walk_DownLeft"})
        range(p, 1, 4);
    range("Load_", 1, 4);
    range("Stunned_", 1, 4);
    range("EnemyHit_Frame_", 0, 1);
    range("PoisonedGas_Frame", 1, 8);
    range("TrailOfFire_Frame", 1, 8);
    range("Energy_Frame", 1, 2);
    for (const char* name : {"Jump_Up.png",
                             "Jump_Down.png",
                             "NoHit.png",
                             "Fly_Shadow.png",
                             "Waypoint.png",
                             "Key.png",
                             "Gem.png",
                             "Diamond.png",
                             "Barrel.png",
                             "trap.png",
                             "Hole.png",
                             "Arrow_Down_Off.png",
                             "Arrow_Down.png",
                             "GreenDoor_Close_Front.png",
                             "GreenDoor_Close_FrontOff.png",
                             "GreenDoor_Close_Back.png",
                             "GreenDoor_Close_BackOff.png",
                             "GreenDoor_Close_Left.png",
                             "GreenDoor_Close_LeftOff.png",
                             "GreenDoor_Close_Right.png",
                             "GreenDoor_Close_RightOff.png",
                             "Sandwitch.png",
                             "Banana.png",
                             "Energy_ButtonON.png",
                             "Energy_ButtonOFF.png",
                             "Door_Hungry_Front.png",
                             "Door_Close_Front.png",
                             "Door_Open_Front.png",
                             "OpenFX.png",
                             "shadesquareres.png",
                             "Gui_Gem.png",
                             "Gui_Clock.png"})
        add(name);
}

}  // namespace

LevelHarness::LevelHarness(const Level& level) : spec_(level) {
    // The process id keeps two benchmarks running at once out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("tavo-level-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The stream is a temporary, flushed and closed at the end of the statement, so the file is
    // complete before the engine looks for it.
    std::ofstream(dir_ / "lev2-0.qmproj", std::ios::binary)
        .write(reinterpret_cast<const char*>(level.bytes.data()), std::streamsize(level.bytes.size()));
    const int w = level.spec.width * Level::kTile, h = level.spec.height * Level::kTile;
    // Just enough of a JPEG for the picture's size to be read.
    std::vector<uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08};
    // A JPEG frame header holds the height before the width, each as two bytes, high byte first:
    // 1536 becomes 06 00. A side over 65535 pixels would lose its upper bits.
    for (const int v : {h, w}) {
        jpeg.push_back(uint8_t(v >> 8));
        jpeg.push_back(uint8_t(v));
    }
    jpeg.insert(jpeg.end(), {0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9});
    std::ofstream(dir_ / "lev2-0.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));

    eng::discardLog();
    eng::Director::resetInstance();
    eng::setClock(clock_);
    // The same seed in every harness gives repeated runs the same random sequence.
    eng::setRandom(std::make_shared<eng::SeededRandom>(1));
    eng::UserDefault::openInMemory();
    eng::FileUtils::getInstance()->setSearchPaths({dir_.string() + "/"});
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = eng::View::create("bench");
    view->setDesignResolutionSize(960.f, 640.f, eng::ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    registerFrames();
    Utils::sharedUtils()->setLevel(1, 0);
}

LevelHarness::~LevelHarness() {
    eng::Director::resetInstance();
    eng::PoolManager::drain();
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

GameScene* LevelHarness::startLevel() {
    eng::Scene* scene = GameScene::scene();
    eng::Director::getInstance()->runWithScene(scene);
    // One frame runs before the level is looked up as the scene's last child. The loop below needs
    // level_, because keepHeroWalking() goes through it to the hero.
    frame();
    level_ = dynamic_cast<GameScene*>(scene->getChildren().back());
    if (level_ == nullptr) std::abort();
    // 600 frames of 16667 us are about 10 s of game time, well past the 3 s start.
    for (int i = 0; i < 600; ++i) {
        keepHeroWalking();
        frame();
    }
    return level_;
}

void LevelHarness::keepHeroWalking() {
    MainActor* hero = level_->hero.get();
    if (hero->routeQueue.size() > 20 || hero->isOutOfPlay()) return;
    const float t = float(Level::kTile);
    // The level counts rows from the top and the scene from the bottom: in a level 48 rows high,
    // row 10 becomes 37.
    const eng::Vec2 centre{float(spec_.loopCentreX) * t,
                           float(spec_.spec.height - 1 - spec_.loopCentreY) * t};
    // Two laps of the circle, counter-clockwise, starting at the point nearest to where he stands.
    const eng::Vec2 offset = hero->getPosition() - centre;
    const float start = std::atan2(offset.y, offset.x);
    const float radius = float(spec_.loopRadius) * t;
    // Two laps of 2 * pi * radius in steps of about 12 pixels: a radius of 100 gives 1256.6 / 12,
    // cut to 104 steps. A radius of zero gives no steps, and the loop with its division is
    // skipped.
    const int steps = int(2 * 2 * 3.14159265f * radius / 12.f);
    hero->TouchedStart(hero->getPosition(), hero->getPosition());
    eng::Vec2 from = hero->getPosition();
    for (int k = 1; k <= steps; ++k) {
        const float a = start + 2 * 3.14159265f * 2 * float(k) / float(steps);
        // The fixed clock stands still by itself, so without this push all points would carry the
        // same time. The director is not stepped, so no frame runs while the route is drawn.
        clock_->advanceMicros(11000);  // the route drawer takes a point every 10 ms at most
        from = centre + eng::Vec2{std::cos(a), std::sin(a)} * radius;
        hero->TouchedMove(from);
    }
    hero->TouchedEnd(from);
}

void LevelHarness::frame() {
    // Clock and director move by the same amount, so code that reads the clock and code that is
    // handed the frame time agree.
    clock_->advanceMicros(kFrameMicros);
    eng::Director::getInstance()->stepMicros(kFrameMicros);
}

// Measures real time on the steady clock, not the fixed one. Drawing a new route is left out, as
// keepHeroWalking() is a separate call.
double LevelHarness::timedFrame() {
    return seconds([this] { frame(); });
}

int LevelHarness::alerted() const {
    int n = 0;
    for (const Actor* enemy : level_->enemiesInOrder())
        n += enemy->isAlerted;
    return n;
}

}  // namespace bench
