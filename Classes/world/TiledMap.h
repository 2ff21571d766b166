#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/AstarNode.h"
#include "world/SearchGrid.h"
#include "world/Waypoint.h"

class LevelFile;

// One loaded level: the tile grid, one list of cells per kind of level object, the patrol graph and the level
// strings. Created empty and filled once from a level project file. The map owns every cell and waypoint it
// lists and frees them with itself; the level scene owns the map, everyone else reads its fields directly.
class TiledMap {
  public:
    TiledMap();
    ~TiledMap();
    TiledMap(const TiledMap&) = delete;
    TiledMap& operator=(const TiledMap&) = delete;

    // Loads name + ".qmproj" through the engine's file lookup. A missing or malformed file, or one larger
    // than LevelFile::kMaxFileBytes (refused unread), is refused whole: one log line names the file and the
    // reason, the map stays empty and false comes back.
    bool createExampleMap(const std::string& name);
    // The same loader on bytes already in memory; `fileName` only names the file in the log line.
    bool loadFromData(const uint8_t* data, size_t size, const std::string& fileName);

    // The int32 that four little-endian bytes hold.
    static int convertCharInt(const unsigned char* bytes);
    // Fills every cell's neighbour list (the loader calls it once the grid is complete).
    void prepareAstarNode();

    // The grid as the path search reads it; kept in step with the cells' kinds. Shared by every Ai.
    SearchGrid& searchGrid() { return searchGrid_; }
    const SearchGrid& searchGrid() const { return searchGrid_; }

    int tileSize = 0;
    std::vector<std::vector<AstarNode*>> grid;  // [column][row], row counted from the bottom
    int width = 0;
    int height = 0;
    std::vector<AstarNode*> gemNodes;  // gems and crystals: its size is the level's gem total
    std::vector<AstarNode*> keyNodes;
    AstarNode* exitNode = nullptr;  // the last exit door of the file
    std::vector<AstarNode*> greenDoorNodes;
    std::vector<AstarNode*> blueDoorNodes;
    std::vector<AstarNode*> yellowDoorNodes;
    std::vector<AstarNode*> redDoorNodes;
    std::vector<AstarNode*> pickupNodes;  // sandwich, skate, cloak, rod
    std::vector<AstarNode*> hungryDoorNodes;
    std::vector<AstarNode*> hiddenDoorNodes;
    std::vector<AstarNode*> barrelNodes;
    std::vector<AstarNode*> hazardNodes;  // traps, gas, holes, arrow launchers, the reaper
    std::vector<AstarNode*> bananaNodes;
    std::vector<AstarNode*> energyBarrierNodes;
    std::vector<AstarNode*> energySwitchNodes;
    std::vector<AstarNode*> zombieNodes;
    std::vector<AstarNode*> fireMummyNodes;
    std::vector<AstarNode*> ghostNodes;
    std::vector<AstarNode*> mummyNodes;     // walkers and skeletons
    AstarNode* heroStartNode = nullptr;     // the last hero start of the file
    std::vector<Waypoint*> patrolGraph;     // every waypoint, index == id; one undirected graph
    std::vector<std::string> levelStrings;  // the non-empty level strings: time limit, then shop suggestions

  private:
    friend class CellKind;
    // A cell's kind was written (CellKind): the search grid follows.
    void cellKindChanged(int cellIndex, int oldKind, int newKind);
    void clear();
    void build(const LevelFile& file);
    std::vector<AstarNode*>* listFor(int objectCode);
    Waypoint* waypointAt(int column, int row, std::vector<Waypoint*>& byTile);

    // Storage of every cell (column-major, so a column of the grid is contiguous) and waypoint.
    std::vector<AstarNode> cells_;
    std::vector<std::unique_ptr<Waypoint>> waypoints_;
    SearchGrid searchGrid_;
};
