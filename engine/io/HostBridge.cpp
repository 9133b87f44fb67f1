/*
 * Keeps a table of host methods keyed by class name, method name and signature, and dispatches
 * calls through it. Registration parses the signature once into a list of variant indices, so a
 * call only has to compare those with the indices its arguments hold. A call that passes the
 * lookup and this comparison is logged, recorded and handed to its handler, in that order. A
 * refused one leaves only a log line.
 */
#include "engine/io/HostBridge.h"

#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr size_t kText = 0;
constexpr size_t kInt = 1;
// Ties both indices to the order of the alternatives in HostArg: reordering the variant stops the
// build here instead of letting calls match the wrong types.
static_assert(std::is_same_v<std::variant_alternative_t<kText, HostArg>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<kInt, HostArg>, int>);

// The argument types of "(...)V", or nothing for a signature the bridge cannot carry.
std::optional<std::vector<size_t>> parseSignature(std::string_view signature) {
    constexpr std::string_view kTextType = "Ljava/lang/String;";
    if (signature.empty() || signature.front() != '(') return std::nullopt;
    signature.remove_prefix(1);
    std::vector<size_t> types;
    while (!signature.empty() && signature.front() != ')') {
        if (signature.front() == 'I') {
            types.push_back(kInt);
            signature.remove_prefix(1);
        } else if (signature.starts_with(kTextType)) {
            types.push_back(kText);
            signature.remove_prefix(kTextType.size());
        } else {
            return std::nullopt;
        }
    }
    // The rest must be exactly the closing parenthesis and V, so a missing parenthesis, another
    // return type or trailing characters are refused. "()V" gives an empty list,
    // "(Ljava/lang/String;I)V" gives {0, 1}.
    if (signature != ")V") return std::nullopt;
    return types;
}

std::string describe(const std::vector<HostArg>& args) {
    std::string out;
    for (const HostArg& arg : args) {
        // Even an empty text adds its two quotes, so out is empty only before the first argument.
        if (!out.empty()) out += ", ";
        if (arg.index() == kText) {
            out += '"' + std::get<kText>(arg) + '"';
        } else {
            out += std::to_string(std::get<kInt>(arg));
        }
    }
    return out;
}

}  // namespace

HostBridge& HostBridge::instance() {
    static HostBridge bridge;
    return bridge;
}

void HostBridge::reset() {
    instance().methods_.clear();
    instance().calls_.clear();
}

bool HostBridge::registerMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature, Handler handler) {
    std::optional<std::vector<size_t>> types = parseSignature(signature);
    if (!types) {
        log("host bridge: unsupported signature %s for %s.%s", signature.c_str(), className.c_str(),
            methodName.c_str());
        return false;
    }
    methods_[Key{className, methodName, signature}] = Method{std::move(*types), std::move(handler)};
    return true;
}

bool HostBridge::callStatic(const std::string& className, const std::string& methodName,
                            const std::string& signature, const std::vector<HostArg>& args) {
    auto it = methods_.find(Key{className, methodName, signature});
    if (it == methods_.end()) {
        log("method not found: %s.%s %s", className.c_str(), methodName.c_str(), signature.c_str());
        return false;
    }
    const std::vector<size_t>& types = it->second.argTypes;
    bool matches = types.size() == args.size();
    // Unequal sizes leave matches false from the start, so types[i] is not read past its end.
    for (size_t i = 0; matches && i < args.size(); ++i) matches = args[i].index() == types[i];
    if (!matches) {
        log("host call refused: %s.%s %s does not take (%s)", className.c_str(), methodName.c_str(),
            signature.c_str(), describe(args).c_str());
        return false;
    }
    log("host call: %s.%s %s (%s)", className.c_str(), methodName.c_str(), signature.c_str(),
        describe(args).c_str());
    // Recorded before the handler runs, so calls the handler makes itself come later in the
    // record.
    calls_.push_back(HostCall{className, methodName, signature, args});
    // A copy: the handler may register or replace methods.
    if (Handler handler = it->second.handler) handler(args);
    return true;
}

}  // namespace eng
