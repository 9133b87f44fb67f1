// The database "Bul.db3" found at start-up holds the input's bytes, beside the settings file
// an installation wrote (the demo configuration installed and saved). The start-up loads the
// saved state from both (a damaged file is set aside for a fresh one), the game saves
// everything over it, and the next start must read back the purse that save stored.

#include "FuzzSupport.h"

#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/UserData.h"
#include "engine/io/KeyValueStore.h"

namespace {

// A new process on the files as they are.
void start() {
    fuzz::startFromSaved();
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    loader->getLeadCharLevel();
    for (int level = 1; level <= 3; ++level) loader->getBattleBeadItemJson(level);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& settings = fuzz::installedFiles().settings;
    fuzz::freshState({.persistence = true});
    fuzz::writeSaved(eng::KeyValueStore::kFileName, settings);
    fuzz::writeSaved(SQLManager::kFileName, fuzz::bytesOf(data, size));

    start();
    fuzz::step(2);
    UserData* user = UserData::getInstance();
    user->goldNum = 4321;
    user->diamondNum = 65;
    const bool saved = LoadingSaveData::getInstance()->saveCommonInfo();
    fuzz::saveEverything();

    start();
    if (saved && (UserData::getInstance()->goldNum != 4321 || UserData::getInstance()->diamondNum != 65)) {
        fuzz::fail("the purse saved is not the purse read back");
    }
    return 0;
}
