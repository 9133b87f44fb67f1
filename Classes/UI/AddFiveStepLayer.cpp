/*
 * Runs a timed offer with two outcomes. Buying takes the diamonds, saves, and posts the extra
 * moves as a notification; the close button and the end of the countdown both go through lose(),
 * which ends the battle. Each outcome removes the layer, and a click without enough diamonds
 * leaves it open with the countdown running.
 */
#include "UI/AddFiveStepLayer.h"

#include "Data/AudioManager.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "UI/BattleShared.h"
#include "UI/battleUpNode.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"

namespace {
constexpr const char* kTimerKey = "offerTime";
}

AddFiveStepLayer* AddFiveStepLayer::create() { return eng::create<AddFiveStepLayer>(); }

// Without the panel there are no buttons to answer the offer, so init() fails, and initCSb()
// returns before it starts the countdown.
bool AddFiveStepLayer::init() {
    if (!eng::Layer::init()) return false;
    initCSb();
    return offerPanel != nullptr;
}

void AddFiveStepLayer::initCSb() {
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    offerPanel = screen ? screen->getChildByName("Panel_1") : nullptr;
    if (!offerPanel) {
        eng::log("%s: no Panel_1; no offer", kScreenFile);
        return;
    }
    addChild(screen);
    for (const char* name : {"btn_KS_2", "btn_FH"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(offerPanel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { afsLClickBack(sender); });
        }
    }
    schedule([this](float dt) { updateTime(dt); }, 1.0f, kTimerKey);
    // The label is optional: without its holder the countdown still runs, and updateTime() skips
    // the text.
    if (auto* holder = eng::ui::find<eng::ui::Button>(offerPanel, "btn_DJ0_2")) {
        secondsLabel = eng::Label::createWithSystemFont(numberText(offerSeconds), "song", 24);
        secondsLabel->setTextColor(eng::Color4B{255, 0, 0, 255});
        secondsLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        const eng::Size size = holder->getContentSize();
        secondsLabel->setPosition(size.width / 2, size.height / 2);
        holder->addChild(secondsLabel);
    }
}

void AddFiveStepLayer::afsLClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    AudioManager::getInstance()->PlaySound("Button01.MP3", false);
    if (widget->getName() == "btn_KS_2") {
        UserData* user = UserData::getInstance();
        // Exactly kPrice is enough: 20 diamonds buy and leave 0, 19 do nothing.
        if (user->getDiamondNum() < kPrice) return;
        user->reduceDiamondNum(kPrice);
        // Spent diamonds are saved at once, so a crash cannot give them back.
        LoadingSaveData::getInstance()->saveCommonInfo();
        eng::NotificationCenter::instance().post(Notify::cmd_resetstep, eng::TextObject::create(numberText(kMoves)));
        removeFromParent(true);
    } else if (widget->getName() == "btn_FH") {
        lose();
    }
}

// Starting from 15, the 15th call reaches 0, shows it and loses the battle.
void AddFiveStepLayer::updateTime(float) {
    --offerSeconds;
    if (secondsLabel) secondsLabel->setString(numberText(offerSeconds));
    if (offerSeconds <= 0) lose();
}

void AddFiveStepLayer::lose() {
    // Stopped first, so no later tick can end the battle a second time.
    unschedule(kTimerKey);
    battleUpNode::endBattle(battleUpNode::BattleEnd::Lost, kDefeatZOrder);
    removeFromParent(true);
}
