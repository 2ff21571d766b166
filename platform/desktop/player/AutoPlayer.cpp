#include "player/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "player/DrawerModel.h"
#include "player/Finger.h"
#include "player/LevelView.h"
#include "player/SceneProbe.h"
#include "services/BonusActivation.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/EnemyKind.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// Points between two drawn points: the drawer drops a point 8 points or less from the last one, 16 once
// the stroke has snapped onto an object.
constexpr float kStrokeStep = 22.f;
constexpr float kMinGap = 17.f;
constexpr float kFirstGap = 9.f;
// Drawn points stay this far inside the screen.
constexpr float kScreenMargin = 0.f;
// How far off the screen the last point of a route may be and still be drawn at the screen's edge.
constexpr float kEdgeSlack = 24.f;
// While the hero walks, a new stroke at most this often.
constexpr double kReplanSeconds = 0.6;
constexpr double kThreatReplanSeconds = 0.3;  // with an enemy near
// An enemy this many tiles away matters when the route is planned again while walking.
constexpr float kThreatTiles = 5.f;
// While he walks, his route is checked against the traps, arrows and fires this often.
constexpr double kSafetySeconds = 0.15;
// After a plan that found nothing, the next try waits this long (planning is the dear part of a frame).
constexpr double kNoPlanSeconds = 0.25;
// How near a lifted finger must come to a door to take the hero out of it, with room to spare.
constexpr float kDoorTapReach = 90.f;
// Strokes in a row that leave him standing where he was, after which the cell they went for is avoided.
constexpr int kIdleStrokes = 3;
constexpr float kNoMove = 4.f;
constexpr double kAvoidSeconds = 6.0;

}  // namespace

AutoPlayer::AutoPlayer(Finger& finger) : finger_(finger), planner_(hazards_) {}

void AutoPlayer::watch(GameScene* g) {
    const double dt = finger_.now() - now_;
    now_ = finger_.now();
    if (g == level_) hazards_.watch(g, dt);
}

void AutoPlayer::waitOnFight() {
    now_ = finger_.now();
    lastProgress_ = now_;
    lastItem_ = now_;
}

bool AutoPlayer::press(const eng::MenuItem* item) {
    return finger_.press(item);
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
    finger_.stroke(std::move(points));
}

void AutoPlayer::play(GameScene* g, const Aim& aim) {
    const int failures = aim.failures;
    const FollowUp followUp = aim.followUp;
    if (g != level_) {
        level_ = g;
        plannedExit_ = nullptr;
        lastProgress_ = now_;
        lastItem_ = now_;
        progressPoint_ = g->hero != nullptr ? g->hero->getPosition() : eng::Vec2();
        progressItems_ = 0;
        givingUp_ = false;
        hazards_.reset();
        hazards_.watch(g, 0);
        planner_.reset();
        idleStrokes_ = 0;
        downNoted_ = false;
    }
    MainActor* hero = g->hero.get();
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
        handleRevive(g, aim);
        return;
    }
    if (givingUp_) {
        giveUp(g);
        return;
    }
    planner_.setFailures(failures);
    planner_.setGemHunt(aim.is(ErrandKind::Stars));
    planner_.setImpatient(now_ - lastProgress_ > kPatienceSeconds || now_ - lastItem_ > kItemPatienceSeconds);
    const bool down = hero->isDying || hero->isDead || hero->isCaught;
    if (down && !downNoted_) planner_.rememberDeath(hero->getPosition());
    downNoted_ = down;
    const bool held = g->startWaiting || g->tutorialPause || g->scenePaused || g->fightPending ||
                      (g->gui != nullptr && g->gui->paused) || hero->isDying || hero->isDead ||
                      hero->isCaught;
    if (held) {
        lastProgress_ = now_;  // waiting on the game is no lack of progress
        lastItem_ = now_;
        return;
    }
    watchProgress(g);
    if (givingUp_) return;
    if (hero->isInTube) {
        leaveDoor(g);
        return;
    }
    if (hero->isSliding) return;
    if (routeDue(g)) drawRoute(g);
}

void AutoPlayer::handleRevive(GameScene* g, const Aim& aim) {
    const int failures = aim.failures;
    // Wait for the panel to come to rest: its lower buttons show before the upper ones.
    if (g->revivePanel != nullptr && g->revivePanel->getNumberOfRunningActions() > 0) return;
    if (failures >= aim.attempts) {
        press(g->reviveExitItem);
        return;
    }
    DeathSituation situation;
    situation.cause = Utils::sharedUtils()->deathCause;
    situation.token = pressPoint(g->tokenReviveItem).has_value();
    situation.wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    situation.keysHeld = g->hero != nullptr ? g->hero->keysCollected : 0;
    situation.keyTotal = g->keysInLevel;
    situation.keepReserve = aim.levelsAhead;
    situation.replaysLeft = aim.attempts - failures;
    situation.gloves = Utils::sharedUtils()->bonusGloves;
    situation.traps = !itemsWith(g, [](int code) { return isTrap(code) || isLauncher(code); }).empty();
    situation.offers = offers_;
    switch (afterDeath(situation)) {
        case AfterDeath::TokenRevive:
            press(g->tokenReviveItem);
            break;
        case AfterDeath::BuyRevive:
            press(g->buyReviveItem);
            break;
        case AfterDeath::Shop:
            press(g->reviveExitItem);
            break;
        case AfterDeath::Replay:
            press(g->reviveReplayItem);
            break;
    }
}

