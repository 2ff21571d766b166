#include "player/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "player/SceneProbe.h"
#include "player/TouchInput.h"
#include "services/BonusActivation.h"
#include "services/Utils.h"
#include "store/ShopScene.h"
#include "world/Actor.h"
#include "world/ConeView.h"
#include "world/DoorSide.h"
#include "world/EnemyKind.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/PngPath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// Button handlers accept a tap only more than 0.1 s after the last one they took.
constexpr double kPressGap = 0.2;
// Points between two drawn points: the drawer drops points 16 points or less apart once it snapped.
constexpr float kStrokeStep = 22.f;
constexpr float kMinGap = 17.f;
constexpr float kFirstGap = 9.f;
// How far into a wall beside an object its last point is drawn.
constexpr float kIntoWall = 3.f;
// One stroke covers at most this many cells; then the route is planned again from where the hero is.
constexpr size_t kLegCells = 9;
// Drawn points stay this far inside the screen.
constexpr float kScreenMargin = 0.f;
// How far off the screen the last point of a route may be and still be drawn at the screen's edge.
constexpr float kEdgeSlack = 24.f;
// While the hero walks, a new stroke at most this often.
constexpr double kReplanSeconds = 0.6;
constexpr double kThreatReplanSeconds = 0.3;  // with an enemy near
// The hero's side of every object contact (half his radius) and the drawer's snapping reach.
constexpr float kHeroContact = 5.f;
constexpr float kSnapReach = 16.5f;
constexpr float kMargin = 6.f;
// A walk ends 10 to 20 points short of the last drawn point.
constexpr float kStopShort = 24.f;
// Gems are collected on the way when they cost at most this much more than the way to the next key.
constexpr float kGemPrice = 5.f;
constexpr int kGemTimeReserve = 25;  // seconds left below which gems are left alone
// An enemy this many tiles away matters when the route is planned again while walking.
constexpr float kThreatTiles = 5.f;
constexpr int kRevivePrice = 100;
// A trap's cycle: down for 4 s, then 0.5 s of warning blinks and 0.45 s of rising before it is armed. One
// that starts by lowering is armed after a whole cycle.
constexpr double kTrapPhaseSeconds = 4.95;
constexpr double kTrapRisingStart = 4.5;  // a new rising trap behaves as if it went down this long ago
constexpr double kTrapLoweringStart = 0.45;
// A trap may be armed until this long before the hero gets to it.
constexpr double kTrapEarlySeconds = 0.3;
// Time to pass a trap once there, with some to spare.
constexpr double kTrapCrossSeconds = 0.9;
// An arrow flies 112 points; the next leaves no sooner than 2.6 s after the last one set off, 1.9 s after
// it was put away. Crossing its lane takes well under a second.
constexpr float kArrowFlight = 112.f;
constexpr double kArrowQuietSeconds = 1.2;
// While he walks, his route is checked against the traps and arrows this often, this far ahead.
constexpr double kSafetySeconds = 0.15;
constexpr double kArrowLookAhead = 1.5;
// Taking a teleport door costs as much as a few steps more; chains of at most this many doors are tried.
constexpr int kDoorHops = 4;
constexpr float kDoorPrice = 4.f;
// Enemies: how far ahead along its way an enemy makes cells dear, how far its sight is weighed and what
// a cell in its sight costs.
constexpr float kEnemyLookAhead = 4.f;
constexpr float kSightTiles = 9.f;
constexpr float kSeenCost = 3.f;
// A fire emitter's fire reaches this many tiles from it; his way is checked for fire this far ahead.
constexpr float kFireReachTiles = 1.8f;
constexpr double kFireLookAhead = 1.0;
// Immortality that has this many seconds left is worth counting on.
constexpr float kImmortalReserve = 3.f;
// A fight costs more than a long walk.
constexpr float kFightPrice = 20.f;
// After a plan that found nothing, the next try waits this long (planning is the dear part of a frame).
constexpr double kNoPlanSeconds = 0.25;
// Strokes in a row that leave him standing where he was, after which the cell they went for is avoided.
constexpr int kIdleStrokes = 3;
constexpr float kNoMove = 4.f;
constexpr double kAvoidSeconds = 6.0;
// An enemy this many tiles away makes a waiting hero step aside, at most this far.
constexpr float kFleeTiles = 3.5f;
constexpr float kFleeCost = 10.f;

bool visible(const Items* item) {
    return item->rootNode != nullptr && item->rootNode->isVisible();
}

float smallRadius(const Items* item) {
    const eng::Size size = item->getSize();
    return std::trunc(std::min(size.width, size.height) / 2.f);
}

float largeRadius(const Items* item) {
    const eng::Size size = item->getSize();
    return std::trunc(std::max(size.width, size.height) / 2.f);
}

bool isDoor(int code) {
    return code >= ObjectCode::GreenDoor && code <= ObjectCode::HiddenDoor;
}

bool isHungryDoor(int code) {
    return code >= ObjectCode::HungryDoorBack && code <= ObjectCode::HungryDoorFront;
}

bool isLauncher(int code) {
    return code >= ObjectCode::ArrowUp && code <= ObjectCode::ArrowDown;
}

Cell cellOfObject(const Items* item, int tileSize) {
    const eng::Vec2 p = item->getPosition();
    const float t = static_cast<float>(tileSize);
    return {static_cast<int>(std::lround(p.x / t)), static_cast<int>(std::lround(p.y / t))};
}

bool wallAt(const TiledMap& map, int x, int y) {
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return true;
    return map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->tileKind == TileKind::Wall;
}

// A door takes the hero, and the drawer stops on it, only from its open side.
bool onOpenSide(const Items* door, const eng::Vec2& p) {
    const eng::Vec2 o = door->getPosition();
    switch (door->entrySide) {
        case DoorSide::Front:
            return p.y <= o.y;
        case DoorSide::Back:
            return p.y >= o.y;
        case DoorSide::Left:
            return p.x >= o.x;
        case DoorSide::Right:
            return p.x <= o.x;
        default:
            return true;
    }
}

// The cell in front of a door's open side.
Cell entryCell(const Items* door, int tileSize) {
    Cell c = cellOfObject(door, tileSize);
    switch (door->entrySide) {
        case DoorSide::Front:
            --c.y;
            break;
        case DoorSide::Back:
            ++c.y;
            break;
        case DoorSide::Left:
            ++c.x;
            break;
        case DoorSide::Right:
            --c.x;
            break;
        default:
            break;
    }
    return c;
}

// Where a door lets the hero out: three tiles out on its open side (the door exit's own rule).
std::optional<Cell> tubeExitCell(const Items* door, const TiledMap& map) {
    const Cell c = cellOfObject(door, map.tileSize);
    if (wallAt(map, c.x - 1, c.y) && wallAt(map, c.x + 1, c.y))
        return Cell{c.x, wallAt(map, c.x, c.y - 1) ? c.y + 3 : c.y - 3};
    if (wallAt(map, c.x, c.y - 1) && wallAt(map, c.x, c.y + 1))
        return Cell{wallAt(map, c.x - 1, c.y) ? c.x + 3 : c.x - 3, c.y};
    return std::nullopt;
}

