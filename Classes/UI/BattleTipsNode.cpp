/*
 * Fills a four-row banner from the current level's condition table, then counts down and removes
 * itself. init loads the layout, hides rows 2 to 4, shows again those whose goal has a number, and
 * starts a one-second timer; updateTime ends that timer and hands over to an action sequence.
 * Without a current level the banner still appears and leaves on time, with the first row as the
 * layout has it.
 */
#include "UI/BattleTipsNode.h"

#include <string>

#include "Data/UserData.h"
#include "GameCore/boardPictureTable.h"
#include "Network/ReplyReader.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TextBMFont.h"

namespace {
constexpr const char* kTimerKey = "bannerTime";
constexpr size_t kRows = 4;
}  // namespace

BattleTipsNode* BattleTipsNode::create() { return eng::create<BattleTipsNode>(); }

bool BattleTipsNode::init() {
    if (!eng::Node::init()) return false;
    initCSb();
    return true;
}

void BattleTipsNode::initCSb() {
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* panel = screen ? screen->getChildByName("Panel_1") : nullptr;
    if (screen) addChild(screen);
    eng::ui::ImageView* icons[kRows] = {};
    eng::ui::TextBMFont* counts[kRows] = {};
    for (size_t k = 0; k < kRows; ++k) {
        const std::string n = std::to_string(k + 1);
        icons[k] = eng::ui::find<eng::ui::ImageView>(panel, "Image_DJ" + n);
        counts[k] = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_DJ" + n);
        // Row 1 is never hidden, even when its goal has no number.
        if (k == 0) continue;
        if (icons[k]) icons[k]->setVisible(false);
        if (counts[k]) counts[k]->setVisible(false);
    }

    UserData* user = UserData::getInstance();
    if (const levelConfigureItemPtr& level = user->curLevelConfig) {
        const enemyInfo* boss = user->bossOfLevel(*level);
        // goalIconName gets the boss picture along with the goal's number; a level without a boss
        // passes an empty name.
        const std::string bossPicture = boss ? boss->picStr : std::string();
        for (size_t k = 0; k < kRows && k < level->ConditionTable.size(); ++k) {
            const ConditionItem& goal = level->ConditionTable[k];
            const std::string picture = goalIconName(atoiText(goal.condition), bossPicture);
            if (icons[k] && !picture.empty()) icons[k]->loadTexture(picture);
            if (counts[k]) counts[k]->setString(goal.conditionNum);
            if (k == 0 || goal.conditionNum.empty()) continue;
            if (icons[k]) icons[k]->setVisible(true);
            if (counts[k]) counts[k]->setVisible(true);
        }
    }
    schedule([this](float dt) { updateTime(dt); }, 1.0f, kTimerKey);
}

void BattleTipsNode::updateTime(float) {
    // showSeconds goes 2, 1, 0: the first tick returns, the second starts the slide.
    if (--showSeconds >= 1) return;
    unschedule(kTimerKey);
    runAction(eng::Sequence::create({eng::MoveBy::create(0.1f, eng::Vec2(-10, 0)),
                                     eng::MoveBy::create(0.2f, eng::Vec2(20, 0)),
                                     eng::MoveBy::create(0.2f, eng::Vec2(-400, 0)), eng::RemoveSelf::create(true)}));
}
