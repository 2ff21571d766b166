// Node children: the tree, its draw order, and the watch on what changed among the children.
//
// The draw order is kept between sorts: a sorted part that only ever loses children (leaving holes) and a
// tail that takes every child added or given a new z-order. A sort merges the sorted tail into the sorted
// part from the first place either touches, so a depth sort of a few movers among thousands of still
// children (route dots, floor objects) looks at the movers and leaves the rest where it is. Each child
// keeps the index of its place, so removing children one by one is not quadratic.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

uint64_t Node::nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

Node::DrawKey Node::drawOrderKey() const {
    const auto z = static_cast<uint32_t>(_localZOrder) ^ 0x80000000u;
    return (static_cast<DrawKey>(z) << 64) | _orderOfArrival;
}

size_t Node::slotOfChild(const Node* child) const {
    const size_t slot = child->_slot;
    if (slot < _children.size() && _children[slot] == child) return slot;
    // Not where it says: the bookkeeping is broken somewhere. Find it the slow way rather than lose it.
    log("Node: child %p out of its place; found by search", static_cast<const void*>(child));
    return static_cast<size_t>(std::find(_children.begin(), _children.end(), child) - _children.begin());
}

void Node::placeChild(Node* child) {
    const DrawKey key = child->drawOrderKey();
    const bool sortsLast = _sortedCount == _children.size() && (_children.empty() || _childKeys.back() < key);
    child->_slot = static_cast<uint32_t>(_children.size());
    _children.push_back(child);
    _childKeys.push_back(key);
    if (sortsLast) _sortedCount = _children.size();
}

void Node::vacateChildSlot(size_t slot) {
    if (slot >= _children.size()) return;
    _children[slot]->_slot = kNoSlot;
    _children[slot] = nullptr;
    ++_holes;
    if (slot < _sortedCount) _firstHole = std::min(_firstHole, slot);
    // No hole at the end: the last entry is always a child.
    while (!_children.empty() && _children.back() == nullptr) {
        _children.pop_back();
        _childKeys.pop_back();
        --_holes;
    }
    _sortedCount = std::min(_sortedCount, _children.size());
    if (_firstHole >= _sortedCount) _firstHole = SIZE_MAX;
}

void Node::keepChildrenInProportion() {
    // Tail and holes may grow to twice the children (a frame that gives every child a new z sorts once).
    const size_t live = _children.size() - _holes;
    if (_children.size() - _sortedCount + _holes > 64 + 2 * live) sortAllChildren();
}

void Node::sortAllChildren() const {
    if (_sortedCount == _children.size() && _holes == 0) return;
    struct Entry {
        DrawKey key;
        Node* node;
    };
    static std::vector<Entry> tail, merged;  // engine thread only; reused to spare the allocations
    tail.clear();
    merged.clear();
    for (size_t i = _sortedCount; i < _children.size(); ++i)
        if (Node* child = _children[i]) tail.push_back({_childKeys[i], child});
    std::sort(tail.begin(), tail.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // The sorted part stays as it is up to its first hole or the place of the first tail child.
    size_t from = std::min(_firstHole, _sortedCount);
    if (!tail.empty()) {
        const auto sortedEnd = _childKeys.begin() + static_cast<std::ptrdiff_t>(_sortedCount);
        from = std::min(
            from, static_cast<size_t>(std::lower_bound(_childKeys.begin(), sortedEnd, tail.front().key) -
                                      _childKeys.begin()));
    }
    size_t t = 0;
    for (size_t i = from; i < _sortedCount; ++i) {
        Node* child = _children[i];
        if (!child) continue;
        while (t < tail.size() && tail[t].key < _childKeys[i])
            merged.push_back(tail[t++]);
        merged.push_back({_childKeys[i], child});
    }
    merged.insert(merged.end(), tail.begin() + static_cast<std::ptrdiff_t>(t), tail.end());
    _children.resize(from + merged.size());
    _childKeys.resize(from + merged.size());
    for (size_t k = 0; k < merged.size(); ++k) {
        _children[from + k] = merged[k].node;
        _childKeys[from + k] = merged[k].key;
        merged[k].node->_slot = static_cast<uint32_t>(from + k);
    }
    _sortedCount = _children.size();
    _holes = 0;
    _firstHole = SIZE_MAX;
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->_parent || child == this) {
        log("Node::addChild: the node already has a parent; ignored");
        return;
    }
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    if (tag != kInvalidTag) child->_tag = tag;
    placeChild(child);
    if (_watchesChildren) noteChangedChild(child);
    if (_running) {
        child->onEnter();
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChild(child, localZOrder, kInvalidTag);
    if (child && child->_parent == this) child->setName(name);
}

void Node::detachChild(Node* child, bool cleanup) {
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // The child's own onExit / cleanup may have removed it already (and handed its reference on).
    if (child->_parent != this) return;
    if (cleanup) child->cleanup();
    if (child->_parent != this) return;
    vacateChildSlot(slotOfChild(child));
    forgetChangedChild(child);
    child->_parent = nullptr;
    // Deferred: the child may be the one whose callback is running right now.
    child->autorelease();
    keepChildrenInProportion();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // From the back (the last entry is always a child): the order of exits does not matter.
    while (!_children.empty())
        detachChild(_children.back(), cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

std::vector<Node*> Node::childrenSnapshot() const {
    sortAllChildren();
    return _children;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->_parent)
        node = node->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::setLocalZOrder(int localZOrder) {
    if (localZOrder == _localZOrder) return;
    if (_parent) {
        _parent->rekeyChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
        _orderOfArrival = nextOrderOfArrival();
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    rekeyChild(child, localZOrder);
}

void Node::rekeyChild(Node* child, int localZOrder) {
    vacateChildSlot(slotOfChild(child));
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    placeChild(child);
    if (_watchesChildren) noteChangedChild(child);
    keepChildrenInProportion();
}

// ---------------------------------------------------------------- watching children

void Node::noteChangedChild(Node* child) {
    if (child->_changedSlot != kNoSlot) return;
    child->_changedSlot = static_cast<uint32_t>(_changed.size());
    _changed.push_back(child);
}

void Node::forgetChangedChild(Node* child) {
    if (child->_changedSlot == kNoSlot) return;
    _changed[child->_changedSlot] = nullptr;
    child->_changedSlot = kNoSlot;
    if (++_changedHoles <= 64 + _changed.size() / 2) return;
    // Many noted children left before the list was taken: close the gaps.
    size_t kept = 0;
    for (Node* c : _changed) {
        if (!c) continue;
        c->_changedSlot = static_cast<uint32_t>(kept);
        _changed[kept++] = c;
    }
    _changed.resize(kept);
    _changedHoles = 0;
}

void Node::setWatchesChildren(bool watch) {
    if (watch == _watchesChildren) return;
    _watchesChildren = watch;
    if (watch) {
        for (Node* child : getChildren())
            noteChangedChild(child);
        return;
    }
    for (Node* c : _changed)
        if (c) c->_changedSlot = kNoSlot;
    _changed.clear();
    _changedHoles = 0;
}

void Node::takeChangedChildren(std::vector<Node*>& out) {
    struct Entry {
        DrawKey key;
        Node* node;
    };
    static std::vector<Entry> noted;  // engine thread only; reused to spare the allocation
    noted.clear();
    for (Node* c : _changed) {
        if (!c) continue;
        c->_changedSlot = kNoSlot;
        noted.push_back({c->drawOrderKey(), c});
    }
    _changed.clear();
    _changedHoles = 0;
    std::sort(noted.begin(), noted.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& e : noted)
        out.push_back(e.node);
}

}  // namespace eng
