/*
 * Picks one of four boss layouts by the kind of the current level's boss, writes its texts and
 * reveals them after a delay. init leaves the work to initCsb and then judges success by whether
 * descPanel was set. Within initCsb the boss is copied first, then the description and layout are
 * chosen, the reveal is queued, and the touch listener comes last.
 */
#include "UI/EnemyDescTips.h"

#include <array>
#include <optional>

#include "Data/UserData.h"
#include "UI/BattleShared.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kKinds = 4;

// Skill texts by boss kind 1-4: rounds between casts, amount placed.
constexpr std::array<const char*, kKinds> bossSkillTexts{
    "每%d个回合将珠盘上消除%d个高级零食",
    "每%d个回合在珠盘上随机生成%d个灰色小猴头",
    "每%d个回合在珠盘上随机生成%d个黑色机油",
    "每%d个回合珠盘上随机生成%d个购物车",
};

// Searches at any depth and ignores a missing name, so a layout may lack some of these nodes.
void show(eng::Node* panel, const char* name, bool visible) {
    if (eng::Node* node = panel->findDescendant(name)) node->setVisible(visible);
}

}  // namespace

EnemyDescTips* EnemyDescTips::create() { return eng::create<EnemyDescTips>(); }

bool EnemyDescTips::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    // Null when the layout failed to load or had no "Panel_1", the two cases in which initCsb
    // returns early.
    return descPanel != nullptr;
}

void EnemyDescTips::initCsb() {
    UserData* user = UserData::getInstance();
    const enemyInfo* found = user->bossOfCurrentLevel();
    // Copied: a login sync may replace the boss list while the popup is open.
    const std::optional<enemyInfo> boss = found ? std::optional<enemyInfo>(*found) : std::nullopt;
    // Here desc is a number, the boss kind counted from 1. Without a boss, kind 1 supplies the
    // description and layout.
    const int kind = boss ? boss->desc : 1;
    // Kinds count from 1 and the list from 0, so kind 2 reads entry 1. A kind outside the list
    // leaves desText empty.
    if (kind >= 1 && static_cast<size_t>(kind) <= user->enemyDesList.size()) {
        desText = user->enemyDesList[static_cast<size_t>(kind - 1)].Des;
    }
    // Kind 3 loads "Tips_Boss3.csb"; kind 7 falls back to 1, so the file name is always one of the
    // four.
    shownKind = kind >= 1 && kind <= kKinds ? kind : 1;
    if (shownKind != kind) eng::log("EnemyDescTips: boss kind %d has no layout; kind 1 shown", kind);

    eng::Node* screen = eng::ui::ScreenLoader::createNode("Tips_Boss" + std::to_string(shownKind) + ".csb");
    if (!screen) return;
    descPanel = screen->getChildByName("Panel_1");
    if (!descPanel) {
        eng::log("Tips_Boss%d.csb: no Panel_1", shownKind);
        return;
    }
    addChild(screen);
    if (auto* close = eng::ui::find<eng::ui::Button>(descPanel, "btn_FH")) {
        close->addClickEventListener([this](eng::Ref* sender) { edtClickBack(sender); });
    }
    for (const char* name : {"Image_XL", "Image_MC", "Image_JN", "Image_JJ"}) show(descPanel, name, false);

    if (boss) {
        // Tests the real kind, not shownKind: a boss of kind 7 gets layout 1 but an empty skill
        // text instead of kind 1's. For kind 1, a SkillTable of {5, 3} reads as every 5 rounds, 3
        // pieces.
        const std::string skill =
            kind >= 1 && kind <= kKinds
                ? fillNumbers(bossSkillTexts[static_cast<size_t>(kind - 1)],
                              {entryOr0(boss->SkillTable, 0), entryOr0(boss->SkillTable, 1)})
                : std::string();
        auto* skillText = eng::ui::find<eng::ui::Text>(descPanel, "Text_JN");
        auto* hpText = eng::ui::find<eng::ui::Text>(descPanel, "Text_XL");
        // Text is written now but hidden, because boss and skill are locals that are gone by the
        // time the delayed call runs. That call uses only members, desText and descPanel.
        if (skillText) {
            skillText->setString(skill);
            skillText->setVisible(false);
        }
        if (hpText) {
            hpText->setString(numberText(boss->hp));
            hpText->setVisible(false);
        }
        runAction(eng::Sequence::create({eng::Delay::create(1.1f), eng::Call::create([this] {
                                             if (auto* text = eng::ui::find<eng::ui::Text>(descPanel, "Text_JJ")) {
                                                 text->setString(desText);
                                             }
                                             for (const char* name : {"Text_JJ", "Image_JJ", "Text_JN", "Image_JN",
                                                                      "Text_XL", "Image_MC", "Image_XL"}) {
                                                 show(descPanel, name, true);
                                             }
                                         })}));
    }

    // Reached only once the panel is in place, so a popup that failed to load takes no touches.
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(listener, this);
}

void EnemyDescTips::edtClickBack(eng::Ref*) { removeFromParent(true); }

// Returning true claims the touch, which is what lets the swallowing listener keep it from the
// screens below.
bool EnemyDescTips::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void EnemyDescTips::onTouchMoved(eng::Touch*, eng::Event*) {}

void EnemyDescTips::onTouchEnded(eng::Touch*, eng::Event*) {}
