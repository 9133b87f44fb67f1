#pragma once
// The players the server has met since it started. Thread-safe.

#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "server/ServerPlayer.h"

class PlayerRegistry {
public:
    PlayerRegistry();

    // What a new player's mailbox holds; set before the server serves.
    void setWelcomeMails(std::vector<ServerPlayer::Mail> mails) { welcomeMails_ = std::move(mails); }

    // The player with this uid; a new player when the uid is empty or unknown, with
    // `created` set.
    ServerPlayer login(const std::string& uid, bool& created);

    // Runs `change` on the player with this uid, under the registry's lock; false for an
    // unknown uid. `change` may ask the registry about other players.
    bool update(const std::string& uid, const std::function<void(ServerPlayer&)>& change);
    bool known(const std::string& uid);

    enum class Rename { Renamed, UnknownPlayer, Taken };
    // Gives the player this nickname unless another player has it, under one lock.
    Rename rename(const std::string& uid, const std::string& name);

private:
    std::recursive_mutex mutex_;
    std::map<std::string, ServerPlayer> players_;
    std::vector<ServerPlayer::Mail> welcomeMails_;
    // Random uids, so that a game holding a uid from an earlier server run does not
    // find itself logged in as somebody else.
    std::mt19937_64 random_;
};
