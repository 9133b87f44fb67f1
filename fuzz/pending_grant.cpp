// The record of a purchase being granted, as a stop between its saves leaves it in the
// settings file: the next start finishes or drops it. It must be gone after that start, and
// the start after it must find the same purse.

#include "FuzzSupport.h"

#include "Data/LoadingSaveData.h"
#include "Data/PendingGrant.h"
#include "Data/UserData.h"
#include "engine/io/KeyValueStore.h"

namespace {

void restart() {
    eng::KeyValueStore::reset();
    UserData::resetForTests();
    LoadingSaveData::getInstance()->loadSavedState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState({.persistence = true});
    UserData* user = UserData::getInstance();
    user->goldNum = 120;
    user->diamondNum = 30;
    LoadingSaveData::getInstance()->saveCommonInfo();
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setString(PendingGrant::kKey, std::string(fuzz::bytesOf(data, size)));
    store.flush();

    restart();
    if (eng::KeyValueStore::instance().has(PendingGrant::kKey)) fuzz::fail("the grant record outlived the start");
    const PendingGrant::Purse first = PendingGrant::purseOf(*UserData::getInstance());
    restart();
    if (!(PendingGrant::purseOf(*UserData::getInstance()) == first)) fuzz::fail("a second start changed the purse");
    return 0;
}
