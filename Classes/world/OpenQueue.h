#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The open list of SearchGrid's A*: a binary heap of 64-bit entries, smallest first. An entry's order is
// its whole value (SearchGrid puts the score, the order of entry and the cell in it), so comparing is one
// integer compare and no entry points back into the grid. A cell whose score falls is queued again rather
// than moved; SearchGrid skips the stale entry when it comes up. Reused from search to search without
// allocating.
class OpenQueue {
  public:
    void clear() { heap_.clear(); }
    bool empty() const { return heap_.empty(); }

    void push(uint64_t entry) {
        size_t at = heap_.size();
        heap_.push_back(entry);
        while (at > 0) {
            const size_t up = (at - 1) / 2;
            if (heap_[up] <= entry) break;
            heap_[at] = heap_[up];
            at = up;
        }
        heap_[at] = entry;
    }

    // The smallest entry, taken out. The queue must not be empty.
    uint64_t pop() {
        const uint64_t top = heap_.front();
        const uint64_t last = heap_.back();
        heap_.pop_back();
        const size_t n = heap_.size();
        if (n == 0) return top;
        size_t at = 0;
        for (;;) {
            size_t down = 2 * at + 1;
            if (down >= n) break;
            if (down + 1 < n && heap_[down + 1] < heap_[down]) ++down;
            if (last <= heap_[down]) break;
            heap_[at] = heap_[down];
            at = down;
        }
        heap_[at] = last;
        return top;
    }

  private:
    std::vector<uint64_t> heap_;
};
