// The event dispatcher: holds touch listeners and delivers host touches to them, scene-graph listeners
// in reverse draw order (what is drawn on top is asked first). Only nodes of the running scene that are
// visible with every ancestor get touches; nothing is delivered while disabled (during transitions).
#pragma once

#include <map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/TouchListener.h"

namespace eng {

class Node;

class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained until removed (or its node is destroyed). A listener can be
    // registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Negative priorities are asked before all scene-graph listeners, others after; lower first.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    std::vector<EventListener*> getListenersForTarget(const Node* node) const;
    std::size_t listenerCount() const { return _listeners.size(); }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Host input, in design points. Touches go to the director's running scene.
    void dispatchTouchBegan(int id, const Vec2& point);
    void dispatchTouchMoved(int id, const Vec2& point);
    void dispatchTouchEnded(int id, const Vec2& point);
    void dispatchTouchCancelled(int id, const Vec2& point);
    // Fingers down right now.
    std::size_t activeTouchCount() const { return _touches.size(); }

  private:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    void dispatch(Phase phase, int id, const Vec2& point);
    void forgetClaims(int id);
    struct Asked {
        EventListenerTouchOneByOne* listener;
        bool reachable;  // a fixed-priority listener, or its node is drawn: visible, in the running scene
    };
    // Listeners in asking order. Scene-graph listeners are ordered by comparing their nodes' places in the
    // tree (their paths from the root); no other node is looked at.
    std::vector<Asked> orderedTouchListeners() const;
    static bool drawnAfter(const std::vector<const Node*>& a, const std::vector<const Node*>& b);

    std::vector<EventListener*> _listeners;  // retained, registration order
    std::map<int, Touch*> _touches;          // retained
    unsigned long _nextSerial = 1;
    bool _enabled = true;
};

}  // namespace eng
