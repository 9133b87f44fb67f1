/*
 * Decides whether a reply is stale by comparing its request number with a mark kept for its kind.
 * sent moves the sent mark as requests go out, and admit reads the mark that the kind is measured
 * against, moving the answered mark only for a reply it lets through.
 */
#include "Network/ReplyOrder.h"

#include <iterator>
#include <optional>

#include "engine/core/Log.h"

namespace {

// What a reply of the kind is measured against.
enum class Newest { Answered, Sent };

struct Kind {
    const char* name;
    Newest against;
    std::array<enum_Interface, 3> codes;  // IF_None fills
};

constexpr Kind kKinds[] = {
    {"calendar", Newest::Answered, {IF_getCheckInConfig, IF_getCheckInInfo, IF_rereadCheckInConfig}},
    {"mailbox", Newest::Answered, {IF_getEmailInfo, IF_ReadEmail, IF_rereadEmailInfo}},
    {"nickname", Newest::Answered, {IF_EditRoleName, IF_None, IF_None}},
    {"login", Newest::Sent, {IF_UpdateInfo, IF_None, IF_None}},
    // The reply names no level: it is filed under the level asked for last.
    {"ranking", Newest::Sent, {IF_rankListInfo, IF_None, IF_None}},
};

std::optional<size_t> kindOf(enum_Interface code) {
    // Needed because IF_None also fills the unused places in kKinds and would otherwise match the
    // nickname row.
    if (code == IF_None) return std::nullopt;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        for (const enum_Interface member : kKinds[k].codes) {
            if (member == code) return k;
        }
    }
    return std::nullopt;
}

}  // namespace

// A row's position in kKinds indexes both arrays of marks, so a new kind needs kKindCount raised
// with it.
static_assert(std::size(kKinds) == ReplyOrder::kKindCount);

void ReplyOrder::sent(enum_Interface code, uint64_t serial) {
    if (const std::optional<size_t> kind = kindOf(code)) newestSent_[*kind] = serial;
}

bool ReplyOrder::admit(enum_Interface code, uint64_t serial) {
    const std::optional<size_t> kind = kindOf(code);
    if (!kind || serial == 0) return true;
    const Kind& of = kKinds[*kind];
    const uint64_t newest = of.against == Newest::Sent ? newestSent_[*kind] : newestAnswered_[*kind];
    // If mailbox request 7 is answered first, 5 is stale; login request 5 is stale as soon as 7 is
    // sent. An equal number passes.
    if (serial < newest) {
        eng::log("reply to request %llu (interface %d) dropped: the newer %s request %llu has been %s",
                 static_cast<unsigned long long>(serial), static_cast<int>(code), of.name,
                 static_cast<unsigned long long>(newest), of.against == Newest::Sent ? "sent" : "answered");
        return false;
    }
    newestAnswered_[*kind] = serial;
    return true;
}
