#pragma once
// Touches, one finger at a time. Returning true from onTouchBegan claims the touch:
// the listener then gets its moves and its end or cancel. A claiming listener that
// swallows keeps the listeners behind it from seeing the touch begin. A claim is
// cancelled when the owner leaves the scene while the touch is down.
//
// An observe-only listener sees every touch begin, before any listener that may claim
// it, swallowed or not, and never claims: what its onTouchBegan returns is ignored and
// it gets no moves, ends or cancels. Its owner need not be visible.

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
    void setObserveOnly(bool observe) { observeOnly_ = observe; }
    bool isObserveOnly() const { return observeOnly_; }

private:
    bool swallow_ = false;
    bool observeOnly_ = false;
};

}  // namespace eng
