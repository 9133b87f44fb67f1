#pragma once
// Key presses and releases.

#include <functional>

#include "engine/input/EventListener.h"

namespace eng {

class Event;

// Codes the game reacts to; the host may inject any other code as its number.
enum class KeyCode : int {
    None = 0,
    Back = 6,  // the Android back key
};

class KeyboardListener : public EventListener {
public:
    KeyboardListener() : EventListener(Type::Keyboard) {}
    static KeyboardListener* create() { return eng::create<KeyboardListener>(); }
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace eng
