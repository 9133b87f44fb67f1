/*
 * Holds players in memory by uid and, when a store is attached, writes each change there first.
 * login, update and rename take the lock, prepare a new or changed copy of a player and hand it to
 * commit, which saves it and then puts it in the map. A refused save therefore leaves the map as
 * it was.
 */
#include "server/PlayerRegistry.h"

#include <cstdio>

PlayerRegistry::PlayerRegistry() : random_(std::random_device{}()) {}

bool PlayerRegistry::useStore(std::unique_ptr<PlayerStore> store, std::vector<std::string>& problems,
                              std::string& error) {
    std::vector<ServerPlayer> kept;
    // Stored mail indexes are checked against the number of welcome mails, so those must be set
    // before this call: with 3 set, indexes 0 to 2 load.
    if (!store->load(welcomeMails_.size(), kept, problems, error)) return false;
    std::lock_guard lock(mutex_);
    for (ServerPlayer& player : kept) {
        // Copied first, because the move below may empty the string inside `player`.
        const std::string uid = player.uid;
        players_.insert_or_assign(uid, std::move(player));
    }
    store_ = std::move(store);
    return true;
}

// The caller already holds the lock.
bool PlayerRegistry::commit(const ServerPlayer& player, std::string& error) {
    if (store_ && !store_->save(player, error)) return false;
    players_.insert_or_assign(player.uid, player);
    return true;
}

std::optional<ServerPlayer> PlayerRegistry::login(const std::string& uid, bool& created, std::string& error) {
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
    // Eight hex digits from the low 32 bits, plus the closing zero, fill the nine bytes.
    std::snprintf(password, sizeof password, "%08x", static_cast<unsigned>(random_()));

    ServerPlayer player;
    player.uid = newUid;
    player.account = "guest" + newUid;
    player.password = password;
    player.roleName = "玩家" + newUid.substr(newUid.size() - 4);
    player.mails = welcomeMails_;
    if (!commit(player, error)) return std::nullopt;
    created = true;
    return player;
}

PlayerRegistry::Outcome PlayerRegistry::update(const std::string& uid,
                                               const std::function<void(ServerPlayer&)>& change, std::string& error) {
    std::lock_guard lock(mutex_);
    const auto found = players_.find(uid);
    if (found == players_.end()) return Outcome::UnknownPlayer;
    ServerPlayer changed = found->second;
    // `change` works on the copy, so a failed save drops it whole. It must leave the uid alone, as
    // commit files the player under it.
    change(changed);
    return commit(changed, error) ? Outcome::Done : Outcome::NotStored;
}

bool PlayerRegistry::known(const std::string& uid) {
    std::lock_guard lock(mutex_);
    return players_.count(uid) != 0;
}

PlayerRegistry::Rename PlayerRegistry::rename(const std::string& uid, const std::string& name, std::string& error) {
    std::lock_guard lock(mutex_);
    const auto found = players_.find(uid);
    if (found == players_.end()) return Rename::UnknownPlayer;
    for (const auto& [otherUid, other] : players_) {
        // The player's own current name does not count as taken.
        if (otherUid != uid && other.roleName == name) return Rename::Taken;
    }
    ServerPlayer renamed = found->second;
    renamed.roleName = name;
    return commit(renamed, error) ? Rename::Renamed : Rename::NotStored;
}
