#pragma once

#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class Actor;
class AstarNode;
class Waypoint;

// The brain of one character: A* over the level's tile grid and the choice of the patrol waypoint to head
// for. Created with its owner and owned by it. The grid's A* fields are shared by every Ai of the level;
// searches never overlap (frame thread only).
class Ai {
  public:
    explicit Ai(Actor* owner);

    // The lists of the last search (and the cells' scores and back links it leaves) are written only while
    // the map's search grid keeps the plain state (SearchGrid::keepPlainState); else they stay empty.
    std::vector<AstarNode*> openList;    // cells still to expand in the last search, in order of entry
    std::vector<AstarNode*> closedList;  // cells expanded in the last search
    AstarNode* goalNode = nullptr;       // the owner's cell in the last search
    AstarNode* currentNode = nullptr;    // the cell being expanded; afterwards the cursor of the walk back
    Actor* owner = nullptr;

    // A* from the cell of the pixel point `target` back to the owner's cell (or its searchOrigin's), so the
    // parent links lead the way the owner walks. Writes the path into the owner's astarPath: the owner's cell
    // first, the target's cell last; empty when there is none. The cursors, and where kept the lists and the
    // cells' scores and back links, are those of the plain algorithm; when no way at all joins the two cells
    // the search is not run and the lists stay empty.
    void findBestWay(const eng::Vec2& target);
    // Removes from openList and returns its cell of smallest fValue (the earliest on a tie); cells at 999999
    // or more never qualify; null when none does. `list` is a copy of openList and is not otherwise used.
    AstarNode* getBestFValue(std::vector<AstarNode*> list);
    // from.gValue + 10 for a step along a column or row, + 14 for a diagonal one.
    float getGValue(AstarNode* candidate, AstarNode* from);
    // Octile estimate 10 * max(dx, dy) + 4 * min(dx, dy) from node to goal.
    void setHValue(AstarNode* node, AstarNode* goal);
    // The patrol waypoint the owner should head for, with the path to it left in astarPath. Requires a
    // non-empty patrolRoute (null and a log line otherwise). The choice, the path and the route's order are
    // those of trying every waypoint with findBestWay in turn; the lists and scores left are those of the
    // chosen waypoint's search (tries that cannot win are not searched, and leave nothing in the cells).
    Waypoint* findNearestNode();

    // --- The brain, once per frame (run by Actor::update before the walk) ---
    // One branch by the owner's kind: walkers and skeletons watch and chase, the jumping insect chases and
    // leaps, the ghost homes in unless watched, the fire emitter lights cells, the hero keeps his speed-tile
    // flags and burns. `layer` takes the fire sprites. Not called while the owner or the hero is caught,
    // dying or dead.
    void update(float dt, Actor* hero, eng::Node* layer);
    // The next step of a dying fire of the owner's trail.
    void fireSeq(int step, eng::Sprite* fire);
    // a and b are the same point: movement never overshoots, so arrival is exact.
    static bool hasReachedPoint(const eng::Vec2& a, const eng::Vec2& b);

    // --- After a chase: timed steps on the owner's nodes, each ending in a call of the next ---
    // Stunned for `seconds` where stunTile says, then looks around. A fire emitter just heads back.
    void hasBeenStunned(float seconds);
    // A 2 s pause, then looks around.
    void Rebreath();
    // 90 degrees to one side of the heading for 2 s, then to the other side, then back to the route.
    void LookAroundLeft();
    void LookAroundRight();
    // Heads for the nearest reachable patrol waypoint (straight for the nearest one when none is).
    void ComeBackToRoute();
    // Direction index 0 to 7 of an angle as the look-around turns: sectors start 22.4 degrees late.
    static int lookDirection(float degrees);

  private:
    // The enemy may act on the hero: not pausing or stunned, the hero in the open and not mortal-proof,
    // and no other enemy chasing him.
    bool freeToAct(const Actor* hero) const;
    void alert(Actor* hero);
    // A new search toward the hero's tile, only when that tile changed.
    void pathStep(const eng::Vec2& heroTile);
    void walkerBranch(Actor* hero, bool skeleton);
    void insectBranch(Actor* hero);
    void ghostBranch(Actor* hero);
    void fireBranch(eng::Node* layer);
    void heroBranch(float dt);
    // The hero's next target is the end of his current segment; the old trail's dots go.
    void retarget();
    void look(int direction, void (Ai::*next)());

    // Turns what the map's search grid left into this search's results: the lists, the cells' scores and
    // back links, and the owner's path.
    void takeSearch(bool found, int goal);
};

// Waypoint order by ascending `distance`.
bool c1_ptr_less(const Waypoint* a, const Waypoint* b);
