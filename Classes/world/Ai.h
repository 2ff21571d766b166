#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

class Actor;
class AstarNode;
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

  private:
    // The open list of the fast search: a binary heap on (f, order of entry into the open list) that picks
    // exactly the cell the plain scan of openList would. Each queued cell knows its place in the heap, so a
    // better score moves it up instead of queuing a second copy. Scores are never negative, so the float's
    // bits order like the float and (bits << 32 | order) is a single integer key.
    struct OpenEntry {
        uint64_t key;
        AstarNode* node;
    };
    void queue(AstarNode* node);  // adds the cell, or moves it up after its score fell
    AstarNode* popBest();
    void siftUp(size_t at, OpenEntry entry);
    void siftDown(size_t at, OpenEntry entry);

    std::vector<OpenEntry> heap_;
    std::vector<AstarNode*> touched_;  // every cell that entered the open list, in entry order
};

// Waypoint order by ascending `distance`.
bool c1_ptr_less(const Waypoint* a, const Waypoint* b);
