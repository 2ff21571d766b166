// Fuzz entry of the level loader. Any bytes must be either refused with a log line or loaded into a complete
// map; an accepted file must come back byte for byte through the level tool's binary and text writers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "LevelText.h"
#include "engine/Log.h"
#include "world/LevelFile.h"
#include "world/TiledMap.h"

namespace {

// A broken promise is a crash the fuzzer reports (and the randomised test with it).
void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int logLines = 0;
    eng::setLogSink([&logLines](const std::string&) { ++logLines; });

    TiledMap map;
    const bool loaded = map.loadFromData(data, size, "fuzz.qmproj");
    if (!loaded) {
        require(logLines == 1);
        require(map.width == 0 && map.height == 0 && map.grid.empty() && map.patrolGraph.empty());
        require(map.exitNode == nullptr && map.heroStartNode == nullptr && map.levelStrings.empty());
    } else {
        require(logLines == 0);
        require(map.exitNode && map.heroStartNode);
        require(int(map.grid.size()) == map.width);
        for (const std::vector<AstarNode*>& column : map.grid) {
            require(int(column.size()) == map.height);
            for (const AstarNode* cell : column) {
                require(cell != nullptr && cell->burnState == -1);
                require(cell->neighbours.size() >= 1 || map.width * map.height == 1);
            }
        }
        for (size_t i = 0; i < map.patrolGraph.size(); ++i) {
            const Waypoint* w = map.patrolGraph[i];
            require(w->id == i);
            for (const Waypoint* l : w->links) {
                bool back = false;
                for (const Waypoint* b : l->links)
                    back = back || b == w;
                require(back);
            }
        }

        LevelFile level;
        std::vector<LevelFile::Problem> problems;
        require(LevelFile::read(data, size, level, problems));
        const std::vector<uint8_t> original(data, data + size);
        require(leveltool::writeBinary(level) == original);
        LevelFile again;
        std::vector<std::string> errors;
        require(leveltool::parseText(leveltool::writeText(level), again, errors));
        require(leveltool::writeBinary(again) == original);
    }
    eng::setLogSink(nullptr);
    return 0;
}
