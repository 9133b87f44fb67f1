/*
 * Steps a 64-bit state by one multiply and add per draw and scrambles the old state into 32 bits.
 * arc4random() and lrand48() take queued values first; the float functions draw straight from the
 * generator and leave the queue alone.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace eng {
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = (54u << 1) | 1u;
}  // namespace

Random& Random::instance() {
    static Random random;
    return random;
}

void Random::reset() { instance() = Random(); }

void Random::seed(uint64_t seed) {
    state_ = 0;
    next();
    // Added between two steps, so the seed is mixed into the state before the first value is
    // handed out.
    state_ += seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    // Rotates right: for 5 it shifts right 5 and left 27. The mask turns a left shift of 32 into 0
    // when rotation is 0, as shifting by the full width is undefined.
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

uint32_t Random::nextOrScripted() {
    if (scripted_.empty()) return next();
    const uint32_t value = scripted_.front();
    scripted_.pop_front();
    return value;
}

uint32_t Random::arc4random() { return nextOrScripted(); }

long Random::lrand48() { return static_cast<long>(nextOrScripted() & 0x7fffffffu); }

float Random::random01() {
    // 24 bits fill a float's mantissa exactly, so the result is never rounded up to 1.
    return static_cast<float>(next() >> 8) * 0x1p-24f;
}

float Random::randomFloat(float lo, float hi) {
    // Written as a negation so that a NaN bound also returns lo.
    if (!(lo < hi)) return lo;
    const float value = lo + (hi - lo) * random01();
    // The sum may still round up to hi when hi - lo is large against lo.
    return value < hi ? value : std::nextafter(hi, lo);
}

void Random::script(std::vector<uint32_t> values) { scripted_.assign(values.begin(), values.end()); }

uint32_t arc4random() { return Random::instance().arc4random(); }
long lrand48() { return Random::instance().lrand48(); }
float randomFloat(float lo, float hi) { return Random::instance().randomFloat(lo, hi); }

}  // namespace eng
