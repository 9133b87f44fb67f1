#pragma once
// What became of the reply to the latest request NetworkManager sent.

#include <string>

struct HttpState {
    bool received = false;  // a reply with HTTP success arrived
    bool valid = false;     // and it parsed as JSON
    std::string text;       // its body when valid, else empty
};
