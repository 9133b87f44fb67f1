/*
 * Both SetUp and TearDown reset the shared singletons, so no test inherits or leaves behind a
 * scene, and a swapped-in sink gathers log lines in a vector that logged() searches.
 */
#pragma once
// Local fixture for the engine tests: a clean director and notification centre around
// each test, throwing assertions, and the log captured.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        eng::Director::reset();
        eng::NotificationCenter::reset();
        previousSink_ = eng::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    }

    void TearDown() override {
        eng::Director::reset();
        eng::NotificationCenter::reset();
        // The installed sink captures this, so the old one must return before the fixture is
        // destroyed. It comes last, so lines logged during the two resets still land in logLines_.
        eng::setLogSink(previousSink_);
    }

    eng::Director& director() { return eng::Director::instance(); }

    eng::Scene* runScene() {
        eng::Scene* scene = eng::Scene::create();
        director().runScene(scene);
        return scene;
    }

    // Matches any substring of a line and stops at the first hit, so it cannot tell one occurrence
    // from several.
    bool logged(const std::string& part) const {
        return std::any_of(logLines_.begin(), logLines_.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> logLines_;

private:
    eng::LogSink previousSink_;
};

// A node that reports its destruction.
class TrackedNode : public eng::Node {
public:
    static TrackedNode* create(bool* destroyed) {
        TrackedNode* node = eng::create<TrackedNode>();
        // The flag must outlive the node, because the destructor writes through this pointer. A
        // null pointer turns reporting off.
        node->destroyed_ = destroyed;
        return node;
    }
    ~TrackedNode() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};
