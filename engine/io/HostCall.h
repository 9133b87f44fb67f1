#pragma once
// One call that reached a host method, as the bridge records it.

#include <string>
#include <vector>

#include "engine/io/HostArg.h"

namespace eng {

struct HostCall {
    std::string className;
    std::string methodName;
    std::string signature;
    std::vector<HostArg> args;
};

}  // namespace eng
