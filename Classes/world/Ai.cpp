/*
 * Decides where an actor heads next and leaves the answer in the actor's targetPoint, nextTile and
 * astarPath. An enemy's update picks a branch by its kind; walking and leaping enemies test their
 * view cone, claim the hero as opponent and search a path only when his tile changes. After a stun
 * or a pause, timed actions on the actor's nodes lead through a look to the left and one to the
 * right back to the patrol route. For the hero, update instead reacts to the tile under him. The
 * path searches share the map's search grid, so each one overwrites the result of the one before.
 */
#include "world/Ai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/ConeView.h"
#include "world/DeathCause.h"
#include "world/EnemyKind.h"
#include "world/FireTrail.h"
#include "world/PngPath.h"
#include "world/SearchGrid.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace {

// Cells whose score reaches this are never expanded: the wall doubling makes long hugging paths hit it.
constexpr float kCutOff = 999999.0f;
// The nearest-waypoint choice takes the first way found of at most this many cells.
constexpr float kShortEnough = 35.f;

// The cell holding a pixel point (division in floating point, truncated toward zero); null outside the grid.
AstarNode* cellAt(TiledMap* map, const eng::Vec2& p) {
    // A point less than one tile below zero truncates to column or row 0 and so passes the test
    // below; from a full tile below zero it is outside. The tile size must be positive, which the
    // callers check first.
    const int tx = int(p.x / float(map->tileSize));
    const int ty = int(p.y / float(map->tileSize));
    if (tx < 0 || tx >= map->width || ty < 0 || ty >= map->height) return nullptr;
    return map->grid[size_t(tx)][size_t(ty)];
}

int gridIndex(const SearchGrid& grid, const AstarNode* cell) {
    return grid.index(int(cell->tilePosition.x), int(cell->tilePosition.y));
}

}  // namespace

// The owner is a plain back pointer: the actor holds its Ai in a unique_ptr, so nothing is freed
// from this side.
Ai::Ai(Actor* o) : owner(o) {}

// Compares stored distances, so they must be filled in for the whole route before a sort uses
// this.
bool c1_ptr_less(const Waypoint* a, const Waypoint* b) {
    return a->distance < b->distance;
}

float Ai::getGValue(AstarNode* candidate, AstarNode* from) {
    const bool straight = candidate->tilePosition.x == from->tilePosition.x ||
                          candidate->tilePosition.y == from->tilePosition.y;
    // A diagonal step costs 14 against 10 for a straight one, close to 10 times the square root of
    // 2 while staying in whole numbers.
    return from->gValue + (straight ? 10.f : 14.f);
}

