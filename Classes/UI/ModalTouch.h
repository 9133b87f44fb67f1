#pragma once
// The listener that makes a screen modal: one finger at a time, owned by the screen
// (taking part while it is running and visible), swallowing every touch its began
// handler claims, so nothing beneath the screen hears it. Main thread only.

#include <functional>

namespace eng {
class Event;
class Node;
class Touch;
class TouchListener;
}  // namespace eng

eng::TouchListener* addModalTouchListener(eng::Node* owner, std::function<bool(eng::Touch*, eng::Event*)> began,
                                          std::function<void(eng::Touch*, eng::Event*)> ended = {});
