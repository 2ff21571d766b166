// The level scene's cost on a level of shipped size and more: 64 x 48 tiles in rooms joined by corridors,
// 16 enemies of every kind (80), 60 patrol waypoints, 150 objects and the hero's full route pool (300
// segments, 9,000 dots on the level layer).
//   (a) a median frame with one enemy chasing the hero and the others patrolling;
//   (b) the frame in which every enemy returns to its route at once, at the end of a rod strike's stun;
//   (c) the level set-up.
// Whole engine frames are timed (actions, the scene's frame step, the autorelease pool), through the same
// director the game runs on, with the fixed clock and random source of the tests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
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
#include "world/LevelFile.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kTile = 32;
constexpr int64_t kFrameMicros = 16667;
constexpr int kRoomColumns = 6;
constexpr int kRoomRows = 4;
constexpr int kEnemiesPerKind = 16;
constexpr int kWaypoints = 60;
constexpr int kObjects = 150;

struct Room {
    int x0, y0, x1, y1;  // floor cells [x0, x1) x [y0, y1), file rows (from the top)
};

void put(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// The hall: the four rooms of the top-left corner joined into one, where the hero walks round and round
// and one walker chases him. Its centre and the radius of the hero's loop, in file cells (rows from the top).
constexpr int kHallRooms[] = {0, 1, kRoomColumns, kRoomColumns + 1};
constexpr int kLoopCentreX = 11;
constexpr int kLoopCentreY = 12;
constexpr int kLoopRadius = 6;

bool inHall(int room) {
    for (const int r : kHallRooms)
        if (r == room) return true;
    return false;
}

// The benchmark level as file bytes: rooms joined by corridors one cell wide, the hall, and everything
// else spread over the other rooms, out of sight of the hall.
std::vector<uint8_t> makeLevel() {
    std::mt19937 rng(7);
    auto between = [&rng](int a, int b) { return a + int(rng() % unsigned(b - a + 1)); };
    std::vector<std::string> tiles(kHeight, std::string(kWidth, '#'));
    std::vector<std::vector<int>> codes(kHeight, std::vector<int>(kWidth, 0));
    std::vector<Room> rooms;
    auto carve = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                tiles[size_t(y)][size_t(x)] = '.';
    };
    for (int j = 0; j < kRoomRows; ++j) {
        for (int i = 0; i < kRoomColumns; ++i) {
            const int x0 = 2 + i * (kWidth - 2) / kRoomColumns, x1 = (i + 1) * (kWidth - 2) / kRoomColumns;
            const int y0 = 2 + j * (kHeight - 2) / kRoomRows, y1 = (j + 1) * (kHeight - 2) / kRoomRows;
            rooms.push_back({x0, y0, x1, y1});
            carve(x0, y0, x1, y1);
        }
    }
    const Room hall{rooms[0].x0, rooms[0].y0, rooms[1].x1, rooms[kRoomColumns].y1};
    carve(hall.x0, hall.y0, hall.x1, hall.y1);
    // Corridors: right along a room's top row, down along its right column. The hall is walled off, so that
    // nothing outside looks in at the hero's loop and no patrol leads in.
    for (int j = 0; j < kRoomRows; ++j) {
        for (int i = 0; i < kRoomColumns; ++i) {
            const int index = j * kRoomColumns + i;
            const Room& a = rooms[size_t(index)];
            if (i + 1 < kRoomColumns && inHall(index) == inHall(index + 1)) {
                const Room& b = rooms[size_t(index + 1)];
                carve(a.x1, a.y0, b.x0, a.y0 + 1);
            }
            if (j + 1 < kRoomRows && !inHall(index)) {
                const Room& b = rooms[size_t(index + kRoomColumns)];
                carve(a.x1 - 1, a.y1, a.x1, b.y0);
            }
        }
    }
    auto isFree = [&](int x, int y) {
        return x >= 1 && y >= 1 && x < kWidth - 1 && y < kHeight - 1 && tiles[size_t(y)][size_t(x)] == '.' &&
               codes[size_t(y)][size_t(x)] == 0;
    };
    auto freeCell = [&](const Room& r, int& x, int& y) {
        do {
            x = between(r.x0, r.x1 - 1);
            y = between(r.y0, r.y1 - 1);
        } while (!isFree(x, y));
    };
    std::vector<int> outside;  // the rooms out of the hall
    for (int r = 0; r < int(rooms.size()); ++r)
        if (!inHall(r)) outside.push_back(r);

    // The patrol graph: four points near the hall's centre, linked in a ring, and the other 56 spread over
    // the other rooms, each linked to the next one of its room and the first ones of the rooms in a chain.
    struct Point {
        int x, y;
        std::vector<int> links;
    };
    std::vector<Point> points;
    for (int p = 0; p < 4; ++p)
        points.push_back({kLoopCentreX - 1 + p % 2 * 2, kLoopCentreY - 1 + p / 2 * 2, {}});
    for (int p = 4; p < kWaypoints; ++p) {
        int x, y;
        freeCell(rooms[size_t(outside[size_t(p - 4) % outside.size()])], x, y);
        points.push_back({x, y, {}});
    }
    auto link = [&points](int a, int b) {
        points[size_t(a)].links.push_back(b);
        points[size_t(b)].links.push_back(a);
    };
    for (int p = 0; p < 4; ++p)
        link(p, (p + 1) % 4);
    const int rest = int(outside.size());
    for (int p = 4; p < kWaypoints; ++p) {
        if (p + rest < kWaypoints) link(p, p + rest);
        if (p + 1 < 4 + rest) link(p, p + 1);
    }

    // The hero on his loop; the walker at its centre, close to its waypoints, chases him from there.
    codes[size_t(kLoopCentreY)][size_t(kLoopCentreX + kLoopRadius)] = ObjectCode::HeroStart;
    codes[size_t(kLoopCentreY)][size_t(kLoopCentreX)] = ObjectCode::Mummy;
    codes[size_t(hall.y1 - 1)][size_t(hall.x0)] = ObjectCode::ExitDoor;
    // The other enemies stand a cell or two from a waypoint of their room, as on a patrol route.
    const int kinds[] = {ObjectCode::Zombie, ObjectCode::Ghost, ObjectCode::Skeleton, ObjectCode::Mummy,
                         ObjectCode::FireMummyFast};
    int next = 0;
    for (const int kind : kinds) {
        const int count = kind == ObjectCode::Mummy ? kEnemiesPerKind - 1 : kEnemiesPerKind;
        for (int n = 0; n < count; ++n) {
            const int code = kind == ObjectCode::FireMummyFast && n % 2 ? ObjectCode::FireMummySlow : kind;
            const Point& w = points[size_t(4 + next++ % (kWaypoints - 4))];
            int x, y;
            do {
                x = w.x + between(-2, 2);
                y = w.y + between(-2, 2);
            } while (!isFree(x, y));
            codes[size_t(y)][size_t(x)] = code;
        }
    }
    // 150 objects: a key in the last room (so the exit stays shut), then a mix of everything else.
    const int mix[] = {ObjectCode::Gem,
                       ObjectCode::Crystal,
                       ObjectCode::Barrel,
                       ObjectCode::TrapRising,
                       ObjectCode::Hole,
                       ObjectCode::Gas,
                       ObjectCode::ArrowDown,
                       ObjectCode::GreenDoor,
                       ObjectCode::Sandwich,
                       ObjectCode::Banana,
                       ObjectCode::EnergyBarrierOn,
                       ObjectCode::EnergySwitch,
                       ObjectCode::HungryDoorFront,
                       ObjectCode::TrapLowering,
                       ObjectCode::Gem};
    // Barriers and hungry doors wall in the 3 x 3 cells around them: they stand away from the corridors,
    // the waypoints and everything else, so that no one is shut in (as in a real level). Where a room has
    // no such place left, a gem takes the object's turn.
    auto clearOfEverything = [&](const Room& r, int x, int y) {
        if (y < r.y0 + 2 || x > r.x1 - 3) return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (codes[size_t(y + dy)][size_t(x + dx)] != 0) return false;
        for (const Point& w : points)
            if (std::abs(w.x - x) <= 2 && std::abs(w.y - y) <= 2) return false;
        return true;
    };
    for (int n = 0; n < kObjects - 1; ++n) {
        int code = n == 0 ? int(ObjectCode::Key) : mix[size_t(n) % (sizeof mix / sizeof mix[0])];
        const bool walls = code == ObjectCode::EnergyBarrierOn || code == ObjectCode::HungryDoorFront;
        const Room& r = rooms[size_t(outside[size_t(n) % outside.size()])];
        int x, y, tries = 0;
        do {
            freeCell(r, x, y);
        } while (walls && !clearOfEverything(r, x, y) && ++tries < 500);
        if (walls && tries == 500) code = ObjectCode::Gem;
        codes[size_t(y)][size_t(x)] = code;
    }

    std::vector<uint8_t> out(LevelFile::kLeadSize, 0);
    put(out, kWidth);
    put(out, kHeight);
    put(out, kTile);
    put(out, kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            put(out, x);
            put(out, y);
            put(out, tiles[size_t(y)][size_t(x)] == '#' ? TileKind::Wall : TileKind::Floor);
            for (int u = 0; u < 3; ++u)
                put(out, 0);
            put(out, codes[size_t(y)][size_t(x)]);
        }
    }
    put(out, 1);
    out.insert(out.end(), LevelFile::kRouteNameSize, 0);
    put(out, kWaypoints);
    for (const Point& p : points) {
        put(out, p.x);
        put(out, p.y);
        put(out, int32_t(p.links.size()));
        for (const int l : p.links) {
            put(out, points[size_t(l)].x);
            put(out, points[size_t(l)].y);
        }
    }
    for (int s = 0; s < LevelFile::kStringCount; ++s)
        put(out, 0);
    return out;
}

