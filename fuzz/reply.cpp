// A reply from the game server: the first byte is the interface code the request was sent
// with (a byte that is no code picks one by position), the rest is the body as it arrived.
// The player starts from the saved state of an installation of the demo configuration, with
// the game's own assets, and the screen waiting for that reply is open (the calendar for a
// sign-in, the mailbox for a mail taken, the chest screen with a chest opening or a paid
// renewal, the level-start popup and the result screen for a ranking). The reply goes through the network
// manager's check and the envelope to the code's parser; then the screens that show what that
// reply fills are built in turn and run for a few frames, their buttons pressed, so that their
// arithmetic meets the reply too: the ranking on the result and defeat screens, the calendar,
// the mailbox, the chest screen and its reward popup, and for the configuration of a login, a
// shop or a hero table the store's four tabs, the hero screen and the battle's top panel for
// a round. The purse stays within 0..INT_MAX and the inventory holds only its eighteen items,
// 1 or more of each. Last, the saved state is read back at a restart.

#include "FuzzSupport.h"

#include <iterator>
#include <memory>

#include "Data/HostSettings.h"
#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "Network/enum_Interface.h"
#include "UI/BalanceLayer.h"
#include "UI/CheckIn/DailyAttendance.h"
#include "UI/Email/E_Mail.h"
#include "UI/StartBattleLayer.h"
#include "UI/balanceFailureLayer.h"
#include "UI/battleUpNode.h"
#include "UI/getReward.h"
#include "UI/leadingCharacterLayer.h"
#include "UI/openChestLayer.h"
#include "UI/store/PurchaseItem.h"
#include "UI/store/StoreInterface.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/TextObject.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/HttpClient.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/InProcessTransport.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"

