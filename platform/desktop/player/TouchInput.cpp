/*
 * Hands the touches of one finger to the engine and reports each to the listener. The public
 * methods check fingerDown_ before they call send, which alone dispatches and updates the state,
 * so the engine gets no move or up without a down and no second down before an up. inject feeds a
 * script's events through the same methods and thus the same checks.
 */
#include "player/TouchInput.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace player {

namespace {
constexpr int kFinger = 0;
}

void TouchInput::send(TouchPhase phase, const eng::Vec2& point) {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    switch (phase) {
        case TouchPhase::Down:
            dispatcher->dispatchTouchBegan(kFinger, point);
            fingerDown_ = true;
            break;
        case TouchPhase::Move:
            dispatcher->dispatchTouchMoved(kFinger, point);
            break;
        case TouchPhase::Up:
            dispatcher->dispatchTouchEnded(kFinger, point);
            fingerDown_ = false;
            break;
        case TouchPhase::Tap:
            dispatcher->dispatchTouchBegan(kFinger, point);
            dispatcher->dispatchTouchEnded(kFinger, point);
            fingerDown_ = false;
            break;
        // Returns before last_ and the listener are touched, so a night leaves no trace here.
        case TouchPhase::Night:
            return;  // no touch
    }
    // Kept as the place to lift the finger when the next down or tap finds it still down.
    last_ = point;
    // The listener hears of a touch after it was dispatched; without a clock its time is 0.
    if (listener_) listener_({now_ ? now_() : 0.0, phase, point});
}

void TouchInput::down(const eng::Vec2& point) {
    // A finger still down from an unfinished stroke is lifted first: the engine tracks one finger here.
    if (fingerDown_) send(TouchPhase::Up, last_);
    send(TouchPhase::Down, point);
}

void TouchInput::move(const eng::Vec2& point) {
    if (fingerDown_) send(TouchPhase::Move, point);
}

void TouchInput::up(const eng::Vec2& point) {
    if (fingerDown_) send(TouchPhase::Up, point);
}

void TouchInput::tap(const eng::Vec2& point) {
    // The lift goes through send as well, so a recording holds the up that TouchScript::read
    // demands before a tap.
    if (fingerDown_) send(TouchPhase::Up, last_);
    send(TouchPhase::Tap, point);
}

void TouchInput::inject(const TouchEvent& event) {
    switch (event.phase) {
        case TouchPhase::Down:
            down(event.point);
            break;
        case TouchPhase::Move:
            move(event.point);
            break;
        case TouchPhase::Up:
            up(event.point);
            break;
        case TouchPhase::Tap:
            tap(event.point);
            break;
        case TouchPhase::Night:
            break;  // the device's, not the finger's: the run plays it
    }
}

}  // namespace player