void AutoPlayer::watchProgress(const GameScene* g) {
    const MainActor* hero = g->hero.get();
    const int items = hero->keysCollected + hero->gemsCollected + hero->sandwiches;
    const eng::Vec2 at = hero->getPosition();
    if (items != progressItems_) lastItem_ = now_;
    if (items != progressItems_ ||
        at.distance(progressPoint_) > 1.5f * static_cast<float>(g->tiledMap->tileSize)) {
        progressItems_ = items;
        progressPoint_ = at;
        lastProgress_ = now_;
    }
    // Walking to and fro without ever taking anything is no progress either.
    if (now_ - lastProgress_ > kStallSeconds || now_ - lastItem_ > kNoItemSeconds) {
        givingUp_ = true;
        if (onGiveUp_) onGiveUp_("stuck: no way forward found");
    }
}

void AutoPlayer::giveUp(GameScene* g) {
    Gui* gui = g->gui.get();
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
    if (now_ - finger_.strokeEnded() < 0.1) return false;  // the hero starts walking a frame after the stroke
    const MainActor* hero = g->hero.get();
    if (standing(hero) || hero->isHiding || planner_.leapComing(g)) return true;
    if (now_ - finger_.strokeEnded() >= kSafetySeconds && !planner_.routeSafe(g)) return true;
    if (now_ - finger_.strokeEnded() >= kReplanSeconds && hero->routeQueue.empty()) return true;
    if (now_ - finger_.strokeEnded() < kThreatReplanSeconds || hero->isImmortal) return false;
    const float threat = kThreatTiles * static_cast<float>(g->tiledMap->tileSize);
    // A fire emitter hunts nobody: the route's own check against its fire is enough.
    for (const Actor* enemy : g->enemiesInOrder())
        if (!enemy->isStunned && enemy->enemyKind != EnemyKind::FireMummy &&
            enemy->getPosition().distance(hero->getPosition()) < threat)
            return true;
    return false;
}

void AutoPlayer::leaveDoor(GameScene* g) {
    const MainActor* hero = g->hero.get();
    const Items* door = nullptr;
    if (plannedExit_ != nullptr && visible(plannedExit_) &&
        Items::heroInDoorOf(hero, plannedExit_->objectCode)) {
        door = plannedExit_;
    } else {
        // Not the planned door: leave by the first door of the colour he is in that lets him out.
        for (const Items* item : g->allItems) {
            if (visible(item) && isDoor(item->objectCode) && Items::heroInDoorOf(hero, item->objectCode) &&
                tubeExitCell(item, *g->tiledMap)) {
                door = item;
                break;
            }
        }
    }
    if (door == nullptr || !finger_.ready()) return;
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
        finger_.tapNow(tap ? *tap : screen);
        plannedExit_ = nullptr;
        return;
    }
    // Off the screen: drag the view so that the door comes into it, then tap it.
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    eng::Vec2 shift = centre - screen;
    shift.x = std::clamp(shift.x, -(size.width / 2 - kScreenMargin), size.width / 2 - kScreenMargin);
    shift.y = std::clamp(shift.y, -(size.height / 2 - kScreenMargin), size.height / 2 - kScreenMargin);
    // The lift is a tap for the doors: no door of the colour may be within its reach there. The view
    // follows the finger up to the level's edges; the lift comes a frame after the view took the move
    // before it.
    const eng::Vec2 base = centre - shift * 0.5f;
    const float h = static_cast<float>(g->tiledMap->tileSize / 2);
    const eng::Vec2 low(size.width - (g->levelWidth - h), size.height - (g->levelHeight - h));
    auto clear = [&](const eng::Vec2& from) {
        eng::Vec2 target = g->cameraTarget != nullptr ? g->cameraTarget->getPosition() : eng::Vec2();
        for (int i = 1; i < 6; ++i)
            target = target - shift * (1.f / 6.f);
        eng::Vec2 layer = centre - target;
        layer.x = std::clamp(layer.x, std::min(low.x, h), h);
        layer.y = std::clamp(layer.y, std::min(low.y, h), h);
        if (g->cameraTarget == nullptr) layer = g->levelLayer->getPosition();
        const eng::Vec2 lift = from + shift - layer;
        for (const Items* other : g->allItems)
            if (visible(other) && other->objectCode == door->objectCode &&
                lift.distance(other->getPosition()) < kDoorTapReach)
                return false;
        return true;
    };
    eng::Vec2 from = base;
    bool found = clear(base);
    for (float radius = 60.f; radius <= 240.f && !found; radius += 60.f) {
        for (int k = 0; k < 8 && !found; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            const eng::Vec2 p = base + eng::Vec2(std::cos(a), std::sin(a)) * radius;
            if (!onScreen(p, kScreenMargin) || !onScreen(p + shift, kScreenMargin) || !clear(p)) continue;
            from = p;
            found = true;
        }
    }
    std::vector<eng::Vec2> points;
    for (int i = 0; i <= 6; ++i)
        points.push_back(from + shift * (static_cast<float>(i) / 6.f));
    startStroke(points);
    finger_.pace();
}

