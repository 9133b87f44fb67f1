#pragma once
// Shared by the harnesses: one scratch folder per process (asset root and writable
// directory), a fresh engine and fresh game singletons for every input, log lines dropped
// (FUZZ_LOG=1 shows them) and failed engine assertions fatal, as a crash is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

struct Fresh {
    // The save hooks of the player state go to the real savers (key-value store, SQLite).
    bool persistence = false;
};

// Every input starts here: engine and game state reset, both folders emptied, a running
// scene, the wall clock fixed.
void freshState(Fresh options = {});

std::string assetDir();
std::string writableDir();

// Writes an asset file (parent folders made) under the asset root.
void writeAsset(const std::string& name, std::string_view bytes);

// Every saver of the player state: the common info and progress rows, the level rows, the
// inventory keys, the hero keys and the hero level rows.
void saveEverything();

// Runs frames of the director.
void step(int frames);

// A property the harness checks does not hold: printed, then abort, which the fuzzer and
// the replay program both report as a failure.
[[noreturn]] void fail(const std::string& what);

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

// Each harness defines it; libFuzzer or the replay program calls it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
