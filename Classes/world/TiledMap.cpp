/*
 * Loads a level into memory: a project file is read and checked, then turned into cells, object
 * lists, a search grid and a patrol graph. createExampleMap finds and reads the file, loadFromData
 * parses and checks it, and build fills the map from the result. Both entry points clear the map
 * first, so a refused file leaves it empty. The map owns the cells and waypoints; the lists and
 * the grid hold plain pointers to them. Once built, assigning a cell's kind runs through CellKind
 * and cellKindChanged into the search grid, which keeps its own copy of the walls.
 */
#include "world/TiledMap.h"

#include <unordered_set>

#include "engine/FileRead.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "world/LevelFile.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"

TiledMap::TiledMap() = default;
TiledMap::~TiledMap() = default;

bool TiledMap::createExampleMap(const std::string& name) {
    const std::string fileName = name + ".qmproj";
    clear();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty()) {
        eng::log("level file %s refused: not found", fileName.c_str());
        return false;
    }
    std::vector<uint8_t> data;
    std::string error;
    if (!eng::readRegularFile(path, LevelFile::kMaxFileBytes, "a level project file", data, error)) {
        eng::log("level file %s refused: %s: %s", fileName.c_str(), path.c_str(), error.c_str());
        return false;
    }
    return loadFromData(data.data(), data.size(), fileName);
}

bool TiledMap::loadFromData(const uint8_t* data, size_t size, const std::string& fileName) {
    clear();
    LevelFile file;
    std::vector<LevelFile::Problem> problems;
    if (!LevelFile::read(data, size, file, problems)) {
        // The choice yields a temporary string, which the reference keeps alive to the end of this
        // block.
        const std::string& first = problems.empty() ? std::string("unreadable") : problems.front().message;
        // The count leaves out the problem already quoted: three problems log the first "and 2
        // more".
        if (problems.size() > 1)
            eng::log("level file %s refused: %s (and %zu more problems)", fileName.c_str(), first.c_str(),
                     problems.size() - 1);
        else
            eng::log("level file %s refused: %s", fileName.c_str(), first.c_str());
        return false;
    }
    build(file);
    return true;
}

// Reads four bytes, lowest first: 2C 01 00 00 gives 300 and FF FF FF FF gives -1. Each byte is
// widened to unsigned before its shift, so that the top one never shifts into a sign bit.
int TiledMap::convertCharInt(const unsigned char* bytes) {
    return int(int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                       uint32_t(bytes[3]) << 24));
}

// Destroys the cells and waypoints, so a pointer to one taken before this call must not be used
// after it.
void TiledMap::clear() {
    tileSize = width = height = 0;
    grid.clear();
    for (std::vector<AstarNode*>* list :
         {&gemNodes, &keyNodes, &greenDoorNodes, &blueDoorNodes, &yellowDoorNodes, &redDoorNodes,
          &pickupNodes, &hungryDoorNodes, &hiddenDoorNodes, &barrelNodes, &hazardNodes, &bananaNodes,
          &energyBarrierNodes, &energySwitchNodes, &zombieNodes, &fireMummyNodes, &ghostNodes, &mummyNodes})
        list->clear();
    exitNode = heroStartNode = nullptr;
    patrolGraph.clear();
    levelStrings.clear();
    cells_.clear();
    // A fresh grid also has keepPlainState off again; a caller that wants it must ask after the
    // load.
    searchGrid_ = SearchGrid();
    waypoints_.clear();
}