namespace {

constexpr enum_Interface kCodes[] = {
    IF_None,           IF_ZzLayer,           IF_ChooseConquer,    IF_levelConfigureLayer, IF_skillConfigureLayer,
    IF_enemyConfigure, IF_UpdateInfo,        IF_ChestItemList,    IF_openChest,           IF_storeConfig,
    IF_getCheckInConfig, IF_getCheckInInfo,  IF_getEmailInfo,     IF_ReadEmail,           IF_RefreshChestItemList,
    IF_CheckPointList, IF_rankListInfo,      IF_EditRoleName,     IF_getFriendInfo,       IF_openBaoXiang,
    IF_Friend_request, IF_rereadChestItemList, IF_rereadCheckInConfig, IF_rereadEmailInfo,
    IF_scrollRefreshChestItemList,
};

// Frames each screen runs: past the entrance of most, not their whole show.
constexpr int kScreenFrames = 20;
// The requests the screens send stay unanswered for the whole input.
constexpr int kNeverFrames = 1'000'000'000;

enum_Interface codeOf(uint8_t byte) {
    for (const enum_Interface code : kCodes) {
        if (static_cast<int>(code) == byte) return code;
    }
    return kCodes[byte % std::size(kCodes)];
}

eng::Scene* scene() { return eng::Director::instance().getRunningScene(); }

void post(const char* name, const std::string& text = "") {
    eng::NotificationCenter::instance().post(name, text.empty() ? nullptr : eng::TextObject::create(text));
}

// A finger on the centre of the node, as the player would tap it.
void tap(const eng::Node* node) {
    if (!node) return;
    const eng::Size size = node->getContentSize();
    eng::Director::instance().getEventDispatcher().tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

// Runs the screen on the running scene for a few frames; `use` presses what the player would.
template <class Screen>
void show(Screen* screen, int z, const std::function<void(Screen&)>& use = {}) {
    if (!screen) return;
    scene()->addChild(screen, z);
    fuzz::step(kScreenFrames / 2);
    if (use) use(*screen);
    fuzz::step(kScreenFrames / 2);
    scene()->removeAllChildren(true);
}

bool levelInHand() {
    UserData* user = UserData::getInstance();
    if (user->levelConItemList.empty() || !user->levelConItemList[0] || user->cpStateList.empty()) return false;
    user->setcurLevel(1);
    user->curLevelConfig = std::make_shared<levelConfigureItem>(*user->levelConItemList[0]);
    return true;
}

// The screen waiting for the reply of `code`, as the request was sent from it.
void openWaitingScreen(enum_Interface code) {
    UserData* user = UserData::getInstance();
    switch (code) {
        case IF_getCheckInInfo:
            if (DailyAttendance* calendar = DailyAttendance::create()) {
                calendar->setName(RequestData::kCheckInScreen);
                calendar->InitData(12, 3, 5);
                scene()->addChild(calendar, 10, RequestData::kCheckInTag);
            }
            break;
        case IF_ReadEmail:
            if (E_Mail* mailbox = E_Mail::create()) scene()->addChild(mailbox, 1);
            break;
        case IF_openChest:
        case IF_scrollRefreshChestItemList: {
            RequestData::getInstance()->PareJson(
                R"({"error_code":0,"data":{"refresh_time_remain":60,"boxes":{"1":0,"2":0,"3":0,"4":0,"5":0,"6":0,)"
                R"("7":0,"8":0,"9":0}}})",
                IF_ChestItemList);
            fuzz::step(kScreenFrames);
            if (code == IF_openChest) tap(scene()->findDescendant("btn_BX0"));
            break;
        }
        case IF_rankListInfo:
            if (levelInHand()) {
                if (StartBattleLayer* popup = StartBattleLayer::create(0)) scene()->addChild(popup, 5);
                user->resultStarNum = 1;
                user->resultScore = 100;
                if (BalanceLayer* result = BalanceLayer::create()) scene()->addChild(result, 10);
            }
            break;
        default: break;
    }
    fuzz::step(2);
}

// Each tab in turn: the buy buttons of its first rows, and on the item tab the first row's
// three items, one more unit bought in each dialog.
void pressBuyButtons(StoreInterface& store) {
    constexpr int kItemTab = 1;
    constexpr int kRows = 3;
    for (int tab = 0; tab < 4; ++tab) {
        store.GoToOneTable(tab);
        fuzz::step(1);
        for (int row = 0; row < kRows && store.tableView; ++row) {
            eng::TableViewCell* cell = store.tableView->cellAtIndex(tab == kItemTab ? 0 : row);
            if (!cell) break;
            if (tab != kItemTab) {
                tap(eng::ui::find<eng::ui::Button>(cell, "btn_NN"));
                continue;
            }
            store.selectedColumn = row;
            store.tableCellTouched(store.tableView, cell);
            if (eng::Node* dialog = store.dialogOpen ? store.itemDialog : nullptr) {
                tap(eng::ui::find<eng::ui::Button>(dialog, "btn_XZ1"));
                tap(eng::ui::find<eng::ui::Button>(dialog, "btn_SX"));
                tap(eng::ui::find<eng::ui::Button>(dialog, "btn_FH"));
                fuzz::step(1);
            }
        }
    }
}

// The screens that show what the reply of `code` fills, one after the other.
void showScreensOf(enum_Interface code) {
    UserData* user = UserData::getInstance();
    switch (code) {
        case IF_rankListInfo:
            if (!levelInHand()) break;
            user->resultStarNum = 1;
            user->resultScore = 100;
            show(BalanceLayer::create(), 10);
            show(balanceFailureLayer::create(), 20);
            break;
        case IF_getCheckInConfig:
        case IF_getCheckInInfo: {
            DailyAttendance* calendar = DailyAttendance::create();
            if (calendar) calendar->InitData(12, 3, 5);
            show(calendar, 10);
            break;
        }
        case IF_getEmailInfo:
        case IF_ReadEmail: show(E_Mail::create(), 1); break;
        case IF_ChestItemList:
        case IF_RefreshChestItemList:
        case IF_scrollRefreshChestItemList:
        case IF_openChest:
            show(openChestLayer::create(), 10,
                 std::function<void(openChestLayer&)>([](openChestLayer&) { post(Notify::ChestItemList); }));
            show(getReward::create(), 11);
            break;
        case IF_UpdateInfo:
        case IF_storeConfig:
        case IF_skillConfigureLayer:
            if (code != IF_skillConfigureLayer) {
                show(StoreInterface::create(), 5, std::function<void(StoreInterface&)>(pressBuyButtons));
            }
            if (code == IF_storeConfig) break;
            show(leadingCharacterLayer::create(), 1,
                 std::function<void(leadingCharacterLayer&)>([](leadingCharacterLayer& hero) {
                     for (int press = 0; press < 3; ++press) tap(hero.upgradeButton);
                     tap(eng::ui::find<eng::ui::Button>(&hero, "btn_XF"));
                 }));
            // The hero's attack power against the boss of the first level.
            if (levelInHand()) {
                show(battleUpNode::create(), 15, std::function<void(battleUpNode&)>([](battleUpNode&) {
                         post(Notify::step);
                         post(Notify::testloadingBar, "2500");
                         post(Notify::cmd_refushcondition);
                         post(Notify::cmd_oneroundover);
                     }));
            }
            break;
        default: break;
    }
}

void checkPlayer(const char* when) {
    const UserData* user = UserData::getInstance();
    if (user->goldNum < 0 || user->diamondNum < 0) fuzz::fail(std::string("a purse below 0 ") + when);
    for (const ItemDetail& item : user->itemDetailList) {
        if (!UserData::isInventoryItem(item.itemId) || item.m_Num < 1) {
            fuzz::fail("the inventory holds " + std::to_string(item.m_Num) + " of \"" + item.itemId + "\" " + when);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fuzz::SavedFiles& installed = fuzz::installedFiles();
    fuzz::freshState({.persistence = true, .gameAssets = true});
    HostSettings::instance().setSalt("Te5tSa1tAbCd");
    eng::HttpClient::instance().setTransport(std::make_unique<eng::InProcessTransport>(
        [](const eng::HttpRequest&) { return eng::InProcessTransport::Reply{}; }, kNeverFrames));
    fuzz::writeSaved(eng::KeyValueStore::kFileName, installed.settings);
    fuzz::writeSaved(SQLManager::kFileName, installed.database);
    fuzz::startFromSaved();
    UserData* user = UserData::getInstance();
    user->goldNum = 1000;
    user->diamondNum = 100;
    user->updateItemDetailList("item_16", 3, true);
    user->openLevel = 20;

    const enum_Interface code = codeOf(data[0]);
    openWaitingScreen(code);
    eng::HttpResponse response;
    response.code = 200;
    response.succeeded = true;
    response.body.assign(fuzz::bytesOf(data + 1, size - 1));
    NetworkManager::getInstance()->onHttpRequestCompleted(response, code, 0);
    fuzz::step(kScreenFrames);
    checkPlayer("after the reply");
    scene()->removeAllChildren(true);
    showScreensOf(code);
    checkPlayer("after the screens");

    fuzz::startFromSaved();
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    const int layouts = eng::KeyValueStore::instance().getInt("battleBeadNum", 0);
    for (int level = 1; level <= layouts && level <= 3; ++level) loader->getBattleBeadItemJson(level);
    fuzz::step(2);
    return 0;
}
