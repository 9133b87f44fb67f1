#pragma once
// The one source of everything random the game does.
//
// The generator is PCG32 (64-bit state, XSH RR output, the fixed increment of stream
// 54), so one seed gives the same sequence on every machine. The start seed is
// kDefaultSeed. For tests, script() queues exact values that the next arc4random() and
// lrand48() calls return before the seeded sequence goes on where it was.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace eng {

class Random {
public:
    static Random& instance();
    // Back to kDefaultSeed with nothing scripted.
    static void reset();

    static constexpr uint64_t kDefaultSeed = 42;

    void seed(uint64_t seed);

    uint32_t arc4random();
    // In [0, 2^31).
    long lrand48();
    // In [lo, hi); lo when the range is empty.
    float randomFloat(float lo, float hi);
    // In [0, 1).
    float random01();

    // The next arc4random()/lrand48() calls return these in order (lrand48 keeps the low
    // 31 bits); scripted values do not advance the seeded sequence.
    void script(std::vector<uint32_t> values);
    size_t scriptedRemaining() const { return scripted_.size(); }

private:
    Random() { seed(kDefaultSeed); }
    uint32_t next();
    uint32_t nextOrScripted();

    uint64_t state_ = 0;
    std::deque<uint32_t> scripted_;
};

uint32_t arc4random();
long lrand48();
float randomFloat(float lo, float hi);

}  // namespace eng
