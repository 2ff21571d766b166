// Reference counting for every engine object (nodes, actions, frames, listeners), the per-frame
// autorelease pool that `create()` factories hand their results to, and an intrusive smart pointer.
#pragma once

#include <cstddef>
#include <utility>

namespace eng {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when none is left.
    void release();
    // Hands one reference to the autorelease pool, which drops it when it is drained (end of frame).
    Ref* autorelease();
    int getReferenceCount() const { return _referenceCount; }

  protected:
    Ref() = default;  // born with one reference, owned by the creator

  private:
    int _referenceCount = 1;
};

// The autorelease pool. Engine-thread only. Director::step drains it at the end of every frame.
class PoolManager {
  public:
    static void addObject(Ref* object);
    // Releases everything pending, including what the releases themselves hand to the pool.
    static void drain();
    static std::size_t pendingCount();
    // True while `object` holds at least one pending release in the pool.
    static bool isPending(const Ref* object);
};

// Intrusive owner: retains what it holds, releases on reset/destruction.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _ptr(p) {
        if (_ptr) _ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._ptr) {}
    RefPtr(RefPtr&& o) noexcept : _ptr(o._ptr) { o._ptr = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        reset(o._ptr);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = _ptr;
            _ptr = o._ptr;
            o._ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = _ptr;
        _ptr = p;
        if (old) old->release();
    }
    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const T* p) const { return _ptr == p; }
    bool operator!=(const T* p) const { return _ptr != p; }

  private:
    T* _ptr = nullptr;
};

// Factories end with `return finishCreate(obj, obj->init(...))`: a failed init deletes the object and
// gives nullptr, otherwise the object is handed to the pool.
template <typename T>
T* finishCreate(T* object, bool ok) {
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
