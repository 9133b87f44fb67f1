#pragma once
// Seconds since the epoch, for what runs on real time (stamina, countdowns, request
// timestamps). Starts on the system clock; tests fix it and move it by hand.
// advance() moves a fixed clock, and shifts the system clock by an offset otherwise.

#include <cstdint>

namespace eng {

class WallClock {
public:
    static WallClock& instance();
    static void reset();

    int64_t now() const;
    void setFixed(int64_t seconds);
    void advance(int64_t seconds);
    // Back to the system clock, without offset.
    void useSystem();
    bool isFixed() const { return fixed_; }

private:
    bool fixed_ = false;
    // The fixed time, or the offset added to the system time.
    int64_t seconds_ = 0;
};

}  // namespace eng
