/*
 * Checks the shared clock in its two modes: following the system time, with a shift that advance()
 * adds, and fixed, where only setFixed() and advance() move it. All tests use the one instance, so
 * it is reset before and after each of them; otherwise a fixed time would leak into the next.
 */
#include "engine/core/WallClock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/Log.h"

using eng::WallClock;

namespace {

class WallClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        WallClock::reset();
    }
    void TearDown() override { WallClock::reset(); }
    static WallClock& clock() { return WallClock::instance(); }
};

// Within a few seconds of the system time, which runs on while the test does.
void expectNear(int64_t actual, int64_t expected) {
    EXPECT_GE(actual, expected - 2);
    EXPECT_LE(actual, expected + 2);
}

TEST_F(WallClockTest, FixedTimeMovesOnlyByHand) {
    EXPECT_FALSE(clock().isFixed());
    expectNear(clock().now(), std::time(nullptr));

    clock().setFixed(1700000000);
    EXPECT_TRUE(clock().isFixed());
    EXPECT_EQ(clock().now(), 1700000000);
    clock().advance(300);
    EXPECT_EQ(clock().now(), 1700000300);
    clock().advance(-301);
    EXPECT_EQ(clock().now(), 1699999999);
}

TEST_F(WallClockTest, AdvancingTheSystemClockShiftsItUntilUseSystem) {
    clock().advance(3600);
    EXPECT_FALSE(clock().isFixed());
    expectNear(clock().now(), std::time(nullptr) + 3600);

    clock().setFixed(5);
    // Drops the shift of 3600 made above as well as the fixed value.
    clock().useSystem();
    EXPECT_FALSE(clock().isFixed());
    expectNear(clock().now(), std::time(nullptr));
}

}  // namespace