// Where to draw the last point of a route that ends on an object at `at` (a tile point). The drawer pushes
// a point off the walls beside its cell, which would move it off the object; a point just inside such a
// wall is instead pulled back to the edge of the free cell, which is the object's own line.
eng::Vec2 finishPoint(const TiledMap& map, const eng::Vec2& at) {
    const float t = static_cast<float>(map.tileSize);
    const int x = static_cast<int>(std::lround(at.x / t));
    const int y = static_cast<int>(std::lround(at.y / t));
    if (wallAt(map, x, y)) return at;  // a door or an exit set in a wall: the drawer pulls it back itself
    const bool below = y > 0 && wallAt(map, x, y - 1);
    const bool above = y + 1 < map.height && wallAt(map, x, y + 1);
    const bool left = x > 0 && wallAt(map, x - 1, y);
    const bool right = x + 1 < map.width && wallAt(map, x + 1, y);
    eng::Vec2 p = at;
    // Walls on both sides of an axis push both ways and leave the point where it is.
    if (below && !above) p.y -= kIntoWall;
    if (above && !below) p.y += t + kIntoWall;
    if (left && !right) p.x -= kIntoWall;
    if (right && !left) p.x += t + kIntoWall;
    return p;
}

// The hero stands: no walk, or his walk has come to its end (he keeps the last point as his target).
bool standing(const Actor* hero) {
    return !hero->isMoving || !hero->targetPoint ||
           (hero->routeQueue.empty() && hero->getPosition() == *hero->targetPoint);
}

bool heroInDoorOf(const Actor* hero, int code) {
    switch (code) {
        case ObjectCode::GreenDoor:
            return hero->inGreenDoor;
        case ObjectCode::BlueDoor:
            return hero->inBlueDoor;
        case ObjectCode::RedDoor:
            return hero->inRedDoor;
        case ObjectCode::YellowDoor:
            return hero->inYellowDoor;
        case ObjectCode::HiddenDoor:
            return hero->inHiddenDoor;
        default:
            return false;
    }
}

eng::Vec2 launcherStep(int direction) {
    switch (direction) {
        case 0:
            return {0, -1};
        case 1:
            return {0, 1};
        case 2:
            return {1, 0};
        default:
            return {-1, 0};
    }
}

std::vector<const Items*> itemsWith(const GameScene* g, bool (*match)(int)) {
    std::vector<const Items*> out;
    for (const Items* item : g->allItems)
        if (visible(item) && match(item->objectCode)) out.push_back(item);
    return out;
}

}  // namespace

AutoPlayer::AutoPlayer(TouchInput& input, int attempts) : input_(input), attempts_(attempts) {}

void AutoPlayer::frame(double now, int failures, FollowUp followUp) {
    const double dt = now - now_;
    now_ = now;
    if (GameScene* g = runningLayer<GameScene>(); g != nullptr && g == level_) watchTimedHazards(g, dt);
    if (stroke_.active()) {
        continueStroke();
        return;
    }
    if (auto* shop = runningLayer<ShopScene>()) {
        press(shop->playButton);
        return;
    }
    if (GameScene* g = runningLayer<GameScene>()) playLevel(g, failures, followUp);
}

bool AutoPlayer::press(const eng::MenuItem* item) {
    if (now_ - lastPress_ < kPressGap) return false;
    const std::optional<eng::Vec2> point = pressPoint(item);
    if (!point) return false;
    input_.tap(*point);
    lastPress_ = now_;
    return true;
}

void AutoPlayer::startStroke(std::vector<eng::Vec2> points) {
    if (points.size() < 2) return;
    // A finger put down on a button presses it instead; near the hero there is always room beside one.
    if (overButton(points.front())) {
        const eng::Vec2 at = points.front();
        bool found = false;
        for (float radius : {30.f, 55.f, 80.f}) {
            for (int k = 0; k < 8 && !found; ++k) {
                const float a = static_cast<float>(k) * 0.785398f;
                const eng::Vec2 p = at + eng::Vec2(std::cos(a), std::sin(a)) * radius;
                if (onScreen(p, kScreenMargin) && !overButton(p)) {
                    points.front() = p;
                    found = true;
                }
            }
            if (found) break;
        }
        if (!found) return;
    }
    stroke_.points = std::move(points);
    stroke_.next = 1;
    input_.down(stroke_.points.front());
}

void AutoPlayer::continueStroke() {
    // One point a frame: the drawer takes a point only more than 10 ms after the last one.
    if (stroke_.next + 1 < stroke_.points.size()) {
        input_.move(stroke_.points[stroke_.next++]);
        return;
    }
    input_.move(stroke_.points.back());
    input_.up(stroke_.points.back());
    stroke_.next = stroke_.points.size() + 1;
    strokeEnded_ = now_;
}

