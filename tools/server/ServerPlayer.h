#pragma once
// One player account as the server keeps it, in memory only.

#include <string>

struct ServerPlayer {
    std::string uid;
    std::string account;
    std::string password;
    std::string roleName;
};
