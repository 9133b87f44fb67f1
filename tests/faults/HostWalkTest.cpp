// The host program's walk from the loading screen to the main menu, in a child process,
// against a local game server that refuses every request: the walk reaches the menu, names
// each request that failed and ends soon after the failure, not after its longest wait.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "faults/HostProcess.h"
#include "support/NetworkTest.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Well inside the walk's 60-second wait, and far beyond what the walk takes in asan.
constexpr std::chrono::seconds kSoonAfterTheFailure{20};

TEST(HostWalkTest, ARefusedRequestEndsTheWalkWithItsName) {
    GameServer server(nettest::localServer());
    ASSERT_TRUE(server.start());
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    const testsupport::TempDir root;
    // A first start installs the configuration, so a later one shows its start button
    // without waiting for the login's reply.
    const fs::path installed = root / "installed";
    const hosttest::HostExit login = hosttest::runHost(
        {"--assets", BULAMO_ASSET_DIR, "--writable", installed.string(), "--server", url, "--login", "--frames", "0"},
        root / "login.txt");
    ASSERT_TRUE(login.finished()) << hosttest::fileText(root / "login.txt");

    const struct {
        const char* name;
        std::function<void(GameServer&)> refuse;
    } cases[] = {
        {"HTTP 500 to every request", [](GameServer& s) { s.setFault(Fault::Fail); }},
        {"the server stopped", [](GameServer& s) { s.stop(); }},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root / ("walk-" + std::to_string(++run));
        fs::copy(installed, dir, fs::copy_options::recursive);
        c.refuse(server);
        const hosttest::HostExit walk = hosttest::runHost(
            {"--assets", BULAMO_ASSET_DIR, "--writable", dir.string(), "--server", url, "--walk", "--frames", "0"},
            dir / "output.txt");
        const std::string output = hosttest::fileText(dir / "output.txt");
        EXPECT_TRUE(walk.finished()) << "the menu is reached: exit 0\n" << output;
        EXPECT_LT(walk.took, kSoonAfterTheFailure) << output;
        EXPECT_NE(output.find("message: 断开连接"), std::string::npos) << output;
        EXPECT_NE(output.find("main menu: map of 7 pages"), std::string::npos) << output;
        for (const char* path : {"api/login/login", "api/dungeon/update"}) {
            EXPECT_NE(output.find(std::string("bulamo: request ") + path + " failed; the screen shows: 断开连接"),
                      std::string::npos)
                << path << "\n"
                << output;
        }
    }
}

}  // namespace