void AutoPlayer::playLevel(GameScene* g, int failures, FollowUp followUp) {
    if (g != level_) {
        level_ = g;
        plannedExit_ = nullptr;
        lastProgress_ = now_;
        progressPoint_ = g->hero != nullptr ? g->hero->getPosition() : eng::Vec2();
        progressItems_ = 0;
        givingUp_ = false;
        watches_.clear();
        itemClock_ = 0;
        avoid_.clear();
        idleStrokes_ = 0;
        watchTimedHazards(g, 0);
    }
    MainActor* hero = g->hero;
    if (hero == nullptr || g->tiledMap == nullptr || g->levelLayer == nullptr) return;

    if (g->tutorialActive) {
        press(menuItem(g->tutorialMenu, 0));
        return;
    }
    if (g->tutorialPanel2 != nullptr && g->tutorialPanel2->isVisible() && g->tutorialMenu2 != nullptr &&
        g->tutorialMenu2->isEnabled()) {
        press(menuItem(g->tutorialMenu2, 0));
        return;
    }
    if (g->levelFinished) {
        if (g->trophyPopup != nullptr && g->trophyPopup->isRunning() && !g->trophyPopup->closed) {
            press(g->trophyPopup->skipItem);
            return;
        }
        if (!g->endPanelReady) return;
        if (followUp == FollowUp::Next) press(menuItem(g->endPanelMenu, 2));
        if (followUp == FollowUp::Leave) press(menuItem(g->endPanelMenu, 0));
        return;
    }
    if (g->reviveShown) {
        handleRevive(g, failures);
        return;
    }
    if (givingUp_) {
        giveUp(g);
        return;
    }
    if (std::getenv("TAVO_PLAYER_DEBUG") != nullptr && hero->isDying && !debugDying_) {
        const TiledMap& map = *g->tiledMap;
        std::fprintf(stderr, "t=%.2f DEATH cause %d at (%.0f,%.0f)\n", now_, Utils::sharedUtils()->deathCause,
                     hero->getPosition().x, hero->getPosition().y);
        const float t = static_cast<float>(map.tileSize);
        for (int y = map.height - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < map.width; ++x) {
                char c = wallAt(map, x, y) ? '#' : '.';
                for (const Items* item : g->allItems)
                    if (visible(item) && cellOfObject(item, map.tileSize) == Cell{x, y}) c = 'o';
                for (const Actor* e : g->enemiesInOrder()) {
                    const eng::Vec2 p = e->getPosition();
                    if (std::lround(p.x / t) == x && std::lround(p.y / t) == y) c = e->isAlerted ? 'A' : 'e';
                }
                const eng::Vec2 h = hero->getPosition();
                if (std::lround(h.x / t) == x && std::lround(h.y / t) == y) c = 'H';
                row += c;
            }
            std::fprintf(stderr, "%s\n", row.c_str());
        }
    }
    debugDying_ = hero->isDying;
    const bool held = g->startWaiting || g->tutorialPause || g->scenePaused || g->fightPending ||
                      (g->gui != nullptr && g->gui->paused) || hero->isDying || hero->isDead ||
                      hero->isCaught;
    if (held && std::getenv("TAVO_PLAYER_DEBUG") != nullptr) {
        static double noted = -10;
        if (now_ - noted > 2) {
            noted = now_;
            std::fprintf(
                stderr,
                "t=%.2f held: start %d tpause %d spaused %d fight %d gui %d dying %d dead %d caught %d\n",
                now_, g->startWaiting, g->tutorialPause, g->scenePaused, g->fightPending,
                g->gui && g->gui->paused, hero->isDying, hero->isDead, hero->isCaught);
        }
    }
    if (held) {
        lastProgress_ = now_;  // waiting on the game is no lack of progress
        return;
    }
    watchProgress(g);
    if (std::getenv("TAVO_PLAYER_DEBUG") != nullptr) {
        static double noted = -10;
        if (now_ - noted > 3) {
            noted = now_;
            std::fprintf(stderr,
                         "t=%.2f state: tube %d slide %d moving %d hiding %d queue %zu target (%.1f,%.1f) "
                         "pos (%.1f,%.1f) slow %d fast %d skate %d\n",
                         now_, hero->isInTube, hero->isSliding, hero->isMoving, hero->isHiding,
                         hero->routeQueue.size(), hero->targetPoint ? hero->targetPoint->x : -1.f,
                         hero->targetPoint ? hero->targetPoint->y : -1.f, hero->getPosition().x,
                         hero->getPosition().y, hero->onSlowTile, hero->onFastTile, hero->isSkating);
        }
    }
    if (givingUp_) return;
    if (hero->isInTube) {
        leaveDoor(g);
        return;
    }
    if (hero->isSliding) return;
    if (std::getenv("TAVO_PLAYER_DEBUG") != nullptr) {
        static double noted2 = -10;
        if (now_ - noted2 > 3) {
            noted2 = now_;
            const eng::Vec2 sp = toScreen(g->levelLayer, hero->getPosition());
            std::fprintf(stderr, "t=%.2f due %d standing %d screen (%.0f,%.0f) stroke end %.2f\n", now_,
                         routeDue(g), standing(hero), sp.x, sp.y, strokeEnded_);
        }
    }
    if (routeDue(g)) drawRoute(g);
}

void AutoPlayer::handleRevive(GameScene* g, int failures) {
    // Wait for the panel to come to rest: its lower buttons show before the upper ones.
    if (g->revivePanel != nullptr && g->revivePanel->getNumberOfRunningActions() > 0) return;
    if (failures >= attempts_) {
        press(g->reviveExitItem);
        return;
    }
    // A revive keeps what the try has collected; it is paid with a token, or with crystals while they last.
    if (press(g->tokenReviveItem)) return;
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    if (wallet >= kRevivePrice && press(g->buyReviveItem)) return;
    press(g->reviveReplayItem);
}

void AutoPlayer::watchProgress(const GameScene* g) {
    const MainActor* hero = g->hero;
    const int items = hero->keysCollected + hero->gemsCollected + hero->sandwiches;
    const eng::Vec2 at = hero->getPosition();
    if (items != progressItems_ ||
        at.distance(progressPoint_) > 1.5f * static_cast<float>(g->tiledMap->tileSize)) {
        progressItems_ = items;
        progressPoint_ = at;
        lastProgress_ = now_;
        return;
    }
    if (now_ - lastProgress_ > kStallSeconds) {
        givingUp_ = true;
        givingUpSince_ = now_;
        if (onGiveUp_) onGiveUp_("stuck: no way forward found");
    }
}

void AutoPlayer::giveUp(GameScene* g) {
    Gui* gui = g->gui;
    if (gui == nullptr) return;
    if (gui->exitConfirmMenu != nullptr && gui->exitConfirmMenu->isEnabled()) {
        press(menuItem(gui->exitConfirmMenu, 0));
    } else if (gui->paused && gui->pauseMenu != nullptr && gui->pauseMenu->isVisible()) {
        press(menuItem(gui->pauseMenu, 4));
    } else {
        press(menuItem(gui->pauseButtonMenu, 0));
    }
}

bool AutoPlayer::routeDue(const GameScene* g) const {
    if (now_ - strokeEnded_ < 0.1) return false;  // the hero starts walking a frame after the stroke
    const MainActor* hero = g->hero;
    if (standing(hero) || hero->isHiding) return true;
    if (now_ - strokeEnded_ >= kSafetySeconds && !routeSafe(g)) return true;
    if (now_ - strokeEnded_ >= kReplanSeconds && hero->routeQueue.empty()) return true;
    if (now_ - strokeEnded_ < kThreatReplanSeconds || hero->isImmortal) return false;
    const float threat = kThreatTiles * static_cast<float>(g->tiledMap->tileSize);
    for (const Actor* enemy : g->enemiesInOrder())
        if (!enemy->isStunned && enemy->getPosition().distance(hero->getPosition()) < threat) return true;
    return false;
}

