// Touch listeners and the delivery of host touches in scene-graph order.
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (auto& entry : _touches)
        entry.second->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: listener or node missing; not registered");
        return;
    }
    if (listener->_registered) {
        log("EventDispatcher: listener already registered; ignored");
        return;
    }
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_paused = node->_paused;
    listener->_serial = _nextSerial++;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->_registered) {
        log("EventDispatcher: listener already registered; ignored");
        return;
    }
    listener->retain();
    listener->_registered = true;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    listener->_serial = _nextSerial++;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->_registered = false;
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener)) touch->_claimed.clear();
    listener->release();
}

namespace {
bool isInSubtree(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners) {
        if (l->_node && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) doomed.push_back(l);
    }
    for (EventListener* l : doomed)
        removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    all.swap(_listeners);
    for (EventListener* l : all) {
        l->_registered = false;
        l->release();
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : _listeners) {
        if (l->_node && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) l->_paused = true;
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : _listeners) {
        if (l->_node && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) l->_paused = false;
    }
}

std::vector<EventListener*> EventDispatcher::getListenersForTarget(const Node* node) const {
    std::vector<EventListener*> out;
    for (EventListener* l : _listeners) {
        if (l->_node == node) out.push_back(l);
    }
    return out;
}

namespace {

// A node's path from the root of its tree, when it is drawn: visible with every ancestor and its root is
// `scene`. Empty otherwise.
std::vector<const Node*> drawnPath(const Node* node, const Scene* scene) {
    std::vector<const Node*> path;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return {};
        path.push_back(n);
    }
    if (path.empty() || path.back() != scene) return {};
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

// a is drawn after (on top of) b, for two drawn nodes of one tree: where the paths part, the children's
// draw keys decide; a node is drawn after its children of negative z and before the others.
bool EventDispatcher::drawnAfter(const std::vector<const Node*>& a, const std::vector<const Node*>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size()) return false;  // the same node
    if (i == a.size()) return b[i]->_localZOrder < 0;  // a is an ancestor of b
    if (i == b.size()) return a[i]->_localZOrder >= 0;
    return a[i]->drawOrderKey() > b[i]->drawOrderKey();
}

std::vector<EventDispatcher::Asked> EventDispatcher::orderedTouchListeners() const {
    std::vector<EventListenerTouchOneByOne*> before, after;
    struct Placed {
        EventListenerTouchOneByOne* listener;
        std::vector<const Node*> path;  // empty: not drawn
    };
    std::vector<Placed> graph;
    Director* director = Director::peekInstance();
    const Scene* scene = director ? director->getRunningScene() : nullptr;
    for (EventListener* l : _listeners) {
        auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
        if (!t) continue;
        if (t->_node) {
            graph.push_back({t, scene ? drawnPath(t->_node, scene) : std::vector<const Node*>{}});
        } else if (t->_fixedPriority < 0) {
            before.push_back(t);
        } else {
            after.push_back(t);
        }
    }
    // Drawn on top first, then the nodes that are not drawn; the listeners of one node in registration
    // order.
    std::stable_sort(graph.begin(), graph.end(), [](const Placed& a, const Placed& b) {
        if (a.path.empty() || b.path.empty()) return !a.path.empty() && b.path.empty();
        return drawnAfter(a.path, b.path);
    });
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority
                                                      : a->_serial < b->_serial;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    std::vector<Asked> ordered;
    ordered.reserve(before.size() + graph.size() + after.size());
    for (auto* l : before)
        ordered.push_back({l, true});
    for (const Placed& p : graph)
        ordered.push_back({p.listener, !p.path.empty()});
    for (auto* l : after)
        ordered.push_back({l, true});
    return ordered;
}

void EventDispatcher::forgetClaims(int id) {
    for (EventListener* l : _listeners) {
        if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l)) t->_claimed.erase(id);
    }
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& point) {
    dispatch(Phase::BEGAN, id, point);
}
void EventDispatcher::dispatchTouchMoved(int id, const Vec2& point) {
    dispatch(Phase::MOVED, id, point);
}
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& point) {
    dispatch(Phase::ENDED, id, point);
}
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& point) {
    dispatch(Phase::CANCELLED, id, point);
}

void EventDispatcher::dispatch(Phase phase, int id, const Vec2& point) {
    if (!_enabled) return;
    Touch* touch = nullptr;
    auto found = _touches.find(id);
    if (phase == Phase::BEGAN) {
        // No claim on this id can be valid any more: the host may have lost the old touch's end, or
        // the end was not delivered (touches off during a transition).
        forgetClaims(id);
        if (found != _touches.end()) {
            found->second->release();
            _touches.erase(found);
        }
        touch = new Touch(id, point);
        _touches[id] = touch;
    } else {
        if (found == _touches.end()) return;  // never began (or began while touches were off)
        touch = found->second;
        touch->moveTo(point);
    }
    touch->retain();

    const std::vector<Asked> ordered = orderedTouchListeners();
    for (const Asked& a : ordered)
        a.listener->retain();  // a callback may remove any listener

    Event event(Event::Type::TOUCH);
    for (const Asked& asked : ordered) {
        EventListenerTouchOneByOne* l = asked.listener;
        if (!l->_registered || !l->_enabled || l->_paused) continue;
        if (!asked.reachable) {
            // Hidden or not in the running scene: no touches, and a claim it held lapses.
            l->_claimed.erase(id);
            continue;
        }
        event.setCurrentTarget(l->_node);
        if (phase == Phase::BEGAN) {
            if (!l->onTouchBegan) continue;
            const bool claimed = l->onTouchBegan(touch, &event);
            if (!claimed || !l->_registered) {
                if (event.isStopped()) break;
                continue;
            }
            l->_claimed.insert(id);
        } else {
            if (!l->_claimed.count(id)) continue;
            if (phase != Phase::MOVED) l->_claimed.erase(id);
            const auto& callback = phase == Phase::MOVED   ? l->onTouchMoved
                                   : phase == Phase::ENDED ? l->onTouchEnded
                                                           : l->onTouchCancelled;
            if (callback) {
                auto copy = callback;  // the callback may replace itself
                copy(touch, &event);
            }
        }
        if (l->_swallow || event.isStopped()) break;
    }

    for (const Asked& a : ordered)
        a.listener->release();
    if (phase == Phase::ENDED || phase == Phase::CANCELLED) {
        // Also the claims of listeners that were paused or disabled and so were not told.
        forgetClaims(id);
        auto it = _touches.find(id);
        if (it != _touches.end() && it->second == touch) {
            _touches.erase(it);
            touch->release();
        }
    }
    touch->release();
}

}  // namespace eng
