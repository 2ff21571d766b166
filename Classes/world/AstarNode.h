#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

// One cell of a level's tile grid: what the level file put there, plus the scratch state of the A* search.
// Created by the loader and owned by its TiledMap; everything else only points at it.
class AstarNode {
  public:
    AstarNode() = default;

    bool inOpenList = false;             // in the open list of the running search
    bool inClosedList = false;           // in the closed list of the running search
    float gValue = 0;                    // cost from the search start
    float fValue = 0;                    // gValue + hValue
    float hValue = 0;                    // estimate to the goal
    int tileKind = 0;                    // TileKind; a few cells change kind during play
    int objectCode = 0;                  // ObjectCode, or any other number for a plain cell
    int burnState = 0;                   // -1 after loading; 4 while a fire trail burns the cell
    bool fireCentre = false;             // the cell holds the fire-trail sprite itself
    eng::Vec2 tilePosition;              // column, row counted from the bottom
    AstarNode* parent = nullptr;         // A* back link; left in place after a search
    std::vector<AstarNode*> neighbours;  // up to eight cells, walls included, in the loader's fixed order
    bool energyOn = false;               // only for a barrier that starts on

    // Scratch of Ai::findBestWay, valid only while searchMark equals the map's current search number: the
    // "a wall is among my neighbours" answer is worked out once per search instead of for every look, and
    // stays right however the tile kinds changed since the last search.
    uint32_t searchMark = 0;
    bool nextToWall = false;
    uint32_t openOrder = 0;           // when the cell entered the open list of the current search
    uint32_t heapIndex = UINT32_MAX;  // its place in the searching Ai's heap; UINT32_MAX when not queued
};
