/*
 * Sends the login and then drives the game's frames itself until the reply is in, because no other
 * loop is running them here.
 */
#include "player/LocalLogin.h"

#include <thread>

#include "Data/HostSettings.h"
#include "Data/UserData.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "engine/core/Director.h"
#include "server/GameServer.h"

namespace battleplayer {

bool logInToLocalServer(const GameServer& server, std::string& error, std::chrono::milliseconds wait) {
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    if (!HostSettings::instance().setServerUrl(url)) {
        error = "the server address " + url + " was refused";
        return false;
    }
    NetworkManager* network = NetworkManager::getInstance();
    // The network manager is given the address as well as the host settings, before the request
    // goes out.
    network->setServerAddress(url);
    RequestData::getInstance()->send_UpdateInfo();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!network->replyDone) {
        // A steady clock, so a change of the system time cannot stretch or cut the wait.
        if (std::chrono::steady_clock::now() > deadline) {
            error = "no login reply within " + std::to_string(wait.count()) + " ms";
            return false;
        }
        eng::Director::instance().step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A handled reply is not yet a login: only a uid shows that the server accepted the player.
    if (UserData::getInstance()->uid.empty()) {
        error = "the login reply gave no player identity";
        return false;
    }
    return true;
}

}  // namespace battleplayer
