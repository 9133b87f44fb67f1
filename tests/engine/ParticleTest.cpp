// Particle systems read from property lists, run on the fixed-step clock.
#include "engine/media/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "support/GameTest.h"

using eng::ParticleSystem;

namespace {

class ParticleTest : public testsupport::GameTest {
protected:
    std::string assetRoot() const override { return BULAMO_TEST_FIXTURES "/media"; }

    // Wraps the keys in a complete document, so that each case spells out only the entries it is
    // about.
    static std::string plist(const std::string& dictBody) {
        return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>\n";
    }
};

TEST_F(ParticleTest, TheFileGivesDurationSizeRateAndPositionType) {
    ParticleSystem* sparkle = ParticleSystem::create("blade_sparkle.plist");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_EQ(sparkle->getTotalParticles(), 20);
    EXPECT_FLOAT_EQ(sparkle->getLife(), 0.25f);
    // With no rate in the file it is derived as maxParticles / life: 20 / 0.25 = 80 a second,
    // which keeps the system just full.
    EXPECT_FLOAT_EQ(sparkle->getEmissionRate(), 80);  // 20 particles living 0.25 s
    EXPECT_EQ(sparkle->getPositionType(), ParticleSystem::PositionType::Relative);
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_FALSE(sparkle->isAutoRemoveOnFinish());

    // An explicit rate wins; the optional keys have defaults.
    writableDir().write("rate.plist", plist("<key>maxParticles</key><integer>5</integer>"
                                            "<key>duration</key><real>0.5</real>"
                                            "<key>emissionRate</key><real>12.5</real>"));
    ParticleSystem* rated = ParticleSystem::create(writableDir() / "rate.plist");
    ASSERT_NE(rated, nullptr);
    EXPECT_FLOAT_EQ(rated->getEmissionRate(), 12.5f);
    EXPECT_FLOAT_EQ(rated->getDuration(), 0.5f);
    // This list has no lifespan, so life is 0 and the rate could not be derived from it; the
    // explicit 12.5 is used.
    EXPECT_EQ(rated->getLife(), 0);
    EXPECT_EQ(rated->getPositionType(), ParticleSystem::PositionType::Free);
}

// At 60 frames a second, 0.5 s is 30 frames of emission, and a life of 0.25 s is 15 frames. The
// system therefore stops emitting on frame 30 and leaves the scene on frame 45, when the last
// particles die.
TEST_F(ParticleTest, AutoRemoveTakesTheSystemAwayOnceItsDurationIsOverAndItsParticlesAreGone) {
    ParticleSystem* sparkle = ParticleSystem::create("blade_sparkle.plist");
    sparkle->setDuration(0.5f);
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->setPosition(100, 200);
    scene()->addChild(sparkle, 1);

    step(15);
    // 80 a second over 15 frames is 80 * 15 / 60 = 20, so the cap is reached just as the first
    // particles come to their end.
    EXPECT_EQ(sparkle->getParticleCount(), 20u);  // 80 a second, capped at 20
    step(14);
    EXPECT_TRUE(sparkle->isActive());
    step(1);
    EXPECT_FALSE(sparkle->isActive());  // 30 frames of emission
    EXPECT_GT(sparkle->getParticleCount(), 0u);
    // This makes 44 frames in all, one short of the removal.
    step(14);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    step(1);  // the last particles, born on frame 30, lived 15 frames
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

// 600 frames are 10 s, far beyond the 0.1 s of emission and 0.25 s of life of the first system. It
// empties but stays a child. The second has auto-remove set, but an infinite duration is never
// over, so it stays full and active.
TEST_F(ParticleTest, WithoutAutoRemoveAFinishedSystemStaysAndAnEndlessOneNeverStops) {
    ParticleSystem* once = ParticleSystem::create("blade_sparkle.plist");
    once->setDuration(0.1f);
    ParticleSystem* endless = ParticleSystem::create("blade_sparkle.plist");
    endless->setAutoRemoveOnFinish(true);
    scene()->addChild(once);
    scene()->addChild(endless);
    step(600);
    EXPECT_EQ(scene()->getChildrenCount(), 2u);
    EXPECT_FALSE(once->isActive());
    EXPECT_EQ(once->getParticleCount(), 0u);
    EXPECT_TRUE(endless->isActive());
    EXPECT_EQ(endless->getParticleCount(), 20u);
}

TEST_F(ParticleTest, StopLetsTheParticlesLiveOutAndResetStartsAgain) {
    ParticleSystem* sparkle = ParticleSystem::create("blade_sparkle.plist");
    sparkle->setDuration(1);
    sparkle->setAutoRemoveOnFinish(true);
    scene()->addChild(sparkle);
    step(20);
    // Stopped after 20 of its 60 frames. Particles born on the last of these live 15 frames, so 14
    // frames later some are left and auto-remove has not yet taken the system away.
    sparkle->stopSystem();
    EXPECT_FALSE(sparkle->isActive());
    step(14);
    EXPECT_GT(sparkle->getParticleCount(), 0u);
    // Reset drops the living particles at once and makes the system active again; the 20 frames
    // already used do not count towards the new run.
    sparkle->resetSystem();
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_EQ(sparkle->getParticleCount(), 0u);
    // The duration counts from the reset: 60 frames of emission, then 15 of dying out.
    step(74);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    step(1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, ASystemOutsideTheRunningSceneDoesNotRun) {
    // The RefPtr owns the system, since no scene does; without it the autorelease pool could free
    // it during the steps.
    eng::RefPtr<ParticleSystem> sparkle(ParticleSystem::create("blade_sparkle.plist"));
    sparkle->setDuration(0.1f);
    step(100);
    // 100 frames are many times the duration of 0.1 s. Still being active shows that the duration
    // does not run down outside the scene, and no particles are born either.
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_EQ(sparkle->getParticleCount(), 0u);
}

TEST_F(ParticleTest, MissingOrMalformedFilesGiveNullAndALogLineNamingTheFile) {
    // The two keys a file cannot do without. The cases that append to them fail on the added key
    // alone, while "nomax" and "textduration" leave out or spoil one of the two. "truncated" keeps
    // 60 characters, which ends inside the first key name.
    const std::string required = "<key>maxParticles</key><integer>5</integer><key>duration</key><real>1</real>";
    const struct {
        const char* name;
        std::string text;  // empty: no file
        const char* logPart;
    } cases[] = {
        {"absent", "", "missing property list"},
        {"notxml", "maxParticles = 5", "bad property list"},
        {"truncated", plist(required).substr(0, 60), "bad property list"},
        {"array", "<plist><array><integer>1</integer></array></plist>", "not a dict"},
        {"nomax", plist("<key>duration</key><real>1</real>"), "maxParticles"},
        {"fractionmax", plist("<key>maxParticles</key><real>2.5</real><key>duration</key><real>1</real>"),
         "maxParticles"},
        {"textduration", plist("<key>maxParticles</key><integer>5</integer><key>duration</key><string>1</string>"),
         "duration"},
        {"negativelife", plist(required + "<key>particleLifespan</key><real>-1</real>"), "particleLifespan"},
        {"badrate", plist(required + "<key>emissionRate</key><true/>"), "emissionRate"},
        {"badtype", plist(required + "<key>positionType</key><integer>3</integer>"), "positionType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".plist";
        // An empty text writes nothing, so "absent" tests a file that does not exist.
        if (!c.text.empty()) writableDir().write(file, c.text);
        const size_t before = log().lines().size();
        EXPECT_EQ(ParticleSystem::create(writableDir() / file), nullptr);
        // Each failure logs exactly one line. The assertion also makes sure that the last line
        // read next belongs to this case.
        ASSERT_EQ(log().lines().size(), before + 1);
        const std::string& line = log().lines().back();
        EXPECT_NE(line.find(c.logPart), std::string::npos) << line;
        EXPECT_NE(line.find(file), std::string::npos) << line;
    }
}

}  // namespace
