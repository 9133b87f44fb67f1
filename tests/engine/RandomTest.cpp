#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"

using eng::Random;

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        Random::reset();
    }
    void TearDown() override { Random::reset(); }

    static Random& random() { return Random::instance(); }
    static std::vector<uint32_t> draw(size_t n) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < n; ++i) out.push_back(random().arc4random());
        return out;
    }
};

TEST_F(RandomTest, TheSequenceIsFixedBySeedOnEveryMachine) {
    // The published first outputs of PCG32 for seed 42 on stream 54.
    random().seed(42);
    EXPECT_EQ(draw(6), (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b,
                                              0xcbed606e}));

    random().seed(7);
    const auto seven = draw(100);
    random().seed(8);
    EXPECT_NE(draw(100), seven);
    random().seed(7);
    EXPECT_EQ(draw(100), seven);

    // reset() returns to the start seed.
    Random::reset();
    const auto start = draw(50);
    random().seed(Random::kDefaultSeed);
    EXPECT_EQ(draw(50), start);
}

TEST_F(RandomTest, ScriptedValuesComeFirstThenTheSeededSequenceGoesOn) {
    random().seed(3);
    std::vector<uint32_t> seeded = draw(3);

    random().seed(3);
    random().script({5, 0xffffffffu, 0x80000001u});
    EXPECT_EQ(random().scriptedRemaining(), 3u);
    EXPECT_EQ(eng::arc4random(), 5u);
    EXPECT_EQ(eng::lrand48(), 0x7fffffffL);
    EXPECT_EQ(random().lrand48(), 1L);
    EXPECT_EQ(random().scriptedRemaining(), 0u);
    // The script did not consume the generator.
    EXPECT_EQ(draw(3), seeded);

    // A new script replaces what is left of the old one.
    random().script({1, 2});
    random().script({9});
    EXPECT_EQ(random().arc4random(), 9u);
    EXPECT_EQ(random().scriptedRemaining(), 0u);
}

TEST_F(RandomTest, RangesHold) {
    for (int i = 0; i < 10000; ++i) {
        const long l = eng::lrand48();
        ASSERT_GE(l, 0);
        ASSERT_LT(l, 1L << 31);
        const float u = random().random01();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        const float f = eng::randomFloat(-2.5f, 7.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LT(f, 7.0f);
        // So wide a range against its start that the sum would round up to hi.
        const float wide = random().randomFloat(1.0f, 1.0e8f);
        ASSERT_GE(wide, 1.0f);
        ASSERT_LT(wide, 1.0e8f);
    }
    EXPECT_EQ(random().randomFloat(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(random().randomFloat(4.0f, 3.0f), 4.0f);
}

}  // namespace
