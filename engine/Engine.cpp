/*
 * Brings the engine's shared services to a known state and applies a caller's settings to them.
 * Starting always resets first, so nothing set for an earlier run carries over, and a second start
 * needs no reset before it.
 */
#include "engine/Engine.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Pictures.h"
#include "engine/Random.h"
#include "engine/WallClock.h"

namespace eng {

void resetEngine() {
    // Scenes first: nodes leaving may still unregister observers and flush settings.
    Director::reset();
    NotificationCenter::reset();
    KeyValueStore::reset();
    Pictures::reset();
    FileUtils::reset();
    Random::reset();
    WallClock::reset();
}

void startEngine(const EngineSettings& settings) {
    resetEngine();
    setAssertionsThrow(settings.assertionsThrow);
    FileUtils& files = FileUtils::instance();
    files.setAssetRoot(settings.assetRoot);
    // Empty paths leave in place what the reset set up. A writable directory that is refused is
    // only logged, and the start goes on.
    if (!settings.searchPaths.empty()) files.setSearchPaths(settings.searchPaths);
    if (!settings.writablePath.empty() && !files.setWritablePath(settings.writablePath)) {
        log("engine: cannot use writable directory %s", settings.writablePath.c_str());
    }
    // Must follow the reset, which would otherwise undo the seed.
    Random::instance().seed(settings.seed);
    if (settings.fixedTime) WallClock::instance().setFixed(*settings.fixedTime);
}

}  // namespace eng
