#pragma once
// The shared fixture: a fresh engine per test (director, running scene, writable folder in a
// temporary directory, seeded random source, fixed wall clock, throwing assertions, captured
// log) and fresh game singletons (player state, audio manager, network, host settings, board
// registry; no player-state hooks), with helpers to step frames and touch the screen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace testsupport {

class GameTest : public ::testing::Test {
protected:
    // 2026-12-27 00:00:00 UTC: any fixed day works, tests advance it explicitly.
    static constexpr int64_t kStartTime = 1'798'329'600;

    void SetUp() override;
    void TearDown() override;

    // Overridable before SetUp runs the engine: where assets come from and how they are searched.
    virtual std::string assetRoot() const { return BULAMO_ASSET_DIR; }
    virtual std::vector<std::string> searchPaths() const { return {}; }

    eng::Director& director() { return eng::Director::instance(); }
    eng::Scene* scene() const { return scene_; }

    void step(int64_t frames = 1) { director().step(frames); }
    void stepSeconds(double seconds) { director().step(eng::Director::framesFor(seconds)); }
    bool runUntil(const std::function<bool()>& pred, int64_t maxFrames = 600) {
        return director().runUntil(pred, maxFrames);
    }

    void tap(eng::Vec2 point);
    void drag(eng::Vec2 from, eng::Vec2 to);
    // Taps the centre of the named widget of the running scene, as a finger would, so a
    // popup over it takes the tap. Fails the test when no such widget is showing.
    void clickWidget(const std::string& name);
    // Taps the centre of a node, as a finger would. Fails the test for a null node.
    void tapNode(const eng::Node* node);

    // Sound effects played since the start of the test, in order.
    std::vector<std::string> playedEffects() const;
    // Methods called on the host bridge, as "Class.method", in order.
    std::vector<std::string> bridgeCalls() const;

    bool logged(const std::string& part) const { return log_.count(part) > 0; }
    const LogCapture& log() const { return log_; }
    const TempDir& writableDir() const { return *writable_; }

private:
    // Made anew by each SetUp, so a test that calls TearDown() and SetUp() starts again as a
    // new installation.
    std::unique_ptr<TempDir> writable_;
    LogCapture log_;
    eng::Scene* scene_ = nullptr;
};

}  // namespace testsupport
