#include "world/SearchGrid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "world/AstarNode.h"
#include "world/TileKind.h"

namespace {
// Column and row offsets of the eight neighbours, in the loader's order.
constexpr int kSteps[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1}};

// Four cells' 32-bit values at once (a vector of the compiler's, as wide as the machine's smallest).
typedef int32_t Lanes __attribute__((vector_size(16)));

Lanes lanes(const int32_t* at) {
    Lanes v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
}  // namespace

void SearchGrid::build(const std::vector<std::vector<AstarNode*>>& grid, int width, int height) {
    width_ = width;
    height_ = height;
    stride_ = height + 2;
    const size_t size = size_t(width + 2) * size_t(stride_);
    flags_.assign(size, kOutside);
    enterable_.assign(size, 0);
    nearWall_.assign(size + kPadding, 0);
    cells_.assign(size, nullptr);
    column_.assign(size, -1);
    row_.assign(size, -1);
    state_.assign(size, 0);
    place_.assign(size, 0);
    bar_.assign(size + kPadding, kUnreached);
    h_.assign(size, 0);
    order_.assign(size, 0);
    touched_.assign(size, 0);
    expanded_.assign(size, 0);
    touchedCount_ = expandedCount_ = 0;
    fromGoal_.assign(size, kDoublingCap);
    // A cell joins a count's list at most once per count it improves to: two per cell is enough.
    countNow_.assign(2 * size, 0);
    countNext_.assign(2 * size, 0);
    labelStack_.assign(size, 0);
    part_.assign(size, -1);
    partWalls_ = UINT32_MAX;
    aimedGoal_ = kNone;
    for (int k = 0; k < 8; ++k) {
        offsets_[k] = kSteps[k][0] * stride_ + kSteps[k][1];
        stepCost_[k] = kSteps[k][0] == 0 || kSteps[k][1] == 0 ? 10 : 14;
    }
    for (int c = 0; c < width; ++c) {
        for (int r = 0; r < height; ++r) {
            const int i = index(c, r);
            AstarNode* cell = grid[size_t(c)][size_t(r)];
            cells_[size_t(i)] = cell;
            column_[size_t(i)] = int16_t(c);
            row_[size_t(i)] = int16_t(r);
            flags_[size_t(i)] = cell->tileKind == TileKind::Wall ? kWall : 0;
        }
    }
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            updateNeighbourhood(index(c, r));
}

void SearchGrid::updateNeighbourhood(int i) {
    uint8_t& f = flags_[size_t(i)];
    if (f & kOutside) return;
    f = uint8_t(f & ~kNearWall);
    uint8_t enterable = 0;
    for (int k = 0; k < 8; ++k) {
        const uint8_t n = flags_[size_t(i + offsets_[k])];
        if (n & kWall) f = uint8_t(f | kNearWall);
        if (!(n & (kWall | kOutside))) enterable = uint8_t(enterable | 1u << k);
    }
    enterable_[size_t(i)] = enterable;
    nearWall_[size_t(i)] = (f & kNearWall) ? -1 : 0;
}

void SearchGrid::kindChanged(int column, int row, int oldKind, int newKind) {
    if ((oldKind == TileKind::Wall) == (newKind == TileKind::Wall)) return;
    const int i = index(column, row);
    flags_[size_t(i)] = uint8_t((flags_[size_t(i)] & ~kWall) | (newKind == TileKind::Wall ? kWall : 0));
    for (const int offset : offsets_)
        updateNeighbourhood(i + offset);
    ++wallChanges_;
}

void SearchGrid::clearLast() {
    for (size_t i = 0; i < touchedCount_; ++i) {
        const size_t c = size_t(touched_[i]);
        state_[c] = 0;
        bar_[c] = kUnreached;
    }
    touchedCount_ = expandedCount_ = 0;
}

// ---------------------------------------------------------------- the open list

inline int SearchGrid::popBest() {
    return open_.empty() ? kNone : int(open_.pop(place_.data()) & kCellMask);
}

// ---------------------------------------------------------------- the search

bool SearchGrid::search(int start, int goal) {
    return run<false>(start, goal);
}

bool SearchGrid::connected(int start, int goal) {
    if (start == goal) return true;
    if (flags_[size_t(goal)] & (kWall | kOutside)) return false;  // never entered
    if (partWalls_ != wallChanges_) {
        // Label the parts anew: a flood over enterable neighbours from each cell not labelled yet.
        partWalls_ = wallChanges_;
        std::fill(part_.begin(), part_.end(), -1);
        int* const stack = labelStack_.data();
        int32_t parts = 0;
        for (size_t i = 0; i < flags_.size(); ++i) {
            if ((flags_[i] & (kWall | kOutside)) || part_[i] >= 0) continue;
            size_t top = 0;
            stack[top++] = int(i);
            part_[i] = parts;
            while (top > 0) {
                const int cell = stack[--top];
                for (unsigned ways = enterable_[size_t(cell)]; ways != 0; ways &= ways - 1) {
                    const int n = cell + offsets_[__builtin_ctz(ways)];
                    if (part_[size_t(n)] >= 0) continue;
                    part_[size_t(n)] = parts;
                    stack[top++] = n;
                }
            }
            ++parts;
        }
    }
    const int32_t want = part_[size_t(goal)];
    if (!(flags_[size_t(start)] & kWall)) return part_[size_t(start)] == want;
    // A wall to start from: the way goes out through one of its neighbours.
    for (unsigned ways = enterable_[size_t(start)]; ways != 0; ways &= ways - 1)
        if (part_[size_t(start + offsets_[__builtin_ctz(ways)])] == want) return true;
    return false;
}

