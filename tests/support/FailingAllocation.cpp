#include "FailingAllocation.h"

#include <cstddef>
#include <new>

namespace {
bool failNext = false;
}  // namespace

void testalloc::failNextNothrowNew() {
    failNext = true;
}

// Linked into a test program only when it calls failNextNothrowNew (this object of the support library).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failNext) {
        failNext = false;
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
