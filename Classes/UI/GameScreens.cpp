// The one list of screens made by name. A static initialiser in each screen's source would
// be dropped by the linker from the game library, so every screen is named here.

#include "UI/BalanceLayer.h"
#include "UI/BattleTipsNode.h"
#include "UI/EnemyDescTips.h"
#include "UI/ScreenFactory.h"
#include "UI/StartBattleLayer.h"
#include "UI/balanceFailureLayer.h"
#include "UI/battleDownNode.h"
#include "UI/battleUpNode.h"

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
}
