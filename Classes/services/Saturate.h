// Sums of stored counters: a damaged store holding huge numbers must not wrap a balance or a count round,
// so they stop at the ends of the 32-bit range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

inline int32_t addSaturated(int32_t value, int64_t amount) {
    return saturate(static_cast<int64_t>(value) + amount);
}