void Ai::setHValue(AstarNode* node, AstarNode* goal) {
    const int dx = std::abs(int(node->tilePosition.x) - int(goal->tilePosition.x));
    const int dy = std::abs(int(node->tilePosition.y) - int(goal->tilePosition.y));
    // This is the cost over open ground: as many diagonal steps as the shorter side, then straight
    // ones. For offsets 5 and 2 it gives 50 + 8 = 58, the same as 2 * 14 + 3 * 10.
    node->hValue = float(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
}

// Works on openList and ignores its argument. The strict comparison lets the earliest entry win a
// tie, and the chosen cell leaves the list. Null means the list is empty or every score has
// reached the cut-off.
AstarNode* Ai::getBestFValue(std::vector<AstarNode*> /*list*/) {
    float best = kCutOff;
    size_t chosen = openList.size();
    for (size_t i = 0; i < openList.size(); ++i) {
        if (openList[i]->fValue < best) {
            best = openList[i]->fValue;
            chosen = i;
        }
    }
    if (chosen == openList.size()) return nullptr;
    AstarNode* cell = openList[chosen];
    openList.erase(openList.begin() + std::ptrdiff_t(chosen));
    return cell;
}

// The search runs on the map's search grid (the same expansions, scores and ties as the plain algorithm
// over the cells); its results are then written where the plain one leaves them.
void Ai::findBestWay(const eng::Vec2& target) {
    openList.clear();
    closedList.clear();
    goalNode = currentNode = nullptr;
    if (!owner) return;
    // Cleared before any early return, so an empty astarPath is how callers recognise that no way
    // was found.
    owner->astarPath.clear();
    TiledMap* map = owner->currentMap;
    if (!map || map->tileSize <= 0) return;

    const eng::Vec2 origin = owner->searchOrigin ? *owner->searchOrigin : owner->getPosition();
    // The search runs backwards, from the target to the actor. Following the parent links from the
    // actor's end then gives the path in walking order, with no reversal needed.
    AstarNode* start = cellAt(map, target);
    goalNode = cellAt(map, origin);
    if (!start || !goalNode) {
        eng::log("path search outside the map: from (%.1f, %.1f) to (%.1f, %.1f)", double(origin.x),
                 double(origin.y), double(target.x), double(target.y));
        goalNode = nullptr;
        return;
    }
    SearchGrid& grid = map->searchGrid();
    const int goal = gridIndex(grid, goalNode);
    const int from = gridIndex(grid, start);
    // No way at all joins the two cells: the search would fail; it is not run (and leaves nothing).
    if (!grid.connected(from, goal)) return;
    // The search has to finish before takeSearch reads its results, since both work on the same
    // grid.
    takeSearch(grid.search(from, goal), goal);
}

// Reads whatever search the grid ran last, so nothing may search in between. Scores and lists are
// copied only when the grid keeps the plain state; the path is written whenever the search
// succeeded.
void Ai::takeSearch(bool found, int goal) {
    const SearchGrid& grid = owner->currentMap->searchGrid();
    if (grid.keepsPlainState()) {
        // Still-open cells in entry order (the goal, taken out when reached, is not among them), as the
        // plain open list ends; every touched cell's scores and back link.
        for (const int i : grid.touched()) {
            AstarNode* cell = grid.cell(i);
            cell->gValue = float(grid.g(i));
            cell->hValue = float(grid.h(i));
            cell->fValue = cell->gValue + cell->hValue;
            const int parent = grid.parent(i);
            cell->parent = parent == SearchGrid::kNone ? nullptr : grid.cell(parent);
            if (grid.isOpen(i) && !(found && i == goal)) openList.push_back(cell);
        }
        for (const int i : grid.expanded())
            closedList.push_back(grid.cell(i));
    }
    currentNode = nullptr;
    if (found) {
        // The first cell pushed is the one the actor starts from and the last is the target's,
        // which becomes currentNode.
        for (int i = goal; i != SearchGrid::kNone; i = grid.parent(i))
            owner->astarPath.push_back(grid.cell(i));
        currentNode = owner->astarPath.back();
    }
}

Waypoint* Ai::findNearestNode() {
    if (!owner || owner->patrolRoute.empty() || !owner->currentMap || owner->currentMap->tileSize <= 0) {
        eng::log("nearest waypoint asked without a patrol route or a map");
        return nullptr;
    }
    // This is a reference, so the sort below reorders the actor's own patrol route.
    std::vector<Waypoint*>& route = owner->patrolRoute;
    TiledMap* map = owner->currentMap;
    // Taken before the sort: if no try succeeds, the answer is the waypoint that stood first on
    // entry, not the nearest one.
    Waypoint* result = route.front();
    float best = kCutOff;

    const eng::Vec2 here = owner->getPosition();
    const eng::Vec2 tile = owner->getPositionTile();
    for (Waypoint* w : route) {
        const float t = float(map->tileSize);
        // A waypoint in the actor's own tile wins at once. The path is then that single cell, and
        // the route keeps its order because nothing is sorted.
        if (std::trunc(w->position.x / t) == tile.x && std::trunc(w->position.y / t) == tile.y) {
            owner->astarPath.clear();
            if (AstarNode* own = cellAt(map, here)) owner->astarPath.push_back(own);
            return w;
        }
    }

    for (Waypoint* w : route)
        w->distance = float(Actor::getDistance(here, w->position));
    // Stable, so waypoints at equal distance keep their order and every run picks the same one.
    std::stable_sort(route.begin(), route.end(), c1_ptr_less);

    // Each try stands for the findBestWay toward the waypoint, of which only the path's length counts: a
    // try that cannot beat the best so far (no path has fewer cells than the tiles between its ends) or is
    // sure to fail is not searched, and a failing search stops once its failure is certain. Tries leave no
    // scores or lists behind; the chosen way's search, kept (when no search ran after it) or run again,
    // leaves everything as the last search of the plain loop does.
    const eng::Vec2 origin = owner->searchOrigin ? *owner->searchOrigin : here;
    AstarNode* goalCell = cellAt(map, origin);
    SearchGrid& grid = map->searchGrid();
    const int goal = goalCell ? gridIndex(grid, goalCell) : SearchGrid::kNone;
    // Every try ends at the same cell, the actor's, because searches start at the waypoint; the
    // goal is therefore set once for the whole loop.
    if (goalCell) grid.aimAt(goal);
    bool gridHoldsResult = false;  // the grid's last search is the chosen way's
    bool resultFails = false;      // the try toward `result` (while still the first waypoint) failed
    for (Waypoint* w : route) {
        AstarNode* startCell = cellAt(map, w->position);
        if (!startCell || !goalCell) {
            findBestWay(w->position);  // says why and finds nothing
            continue;
        }
        // A diagonal step covers both axes, so the longer offset plus the starting cell is the
        // least a path can hold: offsets 6 and 3 need at least 7 cells.
        const float fewest = std::max(std::fabs(startCell->tilePosition.x - goalCell->tilePosition.x),
                                      std::fabs(startCell->tilePosition.y - goalCell->tilePosition.y)) +
                             1.f;
        if (fewest >= best) continue;
        const int start = gridIndex(grid, startCell);
        if (grid.certainToFail(start)) {
            resultFails = resultFails || w == result;
            continue;
        }
        // The coming search overwrites the grid, so an earlier winner's result is gone even if
        // this try loses.
        gridHoldsResult = false;
        if (!grid.searchOrGiveUp(start)) {
            resultFails = resultFails || w == result;
            continue;
        }
        const float n = float(grid.pathLength(goal));
        // A path of one cell means the waypoint lies in the cell the search is aimed at; such a
        // waypoint is not chosen here.
        if (n >= 2 && n < best) {
            result = w;
            best = n;
            gridHoldsResult = true;
            eng::log("SORVU dist %f ", double(best));
            // Waypoints come in order of straight distance, so the first one with a way of 35
            // cells or fewer is taken, even if a later one has a shorter way.
            if (best <= kShortEnough) break;
        }
    }
    if (gridHoldsResult) {
        // A second search toward the chosen waypoint would only repeat the one the grid holds.
        openList.clear();
        closedList.clear();
        goalNode = goalCell;
        owner->astarPath.clear();
        takeSearch(true, goal);
    } else if (resultFails && best == kCutOff) {
        // Nothing was found, and the search toward the first waypoint, which is what is left, fails.
        openList.clear();
        closedList.clear();
        goalNode = goalCell;
        currentNode = nullptr;
        owner->astarPath.clear();
    } else {
        // Reached, for example, when a way of 50 cells won and a later try gave 60: the grid now
        // holds the loser, so the winner is searched again to fill astarPath.
        findBestWay(result->position);
    }
    // Not null even when astarPath is empty; callers must test the path to know whether the
    // waypoint can be reached.
    return result;
}

// ---------------------------------------------------------------- the brain

namespace {

constexpr float kCloseRange = 75.f;
// The wider range applies only to a skeleton already alerted; before that it must be within
// kCloseRange.
constexpr float kSkeletonRange = 150.f;
constexpr float kTileOffset = 0.5f;  // skeletons and fire emitters take the tile of their point plus this
constexpr float kBarrelGrace = 1.5f;
constexpr float kPauseSeconds = 2.f;
constexpr float kLookSeconds = 2.f;
constexpr float kStarSpinSeconds = 1.5f;

eng::Vec2 tileOf(const eng::Vec2& p, float tileSize) {
    // Truncates just as getPositionTile does, so tiles from either can be compared for equality.
    return eng::Vec2(std::trunc(p.x / tileSize), std::trunc(p.y / tileSize));
}

bool insideGrid(const TiledMap* map, int column, int row) {
    return column >= 0 && column < map->width && row >= 0 && row < map->height;
}

}  // namespace

bool Ai::hasReachedPoint(const eng::Vec2& a, const eng::Vec2& b) {
    // The tolerance is zero, so a point off by even 0.01 has not been reached.
    return std::fabs(a.x - b.x) <= 0 && std::fabs(a.y - b.y) <= 0;
}

void Ai::update(float dt, Actor* hero, eng::Node* layer) {
    if (!owner) return;
    if (!owner->isEnemy) {
        heroBranch(dt);
        return;
    }
    if (!owner->currentMap || owner->currentMap->tileSize <= 0) return;
    // Handled ahead of the hero test below, so this kind keeps burning when hero is null.
    if (owner->enemyKind == EnemyKind::FireMummy) {  // it minds no one
        fireBranch(layer);
        return;
    }
    if (!hero) return;
    const bool cone = owner->coneView != nullptr;
    switch (owner->enemyKind) {
        case EnemyKind::Mummy:
            if (cone) walkerBranch(hero, false);
            break;
        case EnemyKind::Zombie:
            if (cone) insectBranch(hero);
            break;
        case EnemyKind::Skeleton: {
            const double d = Actor::getDistance(owner->getPosition(), hero->getPosition());
            // Out of range, the whole branch is skipped, so seesHero keeps its last value.
            if (cone && (d < kCloseRange || (owner->isAlerted && d < kSkeletonRange)))
                walkerBranch(hero, true);
            break;
        }
        case EnemyKind::Ghost:
            ghostBranch(hero);
            break;
        default:
            break;
    }
}

// A hero already claimed by another enemy is left alone: only the one stored as his opponent may
// go on acting against him.
bool Ai::freeToAct(const Actor* hero) const {
    return !owner->isRebreathing && !owner->isStunned && !hero->isHiding && !hero->isInTube &&
           !hero->isImmortal && (!hero->opponent || hero->opponent == owner);
}

void Ai::alert(Actor* hero) {
    owner->isLookingAround = false;
    if (owner->isAlerted) {
        // The chase goes on from the point the enemy is already walking to.
        owner->searchOrigin = owner->targetPoint;
    } else {
        Utils::sharedUtils()->playSound("alarm.mp3");
        owner->searchOrigin.reset();
    }
    hero->opponent = owner;
    owner->isAlerted = true;
}

void Ai::pathStep(const eng::Vec2& heroTile) {
    if (owner->chaseTile && *owner->chaseTile == heroTile) return;  // the last path still holds
    // Stored before the search, so a failed search is not repeated each update but waits until the
    // hero enters another tile.
    owner->chaseTile = heroTile;
    const float t = float(owner->currentMap->tileSize);
    findBestWay(heroTile * t);
    if (!owner->astarPath.empty()) {
        // The front cell is where the search began; it is taken off so that astarPath holds only
        // what follows nextTile.
        owner->nextTile = owner->astarPath.front()->tilePosition;
        owner->astarPath.erase(owner->astarPath.begin());
    }
    // If nothing was found, nextTile still holds its earlier value and the enemy keeps heading
    // there.
    if (owner->nextTile) owner->targetPoint = *owner->nextTile * t;
}

void Ai::walkerBranch(Actor* hero, bool skeleton) {
    if (!freeToAct(hero)) return;
    const eng::Vec2 heroAt = hero->getPosition();
    owner->seesHero = owner->coneView->isInsideView(heroAt, owner->currentMap);
    const double d = Actor::getDistance(owner->getPosition(), heroAt);
    // Once alerted, an enemy within 75 keeps chasing without seeing the hero, so a corner does not
    // end the chase at close range.
    if (owner->seesHero || (owner->isAlerted && d < kCloseRange)) {
        alert(hero);
        const float t = float(owner->currentMap->tileSize);
        // The half pixel matters just short of a tile border: with 32-pixel tiles, 95.6 is in tile
        // 2, but 96.1 is in tile 3.
        const eng::Vec2 at = skeleton ? heroAt + eng::Vec2(kTileOffset, kTileOffset) : heroAt;
        pathStep(tileOf(at, t));
    }
}

void Ai::insectBranch(Actor* hero) {
    // Comes before the freeToAct test so that a leap under way is still marked when the hero has
    // just hidden. The start position is set in one update and the mark follows in a later one.
    if (owner->isJumping && owner->leapStartPosition) owner->leapTileSet = true;
    if (!freeToAct(hero)) return;
    const eng::Vec2 heroAt = hero->getPosition();
    owner->seesHero = owner->coneView->isInsideView(heroAt, owner->currentMap);
    // During a leap neither target nor path may change, so the landing point stays the one chosen
    // at its start.
    if (!owner->seesHero || owner->isJumping) return;
    alert(hero);
    const float t = float(owner->currentMap->tileSize);
    if (Actor::getDistance(owner->getPosition(), heroAt) < kCloseRange) {
        owner->isMoving = false;
        owner->astarPath.clear();
        owner->jumpPending = true;  // the movement crouches first
        // Forgetting the chased tile makes pathStep search afresh after the leap, even if the hero
        // is still in the same tile.
        owner->chaseTile.reset();
        owner->isJumping = true;
        owner->leapStartPosition = owner->getPosition();
        owner->nextTile = tileOf(heroAt, t);
        // The leap aims at the hero's exact point, while a chase on foot aims at tile * tileSize.
        owner->targetPoint = heroAt;
    } else {
        pathStep(tileOf(heroAt, t));
    }
}

void Ai::ghostBranch(Actor* hero) {
    const eng::Vec2 g = owner->getPosition();
    const eng::Vec2 h = hero->getPosition();
    if (owner->isStunned || hero->isInTube || hero->isImmortal || hero->isHiding) {
        // A hero who cannot be met, or a stun, counts as being watched whichever way he looks.
        owner->isWatched = true;
    } else {
        // The hero's animation tells where he looks: walking 0-7, standing 8-15, skating 20-27.
        switch (hero->currentAnimation) {
            // Each group of eight repeats the same directions, so 0, 8 and 20 all look up. The
            // ghost is watched when it lies on the side he faces; level with him counts for up and
            // down but not for left and right.
            case 0:
            case 7:
            case 8:
            case 15:
            case 20:
            case 27:  // up or up-left
                owner->isWatched = g.y >= h.y;
                break;
            case 5:
            case 6:
            case 13:
            case 14:
            case 25:
            case 26:  // left or down-left
                owner->isWatched = g.x < h.x;
                break;
            case 3:
            case 4:
            case 11:
            case 12:
            case 23:
            case 24:  // down or down-right
                owner->isWatched = g.y <= h.y;
                break;
            case 1:
            case 2:
            case 9:
            case 10:
            case 21:
            case 22:  // right or up-right
                owner->isWatched = g.x > h.x;
                break;
            // Any other animation says nothing about the direction, so isWatched keeps its last
            // value.
            default:
                break;
        }
    }
    // Set while watched too, and straight at the hero: no path is searched, so walls play no part
    // in the choice.
    owner->targetPoint = h;
}

void Ai::fireBranch(eng::Node* layer) {
    TiledMap* map = owner->currentMap;
    const float t = float(map->tileSize);
    const eng::Vec2 at = owner->getPosition() + eng::Vec2(kTileOffset, kTileOffset);
    const int c = int(at.x / t);
    const int r = int(at.y / t);
    if (!insideGrid(map, c, r)) return;
    const AstarNode* cell = map->grid[size_t(c)][size_t(r)];
    // A cell that is already the centre of a fire at this stage is not lit again. One merely
    // reached by another fire still is, since it is not a centre.
    if (cell->burnState == 4 && cell->fireCentre) return;
    if (!layer) {
        eng::log("fire emitter without a layer to burn on");
        return;
    }
    // The trail is created at the first cell lit and then reused, with its map and delay refreshed
    // before each use.
    if (!owner->fireTrail) owner->fireTrail = std::make_shared<FireTrail>(map);
    owner->fireTrail->map = map;
    owner->fireTrail->stepDelay = owner->fireStepDelay;
    owner->fireTrail->light(c, r, layer);
}

void Ai::fireSeq(int step, eng::Sprite* fire) {
    if (!owner || !owner->fireTrail) return;
    owner->fireTrail->stepDelay = owner->fireStepDelay;
    owner->fireTrail->advance(step, fire);
}

void Ai::heroBranch(float dt) {
    Actor* me = owner;
    // Tested before dt is added, so the mark goes in the first update that begins with more than
    // 1.5 seconds on the timer.
    if (!me->isHiding && me->leftBarrel && me->leftBarrelTimer > kBarrelGrace) me->leftBarrel = false;
    me->leftBarrelTimer += dt;

    TiledMap* map = me->currentMap;
    if (!map || map->tileSize <= 0) return;
    const eng::Vec2 tile = me->getPositionTile();
    const int c = int(tile.x);
    const int r = int(tile.y);
    if (!insideGrid(map, c, r)) return;
    const AstarNode* cell = map->grid[size_t(c)][size_t(r)];
    if (cell->tileKind == TileKind::Floor && me->onSlowTile && me->currentSegment) {
        me->onSlowTile = false;
        me->onFastTile = false;
        retarget();
    }
    // The flag limits this to the update in which he enters the slow tile; without it retarget
    // would run on every update spent there.
    if (cell->tileKind == TileKind::Slow && me->currentSegment && !me->onSlowTile) {
        me->onSlowTile = true;
        retarget();
    }
    if (cell->tileKind == TileKind::Fast && me->currentSegment && !me->onFastTile) {
        me->onFastTile = true;
        retarget();
    }
    if (cell->burnState == 4 && !me->isDying && !me->isImmortal && !me->isInTube && !me->isCaught) {
        Utils* utils = Utils::sharedUtils();
        // The bubble takes the hit in place of the hero and is used up by it.
        if (utils->bonusBubble) {
            utils->bonusBubble = false;
            me->bubbleRemove();
        } else {
            // Stored before mouseIsDeath runs, so whatever that call starts can already read the
            // cause.
            utils->deathCause = DeathCause::Fire;
            utils->playSound("ouch.mp3");
            me->mouseIsDeath();
        }
    }
}

void Ai::retarget() {
    if (owner->trailSegment) owner->trailSegment->clean();
    owner->trailSegment = owner->currentSegment;
    // Needs a current segment; the callers test for it before coming here.
    owner->targetPoint = owner->currentSegment->endPoint;
}

// ---------------------------------------------------------------- after a chase

int Ai::lookDirection(float a) {
    // One turn is enough for the callers, who pass a facing angle plus or minus 90.
    if (a < 0) {
        a += 360.f;
    } else if (a > 360.f) {
        a -= 360.f;
    }
    // Together with the rounding below this acts as rounding down with 0.1 degrees of slack: 90
    // gives 67.6 / 45 + 0.5 = 2.002, so 2, and 44 gives 0.98, so 0. An angle of 0 wraps to 337.6
    // and yields 8, which the last line folds back to 0.
    a -= 22.4f;
    if (a < 0) a += 360.f;
    const int k = int(a / 45.f + 0.5f);
    return k >= 8 ? 0 : k;
}

void Ai::hasBeenStunned(float seconds) {
    if (!owner) return;
    Actor* me = owner;
    if (me->enemyKind == EnemyKind::FireMummy) {  // never stunned: it simply heads back
        ComeBackToRoute();
        return;
    }
    // Everything the chase remembers is dropped, so the next sighting starts as a first alert from
    // the enemy's own position.
    me->targetPoint.reset();
    me->searchOrigin.reset();
    me->chaseTile.reset();
    me->nextTile.reset();
    me->leapStartPosition.reset();
    me->isCaught = me->isJumping = me->jumpPending = me->isAlerted = me->leapTileSet = false;
    // While a hero has an opponent, freeToAct turns other enemies away; clearing his link opens
    // him to them again.
    if (me->opponent) me->opponent->opponent = nullptr;
    me->astarPath.clear();
    me->isStunned = true;

    // Must precede the new actions: a timer left from an earlier stun or pause would otherwise end
    // this one too soon.
    if (me->rootNode) me->rootNode->stopAllActions();
    if (me->bodySprite) me->bodySprite->stopAllActions();
    if (me->enemyKind == EnemyKind::Zombie) {
        if (me->bodySprite) {
            if (eng::FiniteTimeAction* a = me->animate(16, -1, 0.1f)) me->bodySprite->runAction(a);
            // A stun can strike in the middle of a leap, so the body is put back on its root node
            // and the jump height cleared.
            me->bodySprite->setPosition(eng::Vec2(0.f, 0.f));
        }
        me->jumpY = 0;
    } else if (me->hitSprite && me->hitAnimation) {
        me->hitSprite->stopAllActions();  // a stun of a stunned enemy starts the spin afresh
        me->hitSprite->setVisible(true);
        me->hitAnimation->setDelayPerUnit(0.1f);
        me->hitAnimation->setLoops(eng::Animation::kLoopForever);
        me->hitSprite->runAction(eng::Animate::create(me->hitAnimation));
        me->hitSprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(kStarSpinSeconds, 360.f)));
    }
    if (me->rootNode) {
        const float t = me->currentMap ? float(me->currentMap->tileSize) : 0.f;
        me->rootNode->setPosition(me->stunTile * t);
        // The stun ends only when this timer calls LookAroundLeft, which clears isStunned. The
        // callback holds this Ai, so the node's actions must be stopped before the Ai is replaced,
        // as setEmptyRoute does.
        me->rootNode->runAction(eng::Sequence::create(eng::ScaleTo::create(0.f, 1.f),
                                                      eng::DelayTime::create(seconds),
                                                      eng::CallFunc::create([this] { LookAroundLeft(); })));
    }
}

