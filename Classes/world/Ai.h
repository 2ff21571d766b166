#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class Actor;
class AstarNode;
class TiledMap;
class Waypoint;

// The brain of one character: A* over the level's tile grid and the choice of the patrol waypoint to head
// for. Created with its owner and owned by it. The grid's A* fields are shared by every Ai of the level;
// searches never overlap (frame thread only).
class Ai {
  public:
    explicit Ai(Actor* owner);

    std::vector<AstarNode*> openList;    // cells still to expand in the last search, in order of entry
    std::vector<AstarNode*> closedList;  // cells expanded in the last search
    AstarNode* goalNode = nullptr;       // the owner's cell in the last search
    AstarNode* currentNode = nullptr;    // the cell being expanded; afterwards the cursor of the walk back
    Actor* owner = nullptr;

    // A* from the cell of the pixel point `target` back to the owner's cell (or its searchOrigin's), so the
    // parent links lead the way the owner walks. Writes the path into the owner's astarPath: the owner's cell
    // first, the target's cell last; empty when there is none.
    void findBestWay(const eng::Vec2& target);
    // Removes from openList and returns its cell of smallest fValue (the earliest on a tie); cells at 999999
    // or more never qualify; null when none does. `list` is a copy of openList and is not otherwise used.
    AstarNode* getBestFValue(std::vector<AstarNode*> list);
    // from.gValue + 10 for a step along a column or row, + 14 for a diagonal one.
    float getGValue(AstarNode* candidate, AstarNode* from);
    // Octile estimate 10 * max(dx, dy) + 4 * min(dx, dy) from node to goal.
    void setHValue(AstarNode* node, AstarNode* goal);
    // The patrol waypoint the owner should head for, with the path to it left in astarPath. Requires a
    // non-empty patrolRoute (null and a log line otherwise).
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

    // --- The fast search's own scratch, built once per map and reused by every search of this Ai ---
    // Cells are numbered column by column on the grid with a one-cell frame around it, so the eight
    // neighbours of cell i are i plus fixed offsets in the loader's order and the frame stands in for "no
    // cell there". Tile kinds are read back from the map at the start of every search (they change during
    // play), so the "wall" and "next to a wall" answers are always those of the live grid.
    struct Scratch {
        uint32_t mark;    // 2 * search number when open in that search, + 1 once closed
        float g, h;       // the cell's scores in that search
        int32_t parent;   // number of the parent cell, -1 for none
        uint32_t order;   // when it entered the open list (ties of equal f go to the earlier)
        int16_t column, row;
    };
    bool syncGrid(TiledMap* map);  // false when the grid is not the loader's layout
    void rebuildGrid(TiledMap* map);
    void refreshCellBits();
    // The open list as buckets of equal f. A* with this consistent estimate takes cells in ascending f, and
    // every score written is at least the f being expanded, so nothing ever lands below the bucket being
    // taken from. Scores below the cut-off fit in kCoarse stretches of kWindow: the current stretch has
    // one bucket per score, each kept in order of entry into the open list so that its head is the cell
    // the plain scan would choose; later stretches are plain lists, sorted into buckets once reached.
    // Superseded entries stay where they are and are skipped when their cell's f no longer matches.
    void queue(uint32_t order, float f);
    void place(uint32_t entry);  // into its bucket of the current stretch
    int32_t popBest();

    TiledMap* gridMap_ = nullptr;
    int gridWidth_ = 0, gridHeight_ = 0;
    int32_t stride_ = 0;                  // cells per padded column
    int32_t offsets_[8] = {};             // neighbour number offsets, in the loader's order
    bool gridUsable_ = false;             // the map's grid and neighbour lists have the loader's layout
    std::vector<AstarNode*> nodes_;       // number -> cell, null on the frame
    std::vector<uint8_t> wall_;           // tile kind Wall as last read; 0 on the frame
    std::vector<uint8_t> bits_;           // kBlocked | kNearWall per number
    std::vector<Scratch> cells_;          // per number
    uint32_t searchNumber_ = 0;
    std::vector<int32_t> touched_;        // every cell that entered the open list, in entry order

    struct BucketEntry {
        uint32_t order;
        uint32_t score;
        uint32_t next;
    };
    static constexpr uint32_t kWindow = 1024;
    static constexpr uint32_t kCoarse = 1024;  // kWindow * kCoarse is above the cut-off
    std::vector<BucketEntry> entries_;
    uint32_t head_[kWindow] = {}, tail_[kWindow] = {};
    uint64_t occupied_[kWindow / 64] = {};
    uint32_t coarseHead_[kCoarse] = {}, coarseTail_[kCoarse] = {};
    uint64_t coarseOccupied_[kCoarse / 64] = {};
    uint32_t coarse_ = 0, cursor_ = 0;  // the stretch being taken from and its bucket
};

// Waypoint order by ascending `distance`.
bool c1_ptr_less(const Waypoint* a, const Waypoint* b);
