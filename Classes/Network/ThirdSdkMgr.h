#pragma once
// The one door through which screens report to the host application. Each report copies
// its texts and hands them on unchanged; numbers arrive already written with "%d".
//
// PayBack grants the shop row a shop recorded in UserData::pendingShopKind and
// pendingShopIndex once the player confirmed the purchase. It takes no payment: that is
// the host's affair. The grant's goods and purse are saved in one save group (SaveGroup):
// after a stop the next start has all of them or none; the screens are told once the
// grant is made.
// Main thread only.

#include <string>

class ThirdSdkMgr {
public:
    static ThirdSdkMgr* getInstance();

    // The host's exit dialog, every time it is asked for.
    void sdkExit();
    void setUserInfo();
    void setLevel(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    void setbattleState(const std::string& a, const std::string& b);
    void setbattleLoseState(const std::string& a, const std::string& b, const std::string& c);
    void PurchaseItemState(const std::string& a, const std::string& b);
    void consumeItemState(const std::string& a, const std::string& b);
    // The maker's web page, a host setting.
    void openurl();
    void sdkLogin(bool) {}

    // Only "success" grants anything.
    void PayBack(const std::string& result);

    ThirdSdkMgr(const ThirdSdkMgr&) = delete;
    ThirdSdkMgr& operator=(const ThirdSdkMgr&) = delete;

private:
    ThirdSdkMgr() = default;
};
