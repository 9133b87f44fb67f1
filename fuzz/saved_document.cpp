// A saved document, as the key-value store or a database row hands it to the reader: read
// into the player state by its kind, saved by the game's own savers (SQLite rows and
// store keys), then read back at a restart. What the savers wrote must read back to the
// same documents.

#include "FuzzSupport.h"

#include "Data/LoadingSaveData.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/io/KeyValueStore.h"

namespace {

struct Saved {
    std::string commonInfo;
    std::string progress;
};

Saved documents() {
    RequestData* writer = RequestData::getInstance();
    writer->ConvertCommonInfoToJson();
    writer->ConvertCheckpointStateListToJson();
    const UserData* user = UserData::getInstance();
    return {user->commonInfoJson, user->checkPointJson};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState({.persistence = true});
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    loader->PareJson(std::string(fuzz::bytesOf(data, size)));
    fuzz::saveEverything();
    const Saved before = documents();

    // The process ends and starts again.
    eng::KeyValueStore::reset();
    UserData::resetForTests();
    loader->loadSavedState();
    const Saved after = documents();
    if (after.commonInfo != before.commonInfo) {
        fuzz::fail("common info saved as\n" + before.commonInfo + "\nreads back as\n" + after.commonInfo);
    }
    if (after.progress != before.progress) {
        fuzz::fail("progress saved as\n" + before.progress + "\nreads back as\n" + after.progress);
    }
    return 0;
}
