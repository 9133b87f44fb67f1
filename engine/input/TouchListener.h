#pragma once
// Touches, one finger at a time. Returning true from onTouchBegan claims the touch:
// the listener then gets its moves and its end or cancel. A claiming listener that
// swallows keeps the listeners behind it from seeing the touch begin.

#include <functional>

#include "engine/input/EventListener.h"

namespace eng {

class Event;
class Touch;

class TouchListener : public EventListener {
public:
    TouchListener() : EventListener(Type::Touch) {}
    static TouchListener* create() { return eng::create<TouchListener>(); }
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    bool swallow_ = false;
};

}  // namespace eng
