// Granting a confirmed purchase: what each kind of shop row grants, what is saved, what the
// screens are told, and a grant record left by an earlier version finished at a start. A
// stop at any write of a grant is a row of the save-group table (SaveGroupTest).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Data/NotificationNames.h"
#include "Data/PendingGrant.h"
#include "Data/SaveLoadData.h"
#include "support/NetworkTest.h"
#include "Network/ThirdSdkMgr.h"
#include "support/NotificationRecorder.h"

namespace {

using nettest::NetworkTest;
using testsupport::NotificationRecorder;
using Awards = std::vector<std::pair<std::string, int>>;

// Builds a shop row with its awards in the given order, which matters because some kinds grant
// only the first ones. A limit of 0 means the row may be bought without end.
StoreValue row(const char* section, const Awards& awards, int limit = 0) {
    StoreValue value;
    value.goodName = section;
    value.forever_linit_cnt = limit;
    for (const auto& [id, amount] : awards) {
        ItemDetail item;
        item.itemId = id;
        item.m_Num = amount;
        value.dict.push_back(item);
    }
    return value;
}

// Plays the part of the shop and the payment answer: buy() sets what is pending, PayBack() grants
// it, and the recorder keeps the order in which screens are told.
class PurchaseGrantTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        recorder = std::make_unique<NotificationRecorder>(
            std::vector<std::string>{Notify::updateDateUI, Notify::purchaseSuccess, Notify::updateLove,
                                     Notify::updatePackage, Notify::updateKeyAndDiamond});
    }
    void TearDown() override {
        // The recorder goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        recorder.reset();
        NetworkTest::TearDown();
    }

    // The kind picks the list and the index its row. Package, gold and diamond rows count from 0.
    // For "special", 1 is the stamina offer and 2 is the second row of the list.
    void buy(const char* kind, int index, const char* answer = "success") {
        user()->pendingShopKind = kind;
        user()->pendingShopIndex = index;
        ThirdSdkMgr::getInstance()->PayBack(answer);
    }
    // Gives 0 for an item the player has never had as well as for one used up.
    static int itemCount(const char* id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }
    std::vector<std::string> told() const { return recorder->names(); }

    std::unique_ptr<NotificationRecorder> recorder;
};

TEST_F(PurchaseGrantTest, APackageGrantsItsFirstThreeAwardsCountsThePurchaseAndSavesAll) {
    user()->packageShopList = {row("package", {{"gold", 500}, {"item_3", 2}}),
                               row("package", {{"item_1", 1}, {"item_2", 1}, {"diamond", 4}, {"item_4", 1}}),
                               row("package", {{"gold", -5}, {"diamond", 30}, {"nothing", 7}})};
    buy("package", 0);
    EXPECT_EQ(user()->goldNum, 500);
    EXPECT_EQ(itemCount("item_3"), 2);
    EXPECT_EQ(user()->packageShopList[0].purchase_num, 1);
    EXPECT_EQ(user()->pendingShopKind, "");
    EXPECT_EQ(told(), (std::vector<std::string>{Notify::updateDateUI, Notify::updateKeyAndDiamond}));

    buy("package", 1);  // four awards: the fourth is not granted
    EXPECT_EQ(itemCount("item_1") + itemCount("item_2"), 2);
    EXPECT_EQ(user()->diamondNum, 4);
    EXPECT_EQ(itemCount("item_4"), 0);

    // A negative amount is skipped, an unknown id changes nothing, and diamonds alone are
    // a change of the purse, saved as such.
    buy("package", 2);
    EXPECT_EQ(user()->goldNum, 500);
    // 4 from the second package and 30 from this one; the -5 gold beside it left the gold at 500.
    EXPECT_EQ(user()->diamondNum, 34);

    restart();
    EXPECT_EQ(user()->goldNum, 500);
    EXPECT_EQ(user()->diamondNum, 34);
    EXPECT_EQ(itemCount("item_3"), 2);
    ASSERT_EQ(user()->packageShopList.size(), 3u);
    EXPECT_EQ(user()->packageShopList[2].purchase_num, 1);
    // The grant record exists only while a grant is under way; one left behind would be taken up
    // again at the next start.
    EXPECT_FALSE(store().has(PendingGrant::kKey));
}

