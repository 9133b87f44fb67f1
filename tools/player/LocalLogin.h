#pragma once
// Logs the game in to a local game server running in this process, as a player's device
// would over loopback: the server's address becomes the game's, the login is sent, and
// frames run at their real pace until its reply has been handled. The signing salt is
// the caller's to set, the same on both sides. Main thread only.

#include <chrono>
#include <string>

class GameServer;

namespace battleplayer {

// False, with the reason in `error`, when the address is refused, no reply comes within
// `wait`, or the reply gave the player no identity.
bool logInToLocalServer(const GameServer& server, std::string& error,
                        std::chrono::milliseconds wait = std::chrono::seconds(10));

}  // namespace battleplayer
