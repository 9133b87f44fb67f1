/*
 * Passes host reports on to the static host calls and turns a confirmed purchase into goods.
 * PayBack picks a granting function by the pending kind; that function changes UserData and notes
 * in a GrantMarks what is left to save and which notices to post. Saving runs inside one
 * SaveGroup, and the notices go out after it has closed. The shop must have set pendingShopKind
 * and pendingShopIndex before PayBack is called.
 */
#include "Network/ThirdSdkMgr.h"

#include <string>
#include <vector>

#include "Data/HostSettings.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Data/UserData.h"
#include "Network/Sdk_MiDaS.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"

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

// ---- granting a purchase ----

namespace {

// A package row grants its first awards up to this count: with five in the row, entries 0, 1 and 2
// are granted and the rest are passed over.
constexpr size_t kPackageAwards = 3;

// Collects what a grant touched, so each store is written once after all awards instead of once
// per award. The package and special grants act on items themselves, while PayBack acts on purse
// for every kind.
struct GrantMarks {
    bool purse = false;
    bool items = false;
    // Posted once the grant is made, in this order.
    std::vector<const char*> notices;
};

// One award of a package or special row; one that cannot be granted is skipped.
void grantAward(const ItemDetail& award, GrantMarks& marks) {
    if (!UserData::isGrantable(award.itemId, award.m_Num, "purchase")) return;
    UserData* user = UserData::getInstance();
    const std::string& id = award.itemId;
    // The exact id "gold" goes straight to the purse; an id that merely contains the word takes
    // the item list path below.
    if (id == "gold") {
        user->addGoldNum(award.m_Num);
        marks.purse = true;
        return;
    }
    // Saved below, with the rest of the grant.
    user->updateItemDetailList(id, award.m_Num, false);
    // The first match decides: an id containing both "item" and "diamond" marks the items and
    // leaves the purse mark alone.
    if (id.find("item") != std::string::npos) {
        marks.items = true;
    } else if (id.find("diamond") != std::string::npos || id.find("gold") != std::string::npos) {
        marks.purse = true;
    }
}

bool isIndexOf(const std::vector<StoreValue>& list, int i) { return i >= 0 && static_cast<size_t>(i) < list.size(); }

void grantPackage(GrantMarks& marks) {
    UserData* user = UserData::getInstance();
    const int i = user->pendingShopIndex;
    // With an index outside the list no award is made and the kind stays pending, but the refresh
    // and the notice after this block still follow.
    if (isIndexOf(user->packageShopList, i)) {
        StoreValue& row = user->packageShopList[static_cast<size_t>(i)];
        for (size_t k = 0; k < row.dict.size() && k < kPackageAwards; ++k) grantAward(row.dict[k], marks);
        ++row.purchase_num;
        SaveLoadData::getInstance()->savePackageShopIfToJson();
        if (marks.items) LoadingSaveData::getInstance()->saveItemDetail();
        user->pendingShopKind.clear();
    }
    user->updatepackageVector();
    SaveLoadData::getInstance()->clearpackageShopIfToJson();
    marks.notices.push_back(Notify::updateDateUI);
}

// A gold or diamond row adds the amount of its first award, whatever its id and sign.
void grantCurrency(const std::vector<StoreValue>& rows, void (UserData::*add)(int), GrantMarks& marks) {
    UserData* user = UserData::getInstance();
    const int i = user->pendingShopIndex;
    if (!isIndexOf(rows, i)) return;
    const StoreValue& row = rows[static_cast<size_t>(i)];
    // A row without awards adds nothing, yet it still completes the purchase: the kind is cleared
    // and the notice is queued.
    if (!row.dict.empty()) {
        (user->*add)(row.dict.front().m_Num);
        marks.purse = true;
    }
    user->pendingShopKind.clear();
    marks.notices.push_back(Notify::purchaseSuccess);
}

void grantSpecial(GrantMarks& marks) {
    UserData* user = UserData::getInstance();
    const int i = user->pendingShopIndex;
    // The special index counts from 1, and 1 is a fixed grant that reads no row.
    if (i == 1) {
        user->addFiveLove = true;
        user->addMaxLoveNum(5);
        user->pendingShopKind.clear();
        user->pendingShopIndex = 0;
        marks.purse = true;
        marks.notices.push_back(Notify::updateLove);
        return;
    }
    // Index 2 reads specialShopList[1], and the highest valid index equals the list's size. Other
    // values leave the purchase pending and queue no notice.
    if (i < 2 || !isIndexOf(user->specialShopList, i - 1)) return;
    StoreValue& row = user->specialShopList[static_cast<size_t>(i - 1)];
    // Unlike a package, a special row has all its awards tried, without a limit.
    for (const ItemDetail& award : row.dict) grantAward(award, marks);
    ++row.purchase_num;
    user->updateSpecialVector();
    SaveLoadData::getInstance()->clearSpecialShopIfToJson();
    if (marks.items) LoadingSaveData::getInstance()->saveItemDetail();
    user->pendingShopKind.clear();
    user->pendingShopIndex = 0;
    eng::log("========PurchasePackage1");
    marks.notices.push_back(Notify::updatePackage);
}

}  // namespace

void ThirdSdkMgr::PayBack(const std::string& result) {
    if (result != "success") {
        eng::log("purchase answered \"%s\": nothing granted", result.c_str());
        return;
    }
    UserData* user = UserData::getInstance();
    GrantMarks marks;
    {
        // The inventory, the shop rows and the purse land together.
        SaveGroup group;
        // This is a reference, so it reads empty once a grant clears the field. The chain below
        // compares it before the chosen grant runs and not afterwards.
        const std::string& kind = user->pendingShopKind;
        if (kind == "package") {
            grantPackage(marks);
        } else if (kind == "gold") {
            // The member function pointer is the one difference between gold and diamonds besides
            // the row list.
            grantCurrency(user->goldShopList, &UserData::addGoldNum, marks);
        } else if (kind == "diamond") {
            grantCurrency(user->diamondShopList, &UserData::addDiamondNum, marks);
        } else if (kind == "special") {
            grantSpecial(marks);
        }
        if (marks.purse) {
            eng::log("========PurchasePackage2");
            LoadingSaveData::getInstance()->saveCommonInfo();
        }
    }
    // The group's scope has ended here, so listeners run after the saves were handed over.
    eng::NotificationCenter& center = eng::NotificationCenter::instance();
    for (const char* notice : marks.notices) center.post(notice);
    // Posted on every "success", even when the pending kind matched no branch.
    center.post(Notify::updateKeyAndDiamond);
}