bool AutoPlayer::routeSafe(const GameScene* g) const {
    const MainActor* hero = g->hero;
    // The points still to walk, with the time he needs to get to each.
    std::vector<std::pair<eng::Vec2, double>> ahead;
    eng::Vec2 at = hero->getPosition();
    double seconds = 0;
    const float speed = std::max(hero->walkSpeed, 1.f);
    ahead.emplace_back(at, 0.0);
    std::vector<eng::Vec2> corners;
    if (hero->targetPoint) corners.push_back(*hero->targetPoint);
    for (const PngPath* segment : hero->routeQueue) {
        if (corners.size() >= kLegCells + 1) break;
        corners.push_back(segment->endPoint);
    }
    for (const eng::Vec2& corner : corners) {
        // Every half tile along the way, so that no trap between two corners is missed.
        const float length = at.distance(corner);
        for (float s = 16.f; s < length; s += 16.f)
            ahead.emplace_back(at + (corner - at) * (s / length), seconds + s / speed);
        seconds += length / speed;
        at = corner;
        ahead.emplace_back(at, seconds);
    }
    // Fire where he is about to walk, or an emitter near his way.
    const TiledMap& map = *g->tiledMap;
    const float tile = static_cast<float>(map.tileSize);
    std::vector<eng::Vec2> emitters;
    for (const Actor* enemy : g->enemiesInOrder())
        if (enemy->enemyKind == EnemyKind::FireMummy && !enemy->isStunned)
            emitters.push_back(enemy->getPosition());
    for (const auto& [p, when] : ahead) {
        if (when > kFireLookAhead) break;
        const int x = static_cast<int>(std::trunc(p.x / tile));
        const int y = static_cast<int>(std::trunc(p.y / tile));
        if (x >= 0 && y >= 0 && x < map.width && y < map.height &&
            map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->burnState == 4)
            return false;
        for (const eng::Vec2& e : emitters)
            if (p.distance(e) < kFireReachTiles * tile) return false;
    }
    for (const Items* item : g->allItems) {
        if (!visible(item)) continue;
        const int code = item->objectCode;
        if (code == ObjectCode::TrapRising || code == ObjectCode::TrapLowering) {
            const float reach = smallRadius(item) + kHeroContact + kMargin;
            for (const auto& [p, when] : ahead)
                if (p.distance(item->getPosition()) < reach &&
                    !trapClear(item, when - kTrapEarlySeconds, when + 0.5))
                    return false;
        } else if (isLauncher(code) && !laneClear(item)) {
            const eng::Vec2 a = item->getPosition();
            const eng::Vec2 b = a + launcherStep(item->arrowDirection) * kArrowFlight;
            const float reach = 3.f * smallRadius(item) + kHeroContact + kMargin;
            for (const auto& [p, when] : ahead) {
                if (when > kArrowLookAhead) break;
                const eng::Vec2 ab = b - a;
                const float along = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
                if (p.distance(a + ab * along) < reach) return false;
            }
        }
    }
    return true;
}

void AutoPlayer::leaveDoor(GameScene* g) {
    const MainActor* hero = g->hero;
    Items* door = nullptr;
    if (plannedExit_ != nullptr && visible(plannedExit_) && heroInDoorOf(hero, plannedExit_->objectCode)) {
        door = plannedExit_;
    } else {
        // Not the planned door: leave by the first door of the colour he is in that lets him out.
        for (Items* item : g->allItems) {
            if (visible(item) && isDoor(item->objectCode) && heroInDoorOf(hero, item->objectCode) &&
                tubeExitCell(item, *g->tiledMap)) {
                door = item;
                break;
            }
        }
    }
    if (door == nullptr || now_ - lastPress_ < kPressGap) return;
    const eng::Vec2 screen = toScreen(g->levelLayer, door->getPosition());
    if (onScreen(screen, kScreenMargin)) {
        // Every door of the colour within reach of the tap is offered it in turn, and the first takes him
        // out: tap where only the chosen one reaches.
        auto reach = [](const Items* d) { return 2.f * std::min(d->getSize().width, d->getSize().height); };
        std::optional<eng::Vec2> tap;
        for (float radius : {0.f, 20.f, 40.f, 60.f, 75.f}) {
            for (int k = 0; k < 16 && !tap; ++k) {
                const float a = static_cast<float>(k) * 0.392699f;
                const eng::Vec2 offset = eng::Vec2(std::cos(a), std::sin(a)) * radius;
                if (radius >= reach(door) - 1.f) continue;
                const eng::Vec2 p = screen + offset;
                if (!onScreen(p, kScreenMargin) || overButton(p)) continue;
                const eng::Vec2 level = door->getPosition() + offset;
                bool alone = true;
                for (const Items* other : g->allItems)
                    if (other != door && visible(other) && other->objectCode == door->objectCode &&
                        level.distance(other->getPosition()) < reach(other) + 1.f)
                        alone = false;
                if (alone) tap = p;
            }
            if (tap) break;
        }
        input_.tap(tap ? *tap : screen);
        lastPress_ = now_;
        plannedExit_ = nullptr;
        return;
    }
    // Off the screen: drag the view so that the door comes into it, then tap it.
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    eng::Vec2 shift = centre - screen;
    shift.x = std::clamp(shift.x, -(size.width / 2 - kScreenMargin), size.width / 2 - kScreenMargin);
    shift.y = std::clamp(shift.y, -(size.height / 2 - kScreenMargin), size.height / 2 - kScreenMargin);
    const eng::Vec2 from = centre - shift * 0.5f;
    std::vector<eng::Vec2> points;
    for (int i = 0; i <= 6; ++i)
        points.push_back(from + shift * (static_cast<float>(i) / 6.f));
    startStroke(points);
    lastPress_ = now_;
}