// Every frame the level's code looks up, registered as an atlas would, so that the looks are built as in
// the game (a missing frame would make a cheaper empty sprite).
void registerFrames() {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    eng::Texture* texture = eng::Texture::create("bench-atlas.png", 2048, 2048);
    auto add = [&](const std::string& name) {
        cache->addSpriteFrame(eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 32, 32)), name);
    };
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

// The engine as the game runs it, a level file and its picture in a scratch directory, and a level scene
// that has got past its start wait and spotlight.
class Bench {
  public:
    Bench() {
        dir_ = std::filesystem::temp_directory_path() / ("tavo-level-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::vector<uint8_t> level = makeLevel();
        std::ofstream(dir_ / "lev2-0.qmproj", std::ios::binary)
            .write(reinterpret_cast<const char*>(level.data()), std::streamsize(level.size()));
        const int w = kWidth * kTile, h = kHeight * kTile;
        // Just enough of a JPEG for the picture's size to be read.
        std::vector<uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08};
        for (const int v : {h, w}) {
            jpeg.push_back(uint8_t(v >> 8));
            jpeg.push_back(uint8_t(v));
        }
        jpeg.insert(jpeg.end(), {0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9});
        std::ofstream(dir_ / "lev2-0.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));

        eng::setLogSink([](const std::string&) {});
        eng::Director::resetInstance();
        eng::setClock(clock_);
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
    ~Bench() {
        eng::Director::resetInstance();
        eng::PoolManager::drain();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Runs a fresh level scene and steps it past the start (0.5 s wait, 2.5 s spotlight).
    GameScene* startLevel() {
        eng::Scene* scene = GameScene::scene();
        eng::Director::getInstance()->runWithScene(scene);
        frame();
        level_ = dynamic_cast<GameScene*>(scene->getChildren().back());
        if (level_ == nullptr) std::abort();
        for (int i = 0; i < 600; ++i) {
            keepHeroWalking();
            frame();
        }
        return level_;
    }
    // The hero walks round and round his room, faster than the walker that chases him: whenever little of
    // his route is left, a new loop is drawn from where he stands, point by point as a finger would.
    void keepHeroWalking() {
        MainActor* hero = level_->hero.get();
        if (hero->routeQueue.size() > 20 || hero->isOutOfPlay()) return;
        const float t = float(kTile);
        const eng::Vec2 centre{kLoopCentreX * t, float(kHeight - 1 - kLoopCentreY) * t};
        // Two laps of the circle, counter-clockwise, starting at the point nearest to where he stands.
        const eng::Vec2 offset = hero->getPosition() - centre;
        const float start = std::atan2(offset.y, offset.x);
        const float radius = kLoopRadius * t;
        const int steps = int(2 * 2 * 3.14159265f * radius / 12.f);
        hero->TouchedStart(hero->getPosition(), hero->getPosition());
        eng::Vec2 from = hero->getPosition();
        for (int k = 1; k <= steps; ++k) {
            const float a = start + 2 * 3.14159265f * 2 * float(k) / float(steps);
            clock_->advanceMicros(11000);  // the route drawer takes a point every 10 ms at most
            from = centre + eng::Vec2{std::cos(a), std::sin(a)} * radius;
            hero->TouchedMove(from);
        }
        hero->TouchedEnd(from);
    }
    void frame() {
        clock_->advanceMicros(kFrameMicros);
        eng::Director::getInstance()->stepMicros(kFrameMicros);
    }
    // Seconds one frame takes.
    double timedFrame() {
        const auto start = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    int alerted() const {
        int n = 0;
        for (const Actor* enemy : level_->enemiesInOrder())
            n += enemy->isAlerted;
        return n;
    }

  private:
    std::filesystem::path dir_;
    std::shared_ptr<eng::FixedClock> clock_ = std::make_shared<eng::FixedClock>();
    GameScene* level_ = nullptr;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FrameOneChasing(benchmark::State& state) {
    Bench bench;
    GameScene* level = bench.startLevel();
    std::vector<double> times;
    std::vector<double> oneChasing;
    int restarts = 0;
    for (auto _ : state) {
        // Sooner or later someone catches the hero; the level then starts again (untimed).
        if (level->hero->isOutOfPlay()) {
            level = bench.startLevel();
            ++restarts;
        }
        bench.keepHeroWalking();
        const bool one = bench.alerted() == 1;
        const double t = bench.timedFrame();
        state.SetIterationTime(t);
        times.push_back(t);
        if (one) oneChasing.push_back(t);
    }
    // The median of the frames in which exactly one enemy chased, their share, and the median of all.
    state.counters["median_ms"] = median(oneChasing) * 1e3;
    state.counters["one_chasing_share"] = double(oneChasing.size()) / double(times.size());
    state.counters["median_all_ms"] = median(times) * 1e3;
    state.counters["restarts"] = restarts;
    state.counters["enemies"] = double(level->enemiesInOrder().size());
    state.counters["layer_children"] = double(level->levelLayer->getChildrenCount());
}
BENCHMARK(BM_FrameOneChasing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

void BM_FrameAllReturnFromStun(benchmark::State& state) {
    Bench bench;
    GameScene* level = bench.startLevel();
    std::vector<double> slowest;
    int stunned = 0;
    for (auto _ : state) {
        level->hero->rodStrike = true;
        bench.frame();  // the strike: every enemy is stunned for 15 s, then looks left and right for 2 s each
        stunned = 0;
        for (const Actor* enemy : level->enemiesInOrder())
            stunned += enemy->isStunned;
        // Untimed up to shortly before the stun ends; from there to past the return every frame is timed and
        // the slowest one counted: the one in which every enemy looks for its way back.
        for (int i = 0; i < 15 * 60 - 6; ++i)
            bench.frame();
        double worst = 0;
        for (int i = 0; i < 4 * 60 + 30; ++i)
            worst = std::max(worst, bench.timedFrame());
        state.SetIterationTime(worst);
        slowest.push_back(worst);
    }
    state.counters["median_ms"] = median(slowest) * 1e3;
    state.counters["stunned"] = stunned;
}
BENCHMARK(BM_FrameAllReturnFromStun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_LevelSetUp(benchmark::State& state) {
    Bench bench;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        eng::Scene* scene = GameScene::scene();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(t);
        times.push_back(t);
        if (dynamic_cast<GameScene*>(scene->getChildren().back()) == nullptr) std::abort();
        eng::PoolManager::drain();  // the scene goes, and the level with it
    }
    state.counters["median_ms"] = median(times) * 1e3;
}
BENCHMARK(BM_LevelSetUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
