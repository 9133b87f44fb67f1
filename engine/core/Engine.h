#pragma once
// Start and reset of the whole engine layer in one place, for the host program and tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct EngineSettings {
    std::string assetRoot;
    // Relative to the asset root; empty keeps the asset root itself as the only path.
    std::vector<std::string> searchPaths;
    std::string writablePath;
    uint64_t seed = 42;
    // Seconds since the epoch for a fixed wall clock; empty uses the system clock.
    std::optional<int64_t> fixedTime;
    // Tests make failed engine assertions throw; the host only logs them.
    bool assertionsThrow = false;
};

// Resets every service, then applies the settings. False when the writable directory
// given cannot be used (logged): it cannot be created, or it lies inside the asset tree.
bool startEngine(const EngineSettings& settings);

// Returns every engine service to its start state: scenes, callbacks, actions, listeners,
// observers, HTTP requests in flight, files, pictures, the key-value store, the random
// source, the clock, the audio record and the host bridge.
void resetEngine();

}  // namespace eng
