#include "world/SearchGrid.h"

#include <algorithm>
#include <cstdlib>

#include "world/AstarNode.h"
#include "world/TileKind.h"

namespace {
// Column and row offsets of the eight neighbours, in the loader's order.
constexpr int kSteps[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1}};
}  // namespace

void SearchGrid::build(const std::vector<std::vector<AstarNode*>>& grid, int width, int height) {
    width_ = width;
    height_ = height;
    stride_ = height + 2;
    const size_t size = size_t(width + 2) * size_t(stride_);
    flags_.assign(size, kOutside);
    enterable_.assign(size, 0);
    cells_.assign(size, nullptr);
    column_.assign(size, -1);
    row_.assign(size, -1);
    mark_.assign(size, 0);
    g_.assign(size, 0);
    h_.assign(size, 0);
    order_.assign(size, 0);
    parent_.assign(size, kNone);
    touched_.assign(size, 0);
    expanded_.assign(size, 0);
    touchedCount_ = expandedCount_ = 0;
    stamp_ = 0;
    doublings_.clear();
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
}

void SearchGrid::kindChanged(int column, int row, int oldKind, int newKind) {
    if ((oldKind == TileKind::Wall) == (newKind == TileKind::Wall)) return;
    const int i = index(column, row);
    flags_[size_t(i)] = uint8_t((flags_[size_t(i)] & ~kWall) | (newKind == TileKind::Wall ? kWall : 0));
    for (const int offset : offsets_)
        updateNeighbourhood(i + offset);
    // A table can only change where a way to the changed cells costs less than the cap: at the cells whose
    // flags changed (the 3 x 3 block) or at a neighbour of theirs (the 5 x 5 block). Any other table stands.
    const int c0 = std::max(-1, column - 2), c1 = std::min(width_, column + 2);
    const int r0 = std::max(-1, row - 2), r1 = std::min(height_, row + 2);
    for (auto it = doublings_.begin(); it != doublings_.end();) {
        bool sees = false;
        for (int c = c0; c <= c1 && !sees; ++c)
            for (int r = r0; r <= r1 && !sees; ++r)
                sees = it->second[size_t(index(c, r))] < kDoublingCap;
        it = sees ? doublings_.erase(it) : std::next(it);
    }
}

void SearchGrid::newStamp() {
    if (++stamp_ == uint32_t(1) << (32 - kStampShift)) {
        // Wrapped after millions of searches: no old mark may pass for the new number.
        std::fill(mark_.begin(), mark_.end(), 0);
        stamp_ = 1;
    }
}

// ---------------------------------------------------------------- the open list

int SearchGrid::popBest() {
    while (!open_.empty()) {
        const uint64_t top = open_.pop();
        const size_t cell = size_t(top & kCellMask);
        if ((mark_[cell] & kStateBits) == kOpen && top >> kFShift == g_[cell] + h_[cell] &&
            (top >> kOrderShift & kCellMask) == order_[cell])
            return int(cell);
    }
    return kNone;
}

// ---------------------------------------------------------------- the search

bool SearchGrid::search(int start, int goal) {
    return run<false>(start, goal, nullptr);
}

bool SearchGrid::searchOrGiveUp(int start, int goal) {
    return run<true>(start, goal, doublingsFrom(start).data());
}

bool SearchGrid::certainToFail(int start, int goal) {
    return start != goal && doublingsFrom(start)[size_t(goal)] >= kDoublingCap;
}

