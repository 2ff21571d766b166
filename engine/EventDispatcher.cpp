// Touch listeners and the delivery of host touches in scene-graph order.
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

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

std::vector<EventListenerTouchOneByOne*> EventDispatcher::orderedTouchListeners(
    std::unordered_map<const Node*, std::size_t>& drawIndex) const {
    std::vector<EventListenerTouchOneByOne*> before, graph, after;
    for (EventListener* l : _listeners) {
        auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
        if (!t) continue;
        if (t->_node) {
            graph.push_back(t);
        } else if (t->_fixedPriority < 0) {
            before.push_back(t);
        } else {
            after.push_back(t);
        }
    }
    if (!graph.empty()) {
        // Draw order of the visible part of the running scene; what is not in it gets no touches.
        Director* director = Director::peekInstance();
        Scene* scene = director ? director->getRunningScene() : nullptr;
        if (scene) {
            std::size_t next = 0;
            scene->visitInDrawOrder([&drawIndex, &next](Node* n) { drawIndex[n] = next++; }, true);
        }
        // Drawn on top first; the listeners of one node in registration order.
        std::stable_sort(graph.begin(), graph.end(),
                         [&drawIndex](const EventListener* a, const EventListener* b) {
                             auto ia = drawIndex.find(a->_node);
                             auto ib = drawIndex.find(b->_node);
                             const std::size_t da = ia == drawIndex.end() ? 0 : ia->second + 1;
                             const std::size_t db = ib == drawIndex.end() ? 0 : ib->second + 1;
                             return da > db;
                         });
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority
                                                      : a->_serial < b->_serial;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    std::vector<EventListenerTouchOneByOne*> ordered;
    ordered.reserve(before.size() + graph.size() + after.size());
    ordered.insert(ordered.end(), before.begin(), before.end());
    ordered.insert(ordered.end(), graph.begin(), graph.end());
    ordered.insert(ordered.end(), after.begin(), after.end());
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

    std::unordered_map<const Node*, std::size_t> drawIndex;
    std::vector<EventListenerTouchOneByOne*> ordered = orderedTouchListeners(drawIndex);
    for (auto* l : ordered)
        l->retain();  // a callback may remove any listener

    Event event(Event::Type::TOUCH);
    for (auto* l : ordered) {
        if (!l->_registered || !l->_enabled || l->_paused) continue;
        if (l->_node && drawIndex.find(l->_node) == drawIndex.end()) {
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

    for (auto* l : ordered)
        l->release();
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
