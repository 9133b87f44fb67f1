/*
 * Starts and stops the engine and the game singletons around each test, and turns test actions
 * into touches at world positions. Taps by name or node end in tap(), so they pass through the
 * event dispatcher as a player's touch does. The recorded sounds and host calls are read back from
 * the engine's own call lists.
 */
#include "support/GameTest.h"

#include "Data/AppDelegate.h"
#include "Data/SQLManager.h"
#include "Network/Sdk_MiDaS.h"
#include "engine/media/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/HostBridge.h"
#include "engine/ui/Widget.h"

namespace testsupport {

// The temporary folder is made first because the engine settings need its path, and the scene last
// because it needs a started engine.
void GameTest::SetUp() {
    writable_ = std::make_unique<TempDir>();
    eng::EngineSettings settings;
    settings.assetRoot = assetRoot();
    settings.searchPaths = searchPaths();
    settings.writablePath = writable_->path();
    settings.fixedTime = kStartTime;
    settings.assertionsThrow = true;
    eng::startEngine(settings);
    AppDelegate::resetGameForTests();
    // A lock a test holds through a start-up is waited for no longer than in play.
    SQLManager::startupBusyMillis = SQLManager::kBusyMillis;
    // The host offers every method the game calls; a test that wants one missing resets the bridge.
    Sdk_MiDaS::registerHostMethods();
    scene_ = eng::Scene::create();
    director().runScene(scene_);
}

void GameTest::TearDown() {
    // Everything the test built goes before its temporary folder and log capture.
    eng::resetEngine();
    AppDelegate::resetGameForTests();
    // The scene went with the engine, so the pointer is cleared rather than left dangling.
    scene_ = nullptr;
}

void GameTest::tap(eng::Vec2 point) { director().getEventDispatcher().tap(point); }

void GameTest::clickWidget(const std::string& name) {
    eng::Scene* running = director().getRunningScene();
    eng::Node* node = running ? running->findDescendant(name) : nullptr;
    // The cast gives null both for a missing node and for one that is not a widget, so one check
    // covers both.
    auto* widget = dynamic_cast<eng::ui::Widget*>(node);
    ASSERT_NE(widget, nullptr) << "no widget named " << name;
    ASSERT_TRUE(widget->isVisibleInTree()) << name << " is hidden";
    const eng::Size size = widget->getContentSize();
    // The centre is worked out in the widget's own space: a size of 100 by 40 gives (50, 20),
    // which is then converted to world space.
    tap(widget->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
}

void GameTest::tapNode(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    const eng::Size size = node->getContentSize();
    tap(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
}

void GameTest::drag(eng::Vec2 from, eng::Vec2 to) {
    eng::EventDispatcher& events = director().getEventDispatcher();
    events.touchBegan(0, from);
    // A stop halfway gives listeners two moves, not a single jump; all four events share touch id
    // 0, which makes them one touch.
    events.touchMoved(0, (from + to) / 2);
    events.touchMoved(0, to);
    events.touchEnded(0, to);
}

std::vector<std::string> GameTest::playedEffects() const {
    std::vector<std::string> out;
    for (const eng::AudioCall& call : eng::AudioEngine::instance().calls()) {
        if (call.op == "playEffect") out.push_back(call.path);
    }
    return out;
}

std::vector<std::string> GameTest::bridgeCalls() const {
    std::vector<std::string> out;
    for (const eng::HostCall& call : eng::HostBridge::instance().calls()) {
        out.push_back(call.className + "." + call.methodName);
    }
    return out;
}

}  // namespace testsupport