// The cost of a way only grows: each step adds 10 or 14, and entering a next-to-a-wall cell doubles the
// whole cost. So a cell n reached at cost g can lead to the goal no cheaper than g * 2^d + h(n), where d is
// how many more next-to-a-wall cells any way on to the goal must enter: at least (those the cheapest way
// from the start to the goal enters) - (those the cheapest way from the start to n enters). A cell for which
// that bound reaches the cut-off is hopeless. Once every queued cell is hopeless the search will fail: the
// first cell of the best way to the goal that is not expanded yet is always queued, with its final score,
// and hopeful if that way comes in under the cut-off.
template <bool kGiveUp>
bool SearchGrid::run(int start, int goal, const uint8_t* doublings) {
    newStamp();
    open_.clear();
    // Raw views of the tables: nothing reallocates during a search, and the compiler need not reload them.
    const uint8_t* const flags = flags_.data();
    const uint8_t* const enterable = enterable_.data();
    const int16_t* const column = column_.data();
    const int16_t* const row = row_.data();
    uint32_t* const mark = mark_.data();
    uint32_t* const gOf = g_.data();
    uint32_t* const hOf = h_.data();
    uint32_t* const orderOf = order_.data();
    int32_t* const parent = parent_.data();
    int* const touched = touched_.data();
    int* const expanded = expanded_.data();
    size_t touchedCount = 0, expandedCount = 0;
    const uint32_t stamp = stamp_ << kStampShift;
    const int goalColumn = column[goal], goalRow = row[goal];
    const int toGoal = kGiveUp ? doublings[goal] : 0;
    uint32_t entries = 0;
    int hopeful = kGiveUp ? 1 : 0;

    mark[start] = stamp | kOpen | kQueued | (kGiveUp ? kHopeful : 0);
    gOf[start] = hOf[start] = 0;
    orderOf[start] = entries++;
    parent[start] = kNone;
    touched[touchedCount++] = start;
    open_.push(uint64_t(start));

    bool found = false;
    for (;;) {
        if (kGiveUp && hopeful == 0) break;
        const int current = popBest();
        if (current == kNone) break;
        if (kGiveUp && (mark[current] & kHopeful)) --hopeful;
        if (current == goal) {
            found = true;
            break;
        }
        mark[current] = stamp | kClosed;
        expanded[expandedCount++] = current;
        const uint32_t gCurrent = gOf[current];

        for (unsigned ways = enterable[current]; ways != 0; ways &= ways - 1) {
            const int k = __builtin_ctz(ways);
            const int n = current + offsets_[k];
            const uint32_t m = mark[n];
            const bool seen = (m & ~uint32_t((1u << kStampShift) - 1)) == stamp;
            if (seen && (m & kStateBits) == kClosed) continue;
            uint32_t g = gCurrent + stepCost_[k];
            // The whole tentative cost doubles next to a wall, not only the step: paths keep off the walls.
            if (flags[n] & kNearWall) g += g;
            uint32_t h;
            uint32_t newMark;
            if (seen) {
                if (gOf[n] <= g) continue;
                gOf[n] = g;
                parent[n] = current;
                h = hOf[n];
                newMark = m;
            } else {
                const int dx = std::abs(column[n] - goalColumn);
                const int dy = std::abs(row[n] - goalRow);
                h = uint32_t(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
                newMark = stamp | kOpen;
                gOf[n] = g;
                hOf[n] = h;
                orderOf[n] = entries++;
                parent[n] = current;
                touched[touchedCount++] = n;
            }
            // At or over the cut-off it is never chosen; a later, cheaper way in may still queue it. (A cell
            // once queued only gets cheaper, so it stays under.)
            const uint32_t f = g + h;
            if (f >= kCutOff) {
                mark[n] = newMark;
                continue;
            }
            if (kGiveUp) {
                if ((newMark & (kQueued | kHopeful)) == (kQueued | kHopeful)) --hopeful;
                newMark &= ~kHopeful;
                const int more = std::max(0, toGoal - int(doublings[n]));
                if ((uint64_t(g) << more) + h < kCutOff) {
                    newMark |= kHopeful;
                    ++hopeful;
                }
            }
            mark[n] = newMark | kQueued;
            open_.push(uint64_t(f) << kFShift | uint64_t(orderOf[n]) << kOrderShift | uint64_t(n));
        }
    }
    touchedCount_ = touchedCount;
    expandedCount_ = expandedCount;
    return found;
}

int SearchGrid::pathLength(int goal) const {
    int n = 1;
    for (int i = goal; parent_[size_t(i)] != kNone; i = parent_[size_t(i)])
        ++n;
    return n;
}

// ---------------------------------------------------------------- doubling tables

// A 0-1 breadth-first walk from the start: stepping into a cell costs 1 when it is next to a wall, else 0
// (walls are never entered, the start may be one). Counts stop at the cap.
const std::vector<uint8_t>& SearchGrid::doublingsFrom(int start) {
    auto found = doublings_.find(start);
    if (found != doublings_.end()) return found->second;
    std::vector<uint8_t>& table = doublings_[start];
    table.assign(flags_.size(), kDoublingCap);
    buckets_.resize(kDoublingCap);
    for (std::vector<int>& b : buckets_)
        b.clear();
    table[size_t(start)] = 0;
    buckets_[0].push_back(start);
    for (uint8_t d = 0; d < kDoublingCap; ++d) {
        std::vector<int>& bucket = buckets_[d];
        for (size_t i = 0; i < bucket.size(); ++i) {  // grows while walked: steps that cost nothing
            const int cell = bucket[i];
            if (table[size_t(cell)] != d) continue;
            for (const int offset : offsets_) {
                const int n = cell + offset;
                const uint8_t flags = flags_[size_t(n)];
                if (flags & (kOutside | kWall)) continue;
                const uint8_t next = uint8_t(d + ((flags & kNearWall) ? 1 : 0));
                if (next >= table[size_t(n)]) continue;
                table[size_t(n)] = next;
                buckets_[next].push_back(n);
            }
        }
    }
    return table;
}