RoutePlanner AutoPlayer::buildPlanner(const GameScene* g, bool enemies, bool timed,
                                      const std::vector<const Items*>& exempt) const {
    const TiledMap& map = *g->tiledMap;
    RoutePlanner planner(map);
    const float t = static_cast<float>(map.tileSize);
    for (int x = 0; x < map.width; ++x) {
        for (int y = 0; y < map.height; ++y) {
            const AstarNode* cell = map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
            // Fire burns for a second or so behind its emitter: it comes and goes like a trap.
            if (cell->burnState == 4 && timed) planner.setBlocked({x, y}, true);
            if (cell->tileKind == TileKind::Slow) planner.addCost({x, y}, 1.5f);
        }
    }
    const MainActor* hero = g->hero;
    for (const Items* item : g->allItems) {
        if (!visible(item) || std::find(exempt.begin(), exempt.end(), item) != exempt.end()) continue;
        const eng::Vec2 at = item->getPosition();
        const int code = item->objectCode;
        if (code == ObjectCode::Hole || code == ObjectCode::Gas) {
            planner.keepAway(at, smallRadius(item) + kHeroContact + kMargin);
        } else if (code == ObjectCode::TrapRising || code == ObjectCode::TrapLowering) {
            if (!timed) continue;
            if (trapSafe(item, hero->getPosition(), hero->walkSpeed)) {
                planner.addDanger(at, 1.5f * t, 4.f);
            } else {
                planner.keepAway(at, smallRadius(item) + kHeroContact + kMargin);
            }
        } else if (isLauncher(code)) {
            if (!timed) continue;
            const eng::Vec2 step = launcherStep(item->arrowDirection);
            const bool clear = laneClear(item);
            for (float d = 0; d <= kArrowFlight; d += 16.f) {
                if (clear) {
                    planner.addDanger(at + step * d, 0.9f * t, 3.f);
                } else {
                    planner.keepAway(at + step * d, 3.f * smallRadius(item) + kHeroContact + kMargin);
                }
            }
        } else if (code == ObjectCode::Reaper) {
            if (item->mainSprite != nullptr && item->mainSprite->isVisible())
                planner.keepAway(at, largeRadius(item) + kHeroContact + 2 * kMargin);
        } else if (code == ObjectCode::Banana || code == ObjectCode::EnergySwitch) {
            planner.keepAway(at, smallRadius(item) + kHeroContact + kMargin);
        } else if (code == ObjectCode::Barrel) {
            planner.keepAway(at, kSnapReach + smallRadius(item) + kMargin);
        } else if (isDoor(code)) {
            planner.keepAway(at, kSnapReach + smallRadius(item) + kMargin,
                             [item](const eng::Vec2& p) { return onOpenSide(item, p); });
        }
    }
    if (!enemies) return planner;
    TiledMap* grid = g->tiledMap;
    for (Actor* enemy : g->enemiesInOrder()) {
        // A stunned enemy catches nobody; fire emitters are invisible, but their fire is not.
        if (enemy->isStunned || enemy->rootNode == nullptr) continue;
        if (!enemy->rootNode->isVisible() && enemy->enemyKind != EnemyKind::FireMummy) continue;
        const eng::Vec2 at = enemy->getPosition();
        const float reach = enemy->radius + hero->radius;
        const bool hunting = enemy->isAlerted || enemy->seesHero || enemy->isJumping || enemy->jumpPending;
        // A fire emitter sets the side cells of its own on fire as it goes.
        const float fireReach = enemy->enemyKind == EnemyKind::FireMummy ? kFireReachTiles * t : 0.f;
        planner.keepAway(at, std::max(reach + 2 * kMargin + (hunting ? t / 2 : 0.f), fireReach));
        planner.addDanger(at, (hunting ? 7.f : 5.f) * t, hunting ? 14.f : 9.f);
        // Where it is going next.
        if (enemy->targetPoint) {
            const eng::Vec2 to = *enemy->targetPoint;
            const float length = at.distance(to);
            for (float d = t; d < std::min(length, kEnemyLookAhead * t); d += t)
                planner.addDanger(at + (to - at) * (d / length), 2.f * t, 5.f);
            planner.addDanger(to, 2.f * t, 4.f);
        }
        // What it sees: an enemy that sees the hero comes for him.
        if (enemy->coneView != nullptr && enemy->enemyKind != EnemyKind::FireMummy) {
            const Cell c = planner.cellOf(at);
            const int span = static_cast<int>(kSightTiles);
            for (int x = std::max(c.x - span, 0); x <= std::min(c.x + span, planner.width() - 1); ++x) {
                for (int y = std::max(c.y - span, 0); y <= std::min(c.y + span, planner.height() - 1); ++y) {
                    const eng::Vec2 p = planner.pointOf({x, y});
                    if (p.distance(at) > kSightTiles * t || planner.isBlocked({x, y})) continue;
                    if (enemy->coneView->isInsideView(p, grid)) planner.addCost({x, y}, kSeenCost);
                }
            }
        }
    }
    return planner;
}

void AutoPlayer::watchTimedHazards(const GameScene* g, double dt) {
    // The objects' cycles stand still while the scene holds them paused.
    if (!g->scenePaused && !g->tutorialPause && !g->levelFinished) itemClock_ += dt;
    for (const Items* item : g->allItems) {
        const int code = item->objectCode;
        bool on = false;
        if (code == ObjectCode::TrapRising || code == ObjectCode::TrapLowering) {
            on = item->armed;
        } else if (isLauncher(code)) {
            on = item->secondarySprite != nullptr && item->secondarySprite->isVisible();
        } else {
            continue;
        }
        auto [it, added] = watches_.try_emplace(item);
        Watch& w = it->second;
        if (added) {
            w.on = on;
            // A trap that starts by rising is up within half a second; one that starts by lowering stays
            // down for a whole phase first.
            if (code == ObjectCode::TrapRising) w.changedAt = itemClock_ - kTrapRisingStart;
            if (code == ObjectCode::TrapLowering) w.changedAt = itemClock_ - kTrapLoweringStart;
            continue;
        }
        if (w.on != on) {
            w.on = on;
            w.changedAt = itemClock_;
            w.seenChange = true;
        }
    }
}

bool AutoPlayer::trapClear(const Items* trap, double from, double to) const {
    const auto it = watches_.find(trap);
    if (it == watches_.end()) return false;
    const Watch& w = it->second;
    // Up and down take as long: armed for one phase, then safe for one.
    const double change = w.changedAt + kTrapPhaseSeconds - itemClock_;  // seconds to its next change
    if (!w.on) return change > to;
    return change <= from && change + kTrapPhaseSeconds > to;
}

bool AutoPlayer::trapSafe(const Items* trap, const eng::Vec2& heroAt, float heroSpeed) const {
    const double reachIn = heroAt.distance(trap->getPosition()) / std::max(heroSpeed, 1.f);
    return trapClear(trap, reachIn - kTrapEarlySeconds, reachIn + kTrapCrossSeconds);
}

bool AutoPlayer::laneClear(const Items* launcher) const {
    const auto it = watches_.find(launcher);
    if (it == watches_.end() || it->second.on || !it->second.seenChange) return false;
    // The arrow was put away `since` seconds ago; the next one flies no sooner than the quiet time after.
    const double since = itemClock_ - it->second.changedAt;
    return since < kArrowQuietSeconds;
}

bool AutoPlayer::safeToWait(const GameScene* g, const RoutePlanner& planner, const Cell& cell) const {
    const eng::Vec2 p = planner.pointOf(cell);
    const float t = static_cast<float>(planner.tileSize());
    for (const Items* item : g->allItems) {
        if (!visible(item)) continue;
        const int code = item->objectCode;
        if (code == ObjectCode::TrapRising || code == ObjectCode::TrapLowering) {
            if (p.distance(item->getPosition()) < smallRadius(item) + kHeroContact + kMargin + t / 2)
                return false;
        } else if (isLauncher(code)) {
            const eng::Vec2 a = item->getPosition();
            const eng::Vec2 b = a + launcherStep(item->arrowDirection) * kArrowFlight;
            const eng::Vec2 ab = b - a;
            const float along = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
            if (p.distance(a + ab * along) < 3.f * smallRadius(item) + kHeroContact + kMargin + t / 2)
                return false;
        }
    }
    for (const Actor* enemy : g->enemiesInOrder())
        if (!enemy->isStunned && p.distance(enemy->getPosition()) < 3.f * t) return false;
    // Not beside a fire: it spreads to the side cells of wherever its emitter goes.
    const TiledMap& map = *g->tiledMap;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = cell.x + dx;
            const int y = cell.y + dy;
            if (x >= 0 && y >= 0 && x < map.width && y < map.height &&
                map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->burnState == 4)
                return false;
        }
    return true;
}