// Gives the member list itself, so the caller appends straight to it, or null for a code that has
// no list. Related codes share one, and the cell's objectCode still tells them apart.
std::vector<AstarNode*>* TiledMap::listFor(int objectCode) {
    switch (objectCode) {
        case ObjectCode::Gem:
        case ObjectCode::Crystal:
            return &gemNodes;
        case ObjectCode::Key:
            return &keyNodes;
        case ObjectCode::GreenDoor:
            return &greenDoorNodes;
        case ObjectCode::BlueDoor:
            return &blueDoorNodes;
        case ObjectCode::RedDoor:
            return &redDoorNodes;
        case ObjectCode::YellowDoor:
            return &yellowDoorNodes;
        case ObjectCode::HiddenDoor:
            return &hiddenDoorNodes;
        case ObjectCode::EnergyBarrierOn:
        case ObjectCode::EnergyBarrierOff:
            return &energyBarrierNodes;
        case ObjectCode::EnergySwitch:
            return &energySwitchNodes;
        case ObjectCode::Sandwich:
        case ObjectCode::Skate:
        case ObjectCode::Cloak:
        case ObjectCode::Rod:
            return &pickupNodes;
        case ObjectCode::FireMummyFast:
        case ObjectCode::FireMummySlow:
            return &fireMummyNodes;
        case ObjectCode::TrapRising:
        case ObjectCode::TrapLowering:
        case ObjectCode::Gas:
        case ObjectCode::Hole:
        case ObjectCode::ArrowUp:
        case ObjectCode::ArrowRight:
        case ObjectCode::ArrowLeft:
        case ObjectCode::ArrowDown:
        case ObjectCode::Reaper:
            return &hazardNodes;
        case ObjectCode::Barrel:
            return &barrelNodes;
        case ObjectCode::HungryDoorBack:
        case ObjectCode::HungryDoorLeft:
        case ObjectCode::HungryDoorRight:
        case ObjectCode::HungryDoorFront:
            return &hungryDoorNodes;
        case ObjectCode::Banana:
            return &bananaNodes;
        case ObjectCode::Zombie:
            return &zombieNodes;
        case ObjectCode::Ghost:
            return &ghostNodes;
        case ObjectCode::Skeleton:
        case ObjectCode::Mummy:
            return &mummyNodes;
        default:
            return nullptr;
    }
}

// Only called with a file that passed LevelFile's rules: sane sizes, every grid position covered exactly
// once, every route position inside the grid.
void TiledMap::build(const LevelFile& file) {
    width = file.width;
    height = file.height;
    tileSize = file.tileSize;
    // Sized once, before any pointer into it is taken: growing it later would leave the grid and
    // the object lists dangling. Cells lie column by column, so with height 10 the cell at column
    // 2, row 3 has index 23.
    cells_.resize(size_t(width) * size_t(height));
    grid.assign(size_t(width), std::vector<AstarNode*>(size_t(height), nullptr));
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            grid[size_t(c)][size_t(r)] = &cells_[size_t(c) * size_t(height) + size_t(r)];

    for (const LevelFile::Cell& record : file.cells) {
        // The file counts rows from the top, the map from the bottom: with height 10, y 0 becomes
        // row 9.
        const int row = height - 1 - record.y;
        AstarNode* cell = grid[size_t(record.x)][size_t(row)];
        cell->burnState = -1;
        cell->tileKind = record.tileKind;
        cell->tilePosition = eng::Vec2(float(record.x), float(row));
        cell->objectCode = record.objectCode;
        switch (record.objectCode) {
            case ObjectCode::ExitDoor:
                exitNode = cell;
                break;
            case ObjectCode::HeroStart:
                heroStartNode = cell;
                break;
            default:
                if (std::vector<AstarNode*>* list = listFor(record.objectCode)) list->push_back(cell);
                cell->energyOn = record.objectCode == ObjectCode::EnergyBarrierOn;
                break;
        }
    }

    // A hungry door walls off its 3 x 3 block until it is fed.
    for (AstarNode* door : hungryDoorNodes) {
        // tilePosition holds the column and row, not a distance. A block at the map's edge is
        // trimmed: a door in column 0 walls off columns 0 and 1 only.
        const int c0 = int(door->tilePosition.x);
        const int r0 = int(door->tilePosition.y);
        for (int c = c0 - 1; c <= c0 + 1; ++c)
            for (int r = r0 - 1; r <= r0 + 1; ++r)
                if (c >= 0 && c < width && r >= 0 && r < height)
                    grid[size_t(c)][size_t(r)]->tileKind = TileKind::Wall;
    }

    prepareAstarNode();
    // Must follow the hungry doors' walls: the grid copies the kinds here, and the cells do not
    // report their writes yet.
    searchGrid_.build(grid, width, height);
    // From now on a write of a cell's kind reaches the search grid.
    for (size_t i = 0; i < cells_.size(); ++i) {
        cells_[i].tileKind.map_ = this;
        cells_[i].tileKind.index_ = int(i);
    }

    // Routes share a waypoint wherever they pass the same tile; ids follow first appearance.
    std::vector<Waypoint*> byTile(size_t(width) * size_t(height), nullptr);
    // The pair is ordered, so 3 to 5 and 5 to 3 are separate entries. A link that the file gives
    // from both ends is still stored once each way.
    std::unordered_set<uint64_t> linked;  // (from id << 32 | to id) already in from's links
    auto join = [&linked](Waypoint* from, Waypoint* to) {
        if (linked.insert(uint64_t(from->id) << 32 | to->id).second) from->links.push_back(to);
    };
    for (const LevelFile::Route& route : file.routes) {
        for (const LevelFile::Point& point : route.points) {
            Waypoint* at = waypointAt(point.at.x, height - 1 - point.at.y, byTile);
            for (const LevelFile::Position& link : point.links) {
                Waypoint* to = waypointAt(link.x, height - 1 - link.y, byTile);
                join(at, to);
                join(to, at);
            }
        }
    }

    // Dropping empty strings closes the gaps, so an index here may differ from the file's: "a",
    // "", "b" puts "b" at 1.
    for (const std::string& s : file.strings)
        if (!s.empty()) levelStrings.push_back(s);
}