void Ai::Rebreath() {
    if (!owner) return;
    Actor* me = owner;
    me->searchOrigin.reset();
    me->chaseTile.reset();
    me->nextTile.reset();
    me->leapStartPosition.reset();
    me->leapTileSet = me->isAlerted = me->isJumping = me->jumpPending = false;
    if (me->opponent) me->opponent->opponent = nullptr;
    me->astarPath.clear();
    // Keeps freeToAct false for the two seconds of the pause; LookAroundLeft clears it.
    me->isRebreathing = true;
    if (me->bodySprite) me->bodySprite->stopAllActions();
    if (me->rootNode) {
        me->rootNode->stopAllActions();
        me->rootNode->runAction(eng::Sequence::create(eng::DelayTime::create(kPauseSeconds),
                                                      eng::CallFunc::create([this] { LookAroundLeft(); })));
    }
}

void Ai::look(int direction, void (Ai::*next)()) {
    Actor* me = owner;
    // Directions are 45-degree steps, so 6 turns the cone to 270.
    if (me->isEnemy && me->coneView) me->coneView->angleIsChanged(float(direction * 45));
    if (me->bodySprite) me->bodySprite->stopAllActions();
    // Also ends the stun or pause sequence on the root node that led here.
    if (me->rootNode) me->rootNode->stopAllActions();
    if (me->bodySprite) {
        // The walking animation of that side, once (the table's animation keeps the single loop).
        eng::FiniteTimeAction* turn = nullptr;
        auto it = me->animations.find(direction);
        if (it != me->animations.end()) {
            it->second->setLoops(1);
            turn = eng::Animate::create(it->second);
        } else {
            eng::log("actor of kind %d has no animation %d", me->enemyKind, direction);
        }
        // The next step waits in the body sprite's own sequence, so stopping that sprite's actions
        // cancels the rest of the look-around.
        me->bodySprite->runAction(
            eng::Sequence::create(turn, eng::DelayTime::create(kLookSeconds),
                                  eng::CallFunc::create([this, next] { (this->*next)(); })));
    }
}