std::optional<AutoPlayer::Plan> AutoPlayer::makePlan(GameScene* g) {
    const TiledMap& map = *g->tiledMap;
    const int t = map.tileSize;
    const MainActor* hero = g->hero;
    // While immortal (a revive, the cloak) nothing but walls holds him: hurry.
    const bool immortal = hero->isImmortal && hero->immortalDuration - hero->immortalTime > kImmortalReserve;
    RoutePlanner planner = immortal ? buildPlanner(g, false, false, {}) : buildPlanner(g, true, true, {});
    // Plan from the cell he stands on; the drawer's own cell of him may be a wall beside it.
    Cell start = planner.nearestCell(hero->getPosition());
    if (wallAt(map, start.x, start.y)) start = planner.cellOf(hero->getPosition());

    // An enemy on his heels comes first.
    if (!immortal) {
        if (std::optional<Plan> away = fleePlan(g, planner, start, true)) return away;
    }
    // Cells where strokes lately got him nowhere.
    for (const auto& [cell, until] : avoid_)
        if (until > now_ && cell != start) planner.setBlocked(cell, true);

    // The goals: every key left, or the open exit once they are all held.
    std::vector<const Items*> goals;
    for (const Items* item : g->allItems)
        if (visible(item) && item->objectCode == ObjectCode::Key) goals.push_back(item);
    if (goals.empty()) {
        if (!hero->exitOpen || g->exitDoor == nullptr) return std::nullopt;  // the exit is opening
        goals.push_back(g->exitDoor);
    }
    std::vector<Cell> goalCells;
    for (const Items* goal : goals)
        goalCells.push_back(cellOfObject(goal, t));
    // The plan of a way found to one of `targets` (cells in `cells`).
    auto toTarget = [](std::vector<Cell> way, const std::vector<const Items*>& targets,
                       const std::vector<Cell>& cells, const char* what) {
        Plan plan;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] != way.back()) continue;
            plan.finish = targets[i]->getPosition();
            break;
        }
        plan.cells = std::move(way);
        plan.what = what;
        return plan;
    };

    // The main way, taking gems that lie close to it.
    {
        std::vector<const Items*> targets = goals;
        std::vector<Cell> cells = goalCells;
        std::vector<float> prices(goals.size(), 0.f);
        if (g->gui == nullptr || g->gui->secondsLeft > kGemTimeReserve) {
            for (const Items* item : g->allItems) {
                if (!visible(item) ||
                    (item->objectCode != ObjectCode::Gem && item->objectCode != ObjectCode::Crystal))
                    continue;
                // A gem in reach of something to keep away from (a door beside it) is not worth it.
                if (planner.isBlocked(cellOfObject(item, t))) continue;
                targets.push_back(item);
                cells.push_back(cellOfObject(item, t));
                prices.push_back(kGemPrice);
            }
        }
        std::vector<Cell> way = planner.path(start, cells, prices);
        if (!way.empty()) return toTarget(std::move(way), targets, cells, "goal");
    }

    std::optional<Plan> best;
    float bestCost = RoutePlanner::kUnreachable;
    auto consider = [&](Plan plan, float cost) {
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(plan);
        }
    };
    // The way shut for good is judged without the enemies and the timed hazards, which move on.
    const RoutePlanner open = buildPlanner(g, false, false, {});
    const bool shut = open.path(start, goalCells).empty();

    // A barrier switch that opens the way: every switch toggles every barrier.
    for (const Items* sw : shut ? itemsWith(g, [](int code) { return code == ObjectCode::EnergySwitch; })
                                : std::vector<const Items*>{}) {
        RoutePlanner toSwitch = buildPlanner(g, true, true, {sw});
        const Cell at = cellOfObject(sw, t);
        std::vector<Cell> way = toSwitch.path(start, {at});
        if (way.empty()) continue;
        RoutePlanner after = buildPlanner(g, false, false, {sw});
        for (const Items* barrier : g->allItems) {
            if (barrier->objectCode != ObjectCode::EnergyBarrierOn &&
                barrier->objectCode != ObjectCode::EnergyBarrierOff)
                continue;
            const Cell b = cellOfObject(barrier, t);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    after.setBlocked({b.x + dx, b.y + dy}, !barrier->switchOn);
        }
        const std::vector<Cell> onward = after.path(at, goalCells);
        if (onward.empty()) continue;
        Plan plan;
        plan.cells = std::move(way);
        plan.finish = sw->getPosition();
        plan.overshoot = true;  // a walk stops short of its last point: walk over the switch instead
        plan.what = "switch";
        const float cost = toSwitch.pathCost(plan.cells) + after.pathCost(onward);
        consider(std::move(plan), cost);
    }

    // A hungry door in the way: feed it, or fetch a sandwich for it first.
    for (const Items* door : shut ? itemsWith(g, isHungryDoor) : std::vector<const Items*>{}) {
        RoutePlanner after = open;
        const Cell d = cellOfObject(door, t);
        // A fed door frees its whole block.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                after.setBlocked({d.x + dx, d.y + dy}, false);
        if (after.path(start, goalCells).empty()) continue;
        if (hero->sandwiches > 0) {
            // It eats from up to three tiles away.
            const float reach = smallRadius(door) + 3.f * static_cast<float>(t) + kHeroContact - kStopShort;
            std::vector<Cell> near;
            for (int x = d.x - 5; x <= d.x + 5; ++x)
                for (int y = d.y - 5; y <= d.y + 5; ++y)
                    if (planner.inside({x, y}) &&
                        planner.pointOf({x, y}).distance(door->getPosition()) < reach)
                        near.push_back({x, y});
            std::vector<Cell> way = planner.path(start, near);
            if (way.empty()) continue;
            Plan plan;
            plan.cells = std::move(way);
            plan.what = "hungry door";
            const float cost = planner.pathCost(plan.cells);
            consider(std::move(plan), cost);
        } else {
            for (const Items* sandwich :
                 itemsWith(g, [](int code) { return code == ObjectCode::Sandwich; })) {
                std::vector<Cell> way = planner.path(start, {cellOfObject(sandwich, t)});
                if (way.empty()) continue;
                Plan plan;
                plan.cells = std::move(way);
                plan.finish = sandwich->getPosition();
                plan.what = "sandwich";
                const float cost = planner.pathCost(plan.cells);
                consider(std::move(plan), cost);
            }
        }
    }

    // Teleport doors: in by one door, out of a door of the same colour, maybe again and again, until the
    // goal is open. The first door of the cheapest chain is the plan.
    if (shut) {
        std::vector<Items*> doors;
        std::vector<const Items*> doorsToo;
        for (Items* item : g->allItems) {
            if (!visible(item) || !isDoor(item->objectCode)) continue;
            doors.push_back(item);
            doorsToo.push_back(item);
        }
        // The rooms as they are joined on foot, the doors themselves not in the way.
        const RoutePlanner walk = buildPlanner(g, false, false, doorsToo);
        struct Hop {
            Cell at;
            float cost;
            Items* firstIn;
            Items* firstOut;
            int depth;
        };
        std::vector<Hop> open{{start, 0.f, nullptr, nullptr, 0}};
        std::vector<Cell> reached{start};
        float bestChain = RoutePlanner::kUnreachable;
        const Hop* chosen = nullptr;
        std::vector<Hop> done;
        done.reserve(kDoorHops * doors.size() * doors.size() + 1);
        while (!open.empty()) {
            // The cheapest place not looked at yet.
            const auto cheapest = std::min_element(
                open.begin(), open.end(), [](const Hop& a, const Hop& b) { return a.cost < b.cost; });
            done.push_back(*cheapest);
            open.erase(cheapest);
            const Hop& hop = done.back();
            if (hop.cost >= bestChain) break;
            const std::vector<float> costs = walk.costsFrom(hop.at);
            if (hop.depth > 0) {
                for (const Cell& goal : goalCells) {
                    const float total = hop.cost + walk.costAt(costs, goal);
                    if (total < bestChain) {
                        bestChain = total;
                        chosen = &hop;
                    }
                }
            }
            if (hop.depth >= kDoorHops) continue;
            for (Items* in : doors) {
                const float toDoor = walk.costAt(costs, entryCell(in, t));
                if (toDoor == RoutePlanner::kUnreachable) continue;
                for (Items* out : doors) {
                    if (out->objectCode != in->objectCode) continue;
                    const std::optional<Cell> exit = tubeExitCell(out, map);
                    if (!exit || walk.isBlocked(*exit)) continue;
                    if (std::find(reached.begin(), reached.end(), *exit) != reached.end()) continue;
                    reached.push_back(*exit);
                    open.push_back({*exit, hop.cost + toDoor + kDoorPrice, hop.depth == 0 ? in : hop.firstIn,
                                    hop.depth == 0 ? out : hop.firstOut, hop.depth + 1});
                }
            }
        }
        if (chosen != nullptr) {
            RoutePlanner toDoor = buildPlanner(g, true, true, {chosen->firstIn});
            std::vector<Cell> way = toDoor.path(start, {entryCell(chosen->firstIn, t)});
            if (!way.empty()) {
                Plan plan;
                plan.cells = std::move(way);
                plan.cells.push_back(cellOfObject(chosen->firstIn, t));
                plan.finish = chosen->firstIn->getPosition();
                plan.enterDoor = chosen->firstIn;
                plan.leaveDoor = chosen->firstOut;
                plan.what = "door";
                consider(std::move(plan), bestChain);
            }
        }
    }
    // The reaper bars the way: touch him, and the fight that follows frees his row once won.
    for (const Items* reaper : shut ? itemsWith(g, [](int code) { return code == ObjectCode::Reaper; })
                                    : std::vector<const Items*>{}) {
        if (reaper->mainSprite == nullptr || !reaper->mainSprite->isVisible()) continue;
        RoutePlanner after = buildPlanner(g, false, false, {reaper});
        const Cell r = cellOfObject(reaper, t);
        for (int dx = -2; dx <= 2; ++dx)
            after.setBlocked({r.x + dx, r.y}, false);  // a won fight turns the five cells to floor
        if (after.path(start, goalCells).empty()) continue;
        RoutePlanner toReaper = buildPlanner(g, true, true, {reaper});
        const float touch = largeRadius(reaper) + kHeroContact - 2.f;
        std::vector<Cell> near;
        for (int x = r.x - 3; x <= r.x + 3; ++x)
            for (int y = r.y - 3; y <= r.y + 3; ++y)
                if (!toReaper.isBlocked({x, y}) &&
                    toReaper.pointOf({x, y}).distance(reaper->getPosition()) < touch)
                    near.push_back({x, y});
        std::vector<Cell> way = toReaper.path(start, near);
        if (way.empty()) continue;
        Plan plan;
        plan.cells = std::move(way);
        // The drawer keeps the route out of his row, at its edge, and a walk stops short of its last point:
        // sweep along the row's edge past him instead.
        const eng::Vec2 at = reaper->getPosition();
        const float tile = static_cast<float>(t);
        const float side = planner.pointOf(plan.cells.back()).x < at.x ? 1.f : -1.f;
        plan.sweep = {at - eng::Vec2(side * tile, 0), at + eng::Vec2(side * tile, 0)};
        plan.what = "reaper";
        const float cost = toReaper.pathCost(plan.cells) + kFightPrice;
        consider(std::move(plan), cost);
    }
    if (best) return best;
    if (shut && std::getenv("TAVO_PLAYER_DEBUG") != nullptr) {
        static double noted = -10;
        if (now_ - noted > 5) {
            noted = now_;
            std::fprintf(stderr, "t=%.2f shut from (%d,%d)\n", now_, start.x, start.y);
            for (int y = open.height() - 1; y >= 0; --y) {
                std::string row;
                for (int x = 0; x < open.width(); ++x) {
                    char c = open.isBlocked({x, y}) ? '#' : '.';
                    if (map.grid[x][y]->burnState == 4) c = 'f';
                    for (const Cell& gc : goalCells)
                        if (gc == Cell{x, y}) c = 'G';
                    if (Cell{x, y} == start) c = '@';
                    row += c;
                }
                std::fprintf(stderr, "%s\n", row.c_str());
            }
        }
    }
    if (shut) return std::nullopt;

    // The way is open but something that moves is in it: go as far along it as is safe now and wait there.
    const std::vector<Cell> ahead = open.path(start, goalCells);
    const std::vector<float> costs = planner.costsFrom(start);
    for (size_t i = ahead.size(); i-- > 1;) {
        if (planner.costAt(costs, ahead[i]) == RoutePlanner::kUnreachable) continue;
        if (i + 1 < ahead.size() && !safeToWait(g, planner, ahead[i])) continue;
        std::vector<Cell> way = planner.path(start, {ahead[i]});
        if (way.size() < 2) break;
        if (i + 1 == ahead.size()) return toTarget(std::move(way), goals, goalCells, "goal");
        Plan plan;
        plan.cells = std::move(way);
        plan.what = "ahead";
        return plan;
    }
    // Nowhere to go on: stand, or step out of the way of an enemy that comes for him.
    return fleePlan(g, planner, start, false);
}

