/*
 * Puts the engine services into a known state and then configures them. startEngine resets before
 * it applies any setting, since a later reset would undo them. An unusable writable directory does
 * not end the start: the seed and clock are still set, and the failure is returned at the end.
 */
#include "engine/core/Engine.h"

#include "engine/media/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/io/DiskFaults.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HostBridge.h"
#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Pictures.h"
#include "engine/media/SkeletonData.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/ui/ScreenLoader.h"

namespace eng {

void resetEngine() {
    // The HTTP workers first, so that none queues a reply after the director's queue is
    // cleared; then scenes: nodes leaving may still unregister observers and flush settings.
    HttpClient::reset();
    Director::reset();
    NotificationCenter::reset();
    KeyValueStore::reset();
    Pictures::reset();
    ParticleSystem::reset();
    SkeletonData::reset();
    ui::ScreenLoader::reset();
    FileUtils::reset();
    Random::reset();
    WallClock::reset();
    AudioEngine::reset();
    HostBridge::reset();
    DiskFaults::disarm();
}

bool startEngine(const EngineSettings& settings) {
    resetEngine();
    // Assigned on each start, so false also undoes an earlier true.
    setAssertionsThrow(settings.assertionsThrow);
    FileUtils& files = FileUtils::instance();
    files.setAssetRoot(settings.assetRoot);
    if (!settings.searchPaths.empty()) files.setSearchPaths(settings.searchPaths);
    bool usable = true;
    // An empty path skips the call and still counts as usable.
    if (!settings.writablePath.empty() && !files.setWritablePath(settings.writablePath)) {
        log("engine: cannot use writable directory %s", settings.writablePath.c_str());
        usable = false;
    }
    Random::instance().seed(settings.seed);
    // Tests for presence, not value, so a fixed time of 0 is applied too.
    if (settings.fixedTime) WallClock::instance().setFixed(*settings.fixedTime);
    return usable;
}

}  // namespace eng
