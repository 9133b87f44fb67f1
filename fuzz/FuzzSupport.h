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
    // Assets come from the repository's asset tree through the game's search paths, so the
    // screens build as they do in the game; the scratch asset folder is then not used.
    bool gameAssets = false;
};

// Every input starts here: engine and game state reset, both folders emptied, a running
// scene, the wall clock fixed.
void freshState(Fresh options = {});

// The login reply the local game server sends a new player: the demo configuration.
const std::string& demoLoginReply();

// What an installation leaves in the writable folder once the demo configuration is
// installed and saved: the settings file and the database. Made on first use, then kept.
struct SavedFiles {
    std::string settings;
    std::string database;
};
const SavedFiles& installedFiles();
// Writes a file into the writable folder, for the next read of the saved state.
void writeSaved(const std::string& name, std::string_view bytes);
// The saved state read as a start reads it: the settings file and the database again, a new
// player loaded from them.
void startFromSaved();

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