std::optional<AutoPlayer::Plan> AutoPlayer::fleePlan(const GameScene* g, const RoutePlanner& planner,
                                                     const Cell& start, bool huntersOnly) const {
    const MainActor* hero = g->hero;
    const float t = static_cast<float>(planner.tileSize());
    std::vector<eng::Vec2> threats;
    float nearest = RoutePlanner::kUnreachable;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (enemy->isStunned || enemy->enemyKind == EnemyKind::FireMummy) continue;
        if (huntersOnly && !enemy->isAlerted && !enemy->seesHero && !enemy->isJumping && !enemy->jumpPending)
            continue;
        threats.push_back(enemy->getPosition());
        nearest = std::min(nearest, enemy->getPosition().distance(hero->getPosition()));
    }
    if (nearest > kFleeTiles * t) return std::nullopt;
    const std::vector<float> costs = planner.costsFrom(start);
    Cell refuge = start;
    float bestScore = nearest;
    for (int x = 0; x < planner.width(); ++x) {
        for (int y = 0; y < planner.height(); ++y) {
            const float cost = planner.costAt(costs, {x, y});
            if (cost > kFleeCost) continue;
            float away = RoutePlanner::kUnreachable;
            for (const eng::Vec2& threat : threats)
                away = std::min(away, threat.distance(planner.pointOf({x, y})));
            const float score = away - cost;
            if (score > bestScore + t) {
                bestScore = score;
                refuge = {x, y};
            }
        }
    }
    if (refuge == start) return std::nullopt;
    Plan plan;
    plan.cells = planner.path(start, {refuge});
    plan.what = "flee";
    return plan;
}

