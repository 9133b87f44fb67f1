#pragma once
// Which replies still tell the newest state of what they show. Requests are numbered as they
// are sent (NetworkManager), and requests that describe the same thing form a kind: the
// calendar (its info, its reread and the sign-in), the mailbox (its list, its reread and the
// takings), the nickname, the login, the ranking. A reply to a request sent before the newest
// one of its kind already answered is stale; for the login, whose reply installs a player,
// and the ranking, whose reply names no level, a reply to any request but the newest sent is. A stale reply must not replace what a newer one showed.
// Codes of no kind, and replies handed in without a request number (0), are never stale.
// Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>

#include "Network/enum_Interface.h"

class ReplyOrder {
public:
    static constexpr std::size_t kKindCount = 5;

    // Request `serial` of `code` has gone out.
    void sent(enum_Interface code, uint64_t serial);
    // Whether the reply to request `serial` of `code` may change what its kind shows (logged
    // when not); a reply that may is the newest answered of its kind from then on.
    bool admit(enum_Interface code, uint64_t serial);

private:
    std::array<uint64_t, kKindCount> newestSent_{};
    std::array<uint64_t, kKindCount> newestAnswered_{};
};