// Finds the tile's waypoint or creates it on first use. The id equals its index in patrolGraph,
// which holds only while waypoints are appended here and never removed singly. Each is allocated
// on its own, so links stay valid as waypoints_ grows. The position is the tile's origin, not its
// centre: tile size 32, column 3, row 2 gives (96, 64).
Waypoint* TiledMap::waypointAt(int column, int row, std::vector<Waypoint*>& byTile) {
    Waypoint*& slot = byTile[size_t(column) * size_t(height) + size_t(row)];
    if (!slot) {
        waypoints_.push_back(std::make_unique<Waypoint>());
        slot = waypoints_.back().get();
        slot->id = unsigned(patrolGraph.size());
        slot->position = eng::Vec2(float(tileSize * column), float(tileSize * row));
        patrolGraph.push_back(slot);
    }
    return slot;
}

void TiledMap::prepareAstarNode() {
    // The same order as kSteps in the search grid. Ties between equal scores depend on it, so
    // changing one table alone would make the two searches choose different ways.
    static const int kOffsets[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1}};
    for (int c = 0; c < width; ++c) {
        for (int r = 0; r < height; ++r) {
            AstarNode* cell = grid[size_t(c)][size_t(r)];
            cell->neighbours.clear();
            for (const auto& o : kOffsets) {
                const int nc = c + o[0];
                const int nr = r + o[1];
                if (nc >= 0 && nc < width && nr >= 0 && nr < height)
                    cell->neighbours.push_back(grid[size_t(nc)][size_t(nr)]);
            }
        }
    }
}

// Undoes the column-by-column index: 23 with height 10 is column 2, row 3.
void TiledMap::cellKindChanged(int cellIndex, int oldKind, int newKind) {
    searchGrid_.kindChanged(cellIndex / height, cellIndex % height, oldKind, newKind);
}

// Stores the kind and reports a real change to the map. Until build sets map_, nothing is
// reported; writing the same kind again is not reported either. A change such as Floor to Fast is
// passed on, but the search grid ignores it because neither is a wall.
CellKind& CellKind::operator=(int kind) {
    const int old = value_;
    value_ = kind;
    if (map_ && kind != old) map_->cellKindChanged(index_, old, kind);
    return *this;
}
