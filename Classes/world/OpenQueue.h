#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The open list of SearchGrid's A*: a binary heap of 64-bit entries, smallest first. An entry's order is
// its whole value (SearchGrid puts the score, the order of entry and the cell in it), so comparing is one
// integer compare and no entry points back into the grid. A cell whose score falls is queued again rather
// than moved; the caller's `live` test tells the entries still current from those superseded, which are
// dropped when met. Reused from search to search without allocating.
class OpenQueue {
  public:
    static constexpr int kScoreShift = 42;  // an entry's score stands in its bits from here up

    void clear() { heap_.clear(); }

    void push(uint64_t entry) {
        size_t at = heap_.size();
        heap_.push_back(entry);
        uint64_t* const h = heap_.data();
        while (at > 0) {
            const size_t up = (at - 1) / 2;
            if (h[up] <= entry) break;
            h[at] = h[up];
            at = up;
        }
        h[at] = entry;
    }

    // Takes out the smallest entry for which `live(entry)` holds into `entry`, dropping the others met on
    // the way; false when none is left.
    template <typename Live>
    bool pop(uint64_t& entry, Live live) {
        while (!heap_.empty()) {
            const uint64_t e = take();
            if (live(e)) {
                entry = e;
                return true;
            }
        }
        return false;
    }

  private:
    // The smallest entry, taken out. The queue must not be empty.
    uint64_t take() {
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
            at = down;
        }
        h[at] = last;
        return top;
    }

    std::vector<uint64_t> heap_;
};