TEST_F(PurchaseGrantTest, APackageAtItsLifetimeLimitLeavesTheListAndABadIndexGrantsNothing) {
    // The last argument is the lifetime limit: none for the first row, one purchase for the
    // second, which therefore leaves the list at once.
    user()->packageShopList = {row("package", {{"item_5", 1}}, 0), row("package", {{"item_6", 1}}, 1)};
    buy("package", 1);
    ASSERT_EQ(user()->packageShopList.size(), 1u);
    EXPECT_EQ(user()->packageShopList[0].dict[0].itemId, "item_5");
    buy("package", 0);
    EXPECT_EQ(user()->packageShopList.size(), 1u);  // no limit: it stays

    recorder->clear();
    buy("package", 5);
    // With no row at index 5 the purchase stays pending, although the screens are told the same as
    // after a real grant.
    EXPECT_EQ(user()->pendingShopKind, "package");
    EXPECT_EQ(itemCount("item_5"), 1);
    EXPECT_EQ(told(), (std::vector<std::string>{Notify::updateDateUI, Notify::updateKeyAndDiamond}));
    restart();
    EXPECT_EQ(user()->packageShopList.size(), 1u);
    EXPECT_EQ(store().getString("packageShopId1"), "");
}

// For these two kinds only the amount of the first award counts. The row below names item_5 with
// 100, and 100 gold is added while the item and the second award are ignored.
TEST_F(PurchaseGrantTest, GoldAndDiamondRowsAddTheirFirstAwardWhateverItsIdAndSign) {
    user()->goldShopList = {row("gold", {{"item_5", 100}, {"gold", 7}}), row("gold", {})};
    user()->diamondShopList = {row("diamond", {{"diamond", -5}})};
    buy("gold", 0);
    EXPECT_EQ(user()->goldNum, 100);
    EXPECT_EQ(itemCount("item_5"), 0);
    EXPECT_EQ(user()->pendingShopIndex, 0);
    EXPECT_EQ(user()->pendingShopKind, "");
    // Purchases are counted for packages, not for gold rows.
    EXPECT_EQ(user()->goldShopList[0].purchase_num, 0);
    EXPECT_EQ(told(), (std::vector<std::string>{Notify::purchaseSuccess, Notify::updateKeyAndDiamond}));

    // A negative amount takes from the purse, never below 0.
    user()->diamondNum = 3;
    buy("diamond", 0);
    // 3 - 5 would be -2, and the purse stops at 0.
    EXPECT_EQ(user()->diamondNum, 0);
    buy("gold", 1);  // a row without awards adds nothing
    EXPECT_EQ(user()->goldNum, 100);
    // Only the kind is cleared after a grant; the index keeps its last value, so the kind alone
    // tells whether something is pending.
    EXPECT_EQ(user()->pendingShopIndex, 1);
    buy("gold", 2);  // not a row: the kind stays
    EXPECT_EQ(user()->pendingShopKind, "gold");
    restart();
    EXPECT_EQ(user()->goldNum, 100);
    EXPECT_EQ(user()->diamondNum, 0);
}

