/*
 * Calls a stored function from update(); no duration is set, so one tick completes it.
 */
#include "engine/actions/Call.h"

namespace eng {

Call* Call::create(std::function<void()> fn) { return eng::create<Call>(std::move(fn)); }

bool Call::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

Call* Call::clone() const { return create(fn_); }

void Call::update(float) {
    // Calling an empty std::function would throw.
    if (fn_) fn_();
}

}  // namespace eng
