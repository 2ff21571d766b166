#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The open list of SearchGrid's A*: a queue of 64-bit entries whose top bits are the score f, taken
// smallest first. It relies on what A* with a consistent estimate guarantees: no entry is ever added with
// an f below that of the last entry taken. So it can be a radix queue on f: entries of the f last taken wait
// in the front bucket, every other entry in the bucket of the highest bit in which its f differs from that
// one; when the front runs dry, the lowest other bucket is split up around its smallest f. An entry moves
// at most once per bit of f. In the front bucket the entries mostly come in rising order (new cells are
// numbered in order of entry): those wait in line, the few that do not (cells whose score fell) in a small
// heap beside it. Reused from search to search without allocating.
class OpenQueue {
  public:
    // `fShift`: where f starts in an entry. f is even in the search (every cost and estimate is).
    explicit OpenQueue(int fShift) : fShift_(fShift) {}

    void clear() {
        front_.clear();
        for (uint32_t bits = occupied_; bits != 0; bits &= bits - 1)
            buckets_[__builtin_ctz(bits)].clear();
        occupied_ = 0;
        last_ = 0;
        size_ = 0;
    }
    bool empty() const { return size_ == 0; }

    void push(uint64_t entry) {
        ++size_;
        const uint32_t half = uint32_t(entry >> fShift_ >> 1);
        if (half == last_) {
            front_.push(entry);
            return;
        }
        const int b = 32 - __builtin_clz(half ^ last_);
        buckets_[b].push_back(entry);
        occupied_ |= 1u << b;
    }

    // The smallest entry, taken out. The queue must not be empty.
    uint64_t pop() {
        --size_;
        if (front_.empty()) refill();
        return front_.pop();
    }

  private:
    static constexpr int kBuckets = 32;

    struct Front {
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

    // The lowest occupied bucket holds the smallest f; its entries of that f make the new front, the others
    // go to lower buckets.
    void refill() {
        const int b = __builtin_ctz(occupied_);
        std::vector<uint64_t>& bucket = buckets_[b];
        uint32_t smallest = UINT32_MAX;
        for (const uint64_t e : bucket)
            smallest = std::min(smallest, uint32_t(e >> fShift_ >> 1));
        last_ = smallest;
        front_.clear();
        for (const uint64_t e : bucket) {
            const uint32_t half = uint32_t(e >> fShift_ >> 1);
            if (half == last_) {
                front_.line.push_back(e);
            } else {
                const int to = 32 - __builtin_clz(half ^ last_);
                buckets_[to].push_back(e);
                occupied_ |= 1u << to;
            }
        }
        bucket.clear();
        occupied_ &= ~(1u << b);
        std::sort(front_.line.begin(), front_.line.end());
    }

    int fShift_;
    Front front_;
    std::vector<uint64_t> buckets_[kBuckets];
    uint32_t occupied_ = 0;
    uint32_t last_ = 0;  // f / 2 of the last entry taken
    size_t size_ = 0;
};
