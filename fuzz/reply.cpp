// A reply from the game server: the first byte is the interface code the request was sent
// with (a byte that is no code picks one by position), the rest is the body as it arrived. It goes through the network manager's
// check and the envelope to the code's parser (the login reply installs every
// configuration section and saves it), then the saved state is read back at a restart.

#include "FuzzSupport.h"

#include <iterator>

#include "Data/LoadingSaveData.h"
#include "Data/UserData.h"
#include "Network/NetworkManager.h"
#include "Network/enum_Interface.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/KeyValueStore.h"

namespace {

constexpr enum_Interface kCodes[] = {
    IF_None,           IF_ZzLayer,           IF_ChooseConquer,    IF_levelConfigureLayer, IF_skillConfigureLayer,
    IF_enemyConfigure, IF_UpdateInfo,        IF_ChestItemList,    IF_openChest,           IF_storeConfig,
    IF_getCheckInConfig, IF_getCheckInInfo,  IF_getEmailInfo,     IF_ReadEmail,           IF_RefreshChestItemList,
    IF_CheckPointList, IF_rankListInfo,      IF_EditRoleName,     IF_getFriendInfo,       IF_openBaoXiang,
    IF_Friend_request, IF_rereadChestItemList, IF_rereadCheckInConfig, IF_rereadEmailInfo,
};

enum_Interface codeOf(uint8_t byte) {
    for (const enum_Interface code : kCodes) {
        if (static_cast<int>(code) == byte) return code;
    }
    return kCodes[byte % std::size(kCodes)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::freshState({.persistence = true});
    const enum_Interface code = codeOf(data[0]);

    eng::HttpResponse response;
    response.code = 200;
    response.succeeded = true;
    response.body.assign(fuzz::bytesOf(data + 1, size - 1));
    NetworkManager::getInstance()->onHttpRequestCompleted(response, code, 0);
    fuzz::step(2);

    eng::KeyValueStore::reset();
    UserData::resetForTests();
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    loader->loadSavedState();
    const int layouts = eng::KeyValueStore::instance().getInt("battleBeadNum", 0);
    for (int level = 1; level <= layouts && level <= 3; ++level) loader->getBattleBeadItemJson(level);
    fuzz::step(2);
    return 0;
}
