#include "server/PlayerRegistry.h"

#include <cstdio>

PlayerRegistry::PlayerRegistry() : random_(std::random_device{}()) {}

ServerPlayer PlayerRegistry::login(const std::string& uid, bool& created) {
    std::lock_guard lock(mutex_);
    if (auto found = players_.find(uid); found != players_.end()) {
        created = false;
        return found->second;
    }

    std::uniform_int_distribution<unsigned> nineDigits(100000000u, 999999999u);
    std::string newUid;
    do {
        newUid = std::to_string(nineDigits(random_));
    } while (players_.count(newUid) != 0);

    char password[9];
    std::snprintf(password, sizeof password, "%08x", static_cast<unsigned>(random_()));

    ServerPlayer player;
    player.uid = newUid;
    player.account = "guest" + newUid;
    player.password = password;
    player.roleName = "玩家" + newUid.substr(newUid.size() - 4);
    player.mails = welcomeMails_;
    players_.emplace(newUid, player);
    created = true;
    return player;
}

bool PlayerRegistry::update(const std::string& uid, const std::function<void(ServerPlayer&)>& change) {
    std::lock_guard lock(mutex_);
    const auto found = players_.find(uid);
    if (found == players_.end()) return false;
    change(found->second);
    return true;
}

bool PlayerRegistry::known(const std::string& uid) {
    std::lock_guard lock(mutex_);
    return players_.count(uid) != 0;
}

PlayerRegistry::Rename PlayerRegistry::rename(const std::string& uid, const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto found = players_.find(uid);
    if (found == players_.end()) return Rename::UnknownPlayer;
    for (const auto& [otherUid, other] : players_) {
        if (otherUid != uid && other.roleName == name) return Rename::Taken;
    }
    found->second.roleName = name;
    return Rename::Renamed;
}