bool SearchGrid::searchOrGiveUp(int start) {
    return run<true>(start, aimedGoal_);
}

int SearchGrid::doublingsToGoal(int n) const {
    // The way from n to the goal enters the same cells as the way from the goal to n, except that it enters
    // the goal instead of n. Where the count has not got to n yet, n's count is beyond the last one made.
    const int fromGoal = fromGoal_[size_t(n)] <= counted_ ? int(fromGoal_[size_t(n)]) : counted_ + 1;
    const int nearWall = (flags_[size_t(n)] & kNearWall) ? 1 : 0;
    const int goalNearWall = (flags_[size_t(aimedGoal_)] & kNearWall) ? 1 : 0;
    return std::max(0, fromGoal - nearWall + goalNearWall);
}

bool SearchGrid::certainToFail(int start) {
    const int goal = aimedGoal_;
    if (start == goal) return false;
    if (flags_[size_t(goal)] & kWall) return true;  // a wall is never entered
    if (!(flags_[size_t(start)] & kWall)) {
        countOn(kDoublingCap - 1, start);
        return doublingsToGoal(start) >= kSureToFail;
    }
    // A wall to start from: the way goes through one of its neighbours.
    countOn(kDoublingCap - 1);
    int fewest = kDoublingCap;
    for (unsigned ways = enterable_[size_t(start)]; ways != 0; ways &= ways - 1)
        fewest = std::min(fewest, int(fromGoal_[size_t(start + offsets_[__builtin_ctz(ways)])]));
    const int goalNearWall = (flags_[size_t(goal)] & kNearWall) ? 1 : 0;
    return fewest + goalNearWall >= kSureToFail;
}

