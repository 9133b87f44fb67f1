/*
 * Forwards account, level, battle, purchase, notification and link calls to static Java methods of
 * two host activities. Each wrapper passes a class, a method name, a signature and its arguments
 * to one helper, which goes through HostBridge and logs a failure. The same names and signatures
 * stand in a table that registerHostMethods hands to the bridge, so a changed Java method must be
 * changed in both places.
 */
#include "Network/Sdk_MiDaS.h"

#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/io/HostBridge.h"

namespace {

// JNI signatures: the parameter types stand in the parentheses and V means no return value. kPush
// takes two strings and three ints.
constexpr const char* kText1 = "(Ljava/lang/String;)V";
constexpr const char* kText2 = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kText3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kText4 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kPush = "(Ljava/lang/String;Ljava/lang/String;III)V";

// The arguments must match the signature in number, order and type. A failed call is only logged;
// the wrappers return nothing, so their callers cannot tell.
void call(const char* className, const char* method, const char* signature, std::vector<eng::HostArg> args,
          const char* failure) {
    if (!eng::HostBridge::instance().callStatic(className, method, signature, args)) eng::log("%s", failure);
}

}  // namespace

// "setLevel" is listed twice because Java overloads are told apart by signature. The table is
// built on the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<Sdk_MiDaS::HostMethod>& Sdk_MiDaS::hostMethods() {
    static const std::vector<HostMethod> methods{
        {kHostActivity, "setAccount", kText1},
        {kHostActivity, "setLevel", kText4},
        {kHostActivity, "setLevel", kText2},
        {kHostActivity, "exitSdk", "()V"},
        {kHostActivity, "setbattleState", kText2},
        {kHostActivity, "setbattleLoseState", kText3},
        {kHostActivity, "PurchaseItemState", kText2},
        {kEngineActivity, "addNoticfy", kPush},
        {kEngineActivity, "cancelNotify", "(I)V"},
        {kEngineActivity, "openUrl", kText1},
    };
    return methods;
}

void Sdk_MiDaS::registerHostMethods() {
    for (const HostMethod& m : hostMethods()) eng::HostBridge::instance().registerMethod(m.className, m.methodName, m.signature);
}

// Sends the uid held in UserData at the moment of the call, so it has to be set beforehand.
void Sdk_MiDaS::setUserInfo() {
    call(kHostActivity, "setAccount", kText1, {UserData::getInstance()->uid},
         "error to get methodInfo : Sdk_MiDaS::setUserInfo()");
}

void Sdk_MiDaS::setUserLevel(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    call(kHostActivity, "setLevel", kText4, {a, b, c, d}, "error to get methodInfo : Sdk_MiDaS::setUserLevel()");
}

void Sdk_MiDaS::exitSdk() { call(kHostActivity, "exitSdk", "()V", {}, "error to get methodInfo : Sdk_MiDaS::exitSdk()"); }

void Sdk_MiDaS::setbattleState(const std::string& a, const std::string& b) {
    call(kHostActivity, "setbattleState", kText2, {a, b}, "error to get methodInfo : Sdk_MiDaS::setbattleState()");
}

void Sdk_MiDaS::setbattleLoseState(const std::string& a, const std::string& b, const std::string& c) {
    call(kHostActivity, "setbattleLoseState", kText3, {a, b, c},
         "error to get methodInfo : Sdk_MiDaS::setbattleLoseState()");
}

void Sdk_MiDaS::PurchaseItemState(const std::string& a, const std::string& b) {
    call(kHostActivity, "PurchaseItemState", kText2, {a, b},
         "error to get methodInfo : Sdk_MiDaS::PurchaseItemState()");
}

void Sdk_MiDaS::consumeItemState(const std::string& a, const std::string& b) {
    // The two-text form of "setLevel", beside the four-text one.
    call(kHostActivity, "setLevel", kText2, {a, b}, "error to get methodInfo : Sdk_MiDaS::consumeItemState()");
}

// The argument order follows kPush: both texts first, then the three ints.
void Sdk_MiDaS::java_push(const std::string& a, const std::string& b, int c, int d, int e) {
    call(kEngineActivity, "addNoticfy", kPush, {a, b, c, d, e}, "error to get methodInfo : Sdk_MiDaS::java_push");
}

void Sdk_MiDaS::java_removePush(int id) {
    call(kEngineActivity, "cancelNotify", "(I)V", {id}, "error to get methodInfo : Sdk_MiDaS::java_removePush");
}

void Sdk_MiDaS::openUrl(const std::string& address) {
    call(kEngineActivity, "openUrl", kText1, {address}, "error to get methodInfo : Sdk_MiDaS::openUrl");
}
