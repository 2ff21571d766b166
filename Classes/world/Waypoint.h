#pragma once

#include <vector>

#include "engine/Geometry.h"

// One node of a level's patrol graph. Created by the loader and owned by its TiledMap; the enemies keep
// copies of the pointer list, never of the waypoints.
class Waypoint {
  public:
    Waypoint() = default;

    unsigned int id = 0;           // running number from 0, the index in TiledMap::patrolGraph
    eng::Vec2 position;            // pixels
    std::vector<Waypoint*> links;  // joined waypoints, each once; links always go both ways
    float distance = 0;            // sort key written by Ai::findNearestNode
};