// The cost of a way only grows: each step adds 10 or 14, and entering a next-to-a-wall cell doubles the
// whole cost. So a cell n reached at cost g can lead to the goal no cheaper than g * 2^d + h(n), where d is
// how many next-to-a-wall cells any way on from n to the goal must enter. A cell for which that bound
// reaches the cut-off is hopeless. Once every queued cell is hopeless the search will fail: the
// first cell of the best way to the goal that is not expanded yet is always queued, with its final score,
// and hopeful if that way comes in under the cut-off.
template <bool kGiveUp>
bool SearchGrid::run(int start, int goal) {
    clearLast();
    open_.clear();
    // Raw views of the tables: nothing reallocates during a search, and the compiler need not reload them.
    const uint8_t* const enterable = enterable_.data();
    const int32_t* const nearWall = nearWall_.data();
    const int16_t* const column = column_.data();
    const int16_t* const row = row_.data();
    uint8_t* const state = state_.data();
    int32_t* const bar = bar_.data();
    uint32_t* const hs = h_.data();
    uint32_t* const orders = order_.data();
    int32_t* const places = place_.data();
    int* const touched = touched_.data();
    int* const expanded = expanded_.data();
    int offsets[8];
    int32_t steps[8];
    for (int k = 0; k < 8; ++k) {
        offsets[k] = offsets_[k];
        steps[k] = int32_t(stepCost_[k]);
    }
    const int stride = stride_;
    size_t touchedCount = 0, expandedCount = 0;
    const int goalColumn = column[goal], goalRow = row[goal];
    uint32_t entries = 0;
    int hopeful = kGiveUp ? 1 : 0;

    // The eight neighbours as three runs of cells: the column before (rows below, level, above), the
    // cell's own column and the column after; a lane's weight is the bit of its neighbour in the loader's
    // order (see kSteps), and 0 for the cell itself and the fourth lane.
    const Lanes stepBefore = {14, 10, 14, 0}, stepOwn = {10, 0, 10, 0}, stepAfter = {14, 10, 14, 0};
    const Lanes bitBefore = {1 << 1, 1 << 0, 1 << 2, 0}, bitOwn = {1 << 6, 0, 1 << 7, 0},
                bitAfter = {1 << 4, 1 << 3, 1 << 5, 0};

    state[start] = kOpen | kQueued | (kGiveUp ? kHopeful : 0);
    bar[start] = 0;
    hs[start] = 0;
    orders[start] = entries++;
    touched[touchedCount++] = start;
    open_.push(uint64_t(start), places);

    bool found = false;
    for (;;) {
        if (kGiveUp && hopeful == 0) break;
        const int current = popBest();
        if (current == kNone) break;
        if (kGiveUp && (state[current] & kHopeful)) --hopeful;
        if (current == goal) {
            found = true;
            break;
        }
        state[current] = uint8_t((state[current] & kLinkBits) | kClosed);
        expanded[expandedCount++] = current;
        const int32_t gCurrent = bar[current];

        // The neighbours a step improves: those not reached yet in this search, and those still open that
        // the way through this cell makes cheaper. The whole tentative cost doubles next to a wall, not
        // only the step: paths keep off the walls.
        unsigned better;
        {
            const Lanes gc = {gCurrent, gCurrent, gCurrent, gCurrent};
            auto improves = [&](int first, const Lanes& step, const Lanes& bit) {
                const Lanes way = gc + step;
                const Lanes cost = way + (way & lanes(nearWall + first));
                return (cost < lanes(bar + first)) & bit;
            };
            const Lanes bits = improves(current - stride - 1, stepBefore, bitBefore) |
                               improves(current - 1, stepOwn, bitOwn) |
                               improves(current + stride - 1, stepAfter, bitAfter);
            better = unsigned(bits[0] | bits[1] | bits[2] | bits[3]) & enterable[current];
        }
        for (; better != 0; better &= better - 1) {
            const int k = __builtin_ctz(better);
            const int n = current + offsets[k];
            const int32_t way = gCurrent + steps[k];
            const int32_t g = way + (way & nearWall[n]);
            uint8_t newState;
            const uint8_t link = uint8_t(kLinked | k << kWayShift);
            if (bar[n] == kUnreached) {
                const int dx = std::abs(column[n] - goalColumn);
                const int dy = std::abs(row[n] - goalRow);
                hs[n] = uint32_t(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
                orders[n] = entries++;
                newState = kOpen | link;
                touched[touchedCount++] = n;
            } else {
                newState = uint8_t((state[n] & (kStateBits | kQueued | kHopeful)) | link);
            }
            bar[n] = g;
            // At or over the cut-off it is never chosen; a later, cheaper way in may still queue it. (A cell
            // once queued only gets cheaper, so it stays under.)
            const uint32_t f = uint32_t(g) + hs[n];
            if (f >= kCutOff) {
                state[n] = newState;
                continue;
            }
            if (kGiveUp) {
                if ((newState & (kQueued | kHopeful)) == (kQueued | kHopeful)) --hopeful;
                newState = uint8_t(newState & ~kHopeful);
                if ((uint64_t(g) << doublingsToGoal(n)) + hs[n] < kCutOff) {
                    newState |= kHopeful;
                    ++hopeful;
                }
            }
            const uint64_t entry = uint64_t(f) << kFShift | uint64_t(orders[n]) << kOrderShift | uint64_t(n);
            if (newState & kQueued) {
                open_.lower(entry, places);
            } else {
                open_.push(entry, places);
            }
            state[n] = uint8_t(newState | kQueued);
        }
    }
    touchedCount_ = touchedCount;
    expandedCount_ = expandedCount;
    return found;
}

int SearchGrid::pathLength(int goal) const {
    int n = 1;
    for (int i = goal; parent(i) != kNone; i = parent(i))
        ++n;
    return n;
}

// ---------------------------------------------------------------- the goal's table

void SearchGrid::aimAt(int goal) {
    if (goal == aimedGoal_ && aimedWalls_ == wallChanges_) return;
    aimedGoal_ = goal;
    aimedWalls_ = wallChanges_;
    std::fill(fromGoal_.begin(), fromGoal_.end(), kDoublingCap);
    fromGoal_[size_t(goal)] = 0;
    countNow_[0] = goal;
    nowCount_ = 1;
    nextCount_ = 0;
    counted_ = -1;
}

// A 0-1 breadth-first walk from the goal, one count at a time: stepping into a cell costs 1 when it is next
// to a wall, else 0 (walls are never entered). When no cell is left to walk, every count is final.
void SearchGrid::countOn(int count, int cell) {
    uint8_t* const table = fromGoal_.data();
    const uint8_t* const flags = flags_.data();
    const uint8_t* const enterable = enterable_.data();
    while (counted_ < count && counted_ < kDoublingCap - 1) {
        if (cell != kNone && table[cell] <= counted_) return;
        if (nowCount_ == 0) {
            counted_ = kDoublingCap - 1;
            return;
        }
        const uint8_t d = uint8_t(counted_ + 1);
        int* const now = countNow_.data();
        int* const next = countNext_.data();
        for (size_t i = 0; i < nowCount_; ++i) {  // grows while walked: steps that cost nothing
            const int c = now[i];
            if (table[c] != d) continue;
            for (unsigned ways = enterable[c]; ways != 0; ways &= ways - 1) {
                const int n = c + offsets_[__builtin_ctz(ways)];
                if (flags[n] & kNearWall) {
                    if (d + 1 < table[n]) {
                        table[n] = uint8_t(d + 1);
                        next[nextCount_++] = n;
                    }
                } else if (d < table[n]) {
                    table[n] = d;
                    now[nowCount_++] = n;
                }
            }
        }
        counted_ = d;
        countNow_.swap(countNext_);
        nowCount_ = nextCount_;
        nextCount_ = 0;
    }
}
