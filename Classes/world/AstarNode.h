#pragma once

#include <vector>

#include "engine/Geometry.h"

class TiledMap;

// A cell's tile kind. Reads as the int it holds; writing it also tells the cell's map (once the map is
// built), which keeps its path search tables in step with the kinds however a kind is changed. Copies carry
// the kind only, never the tie to a map.
class CellKind {
  public:
    CellKind() = default;
    CellKind(const CellKind& other) : value_(other.value_) {}
    CellKind& operator=(const CellKind& other) { return *this = other.value_; }
    CellKind& operator=(int kind);
    operator int() const { return value_; }

  private:
    friend class TiledMap;
    int value_ = 0;
    TiledMap* map_ = nullptr;
    int index_ = 0;  // the cell's place in the map's storage
};

// One cell of a level's tile grid: what the level file put there, plus the scores of the last A* search that
// passed it. Created by the loader and owned by its TiledMap; everything else only points at it.
class AstarNode {
  public:
    AstarNode() = default;

    bool inOpenList = false;             // in the open list of the running search (false between searches)
    bool inClosedList = false;           // in the closed list of the running search (false between searches)
    float gValue = 0;                    // cost from the search start
    float fValue = 0;                    // gValue + hValue
    float hValue = 0;                    // estimate to the goal
    CellKind tileKind;                   // TileKind; a few cells change kind during play
    int objectCode = 0;                  // ObjectCode, or any other number for a plain cell
    int burnState = 0;                   // -1 after loading; 4 while a fire trail burns the cell
    bool fireCentre = false;             // the cell holds the fire-trail sprite itself
    eng::Vec2 tilePosition;              // column, row counted from the bottom
    AstarNode* parent = nullptr;         // A* back link; left in place after a search
    std::vector<AstarNode*> neighbours;  // up to eight cells, walls included, in the loader's fixed order
    bool energyOn = false;               // only for a barrier that starts on
};
