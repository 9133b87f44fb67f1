/*
 * Sets up a touch and moves it, keeping its start and its last two locations.
 */
#include "engine/input/Touch.h"

namespace eng {

Touch* Touch::create(int id, const Vec2& location) { return eng::create<Touch>(id, location); }

bool Touch::init(int id, const Vec2& location) {
    id_ = id;
    location_ = previous_ = start_ = location;
    return true;
}

void Touch::moveTo(const Vec2& location) {
    // Saved first; otherwise the delta would be zero.
    previous_ = location_;
    location_ = location;
}

}  // namespace eng
