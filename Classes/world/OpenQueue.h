#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The open list of SearchGrid's A*: a heap of 64-bit entries, smallest first, each with four children
// side by side (so the heap is shallow and a step down reads one run of memory). An entry's order is its
// whole value (SearchGrid puts the score, the order of entry and the cell in it), so comparing is one
// integer compare and no entry points back into the grid. A cell whose score falls is queued again rather
// than moved; the caller's `live` test tells the entries still current from those superseded, which are
// dropped when met. Reused from search to search without allocating.
class OpenQueue {
  public:
    static constexpr int kScoreShift = 42;

    void clear() { heap_.clear(); }

    void push(uint64_t entry) {
        size_t at = heap_.size();
        heap_.push_back(entry);
        uint64_t* const h = heap_.data();
        while (at > 0) {
            const size_t up = (at - 1) / 4;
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
        // The hole goes down along the smallest children while they are smaller than the last entry, which
        // then fills it.
        size_t at = 0;
        for (;;) {
            const size_t first = 4 * at + 1;
            if (first + 3 < n) {
                const size_t a = h[first + 1] < h[first] ? first + 1 : first;
                const size_t b = h[first + 3] < h[first + 2] ? first + 3 : first + 2;
                const size_t best = h[b] < h[a] ? b : a;
                if (last <= h[best]) break;
                h[at] = h[best];
                at = best;
                continue;
            }
            if (first >= n) break;
            size_t best = first;
            for (size_t c = first + 1; c < n; ++c)
                if (h[c] < h[best]) best = c;
            if (last > h[best]) {
                h[at] = h[best];
                at = best;
            }
            break;
        }
        h[at] = last;
        return top;
    }

    std::vector<uint64_t> heap_;
};
