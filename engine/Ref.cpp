// Reference counts and the autorelease pool.
#include "engine/Ref.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"

namespace eng {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount > 0);
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0);
    if (_referenceCount <= 0) {
        // Over-release: keep running rather than free twice.
        log("Ref::release: object %p released more often than retained", static_cast<void*>(this));
        return;
    }
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::addObject(this);
    return this;
}

void PoolManager::addObject(Ref* object) {
    if (object) pool().push_back(object);
}

void PoolManager::drain() {
    auto& objects = pool();
    // Releases may free nodes whose destructors hand more objects to the pool; go until it stays empty.
    while (!objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects);
        for (Ref* object : batch)
            object->release();
    }
}

std::size_t PoolManager::pendingCount() {
    return pool().size();
}

bool PoolManager::isPending(const Ref* object) {
    const auto& objects = pool();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace eng