std::vector<eng::Vec2> AutoPlayer::strokeFor(const GameScene* g, const Plan& plan,
                                             const RoutePlanner& planner) const {
    const eng::Vec2 heroAt = g->hero->getPosition();
    // The corners of the leg, in level points: the planned cells, up to the first that is off the screen.
    std::vector<eng::Vec2> corners{heroAt};
    for (size_t i = 1; i < plan.cells.size() && i <= kLegCells; ++i) {
        const bool last = i + 1 == plan.cells.size();
        eng::Vec2 p =
            last && plan.finish ? finishPoint(*g->tiledMap, *plan.finish) : planner.pointOf(plan.cells[i]);
        if (!onScreen(toScreen(g->levelLayer, p), kScreenMargin)) {
            // An object on the edge of the level may show just off the screen (the view stops half a tile
            // short of the level's top and right): the finger goes to the edge, the drawer's wall rules and
            // the snapping take it from there.
            if (!last || !plan.finish) break;
            const eng::Vec2 screen = toScreen(g->levelLayer, p);
            const eng::Size size = eng::Director::getInstance()->getVisibleSize();
            const eng::Vec2 edge(std::clamp(screen.x, 0.f, size.width),
                                 std::clamp(screen.y, 0.f, size.height));
            if (edge.distance(screen) > kEdgeSlack) break;
            p = g->levelLayer->convertToNodeSpace(edge);
        }
        corners.push_back(p);
    }
    if (corners.size() == plan.cells.size() && plan.overshoot && corners.size() >= 2) {
        const eng::Vec2 last = corners.back();
        const eng::Vec2 before = corners[corners.size() - 2];
        const float length = last.distance(before);
        if (length > 0) corners.push_back(last + (last - before) * (kStopShort / length));
    }
    if (corners.size() == plan.cells.size()) {
        for (const eng::Vec2& p : plan.sweep)
            if (onScreen(toScreen(g->levelLayer, p), kScreenMargin)) corners.push_back(p);
    }
    if (corners.size() < 2) return {};
    // Points along the corners at an even step, every corner kept where it is far enough from the last.
    std::vector<eng::Vec2> points{heroAt};
    for (size_t i = 1; i < corners.size(); ++i) {
        const eng::Vec2 a = corners[i - 1];
        const eng::Vec2 b = corners[i];
        const float length = a.distance(b);
        for (float s = kStrokeStep; s < length; s += kStrokeStep) {
            const eng::Vec2 p = a + (b - a) * (s / length);
            if (p.distance(points.back()) >= kMinGap) points.push_back(p);
        }
        // A first point needs only to clear the drawer's 8 points; later ones may follow a snap.
        const float gap = points.size() == 1 ? kFirstGap : kMinGap;
        if (b.distance(points.back()) >= gap) {
            points.push_back(b);
        } else if (i + 1 == corners.size() && points.size() > 1) {
            points.back() = b;  // the leg ends exactly where it was planned to
        }
    }
    if (points.size() < 2) return {};
    std::vector<eng::Vec2> screen;
    for (const eng::Vec2& p : points)
        screen.push_back(toScreen(g->levelLayer, p));
    return screen;
}

void AutoPlayer::drawRoute(GameScene* g) {
    const MainActor* hero = g->hero;
    // A stroke only starts on the hero, and he must be on the screen for it.
    if (!onScreen(toScreen(g->levelLayer, hero->getPosition()), 4.f)) return;
    if (now_ < nextPlan_) return;
    std::optional<Plan> plan = makePlan(g);
    // Already on the goal's cell but not touching it: the last step goes onto the object itself.
    if (plan && plan->cells.size() == 1 && plan->finish) plan->cells.push_back(plan->cells.front());
    if (!plan || plan->cells.size() < 2) {
        nextPlan_ = now_ + kNoPlanSeconds;
        return;
    }
    const RoutePlanner cells(0, 0, g->tiledMap->tileSize);  // only for the cells' points
    std::vector<eng::Vec2> points = strokeFor(g, *plan, cells);
    if (points.empty()) return;
    if (std::getenv("TAVO_PLAYER_DEBUG") != nullptr) {
        std::fprintf(stderr, "t=%.2f hero (%.0f,%.0f) %s: %zu cells to (%d,%d), %zu points\n", now_,
                     hero->getPosition().x, hero->getPosition().y, plan->what.c_str(), plan->cells.size(),
                     plan->cells.back().x, plan->cells.back().y, points.size());
        for (const eng::Vec2& p : points)
            std::fprintf(stderr, "   (%.0f,%.0f)", p.x, p.y);
        std::fprintf(stderr, "\n   cells");
        for (const Cell& c : plan->cells)
            std::fprintf(stderr, " (%d,%d)", c.x, c.y);
        std::fprintf(stderr, "\n");
    }
    // A stroke after which he stood where he was: that way is no good for a while.
    if (standing(hero) && hero->getPosition().distance(strokeFrom_) < kNoMove) {
        if (++idleStrokes_ >= kIdleStrokes && strokeTo_) {
            avoid_.emplace_back(*strokeTo_, now_ + kAvoidSeconds);
            idleStrokes_ = 0;
        }
    } else {
        idleStrokes_ = 0;
    }
    strokeFrom_ = hero->getPosition();
    strokeTo_ = plan->cells.size() > 1 ? std::optional<Cell>(plan->cells[1]) : std::nullopt;
    if (plan->enterDoor != nullptr) plannedExit_ = plan->leaveDoor;
    startStroke(std::move(points));
}

}  // namespace player
