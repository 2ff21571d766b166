#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The open list of SearchGrid's A*: a binary heap of 64-bit entries, smallest first. An entry's order is
// its whole value (SearchGrid puts the score, the order of entry and the cell in it, the cell in the lowest
// kCellBits), so comparing is one integer compare. Each cell has one entry at most: the queue keeps, in a
// table the caller hands it (one slot per cell; only the slots of the queued cells are written), where
// each queued cell's entry stands, so that a cell whose score falls has its entry lowered in place. Reused
// from search to search without allocating.
class OpenQueue {
  public:
    static constexpr int kScoreShift = 42;  // an entry's score stands in its bits from here up
    static constexpr int kCellBits = 21;

    void clear() { heap_.clear(); }
    bool empty() const { return heap_.empty(); }

    // The entry of a cell not queued yet.
    void push(uint64_t entry, int32_t* places) {
        const size_t at = heap_.size();
        heap_.push_back(entry);
        climb(at, entry, places);
    }
    // A smaller entry for a cell already queued.
    void lower(uint64_t entry, int32_t* places) { climb(size_t(places[cellOf(entry)]), entry, places); }

    // The smallest entry, taken out. The queue must not be empty.
    uint64_t pop(int32_t* places) {
        uint64_t* const h = heap_.data();
        const uint64_t top = h[0];
        const size_t n = heap_.size() - 1;
        const uint64_t last = h[n];
        heap_.pop_back();
        if (n == 0) return top;
        size_t at = 0;
        for (;;) {
            size_t down = 2 * at + 1;
            if (down >= n) break;
            if (down + 1 < n && h[down + 1] < h[down]) ++down;
            if (last <= h[down]) break;
            h[at] = h[down];
            places[cellOf(h[at])] = int32_t(at);
            at = down;
        }
        h[at] = last;
        places[cellOf(last)] = int32_t(at);
        return top;
    }

  private:
    static size_t cellOf(uint64_t entry) { return size_t(entry & ((uint64_t(1) << kCellBits) - 1)); }

    void climb(size_t at, uint64_t entry, int32_t* places) {
        uint64_t* const h = heap_.data();
        while (at > 0) {
            const size_t up = (at - 1) / 2;
            if (h[up] <= entry) break;
            h[at] = h[up];
            places[cellOf(h[at])] = int32_t(at);
            at = up;
        }
        h[at] = entry;
        places[cellOf(entry)] = int32_t(at);
    }

    std::vector<uint64_t> heap_;
};
