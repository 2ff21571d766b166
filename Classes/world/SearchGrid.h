#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/OpenQueue.h"

class AstarNode;

// The level grid as the path search reads it, and the search itself. Owned by the TiledMap, which builds
// it once the cells are loaded and tells it whenever a cell changes kind; Ai runs its searches on it.
//
// The grid is copied into flat tables with a border of cells outside the map, so that every cell has its
// eight neighbour slots at fixed offsets in the loader's neighbour order; each cell's "a wall is among my
// neighbours" flag and the set of neighbours that can be entered are worked out when the map is built and
// again only around a cell that changes kind. Scores are integers (every score of the search is a whole
// number well inside a float's exact range), the open list is a heap on (f, order of entry), and an
// expansion weighs its eight neighbours together, four cells at a time (a way into a neighbour counts when
// it costs less than the neighbour's bar: its score once reached, the highest before), so that only the
// neighbours it improves take a branch. The scratch of a search is reused and only what the last search
// touched is cleared, so a search allocates nothing. The search expands the same cells in the same order
// with the same scores and ties as the level's plain A* over AstarNode does (see Ai::findBestWay). Whether
// two cells are joined at all is known from a labelling of the map's parts, kept until a cell changes
// kind.
//
// For the nearest-waypoint choice, which tries many starts toward one goal, the grid can first work out
// for every cell how many next-to-a-wall cells the cheapest way from it to the goal must enter (each of
// them at least doubles the cost): tries that are sure to fail are then known without a search, and a search
// that will fail stops as soon as that is certain.
//
// One search at a time (frame thread only).
class SearchGrid {
  public:
    static constexpr uint32_t kCutOff = 999999;  // a cell scored this or more is never expanded
    static constexpr int kNone = -1;

    // Copies the map's cells ([column][row], rows from the bottom). Drops every table.
    void build(const std::vector<std::vector<AstarNode*>>& grid, int width, int height);
    // The kind of the cell at (column, row) changed from `oldKind` to `newKind`.
    void kindChanged(int column, int row, int oldKind, int newKind);

    // The grid index of a cell of the map, and back.
    int index(int column, int row) const { return (column + 1) * stride_ + row + 1; }
    AstarNode* cell(int index) const { return cells_[size_t(index)]; }

    // Whether the searches on this grid also leave what the plain search leaves: the searching Ai's open
    // and closed lists, and the scores and back links of the level's cells it touched. Off unless asked
    // for: the game reads only the paths; tests that follow a search step by step turn it on.
    void keepPlainState(bool keep) { keepsPlainState_ = keep; }
    bool keepsPlainState() const { return keepsPlainState_; }

    // A* from `start` back to `goal` (grid indices of cells of the map). True when it reached the goal.
    bool search(int start, int goal);
    // Whether any way leads from `start` to `goal` at all, whatever its cost (a search from one to the
    // other of two parts of the map that no way joins fails, having expanded all it can reach).
    bool connected(int start, int goal);
    // Prepares to count, for the cells, the next-to-a-wall cells the cheapest way from each to `goal` must
    // enter (up to a cap); the counting goes only as far as the questions need it. Kept until another goal
    // is aimed at or a cell changes kind.
    void aimAt(int goal);
    // True when no way from `start` to the goal aimed at can come in under the cut-off.
    bool certainToFail(int start);
    // The search from `start` to the goal aimed at, except that it returns false early once no cell left to
    // expand can lead to the goal under the cut-off. When it returns true, everything it leaves is exactly
    // what search leaves.
    bool searchOrGiveUp(int start);

    // What the last search left: the cells that entered its open list in order of entry, the cells it
    // expanded in order, and per cell (valid for the cells it touched) the scores, the back link and whether
    // the cell is still open.
    struct Cells {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
        size_t size() const { return size_t(last - first); }
    };
    Cells touched() const { return {touched_.data(), touched_.data() + touchedCount_}; }
    Cells expanded() const { return {expanded_.data(), expanded_.data() + expandedCount_}; }
    uint32_t g(int index) const { return uint32_t(bar_[size_t(index)]); }
    uint32_t h(int index) const { return h_[size_t(index)]; }
    int parent(int index) const {
        const uint8_t s = state_[size_t(index)];
        return (s & kLinked) ? index - offsets_[s >> kWayShift] : kNone;
    }
    bool isOpen(int index) const { return (state_[size_t(index)] & kStateBits) == kOpen; }
    // Cells from `goal` back to the start along the back links of the last search (which reached it).
    int pathLength(int goal) const;

