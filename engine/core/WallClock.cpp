/*
 * Keeps one process-wide clock that reads either a set number or the system time plus an offset,
 * depending on a flag.
 */
#include "engine/core/WallClock.h"

#include <chrono>

namespace eng {

WallClock& WallClock::instance() {
    static WallClock clock;
    return clock;
}

// Assigns over the instance, so references to it stay valid.
void WallClock::reset() { instance() = WallClock(); }

int64_t WallClock::now() const {
    if (fixed_) return seconds_;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count() + seconds_;
}

void WallClock::setFixed(int64_t seconds) {
    fixed_ = true;
    seconds_ = seconds;
}

void WallClock::advance(int64_t seconds) { seconds_ += seconds; }

void WallClock::useSystem() {
    fixed_ = false;
    seconds_ = 0;
}

}  // namespace eng
