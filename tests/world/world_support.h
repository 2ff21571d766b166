// Helpers of the world tests: levels built through the level tool's own format library (text form ->
// LevelFile -> bytes -> TiledMap), a log capture, and a bare actor standing at a point of a map.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LevelText.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "world/Actor.h"
#include "world/LevelFile.h"
#include "world/TiledMap.h"

namespace worldtest {

inline std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(TEST_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline LevelFile levelFromText(const std::string& text) {
    LevelFile level;
    std::vector<std::string> errors;
    const bool ok = leveltool::parseText(text, level, errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors.front());
    return level;
}

inline std::vector<uint8_t> bytesOf(const LevelFile& level) {
    return leveltool::writeBinary(level);
}

// Loads the level into the map through the game's loader; false when refused.
inline bool load(TiledMap& map, const LevelFile& level, const std::string& name = "test.qmproj") {
    const std::vector<uint8_t> bytes = bytesOf(level);
    return map.loadFromData(bytes.data(), bytes.size(), name);
}

// A text level of the given rows (one string per row, top row first; '#' wall, '.' floor, '>' fast, '~'
// slow), with the hero and the exit placed in the first two floor cells of the objects grid so that it loads.
inline std::string gridLevel(const std::vector<std::string>& rows, int tileSize = 32) {
    std::string objects;
    int placed = 0;
    for (const std::string& row : rows) {
        std::string o(row.size(), '.');
        for (size_t c = 0; c < row.size() && placed < 2; ++c)
            if (row[c] != '#') o[c] = placed++ == 0 ? '@' : 'E';
        objects += o + "\n";
    }
    if (placed < 2) {  // a level of walls only still needs both
        objects[0] = '@';
        objects[1] = 'E';
    }
    std::string text = "size " + std::to_string(rows.front().size()) + " " + std::to_string(rows.size()) +
                       " " + std::to_string(tileSize) + "\ntiles\n";
    for (const std::string& row : rows)
        text += row + "\n";
    text += "end\nobjects\n" + objects + "end\n";
    for (int i = 0; i < LevelFile::kStringCount; ++i)
        text += "string \"\"\n";
    return text;
}

inline void loadGrid(TiledMap& map, const std::vector<std::string>& rows, int tileSize = 32) {
    ASSERT_TRUE(load(map, levelFromText(gridLevel(rows, tileSize))));
}

// Collects every engine log line while it lives.
class LogCapture {
  public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines_)
            n += l.find(part) != std::string::npos;
        return n;
    }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

// An actor with nothing but a root node, standing at a pixel point of a map.
class BareActor : public Actor {
  public:
    explicit BareActor(TiledMap* map = nullptr, eng::Vec2 at = {}) {
        rootNode = eng::Node::create();
        rootNode->retain();
        rootNode->setPosition(at);
        currentMap = map;
    }
    ~BareActor() override {
        rootNode->release();
        rootNode = nullptr;  // released here, so Actor's own release finds nothing left
        eng::PoolManager::drain();
    }
    void moveTo(eng::Vec2 at) { rootNode->setPosition(at); }
    // Stands in the middle of a cell.
    void moveToCell(int column, int row) {
        const float t = float(currentMap->tileSize);
        moveTo({(float(column) + 0.5f) * t, (float(row) + 0.5f) * t});
    }
};

inline eng::Vec2 cellCentre(const TiledMap& map, int column, int row) {
    const float t = float(map.tileSize);
    return {(float(column) + 0.5f) * t, (float(row) + 0.5f) * t};
}

// The cells of a path as (column, row) pairs, for readable comparisons.
inline std::vector<std::pair<int, int>> cellsOf(const std::vector<AstarNode*>& path) {
    std::vector<std::pair<int, int>> out;
    for (const AstarNode* n : path)
        out.emplace_back(int(n->tilePosition.x), int(n->tilePosition.y));
    return out;
}

}  // namespace worldtest
