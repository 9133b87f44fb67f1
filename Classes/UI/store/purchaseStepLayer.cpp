/*
 * Offers extra moves against a running clock and ends in one of two ways. The purchase takes
 * diamonds, stops the clock and posts the moves to the battle; closing or running out of time goes
 * through lose. Both stop the timer before they tell the battle anything, and both remove the
 * layer last. The clock is a plain count of scheduled ticks, which also drives the ring and the
 * number. Goals are drawn once, from the current level, and not refreshed.
 */
#include "UI/store/purchaseStepLayer.h"

#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/boardPictureTable.h"
#include "Network/ReplyReader.h"
#include "UI/BattleShared.h"
#include "UI/battleUpNode.h"
#include "UI/store/StoreShared.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"
#include "engine/core/TextObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kTimerKey = "offerTime";
// Seconds per tick. kTicks counts these, so 150 ticks make 15 s; change one and the length of the
// offer changes too.
constexpr float kTick = 0.1f;
}  // namespace

purchaseStepLayer* purchaseStepLayer::create() { return eng::create<purchaseStepLayer>(); }

// The timer may already have been stopped by a purchase or by lose; this covers a layer removed in
// some other way.
purchaseStepLayer::~purchaseStepLayer() { unschedule(kTimerKey); }

bool purchaseStepLayer::init() {
    if (!eng::Layer::init()) return false;
    // Order -1 keeps the dimming behind the screen added later.
    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 100}), -1);
    initCSb();
    store::listenForTouches(this, this);
    return true;
}

void purchaseStepLayer::initCSb() {
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    offerPanel = screen ? screen->getChildByName("Panel_1") : nullptr;
    if (screen) {
        screen->setPosition(-25, 200);
        addChild(screen);
    }
    // Without its panel the offer still counts down: the battle is lost on time.
    if (!offerPanel) eng::log("%s: no Panel_1; the offer shows no buttons or goals", kScreenFile);
    for (const char* name : {"btn_JXYX", "btn_FH"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(offerPanel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { afsLClickBack(sender); });
        }
    }
    // Must stay ahead of the panel check below, or an offer without its panel would never end.
    schedule([this](float dt) { updateTime(dt); }, kTick, kTimerKey);
    if (!offerPanel) return;

    timeRing = eng::ProgressTimer::create(eng::Sprite::create(kRingPicture));
    timeRing->setPercentage(100);
    if (eng::Node* anchor = eng::ui::find<eng::Node>(offerPanel, "Image_D")) timeRing->setPosition(anchor->getPosition());
    offerPanel->addChild(timeRing, 10);
    timeText = eng::ui::find<eng::ui::Text>(offerPanel, "Text_Time");
    if (timeText) {
        // Above the ring, which was added at order 10.
        timeText->setLocalZOrder(12);
        timeText->setString(numberText(tickCount));
    }

    UserData* user = UserData::getInstance();
    const levelConfigureItemPtr level = user->curLevelConfig;
    if (!level) {
        eng::log("%s: no level in hand; no goals shown", kScreenFile);
        return;
    }
    const enemyInfo* boss = user->bossOfLevel(*level);
    // A level without a boss passes an empty name on to the goal icons.
    const std::string bossPicture = boss ? boss->picStr : std::string();
    for (size_t i = 0; i < level->ConditionTable.size(); ++i) addGoal(level->ConditionTable[i], i, bossPicture);
}

// Goals fill two columns from the top: i = 0 lands at (450, 450), i = 1 at (600, 450) and i = 3 at
// (600, 300). The place follows from i, so a goal that fails to load leaves its place empty.
void purchaseStepLayer::addGoal(const ConditionItem& goal, size_t i, const std::string& bossPicture) {
    eng::Node* node = eng::ui::ScreenLoader::createNode(kGoalFile);
    eng::Node* panel = node ? node->getChildByName("Panel_1") : nullptr;
    if (!panel) {
        eng::log("%s: no Panel_1; goal %zu not shown", kGoalFile, i + 1);
        return;
    }
    const std::string icon = goalIconName(atoiText(goal.condition), bossPicture);
    // An empty name means no icon was found for the condition, and the layout's own picture stays.
    if (!icon.empty()) store::showPicture(eng::ui::find<eng::ui::ImageView>(panel, "Image_1"), icon, kGoalFile);
    if (auto* count = eng::ui::find<eng::ui::Text>(panel, "Text_1")) {
        count->setString(numberText(goal.progress) + "/" + goal.conditionNum);
    }
    // A goal at 3 of 5 gets the unmet mark; at 5 of 5 it keeps the mark from the layout.
    if (goal.progress < atoiText(goal.conditionNum)) {
        if (auto* mark = eng::ui::find<eng::ui::ImageView>(panel, "Image_3")) mark->loadTexture(kUnmetPicture);
    }
    const float column = static_cast<float>(i % 2);
    const float line = static_cast<float>(i / 2);
    node->setPosition(450 + 150 * column, 450 - 150 * line);
    offerPanel->addChild(node);
}

// Counts calls and ignores the time passed in, so the length depends on the number of ticks.
void purchaseStepLayer::updateTime(float) {
    ++tickCount;
    // Whole-number division: the first tick shows 149 / 10 = 14, and 0 shows from tick 141 on.
    if (timeText) timeText->setString(numberText((kTicks - tickCount) / 10));
    // The share of time used up: tick 75 gives 50.
    if (timeRing) timeRing->setPercentage(static_cast<float>(tickCount) * 100.0f / kTicks);
    if (tickCount >= kTicks) lose();
}

void purchaseStepLayer::afsLClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_JXYX") {
        UserData* user = UserData::getInstance();
        // With too few diamonds the offer stays open and its countdown goes on.
        if (user->getDiamondNum() < kPrice) return;
        user->reduceDiamondNum(kPrice);
        // Saved at once: the next save of the common info may never come.
        LoadingSaveData::getInstance()->saveCommonInfo();
        // Stopped before the moves are posted, so the countdown cannot lose a battle that has just
        // been extended.
        unschedule(kTimerKey);
        eng::NotificationCenter::instance().post(Notify::cmd_resetstep, eng::TextObject::create(kMoves));
        removeFromParent(true);
    } else if (name == "btn_FH") {
        lose();
    }
}

// The shared end for the close button and the countdown. Stopping the timer first keeps a later
// tick from ending the battle a second time.
void purchaseStepLayer::lose() {
    unschedule(kTimerKey);
    battleUpNode::endBattle(battleUpNode::BattleEnd::Lost, kDefeatZOrder);
    removeFromParent(true);
}

bool purchaseStepLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void purchaseStepLayer::onTouchEnded(eng::Touch*, eng::Event*) {}
