#pragma once
// The players the server knows: those it has met since it started and, with a store, those
// it kept from earlier runs. With a store every change is kept there before it counts: a
// change the store refuses is not made. Thread-safe.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/PlayerStore.h"
#include "server/ServerPlayer.h"

class PlayerRegistry {
public:
    PlayerRegistry();

    // What a new player's mailbox holds; set before the server serves.
    void setWelcomeMails(std::vector<ServerPlayer::Mail> mails) { welcomeMails_ = std::move(mails); }

    // Takes in the players `store` holds and keeps every change there from now on. False,
    // with the reason in `error`, when the store cannot be read. What it leaves out is
    // listed in `problems`.
    bool useStore(std::unique_ptr<PlayerStore> store, std::vector<std::string>& problems, std::string& error);

    // The player with this uid (the whole text); a new player when the uid is empty or
    // unknown, with `created` set. Empty, with the reason in `error`, when a new player
    // could not be stored.
    std::optional<ServerPlayer> login(const std::string& uid, bool& created, std::string& error);

    enum class Outcome { Done, UnknownPlayer, NotStored };
    // Runs `change` on the player with this uid, under the registry's lock. `change` may ask
    // the registry about other players.
    Outcome update(const std::string& uid, const std::function<void(ServerPlayer&)>& change, std::string& error);
    bool known(const std::string& uid);

    enum class Rename { Renamed, UnknownPlayer, Taken, NotStored };
    // Gives the player this nickname unless another player has it, under one lock.
    Rename rename(const std::string& uid, const std::string& name, std::string& error);

private:
    // Keeps `player` in the store (when there is one), then in memory.
    bool commit(const ServerPlayer& player, std::string& error);

    std::recursive_mutex mutex_;
    std::map<std::string, ServerPlayer> players_;
    std::vector<ServerPlayer::Mail> welcomeMails_;
    std::unique_ptr<PlayerStore> store_;
    // Random uids, so that a game holding a uid from an earlier server run does not
    // find itself logged in as somebody else.
    std::mt19937_64 random_;
};
