// One finger on the screen: its id and its locations in design points (y up).
#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

class Node;

class Touch : public Ref {
  public:
    Touch(int id, const Vec2& location)
        : _id(id), _start(location), _previous(location), _location(location) {}

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    // Host side: the finger moved.
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

  private:
    int _id;
    Vec2 _start;
    Vec2 _previous;
    Vec2 _location;
};

// What listeners receive with each touch: lets a handler stop the touch reaching later listeners.
class Event {
  public:
    enum class Type { TOUCH };
    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

  private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace eng
