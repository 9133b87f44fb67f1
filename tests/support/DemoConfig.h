#pragma once
// The demo configuration of the local game server, installed into the player state the way
// the game installs it: through the login reply's parser. Gives the battle tests the demo
// levels, boards and bosses without a server.

#include <string>

namespace testsupport {

// Parses the demo data into a login reply and hands it to the reply parser; false, with the
// reason in `error`, when the demo data cannot be read.
bool installDemoConfig(std::string& error);

}  // namespace testsupport
