#include "Network/ThirdSdkMgr.h"

#include "Data/HostSettings.h"
#include "Network/Sdk_MiDaS.h"

ThirdSdkMgr* ThirdSdkMgr::getInstance() {
    static ThirdSdkMgr mgr;
    return &mgr;
}

void ThirdSdkMgr::sdkExit() { Sdk_MiDaS::exitSdk(); }

void ThirdSdkMgr::setUserInfo() { Sdk_MiDaS::setUserInfo(); }

void ThirdSdkMgr::setLevel(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    Sdk_MiDaS::setUserLevel(a, b, c, d);
}

void ThirdSdkMgr::setbattleState(const std::string& a, const std::string& b) { Sdk_MiDaS::setbattleState(a, b); }

void ThirdSdkMgr::setbattleLoseState(const std::string& a, const std::string& b, const std::string& c) {
    Sdk_MiDaS::setbattleLoseState(a, b, c);
}

void ThirdSdkMgr::PurchaseItemState(const std::string& a, const std::string& b) { Sdk_MiDaS::PurchaseItemState(a, b); }

void ThirdSdkMgr::consumeItemState(const std::string& a, const std::string& b) { Sdk_MiDaS::consumeItemState(a, b); }

void ThirdSdkMgr::openurl() { Sdk_MiDaS::openUrl(HostSettings::instance().webPageUrl()); }
