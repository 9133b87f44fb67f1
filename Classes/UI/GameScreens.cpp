// The one list of screens made by name. A static initialiser in each screen's source would
// be dropped by the linker from the game library, so every screen is named here.

#include "UI/BattleTipsNode.h"
#include "UI/EnemyDescTips.h"
#include "UI/NewGuideLayer.h"
#include "UI/RoleTalkLayer.h"
#include "UI/ScreenFactory.h"
#include "UI/battleDownNode.h"
#include "UI/battleUpNode.h"
#include "UI/leadingCharacterLayer.h"

void registerGameScreens() {
    ScreenFactory& screens = ScreenFactory::instance();
    // The battle layer's panels and popups.
    screens.registerScreen("battleUpNode", [](const ScreenArgs&) -> eng::Node* { return battleUpNode::create(); });
    screens.registerScreen("battleDownNode", [](const ScreenArgs&) -> eng::Node* { return battleDownNode::create(); });
    screens.registerScreen("BattleTipsNode", [](const ScreenArgs&) -> eng::Node* { return BattleTipsNode::create(); });
    screens.registerScreen("EnemyDescTips", [](const ScreenArgs&) -> eng::Node* { return EnemyDescTips::create(); });
    screens.registerScreen("NewGuideLayer", [](const ScreenArgs&) -> eng::Node* { return NewGuideLayer::create(); });
    // The main menu's hero screen and story dialogue.
    screens.registerScreen("leadingCharacterLayer",
                           [](const ScreenArgs&) -> eng::Node* { return leadingCharacterLayer::create(); });
    screens.registerScreen("RoleTalkLayer", [](const ScreenArgs&) -> eng::Node* { return RoleTalkLayer::create(); });
}
