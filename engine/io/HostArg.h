#pragma once
// An argument of a host call: a text or an int.

#include <string>
#include <variant>

namespace eng {

using HostArg = std::variant<std::string, int>;

}  // namespace eng