void Ai::LookAroundLeft() {
    if (!owner) return;
    Actor* me = owner;
    if (me->enemyKind != EnemyKind::Zombie && me->hitSprite) {
        me->hitSprite->stopAllActions();
        me->hitSprite->setVisible(false);
    }
    me->isLookingAround = true;
    me->isJumping = false;
    me->searchOrigin.reset();
    me->chaseTile.reset();
    // The enemy can react again from here on: a hero seen during the look-around starts a new
    // alert.
    me->isAlerted = me->isRebreathing = me->isStunned = false;
    // An enemy facing 0 gets -90, which wraps to 270 and gives direction 6, the left side.
    look(lookDirection(me->facingAngle - 90.f), &Ai::LookAroundRight);
}

void Ai::LookAroundRight() {
    if (!owner) return;
    owner->isLookingAround = true;
    // Measured from facingAngle again, not from the left look: facing 0 gives 90 and so direction
    // 2, the right side.
    look(lookDirection(owner->facingAngle + 90.f), &Ai::ComeBackToRoute);
}

void Ai::ComeBackToRoute() {
    if (!owner) return;
    Actor* me = owner;
    me->isLookingAround = false;
    // Has to be cleared before findNearestNode, which would otherwise search from the old chase
    // point instead of the present position.
    me->searchOrigin.reset();
    me->isAlerted = false;
    me->nextTile.reset();
    if (me->patrolRoute.empty() || !me->currentMap || me->currentMap->tileSize <= 0) return;
    const float t = float(me->currentMap->tileSize);
    me->currentWaypoint = findNearestNode();
    if (!me->astarPath.empty()) {
        me->nextTile = me->astarPath.front()->tilePosition;
        me->astarPath.erase(me->astarPath.begin());
    }
    // Since nextTile was emptied above, it is still empty here only if no path was found.
    if (!me->nextTile) {
        // No way there: head straight for the nearest waypoint, walls or not.
        const eng::Vec2 here = me->getPosition();
        float best = 999999.0f;
        for (const Waypoint* w : me->patrolRoute) {
            const float d = float(Actor::getDistance(here, w->position));
            if (d < best) {
                best = d;
                // Left as a fraction on purpose of the multiplication below: with 32-pixel tiles,
                // 100 becomes 3.125 and then 100 again, so the target is the waypoint itself and
                // not its tile's corner.
                me->nextTile = w->position / t;
            }
        }
    }
    if (me->nextTile) me->targetPoint = *me->nextTile * t;
}