std::vector<eng::Vec2> AutoPlayer::strokeFor(const GameScene* g, const Plan& plan,
                                             const RoutePlanner& planner) const {
    const eng::Vec2 heroAt = g->hero->getPosition();
    // The corners of the leg, in level points: the planned cells, up to the first that is off the screen.
    std::vector<eng::Vec2> corners{heroAt};
    for (size_t i = 1; i < plan.cells.size() && i <= LevelPlanner::kLegCells; ++i) {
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
    return points;
}

size_t AutoPlayer::safeLength(const GameScene* g, const std::vector<eng::Vec2>& points, bool stands) const {
    // The route points the drawer will keep, and the finger point each comes from.
    DrawerModel drawer(g);
    std::vector<eng::Vec2> corners;
    std::vector<size_t> from;
    for (size_t i = 1; i < points.size(); ++i) {
        if (std::optional<eng::Vec2> kept = drawer.add(points[i])) {
            corners.push_back(*kept);
            from.push_back(i);
        }
    }
    size_t safe = planner_.safeCorners(g, corners, true);
    // A stroke that does not end on an object leaves him standing where it ends.
    if (stands)
        while (safe > 0 && !planner_.standSafe(g, corners[safe - 1]))
            --safe;
    if (safe == corners.size()) return points.size();
    return safe == 0 ? 1 : from[safe - 1] + 1;
}

void AutoPlayer::drawRoute(GameScene* g) {
    const MainActor* hero = g->hero.get();
    // A stroke only starts on the hero, and he must be on the screen for it.
    if (!onScreen(toScreen(g->levelLayer, hero->getPosition()), 4.f)) return;
    if (now_ < nextPlan_ && !planner_.leapComing(g)) return;
    std::optional<Plan> plan = planner_.makePlan(g, now_);
    // Already on the goal's cell but not touching it: the last step goes onto the object itself.
    if (plan && plan->cells.size() == 1 && plan->finish) plan->cells.push_back(plan->cells.front());
    // Nothing to do now, but he may not stay where he stands.
    if (!plan || plan->cells.size() < 2) plan = planner_.outOfHarm(g);
    if (!plan || plan->cells.size() < 2) {
        // What the player does, for --log: once a stretch of standing begins.
        if (nextPlan_ < now_ - kNoPlanSeconds)
            eng::log("player: %.2f s, hero at (%.0f, %.0f): no way to take now", now_, hero->getPosition().x,
                     hero->getPosition().y);
        nextPlan_ = now_ + kNoPlanSeconds;
        return;
    }
    const RoutePlanner cells(0, 0, g->tiledMap->tileSize);  // only for the cells' points
    std::vector<eng::Vec2> points = strokeFor(g, *plan, cells);
    // Only as far as he can walk it safely, as the drawer will lay it.
    // A dodge is planned round what lies and comes and goes now, and standing is worse than any of it.
    if (plan->what != "dodge")
        points.resize(std::min(points.size(), safeLength(g, points, !plan->finish.has_value())));
    // Another plan instead, drawn as far as he can walk it safely (a stroke that ends on no object).
    const auto instead = [&](std::optional<Plan> other) {
        if (!other) return;
        plan = std::move(other);
        points = strokeFor(g, *plan, cells);
        points.resize(std::min(points.size(), safeLength(g, points, true)));
    };
    // No safe way on: out of the way of what is near, rather than standing there; at least out of harm's
    // way.
    if (points.size() < 2 && plan->what != "flee" && plan->what != "dodge") instead(planner_.stepAside(g));
    if (points.size() < 2) instead(planner_.outOfHarm(g));
    if (points.size() < 2) {
        eng::log("player: %.2f s, hero at (%.0f, %.0f): %s, the drawn way is not safe now", now_,
                 hero->getPosition().x, hero->getPosition().y, plan->what.c_str());
        nextPlan_ = now_ + kNoPlanSeconds;
        return;
    }
    for (eng::Vec2& p : points)
        p = toScreen(g->levelLayer, p);
    // What the player does, for --log.
    eng::log("player: %.2f s, hero at (%.0f, %.0f): %s, %zu cells to (%d, %d)", now_, hero->getPosition().x,
             hero->getPosition().y, plan->what.c_str(), plan->cells.size(), plan->cells.back().x,
             plan->cells.back().y);
    // A stroke after which he stood where he was: that way is no good for a while.
    if (standing(hero) && hero->getPosition().distance(strokeFrom_) < kNoMove) {
        if (++idleStrokes_ >= kIdleStrokes && strokeTo_) {
            planner_.avoid(*strokeTo_, now_ + kAvoidSeconds);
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
