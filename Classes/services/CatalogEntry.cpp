#include "services/CatalogEntry.h"

#include <limits>

std::string catalogText(const CatalogEntry& entry, const std::string& key) {
    auto it = entry.find(key);
    return it != entry.end() ? it->second : std::string();
}

int32_t catalogNumber(const CatalogEntry& entry, const std::string& key) {
    auto it = entry.find(key);
    return it != entry.end() ? textToInt(it->second) : 0;
}

int32_t textToInt(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    // The C library's white space: blank, tab, line feed, vertical tab, form feed, carriage return.
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a negative number, whose range holds INT32_MIN; stops growing once past the limit.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit) magnitude = kLimit;
    }
    if (negative) return static_cast<int32_t>(-magnitude);
    if (magnitude > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(magnitude);
}
