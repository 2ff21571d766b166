// Helpers of the player tests: small maps come from the world tests' helpers (the level tool's text form,
// loaded through the game's own loader); planned paths get a readable form here; runs of the player in the
// test's process get a fresh engine, game state and text cache.
#pragma once

#include <utility>
#include <vector>

#include "player/RoutePlanner.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/support/EngineFixture.h"
#include "tests/world/world_support.h"

namespace playertest {

using worldtest::loadGrid;

// Cells as (column, row) pairs, for readable comparisons.
inline std::vector<std::pair<int, int>> pairs(const std::vector<player::Cell>& cells) {
    std::vector<std::pair<int, int>> out;
    for (const player::Cell& c : cells)
        out.emplace_back(c.x, c.y);
    return out;
}

// A fresh engine (EngineFixture), game state and text cache for every run of the player in the test.
class PlayerFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
    }
    void TearDown() override {
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        EngineFixture::TearDown();
    }
};

}  // namespace playertest
