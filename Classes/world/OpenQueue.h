#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The open list of SearchGrid's A*: a queue of 64-bit entries whose top bits are the score f, taken
// smallest first. It relies on what A* with a consistent estimate guarantees: no entry is ever added with
// an f below that of the last entry taken. Entries fall into buckets of one f each over a window of f values,
// and entries beyond the window wait in a heap until the window is empty. Within a bucket the entries
// mostly come in rising order (new cells are numbered in order of entry): those wait in line, the few that
// do not (cells whose score fell) in a small heap beside it. Adding and taking are constant time but for
// those few. Reused from search to search without allocating.
class OpenQueue {
  public:
    // `fShift`: where f starts in an entry. f is even in the search (every cost and estimate is), so a
    // bucket holds one f.
    explicit OpenQueue(int fShift) : fShift_(fShift) {}

    void clear() {
        for (uint32_t w = 0; w < kBuckets / 64; ++w) {
            for (uint64_t bits = occupied_[w]; bits != 0; bits &= bits - 1)
                buckets_[w * 64 + uint32_t(__builtin_ctzll(bits))].clear();
            occupied_[w] = 0;
        }
        later_.clear();
        base_ = current_ = 0;
        size_ = 0;
    }
    bool empty() const { return size_ == 0; }

    void push(uint64_t entry) {
        ++size_;
        const uint64_t slot = (entry >> fShift_ >> 1) - base_;
        if (slot >= kBuckets) {
            later_.push_back(entry);
            std::push_heap(later_.begin(), later_.end(), std::greater<uint64_t>());
            return;
        }
        buckets_[slot].push(entry);
        occupied_[slot / 64] |= uint64_t(1) << (slot % 64);
    }

    // The smallest entry, taken out. The queue must not be empty.
    uint64_t pop() {
        --size_;
        for (;;) {
            Bucket& bucket = buckets_[current_];
            if (!bucket.empty()) {
                const uint64_t top = bucket.pop();
                if (bucket.empty()) occupied_[current_ / 64] &= ~(uint64_t(1) << (current_ % 64));
                return top;
            }
            if (!advance()) rebase();
        }
    }

  private:
    static constexpr uint32_t kBuckets = 1024;

    struct Bucket {
        std::vector<uint64_t> line;  // rising; taken from `head`
        size_t head = 0;
        std::vector<uint64_t> aside;  // a heap of the entries that came out of order
        bool empty() const { return head == line.size() && aside.empty(); }
        void clear() {
            line.clear();
            head = 0;
            aside.clear();
        }
        void push(uint64_t entry) {
            if (head == line.size()) {
                line.clear();
                head = 0;
            }
            if (line.empty() || line.back() < entry) {
                line.push_back(entry);
            } else {
                aside.push_back(entry);
                std::push_heap(aside.begin(), aside.end(), std::greater<uint64_t>());
            }
        }
        uint64_t pop() {
            if (!aside.empty() && (head == line.size() || aside.front() < line[head])) {
                std::pop_heap(aside.begin(), aside.end(), std::greater<uint64_t>());
                const uint64_t top = aside.back();
                aside.pop_back();
                return top;
            }
            return line[head++];
        }
    };

    // Moves to the next occupied bucket of the window; false when there is none.
    bool advance() {
        for (uint32_t w = current_ / 64; w < kBuckets / 64; ++w) {
            uint64_t bits = occupied_[w];
            if (w == current_ / 64) bits &= ~uint64_t(0) << (current_ % 64);
            if (bits) {
                current_ = w * 64 + uint32_t(__builtin_ctzll(bits));
                return true;
            }
        }
        return false;
    }
    // The window is empty: it starts again at the smallest waiting entry and takes in what now falls in it
    // (in rising order, so into the buckets' lines).
    void rebase() {
        base_ = later_.front() >> fShift_ >> 1;
        current_ = 0;
        while (!later_.empty()) {
            const uint64_t slot = (later_.front() >> fShift_ >> 1) - base_;
            if (slot >= kBuckets) break;
            buckets_[slot].push(later_.front());
            occupied_[slot / 64] |= uint64_t(1) << (slot % 64);
            std::pop_heap(later_.begin(), later_.end(), std::greater<uint64_t>());
            later_.pop_back();
        }
    }

    int fShift_;
    Bucket buckets_[kBuckets];
    uint64_t occupied_[kBuckets / 64] = {};
    std::vector<uint64_t> later_;  // beyond the window, a heap
    uint64_t base_ = 0;            // f / 2 of the window's first bucket
    uint32_t current_ = 0;         // the bucket being taken from
    size_t size_ = 0;
};