// Index 1 is the stamina offer, which needs no row in the list: it raises the maximum to 35 and
// leaves the current 12 alone. Index 2 grants a listed package and takes it off the list, though
// its limit is 0.
TEST_F(PurchaseGrantTest, SpecialRows) {
    user()->loveNum = 12;
    buy("special", 1);
    EXPECT_EQ(user()->getmaxLoveNum(), 35);
    EXPECT_TRUE(user()->addFiveLove);
    EXPECT_EQ(user()->getLoveNum(), 12);
    // Unlike gold and package purchases, the stamina offer also sets the index back to 0.
    EXPECT_EQ(user()->pendingShopIndex, 0);
    EXPECT_EQ(told(), (std::vector<std::string>{Notify::updateLove, Notify::updateKeyAndDiamond}));

    user()->specialShopList = {row("special", {{"gold", 1}}), row("special", {{"item_7", 2}, {"item_8", 1}})};
    recorder->clear();
    buy("special", 2);
    EXPECT_EQ(itemCount("item_7"), 2);
    EXPECT_EQ(itemCount("item_8"), 1);
    ASSERT_EQ(user()->specialShopList.size(), 1u);
    EXPECT_EQ(user()->specialShopList[0].dict[0].itemId, "gold");
    EXPECT_EQ(told(), (std::vector<std::string>{Notify::updatePackage, Notify::updateKeyAndDiamond}));
    EXPECT_TRUE(logged("========PurchasePackage1"));
    // Items only: the inventory is saved, the common info once, for the stamina offer.
    EXPECT_EQ(log().count("========PurchasePackage2"), 1u);

    recorder->clear();
    // Neither index leads to a row: 0 is below the first offer, and 3 is past the end of the list
    // now that one row is left. Only the closing key and diamond update is posted.
    buy("special", 0);
    buy("special", 3);
    EXPECT_EQ(user()->goldNum, 0);
    EXPECT_EQ(told(), (std::vector<std::string>{Notify::updateKeyAndDiamond, Notify::updateKeyAndDiamond}));
    restart();
    EXPECT_EQ(user()->getmaxLoveNum(), 35);
    EXPECT_TRUE(user()->addFiveLove);
    EXPECT_EQ(itemCount("item_7"), 2);
    EXPECT_EQ(user()->specialShopList.size(), 1u);
}

TEST_F(PurchaseGrantTest, OnlySuccessGrantsAndNothingPendingGrantsNothing) {
    user()->packageShopList = {row("package", {{"gold", 500}})};
    buy("package", 0, "cancel");
    EXPECT_EQ(user()->goldNum, 0);
    // A cancelled payment leaves the purchase pending, which is why the success below can still
    // grant it.
    EXPECT_EQ(user()->pendingShopKind, "package");
    EXPECT_TRUE(told().empty());

    ThirdSdkMgr::getInstance()->PayBack("success");
    ThirdSdkMgr::getInstance()->PayBack("success");  // a second answer: nothing is pending any more
    EXPECT_EQ(user()->goldNum, 500);
    EXPECT_EQ(told(), (std::vector<std::string>{Notify::updateDateUI, Notify::updateKeyAndDiamond,
                                                Notify::updateKeyAndDiamond}));
}

// A record holds the purse before and after a grant as four numbers: gold, diamonds, maximum
// stamina and the stamina offer flag. At a start the "after" values are taken only if the saved
// purse matches "before".
TEST_F(PurchaseGrantTest, ARecordThatCannotBeReadIsDroppedAndAStrangePurseKept) {
    user()->goldNum = 100;
    // Saves 100 gold, the purse that the records below are compared with.
    ASSERT_TRUE(LoadingSaveData::getInstance()->saveCommonInfo());
    // The rows share one save and run in order. The last one matches it and raises the gold to
    // 700, so it has to stay last: the rows before it expect 100.
    const struct {
        const char* name;
        const char* record;
        int gold;
    } cases[] = {
        {"not JSON", "{", 100},
        {"short purse", R"({"before":[100,0,30],"after":[600,0,30,0]})", 100},
        {"neither purse", R"({"before":[5,0,30,0],"after":[505,0,30,0]})", 100},
        {"before", R"({"before":[100,0,30,0],"after":[700,3,35,1]})", 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().setString(PendingGrant::kKey, c.record);
        // Puts the record on storage before the restart looks for it.
        store().flush();
        restart();
        EXPECT_EQ(user()->goldNum, c.gold);
        // The record is gone either way, applied or dropped, so it cannot be taken up twice.
        EXPECT_FALSE(store().has(PendingGrant::kKey));
    }
    EXPECT_EQ(user()->diamondNum, 3);
    EXPECT_EQ(user()->getmaxLoveNum(), 35);
    EXPECT_TRUE(user()->addFiveLove);
}

}  // namespace
