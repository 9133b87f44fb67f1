// The one list of screens made by name. A static initialiser in each screen's source would
// be dropped by the linker from the game library, so every screen is named here.

#include "UI/BalanceLayer.h"
#include "UI/BattleTipsNode.h"
#include "UI/CheckIn/DailyAttendance.h"
#include "UI/Email/E_Mail.h"
#include "UI/EnemyDescTips.h"
#include "UI/GoodFriendLayer.h"
#include "UI/NewGuideLayer.h"
#include "UI/RoleTalkLayer.h"
#include "UI/ScreenFactory.h"
#include "UI/SettingMainNode.h"
#include "UI/SettingNode.h"
#include "UI/backpackLayer.h"
#include "UI/StartBattleLayer.h"
#include "UI/balanceFailureLayer.h"
#include "UI/battleDownNode.h"
#include "UI/battleUpNode.h"
#include "UI/leadingCharacterLayer.h"
#include "UI/openChestLayer.h"
#include "UI/store/PurchaseItem.h"
#include "UI/store/StoreInterface.h"
#include "UI/store/limitedPackage.h"
#include "UI/store/purchaseGoldkeyLayer.h"
#include "UI/store/purchasePowLayer.h"
#include "UI/store/purchaseStepLayer.h"

#if BULAMO_ADMIN
#include "Tools/GKTestLayer.h"
#include "Tools/ZzTestLayer.h"
#include "Tools/levelConfigureLayer.h"
#endif

void registerGameScreens() {
    ScreenFactory& screens = ScreenFactory::instance();
    // The battle layer's panels and popups.
    screens.registerScreen("battleUpNode", [](const ScreenArgs&) -> eng::Node* { return battleUpNode::create(); });
    screens.registerScreen("battleDownNode", [](const ScreenArgs&) -> eng::Node* { return battleDownNode::create(); });
    screens.registerScreen("BattleTipsNode", [](const ScreenArgs&) -> eng::Node* { return BattleTipsNode::create(); });
    screens.registerScreen("EnemyDescTips", [](const ScreenArgs&) -> eng::Node* { return EnemyDescTips::create(); });
    // The level-start popup, opened from the level map, and the battle's end screens.
    screens.registerScreen("StartBattleLayer",
                           [](const ScreenArgs&) -> eng::Node* { return StartBattleLayer::create(0); });
    screens.registerScreen("BalanceLayer", [](const ScreenArgs&) -> eng::Node* { return BalanceLayer::create(); });
    screens.registerScreen("balanceFailureLayer",
                           [](const ScreenArgs&) -> eng::Node* { return balanceFailureLayer::create(); });
    // The store and the dialogs that spend diamonds.
    screens.registerScreen("StoreInterface", [](const ScreenArgs&) -> eng::Node* { return StoreInterface::create(); });
    screens.registerScreen("PurchaseItem",
                           [](const ScreenArgs& args) -> eng::Node* { return PurchaseItem::create(args.textAt(0)); });
    screens.registerScreen("purchaseGoldkeyLayer",
                           [](const ScreenArgs&) -> eng::Node* { return purchaseGoldkeyLayer::create(); });
    screens.registerScreen("purchaseStepLayer", [](const ScreenArgs&) -> eng::Node* { return purchaseStepLayer::create(); });
    screens.registerScreen("limitedPackage", [](const ScreenArgs&) -> eng::Node* { return limitedPackage::create(); });
    // Stamina, backpack and settings.
    screens.registerScreen("purchasePowLayer", [](const ScreenArgs&) -> eng::Node* { return purchasePowLayer::create(); });
    screens.registerScreen("backpackLayer", [](const ScreenArgs&) -> eng::Node* { return backpackLayer::create(); });
    screens.registerScreen("SettingMainNode", [](const ScreenArgs&) -> eng::Node* { return SettingMainNode::create(); });
    screens.registerScreen("SettingNode", [](const ScreenArgs&) -> eng::Node* { return SettingNode::create(); });
    // Rewards and mail.
    screens.registerScreen("DailyAttendance", [](const ScreenArgs& args) -> eng::Node* {
        DailyAttendance* calendar = DailyAttendance::create();
        if (calendar) calendar->InitData(args.intAt(0), args.intAt(1), args.intAt(2));
        return calendar;
    });
    screens.registerScreen("E_Mail", [](const ScreenArgs&) -> eng::Node* { return E_Mail::create(); });
    screens.registerScreen("openChestLayer", [](const ScreenArgs&) -> eng::Node* { return openChestLayer::create(); });
    // Friends: nothing in the game sends the request that opens them.
    screens.registerScreen("GoodFriendLayer", [](const ScreenArgs&) -> eng::Node* { return GoodFriendLayer::create(); });
#if BULAMO_ADMIN
    // The level design tools, in tool builds only.
    screens.registerScreen("ZzTestLayer", [](const ScreenArgs&) -> eng::Node* { return ZzTestLayer::create(); });
    screens.registerScreen("GKTestLayer", [](const ScreenArgs&) -> eng::Node* { return GKTestLayer::create(); });
    screens.registerScreen("levelConfigureLayer",
                           [](const ScreenArgs&) -> eng::Node* { return levelConfigureLayer::create(); });
#endif
    screens.registerScreen("NewGuideLayer", [](const ScreenArgs&) -> eng::Node* { return NewGuideLayer::create(); });
    // The main menu's hero screen and story dialogue.
    screens.registerScreen("leadingCharacterLayer",
                           [](const ScreenArgs&) -> eng::Node* { return leadingCharacterLayer::create(); });
    screens.registerScreen("RoleTalkLayer", [](const ScreenArgs&) -> eng::Node* { return RoleTalkLayer::create(); });
}
