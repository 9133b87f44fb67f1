#pragma once
// Calls from the game into static methods of the host application, looked up by class
// name, method name and type signature, as on the device.
//
// A signature lists the argument types and the return type: "(Ljava/lang/String;III)V"
// takes a text and three ints and returns nothing. Only texts ("Ljava/lang/String;"),
// ints ("I") and no result ("V") are carried. The host here is the bridge itself: the
// host program or a test registers the methods it offers; every call that finds its
// method is recorded, logged in one line and handed to the method's handler. Main
// thread only.

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/HostArg.h"
#include "engine/io/HostCall.h"

namespace eng {

class HostBridge {
public:
    // May be empty: the call is then only recorded.
    using Handler = std::function<void(const std::vector<HostArg>& args)>;

    static HostBridge& instance();
    // Forgets every method and the record.
    static void reset();

    // A signature with other types than texts and ints is refused (logged, false). A
    // second registration of the same method replaces its handler.
    bool registerMethod(const std::string& className, const std::string& methodName, const std::string& signature,
                        Handler handler = {});
    // False, logged and skipped: no such method, or arguments that do not match the
    // signature in number and types.
    bool callStatic(const std::string& className, const std::string& methodName, const std::string& signature,
                    const std::vector<HostArg>& args = {});

    const std::vector<HostCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

private:
    HostBridge() = default;
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Method {
        std::vector<size_t> argTypes;  // variant indices of HostArg
        Handler handler;
    };

    std::map<Key, Method> methods_;
    std::vector<HostCall> calls_;
};

}  // namespace eng
