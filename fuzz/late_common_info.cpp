// A common info row that the start-up could not read, the database being locked, and that
// the first save after the lock went reads, carrying onto it what memory changed meanwhile.
// That save lands, and the next start reads back the document it stored.

#include <sqlite3.h>

#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/UserData.h"
#include "FuzzSupport.h"
#include "Network/RequestData.h"
#include "engine/io/KeyValueStore.h"

namespace {

std::string commonInfo() {
    RequestData::getInstance()->ConvertCommonInfoToJson();
    return UserData::getInstance()->commonInfoJson;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState({.persistence = true});
    // A lock is met at once rather than waited for.
    SQLManager::startupBusyMillis = 0;
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    {
        SQLManager::Session session;
        SQLManager& db = *SQLManager::getInstance();
        const std::string row(fuzz::bytesOf(data, size));
        if (!db.createCommonTable() || !db.insertCommonData("1", row)) fuzz::fail("cannot store the row");
    }

    sqlite3* lock = nullptr;
    const std::string path = fuzz::writableDir() + "/" + SQLManager::kFileName;
    if (sqlite3_open(path.c_str(), &lock) != SQLITE_OK || sqlite3_exec(lock, "begin exclusive", nullptr, nullptr,
                                                                       nullptr) != SQLITE_OK) {
        fuzz::fail("cannot lock the database");
    }
    loader->getCommonInfo();
    sqlite3_exec(lock, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    UserData* user = UserData::getInstance();
    if (!user->storedCommonInfoUnreadable) fuzz::fail("the rows were read under the lock");

    user->addGoldNum(7);
    user->addDiamondNum(3);
    user->headportraitIndex = 5;
    if (!loader->saveCommonInfo() || user->storedCommonInfoUnreadable) fuzz::fail("the save after the lock did not land");
    const std::string saved = commonInfo();

    eng::KeyValueStore::reset();
    UserData::resetForTests();
    loader->getCommonInfo();
    if (commonInfo() != saved) fuzz::fail("common info saved as\n" + saved + "\nreads back as\n" + commonInfo());
    return 0;
}