  private:
    static constexpr uint8_t kOutside = 1, kWall = 2, kNearWall = 4;
    // A cell's state in the last search. Queued: its score has been under the cut-off; it is in the open
    // list with its present score until taken out. Hopeful (searchOrGiveUp): it may still lead to the goal
    // under the cut-off. Linked: it has a back link, to the neighbour in the way numbered from kWayShift up
    // (see kSteps). The scratch of a search (state, scores, entry order) is valid for the cells it touched;
    // the next search first clears what the last one touched.
    static constexpr uint8_t kOpen = 1, kClosed = 2, kStateBits = 3, kQueued = 4, kHopeful = 8, kLinked = 16;
    static constexpr int kWayShift = 5;
    static constexpr uint8_t kLinkBits = 0xF0;
    // A cell's bar: what a way into it must cost less than to count, its score once reached (a closed
    // cell's score is never beaten: scores taken out of the open list never fall), the highest for a cell
    // not reached yet.
    static constexpr int32_t kUnreached = INT32_MAX;
    static constexpr size_t kPadding = 4;  // slots past the last cell that a run of four may read
    // 10 * 2^17 is over the cut-off: a way that enters 17 next-to-a-wall cells is sure to fail. The goal's
    // table counts up to one more, as a way from a cell counts the goal but not the cell itself.
    static constexpr int kSureToFail = 17;
    static constexpr uint8_t kDoublingCap = kSureToFail + 1;

    // Open-list entries are f << 42 | order << 21 | cell: the smallest is the plain search's choice,
    // smallest f and earliest entry first (f stays under the cut-off, under 2^20; a map has fewer than
    // 2^21 cells). A cell whose score falls keeps its order of entry, and its entry is lowered in place.
    static constexpr int kOrderShift = OpenQueue::kCellBits, kFShift = OpenQueue::kScoreShift;
    static constexpr uint64_t kCellMask = (uint64_t(1) << kOrderShift) - 1;

    template <bool kGiveUp>
    bool run(int start, int goal);
    // Next-to-a-wall cells that the cheapest way from cell `n` (in the map, no wall) to the goal aimed at
    // enters, at least: exact where the count has got to n.
    int doublingsToGoal(int n) const;
    // Counts on from the goal, up to `count`, or only until `cell` has its count when one is given.
    void countOn(int count, int cell = kNone);
    // Clears the scratch of the cells the last search touched.
    void clearLast();
    // The queued cell of smallest key, or kNone.
    int popBest();
    // The cell's next-to-a-wall flag and the set of its neighbours that can be entered.
    void updateNeighbourhood(int index);

    int width_ = 0, height_ = 0, stride_ = 0;
    int offsets_[8] = {};
    uint32_t stepCost_[8] = {};
    std::vector<uint8_t> flags_;
    std::vector<uint8_t> enterable_;  // bit k: the neighbour at offsets_[k] is in the map and no wall
    std::vector<int32_t> nearWall_;   // all bits set for a cell next to a wall: a step into it doubles
    std::vector<AstarNode*> cells_;
    std::vector<int16_t> column_, row_;
    // The scratch of a search, per cell, each in a table of its own so that the bars of a cell's eight
    // neighbours are read three at a time (its column and the two beside it are each three cells in a
    // row). The tables read that way run on past the last cell by a few slots that no search uses.
    std::vector<uint8_t> state_;
    std::vector<int32_t> bar_;
    std::vector<uint32_t> h_, order_;  // order: entry into the open list
    std::vector<int32_t> place_;       // where a queued cell's entry stands in the open list
    OpenQueue open_;
    std::vector<int> touched_, expanded_;  // one slot per cell; the last search's first counts are valid
    size_t touchedCount_ = 0, expandedCount_ = 0;
    // aimAt: per cell, the next-to-a-wall cells entered by the cheapest way from the goal to it, for the
    // goal and the walls of `aimedWalls_`: final up to `counted_` (a 0-1 breadth-first walk, one count at a
    // time; the cells of the next count wait in `countNow_`, those of the one after in `countNext_`).
    std::vector<uint8_t> fromGoal_;
    int aimedGoal_ = kNone;
    uint32_t wallChanges_ = 0, aimedWalls_ = 0;
    int counted_ = -1;
    std::vector<int> countNow_, countNext_;
    size_t nowCount_ = 0, nextCount_ = 0;
    std::vector<int> labelStack_;  // scratch of connected's labelling
    // connected: the part of the map each cell that is no wall belongs to (-1 for walls), for the walls of
    // `partWalls_`.
    std::vector<int32_t> part_;
    uint32_t partWalls_ = UINT32_MAX;
    bool keepsPlainState_ = false;
};
