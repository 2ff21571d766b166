// Touch listeners. A one-by-one listener sees each finger on its own: began says whether it claims the
// touch; moved / ended / cancelled then go only to listeners that claimed it.
#pragma once

#include <functional>
#include <set>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace eng {

class Node;

class EventListener : public Ref {
  public:
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }
    // The node of a scene-graph-priority listener, nullptr for fixed priority.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

  protected:
    EventListener() = default;

  private:
    friend class EventDispatcher;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long _serial = 0;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch keeps it from every listener after it.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    bool hasClaimed(int touchId) const { return _claimed.count(touchId) != 0; }

  private:
    friend class EventDispatcher;
    bool _swallow = false;
    std::set<int> _claimed;
};

}  // namespace eng
