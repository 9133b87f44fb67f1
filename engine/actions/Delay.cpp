/*
 * Sets a duration and leaves the counting of frames to Action.
 */
#include "engine/actions/Delay.h"

namespace eng {

Delay* Delay::create(float seconds) { return eng::create<Delay>(seconds); }

bool Delay::init(float seconds) {
    setDuration(seconds);
    return true;
}

Delay* Delay::clone() const { return create(getDuration()); }

// A wait is the same in both directions.
Delay* Delay::reverse() const { return clone(); }

}  // namespace eng
