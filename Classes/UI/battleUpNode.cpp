/*
 * Builds the panel from its screen file in init and then runs on the board's notifications. Points
 * add to roundScore and scoreNum; a round end turns roundScore into a blow on the boss, zeroes it,
 * brings the goal flags up to date and judges, and the verdict decides between skills, the offer
 * of moves and the end. The goals live in the level held by the player state; updateCsb copies
 * them into conditionList, and updateConditionData and judgmentResult work on that copy. Bar and
 * ring have a target set by the handlers and a shown value moved by scheduled callbacks. The boss
 * stays a child after its death, hidden, with hasEnemy telling whether it still takes part.
 */
#include "UI/battleUpNode.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/boardPictureTable.h"
#include "Network/ReplyReader.h"
#include "UI/BattleShared.h"
#include "UI/EnemyDescTips.h"
#include "UI/enemySprite.h"
#include "UI/heroSprite.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"
#include "engine/core/TextObject.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

constexpr const char* kClickSound = "Button01.MP3";
constexpr const char* kWinSound = "win.MP3";
constexpr const char* kNoStarSound = "losel.MP3";
// A goal with this condition code is judged by the boss's hit points instead of its isDone flag;
// see judgmentResult.
constexpr int kBossGoal = 50;

// Damage bonus by the round's points: the first tier whose floor the points reach.
struct DamageTier {
    int floor;
    int bonusPercent;
};
// Floors must stay in falling order, because calculateHurt takes the first match: 8000 points give
// 20 percent, 7999 give 15. The INT_MIN row matches whatever is left.
constexpr std::array<DamageTier, 6> damageBonusTiers{{
    {100000, 30}, {30000, 25}, {8000, 20}, {2000, 15}, {500, 10}, {INT_MIN, 5}}};

// The blow the boss takes: the damage truncated, held to the int range first.
int wholeDamage(double damage) {
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined in C++.
    return static_cast<int>(std::clamp(damage, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Indexed by the selected hero's zero-based index. The first number is the rounds needed, the
// second the pieces affected, the order in which addSkillNode passes them.
constexpr std::array<const char*, 3> heroSkillTexts{
    "每%d个回合随机将珠盘上%d个普通零食变为高级零食",
    "每%d个回合随机消除珠盘上%d个障碍1次",
    "每%d个回合随机将珠盘上%d个普通零食变为其他零食",
};

// A divisor from the server: a positive number, or the initial value (logged).
int positiveOr(std::optional<int> value, int fallback, const char* what) {
    if (value && *value > 0) return *value;
    if (value) {
        eng::log("battleUpNode: %s is %d, not a positive number; %d taken", what, *value, fallback);
    } else {
        eng::log("battleUpNode: %s is missing; %d taken", what, fallback);
    }
    return fallback;
}

// A table that is too short gives an empty value, which positiveOr reports as missing rather than
// as a bad number.
std::optional<int> entryAt(const std::vector<int>& table, size_t i) {
    return i < table.size() ? std::optional<int>(table[i]) : std::nullopt;
}

eng::Action* after(float seconds, std::function<void()> fn) {
    return eng::Sequence::create({eng::Delay::create(seconds), eng::Call::create(std::move(fn))});
}

bool isBossGoal(const ConditionItem& goal) { return atoiText(goal.condition) == kBossGoal; }

}  // namespace

// Set as the last step of a successful init, so a panel that failed to build is never the one
// endBattle acts on.
battleUpNode* battleUpNode::running_ = nullptr;

battleUpNode* battleUpNode::create() { return eng::create<battleUpNode>(); }

battleUpNode::~battleUpNode() {
    // Cleared only if it still points here: another panel may have registered itself before this
    // one is destroyed.
    if (running_ == this) running_ = nullptr;
    eng::NotificationCenter::instance().removeAllObservers(this);
}

// Each failing check returns before the first schedule and before the observers are added, so a
// refused panel leaves no callback behind. Past the four score and move widgets nothing fails any
// more.
bool battleUpNode::init() {
    if (!eng::Node::init()) return false;
    UserData* user = UserData::getInstance();
    const levelConfigureItemPtr level = user->curLevelConfig;
    const int levelNumber = user->getcurLevel();
    if (!level) {
        eng::log("battleUpNode: no level in hand; no panel");
        return false;
    }
    // Levels count from 1 and records from 0: with 20 records, level 20 reads index 19 and level
    // 21 is refused.
    if (levelNumber < 1 || static_cast<size_t>(levelNumber) > user->cpStateList.size()) {
        eng::log("battleUpNode: no progress record for level %d; no panel", levelNumber);
        return false;
    }

    csbNode = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!csbNode) return false;
    panel = csbNode->getChildByName("Panel_1");
    if (!panel) {
        eng::log("%s: no Panel_1; no panel", kScreenFile);
        return false;
    }
    addChild(csbNode);
    user->getCurSelectLeadCharInfo();
    const leadCharacterInfo heroRow = user->curSelectLeadCharInfo;

    stepNum = user->cpStateList[static_cast<size_t>(levelNumber - 1)].step + user->addTowStep;

    // Among siblings, 10 lies above the hero and the boss at 5 and below the skill ring at 12 and
    // the star marks at 13. Names absent from the screen file are skipped.
    for (const char* name : {"Image_BK", "Image_TBK", "Image_DP", "Image_D", "Image_XBK", "Image_GK", "Image_XXJD",
                             "Text_1", "LoadingBar_XX", "Image_FSBG", "Text_FS", "Text_BS", "fnt_GK", "btn_ZT"}) {
        if (eng::Node* widget = panel->findDescendant(name)) widget->setLocalZOrder(10);
    }

    ringGlow = CREATE_EFFECT_SPINE("nengliaoqiu_add", this, true, eng::Vec2(0.5f, 0.5f));
    if (ringGlow) {
        ringGlow->setLocalZOrder(30);
        ringGlow->setVisible(false);
        ringGlow->setAnimation(0, "animation", true);
        if (eng::Node* dp = panel->findDescendant("Image_DP")) {
            ringGlow->setPosition(dp->getPositionX() + 15, dp->getPositionY() + 5);
        }
    }

    scoreBar = eng::ui::find<eng::ui::LoadingBar>(panel, "LoadingBar_XX");
    scoreBox = eng::ui::find<eng::ui::ImageView>(panel, "Image_FSBG");
    scoreText = eng::ui::find<eng::ui::Text>(panel, "Text_FS");
    stepText = eng::ui::find<eng::ui::Text>(panel, "Text_BS");
    // Later handlers use these four without a null check, so the panel is refused when one is
    // missing.
    if (!scoreBar || !scoreBox || !scoreText || !stepText) {
        eng::log("%s: LoadingBar_XX, Image_FSBG, Text_FS and Text_BS expected; no panel", kScreenFile);
        return false;
    }
    barOrigin = scoreBar->getPosition();
    barSize = scoreBar->getContentSize();
    scoreBar->setPercent(0);
    barShown = barTarget = 0;
    schedule([this](float dt) { updateBar(dt); }, 0.05f, "scoreBar");
    // The score box travels from the bar's left end to its right end, reckoned from the bar's
    // centre: with the centre at 300 and a width of 400 it starts at 100 and stops at 500.
    scoreBoxMaxX = barOrigin.x + barSize.width * 0.5f;
    barWidth = barSize.width;

    if (auto* picture = eng::ui::find<eng::ui::ImageView>(panel, "Image_1")) {
        picture->loadTexture(level->picture);
        picture->setPositionY(picture->getPositionY() - 10);
    }
    for (const char* name : {"btn_000", "btn_001", "btn_ZT"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { bUpNodeClickBack(sender); });
        }
    }

    // The score thresholds divide the bar; one missing or not positive counts as the bar's default.
    static constexpr const char* thresholdNames[] = {"first star score", "second star score", "third star score"};
    for (size_t k = 0; k < 3; ++k) {
        thresholds[k] = positiveOr(entryAt(level->ScoreTable, k), kDefaultMaxScore, thresholdNames[k]);
    }
    // Marks are numbered from the right: mark 0 is the third star at the full score, mark 2 the
    // first. With the bar at x 300 and thresholds 2000, 5000 and 10000 they land at 453, 271.5 and
    // 162.6. positiveOr keeps the span above zero.
    const float span = static_cast<float>(thresholds[2]);
    const float markX[3] = {barOrigin.x + 363 - 210, barOrigin.x + 363 * thresholds[1] / span - 210,
                            barOrigin.x + 363 * thresholds[0] / span - 210};
    for (int mark = 0; mark < 3; ++mark) {
        for (const char* prefix : {"Image_XX", "Image_XXH"}) {
            if (eng::Node* star = panel->findDescendant(prefix + std::to_string(mark))) {
                star->setLocalZOrder(13);
                star->setPositionX(markX[mark]);
                // Lit marks start hidden while their unlit twins stay visible; updateLoadingBar
                // swaps each pair when its star is earned.
                if (std::string(prefix) == "Image_XX") star->setVisible(false);
            }
        }
    }
    setStepText();

    skillRing = eng::ProgressTimer::create(eng::Sprite::create(kRingPicture));
    skillRing->setType(eng::ProgressTimer::Type::Radial);
    skillRing->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    skillRing->setPosition(58, 85);
    skillRing->setPercentage(0);
    panel->addChild(skillRing, 12);
    ringShown = ringTarget = 0;
    schedule([this](float dt) { updateLoading(dt); }, 0, "skillRing");

    {
        // Removing the text from its parent may drop the last reference to it; this one keeps it
        // alive until the score box adopts it. As a child of the box it then moves along with the
        // score.
        eng::RefPtr<eng::ui::Text> keep(scoreText);
        scoreText->removeFromParent(false);
        const eng::Size box = scoreBox->getContentSize();
        scoreText->setPosition(box.width / 2, box.height / 2);
        scoreBox->addChild(scoreText);
    }
    scoreText->setString("0");
    scoreBox->setPosition(barOrigin.x - barWidth / 2, barOrigin.y + barSize.height);
    if (auto* levelText = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_GK")) {
        levelText->setString(numberText(levelNumber));
    }

    hero = heroSprite::create(user->curSelectLeadIndex + 1);
    hero->setPosition(175, 70);
    hero->attackPow = heroRow.AttackPow;
    // The first entry of the hero's skill table is the number of combos that fills the ring, the
    // second the amount quoted in the skill text.
    combNeed = positiveOr(entryAt(heroRow.skillTable, 0), kDefaultCombNeed, "hero skill rounds");
    heroSkillAmount = entryOr0(heroRow.skillTable, 1);
    heroSkillId = heroRow.skillId;
    panel->addChild(hero, 5, kFigureTag);
    hero->setMix("action_3", "action_9", 0.1f);
    hero->setAnimaiton("action_9", true);

    maxScore = thresholds[2];
    hasEnemy = !level->enemyId.empty();
    const enemyInfo* boss = hasEnemy ? user->bossOfLevel(*level) : nullptr;
    // A level that names a boss whose row isn't found is played without one, so hasEnemy being
    // true implies that enemy is set.
    hasEnemy = boss != nullptr;
    if (boss) {
        bossPicture = boss->picStr;
        enemy = enemySprite::create(boss->picStr);
        // Falls back to 1, not 0, because the goal checks read hit points below 1 as a dead boss.
        enemy->hitPoints = enemy->maxHp = positiveOr(boss->hp, kDefaultBossHp, "boss hit points");
        enemy->bossSkillId = atoiText(boss->skillId);
        angerMax = positiveOr(entryAt(boss->SkillTable, 0), kDefaultAngerMax, "boss skill rounds");
        enemy->angerMax = angerMax;
        enemy->AddLoadingAnger();
        enemy->setPosition(550, 60);
        enemy->setMix("action_6", "action_1", 0.1f);
        enemy->setMix("action_1", "action_7", 0.1f);
        enemy->setMix("action_7", "action_8", 0.1f);
        enemy->setAnimaiton("action_6", false);
        enemy->addAnimaiton("action_1", true);
        panel->addChild(enemy, 5, kFigureTag);
    }

    // Runs after the boss is set up: the goal rows need bossPicture, and updateConditionData looks
    // at the boss's hit points.
    updateCsb();

    // Observers come last because their handlers use the ring, the hero and the score widgets
    // built above.
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    centre.addObserver(this, Notify::testloadingBar, &battleUpNode::updateLoadingBar);
    centre.addObserver(this, Notify::cmd_onecomboover, &battleUpNode::updateComb);
    centre.addObserver(this, Notify::step, &battleUpNode::reduceStep);
    centre.addObserver(this, Notify::cmd_resetstep, &battleUpNode::resetStep);
    centre.addObserver(this, Notify::cmd_refushcondition, &battleUpNode::updateCondition);
    centre.addObserver(this, Notify::cmd_oneroundover, &battleUpNode::isEndTurn);
    centre.addObserver(this, Notify::HEROSKILL, &battleUpNode::heroInitial);
    schedule([this](float dt) { updateStep(dt); }, 0, "stepWatch");
    // Cleared so that a battle lost or quit early doesn't leave the previous battle's result;
    // isEndTurn fills them in once the goals are met and the moves are spent.
    user->resultScore = 0;
    user->resultStarNum = 0;
    running_ = this;
    return true;
}

// ---- points, moves, ring ----

void battleUpNode::updateLoadingBar(eng::Ref* object) {
    const std::optional<int> points = notifiedNumber(object);
    if (!points || *points < 0) {
        eng::log("battleUpNode: points \"%s\" ignored", eng::textOf(object) ? eng::textOf(object)->c_str() : "");
        return;
    }
    const int n = *points;
    // Added in long long and held at INT_MAX, so a huge score sticks at the top instead of
    // overflowing to a negative one.
    roundScore = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(roundScore) + n));
    scoreNum = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(scoreNum) + n));
    if (scoreBar->getLocalZOrder() != 12) scoreBar->setLocalZOrder(12);
    barTarget = std::min(100.0f, static_cast<float>(scoreNum) * 100.0f / static_cast<float>(maxScore));
    // Moves by this notification's share of the bar: with a width of 400 and a maximum of 10000,
    // 500 points shift the box by 20, until it stops at the right end.
    const float boxX = scoreBox->getPositionX() + barWidth * static_cast<float>(n) / static_cast<float>(maxScore);
    scoreBox->setPositionX(std::min(boxX, scoreBoxMaxX));

    static constexpr const char* lit[3] = {"Image_XX2", "Image_XX1", "Image_XX0"};
    static constexpr const char* unlit[3] = {"Image_XXH2", "Image_XXH1", "Image_XXH0"};
    // starNum rises inside the loop, so one notification can earn several stars, though never one
    // ahead of an earlier one. With thresholds 2000, 5000 and 10000, going from 0 to 6000 lights
    // the first two and stops at the third.
    for (int star = 0; star < 3; ++star) {
        if (starNum != star || scoreNum < thresholds[star]) continue;
        starNum = star + 1;
        if (eng::Node* on = panel->findDescendant(lit[star])) on->setVisible(true);
        if (eng::Node* off = panel->findDescendant(unlit[star])) off->setVisible(false);
    }
    scoreText->setString(numberText(scoreNum));
}

void battleUpNode::updateBar(float) {
    // Takes the target over in one go; the 0.05 second interval is the only delay between points
    // and bar.
    barShown = barTarget;
    scoreBar->setPercent(barShown);
}

void battleUpNode::reduceStep(eng::Ref*) {
    // Opens the combo count: updateComb ignores combos that arrive before the first move, so they
    // don't charge the hero's skill.
    firstStepDone = true;
    stepNum = std::max(0, stepNum - 1);
    setStepText();
}

// Adds moves to those left rather than setting them. A missing object, or a number that is
// unreadable or below 1, changes nothing.
void battleUpNode::resetStep(eng::Ref* object) {
    if (!object) return;
    const std::optional<int> moves = notifiedNumber(object);
    if (!moves || *moves < 1) {
        eng::log("battleUpNode: moves \"%s\" to add ignored", eng::textOf(object) ? eng::textOf(object)->c_str() : "");
        return;
    }
    // Once the goals are met the remaining moves turn into bonus pieces: more would never run out.
    if (completionSent || battleOver) {
        eng::log("battleUpNode: %d moves not added, the goals are already met", *moves);
        return;
    }
    stepNum = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(stepNum) + *moves));
    setStepText();
}

void battleUpNode::addStep(const std::string& moves) {
    stepNum += atoiText(moves);
    setStepText();
}

void battleUpNode::updateReselectLevel(const std::string& levelText) {
    UserData* user = UserData::getInstance();
    const int level = atoiText(levelText);
    if (level < 1 || static_cast<size_t>(level) > user->cpStateList.size()) return;
    stepNum = user->cpStateList[static_cast<size_t>(level - 1)].step + user->addTowStep;
    setStepText();
    if (auto* levelText = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_GK")) levelText->setString(numberText(level));
    updateCsb();
}

void battleUpNode::setStepText() { stepText->setString(numberText(stepNum)); }

void battleUpNode::updateComb(eng::Ref*) {
    if (!firstStepDone) return;
    ++combNum;
    // A whole percentage, capped at 100: 3 combos of 7 give 42, and 8 of 7 still give 100. The
    // long long product avoids overflow, and combNeed is above zero thanks to positiveOr.
    ringTarget = static_cast<float>(std::min(100, static_cast<int>(std::min<long long>(
                                                      INT_MAX, static_cast<long long>(combNum) * 100 / combNeed))));
}

void battleUpNode::updateLoading(float) {
    // The ring climbs one percent per call, so 42 percent takes 42 calls, but a lower target is
    // taken at once. The glow therefore waits for the visible ring to fill, not for the combo
    // count.
    ringShown = std::min(ringShown + 1, ringTarget);
    skillRing->setPercentage(ringShown);
    if (ringGlow) ringGlow->setVisible(ringShown >= 100);
}

void battleUpNode::updateStep(float) {
    if (stepNum < 1) unschedule("stepWatch");
}

void battleUpNode::heroInitial(eng::Ref*) { hero->setAnimaiton("action_9", true); }

// ---- goals ----

void battleUpNode::updateCondition(eng::Ref*) { updateCsb(); }

// Refreshes goal data and rows, and can be run any number of times. The copy is taken anew from
// the level, so changes made only to conditionList are lost here; updateConditionData must follow
// to derive the flags again. Rows are found by tag, so a second run updates them instead of adding
// more.
void battleUpNode::updateCsb() {
    const levelConfigureItemPtr& level = UserData::getInstance()->curLevelConfig;
    if (!level) return;
    conditionList = level->ConditionTable;
    updateConditionData();
    eng::Node* holder = csbNode->getChildByName("FileNode_2");
    // Without the holder the rows are skipped, but the goal data above is already current, so
    // judging still works.
    if (!holder) return;
    holder->setLocalZOrder(10);
    for (size_t i = 0; i < conditionList.size(); ++i) {
        const ConditionItem& goal = conditionList[i];
        const int code = atoiText(goal.condition);
        const int tag = kGoalRowTag + static_cast<int>(i);
        eng::Node* row = holder->getChildByTag(tag);
        const bool isNew = row == nullptr;
        if (isNew) {
            if (code < 0) continue;
            row = eng::ui::ScreenLoader::createNode(kGoalRowFile);
            if (!row) continue;
        }
        eng::Node* rowPanel = row->getChildByName("Panel_1");
        auto* icon = eng::ui::find<eng::ui::ImageView>(rowPanel, "Image_TJ");
        auto* count = eng::ui::find<eng::ui::TextBMFont>(rowPanel, "fnt_TJ");
        if (!icon || !count) {
            eng::log("%s: Image_TJ and fnt_TJ expected under Panel_1", kGoalRowFile);
            continue;
        }
        const std::string picture = goalIconName(code, hasEnemy ? bossPicture : std::string());
        if (!picture.empty()) icon->loadTexture(picture);
        // A target of 20 with progress 18 shows 2; at 20 the number gives way to the done mark.
        const int remaining = atoiText(goal.conditionNum) - goal.progress;
        if (remaining < 1) {
            count->setVisible(false);
            // One mark per row: this runs on every refresh of the board.
            if (!rowPanel->getChildByTag(kDoneMarkTag)) {
                eng::Sprite* mark = eng::Sprite::create(kGoalDonePicture);
                mark->setPosition(count->getPosition());
                rowPanel->addChild(mark, isNew ? 0 : 10, kDoneMarkTag);
            }
        } else {
            count->setString(numberText(remaining));
        }
        // A row already on screen is finished here; what follows places and attaches new ones.
        if (!isNew) continue;
        eng::log("battleUpNode::updateCsb0=%s", goal.conditionNum.c_str());
        eng::log("battleUpNode::updateCsb1=%d", goal.progress);
        if (goal.condition.empty() || goal.conditionNum.empty()) continue;
        // Rows stand 80 apart, at x -150, -70, 10 and so on.
        row->setPosition(80.0f * static_cast<float>(i) - 150, 5);
        row->setTag(tag);
        holder->addChild(row);
    }
}

// Derives isDone from progress and credits the boss goal after a kill. It must run after the
// round's blow and before judgmentResult, which reads the flags.
void battleUpNode::updateConditionData() {
    const levelConfigureItemPtr& level = UserData::getInstance()->curLevelConfig;
    for (size_t i = 0; i < conditionList.size(); ++i) {
        ConditionItem& goal = conditionList[i];
        const int target = atoiText(goal.conditionNum);
        if ((!goal.isDone || goal.condition.empty()) && target - goal.progress < 1) goal.isDone = true;
        if (!isBossGoal(goal) || !enemy || enemy->hitPoints >= 1) continue;
        // Each call with a dead boss adds one, but the goal is stored only when progress exactly
        // equals the target. With target 1 the first call reaches 1 and writes it back to the
        // level, so that later copies start out done; a further call makes 2 and is passed over.
        ++goal.progress;
        if (goal.progress != target) continue;
        goal.isDone = true;
        if (level && i < level->ConditionTable.size()) {
            level->ConditionTable[i].isDone = true;
            level->ConditionTable[i].progress = target;
        }
    }
}

// The boss goal counts as met when no living boss is left, whatever its flag says, so a level
// without a boss isn't blocked by it. An empty goal list counts as met.
bool battleUpNode::judgmentResult() const {
    for (const ConditionItem& goal : conditionList) {
        if (isBossGoal(goal)) {
            if (hasEnemy && enemy && enemy->hitPoints >= 1) return false;
        } else if (!goal.isDone) {
            return false;
        }
    }
    return true;
}

// ---- the round ----

double battleUpNode::calculateHurt() const {
    int bonus = damageBonusTiers.back().bonusPercent;
    for (const DamageTier& tier : damageBonusTiers) {
        if (roundScore >= tier.floor) {
            bonus = tier.bonusPercent;
            break;
        }
    }
    // The product is exact in double and the quotient off by far less than a hundredth, so the
    // blow truncates to the whole part of the exact damage.
    return static_cast<double>(hero->attackPow) * (100 + bonus) / 100;
}

// hasEnemy stays true until bossGone, so isLive is what tells a dying boss from a fighting one in
// between.
bool battleUpNode::bossAlive() const { return hasEnemy && enemy && enemy->isLive(); }

void battleUpNode::updateBattleAnimation() {
    const int damage = wholeDamage(calculateHurt());
    hero->setAnimaiton("action_9", true);
    if (!hasEnemy) {
        hero->setAnimaiton("action_5", false);
        hero->addAnimaiton("action_9", true);
        return;
    }
    // The blow counts now, so this round is judged with it; it shows when it lands.
    const bool blow = bossAlive();
    if (blow) enemy->takeDamage(damage);
    runAction(after(0.4f, [this, blow] {
        if (!enemy) return;
        if (blow) enemy->showHealth();
        // After a killing blow the attack is left out; the death sequence gives the hero action_5
        // instead.
        if (enemy->isLive()) hero->setAnimaiton("action_4", false);
    }));
    if (eng::SkeletonAnimation* heroSkeleton = hero->getSkeletonChild()) {
        // The hero's skeleton signals with "losthp" when the hit should show. The boss then plays
        // action_7 and half a second later goes on to action_9, unless its death has begun, which
        // that change would cut short.
        heroSkeleton->setEventListener([this](eng::TrackEntry*, const std::string& event) {
            if (event != "losthp") return;
            if (!enemy) {
                runAction(after(0.05f, [this] { hero->setAnimaiton("action_9", true); }));
                return;
            }
            enemy->setAnimaiton("action_7", false);
            runAction(after(0.5f, [this] {
                if (enemy && !deathStarted) enemy->setAnimaiton("action_9", true);
            }));
        });
    }
    scheduleBossDeath();
}

// Called every round with a boss, so several checks can be pending at once; deathStarted lets just
// the first one that finds the boss dead start the sequence.
void battleUpNode::scheduleBossDeath() {
    runAction(after(2.0f, [this] {
        if (!enemy || enemy->isLive() || deathStarted) return;
        deathStarted = true;
        hero->setAnimaiton("action_5", false);
        eng::TrackEntry* death = enemy->setAnimaiton("action_8", false);
        // With no track there is no end to wait for, so bossGone is scheduled directly; otherwise
        // the boss would stay on screen and in the goal rows.
        if (!death) {
            runAction(after(0.05f, [this] { bossGone(); }));
            return;
        }
        // The short delay makes bossGone run outside the skeleton's own callback.
        death->setEndListener([this](eng::TrackEntry*) { runAction(after(0.05f, [this] { bossGone(); })); });
    }));
}

void battleUpNode::bossGone() {
    // Cleared before the goal rows are refreshed, and from here on rounds take the branch without
    // a boss. The sprite is hidden rather than removed, since delayed actions may still use the
    // pointer.
    hasEnemy = false;
    enemy->setVisible(false);
    isEndTurn1();
    hero->setAnimaiton("action_9", true);
}

void battleUpNode::isEndTurn1() {
    // The kill was judged with its round; what is left is the goal rows without the boss.
    updateCsb();
}

// Full anger first arms the skill and the next call casts it. With angerMax 3, calls 1 and 2 only
// count, call 3 arms, call 4 casts and starts again from 0. isEndTurn calls it once a round while
// the boss lives and the goals are unmet.
void battleUpNode::castBossSkill() {
    ++angerNum;
    enemy->AddAngerNum(true);
    if (angerNum < angerMax) return;
    if (!enemySkillReady) {
        enemySkillReady = true;
        return;
    }
    enemySkillReady = false;
    angerNum = 0;
    enemy->AddAngerNum(false);
    enemy->setAnimaiton("action_2", false);
    runAction(after(2.5f, [this] {
        if (hasEnemy && !deathStarted) enemy->setAnimaiton("action_1", true);
    }));
    eng::NotificationCenter::instance().post(Notify::enemySkillId,
                                             eng::TextObject::create(numberText(enemy->bossSkillId)));
}

// Works in two steps like the boss's skill: the round end that finds enough combos arms it, and
// the next one with goals unmet casts it. Combos made in between are dropped with the count.
void battleUpNode::castHeroSkill() {
    if (combNum < combNeed) return;
    if (!heroSkillReady) {
        heroSkillReady = true;
        return;
    }
    heroSkillReady = false;
    combNum = 0;
    ringTarget = ringShown = 0;
    skillRing->setPercentage(0);
    hero->setAnimaiton("action_2", false);
    runAction(after(1.2f, [this] {
        hero->setAnimaiton("action_3", false);
        hero->addAnimaiton("action_9", true);
    }));
    eng::NotificationCenter::instance().post(Notify::heroSkillid, eng::TextObject::create(numberText(heroSkillId)));
}

// The order matters: the blow uses roundScore and must land before the goals are judged, and
// roundScore is zeroed right after so the next round starts empty. The verdict is taken once and
// used throughout, whatever the notifications posted below set off.
void battleUpNode::isEndTurn(eng::Ref*) {
    if (battleOver) return;
    updateBattleAnimation();
    roundScore = 0;
    updateConditionData();
    const bool met = judgmentResult();
    if (bossAlive() && !met) castBossSkill();
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    if (stepNum < 1) centre.post(Notify::cmd_endStep);
    if (stepNum < 1 && !met) {
        // The offer comes once per battle. If moves are bought, play goes on through resetStep;
        // the next time they run out with goals unmet, the battle is lost.
        if (!stepOfferShown) {
            stepOfferShown = true;
            // The item bar may have opened its purchase, the store or its help above 20
            // during the last move: the offer and its countdown must not run unseen.
            openOnRunningScene("purchaseStepLayer", zAboveRunningScene(20));
        } else {
            endBattle(BattleEnd::Lost, 30);
        }
        return;
    }
    if (met && !completionSent) {
        completionSent = true;
        // Stored before the notification goes out, so its observers can read the moves left.
        UserData::getInstance()->remainStepNum = stepNum;
        centre.post(Notify::cmd_completioncon);
    } else if (met && stepNum < 1) {
        UserData* user = UserData::getInstance();
        user->resultStarNum = starNum;
        user->resultScore = scoreNum;
        // Meeting the goals isn't enough: a score below the first threshold, hence no star, still
        // counts as a defeat.
        if (starNum < 1) {
            AudioManager::getInstance()->PlaySound(kNoStarSound, false);
            endBattle(BattleEnd::Lost, 20);
        } else {
            AudioManager::getInstance()->PlaySound(kWinSound, false);
            endBattle(BattleEnd::Won, 10);
        }
        return;
    }
    if (!met) castHeroSkill();
}

void battleUpNode::endBattle(BattleEnd how, int z) {
    battleUpNode* panel = running_;
    if (!panel) {
        eng::log("battleUpNode::endBattle: no battle running");
        return;
    }
    if (panel->battleOver) return;
    // Set before posting, so an observer that calls endBattle again returns at the check above and
    // no second screen opens.
    panel->battleOver = true;
    eng::NotificationCenter::instance().post(Notify::cmd_battleover);
    switch (how) {
        case BattleEnd::Won: openOnRunningScene("BalanceLayer", z); break;
        case BattleEnd::Lost: openOnRunningScene("balanceFailureLayer", z); break;
        case BattleEnd::Quit: break;
    }
}

// ---- buttons ----

void battleUpNode::bUpNodeClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    const std::string& name = widget->getName();
    if (name == "btn_ZT") {
        openOnRunningScene("SettingNode", 20);
    } else if (name == "btn_000") {
        aimAtBoss(widget);
    } else if (name == "btn_001") {
        addSkillNode();
    }
}

void battleUpNode::aimAtBoss(eng::ui::Widget* button) {
    if (!hasEnemy) return;
    // Hidden while the aiming effect plays, so it can't be tapped again; finish shows it once more
    // and opens the boss's description.
    button->setVisible(false);
    eng::SkeletonAnimation* aim = CREATE_EFFECT_SPINE("miaozhun", this, false, eng::Vec2(0.5f, 0.5f));
    auto finish = [button, aim] {
        button->setVisible(true);
        if (aim) aim->removeFromParent(true);
        addToRunningScene(EnemyDescTips::create(), 20);
    };
    eng::TrackEntry* shot = aim ? aim->setAnimation(0, "animation", false) : nullptr;
    // If the effect or its animation can't be had, the description opens at once, so the tap still
    // has its result.
    if (!shot) {
        finish();
        return;
    }
    const eng::Size size = button->getContentSize();
    aim->setPosition(button->getPositionX() + size.width / 2, button->getPositionY() + size.height / 2);
    aim->setLocalZOrder(30);
    // finish removes the effect, so it is delayed to run outside that effect's own end callback.
    shot->setEndListener([this, finish](eng::TrackEntry*) { runAction(after(0.05f, finish)); });
}

// Works as a switch: one tap opens the skill text, the next removes it. If the screen file fails
// to load, skillNode stays null and the next tap tries again.
void battleUpNode::addSkillNode() {
    if (skillNode) {
        skillNode->removeFromParent(true);
        skillNode = nullptr;
        return;
    }
    skillNode = eng::ui::ScreenLoader::createNode(kSkillTextFile);
    if (!skillNode) return;
    const int heroIndex = UserData::getInstance()->curSelectLeadIndex;
    auto* text = eng::ui::find<eng::ui::Text>(skillNode->getChildByName("Panel_1"), "Text_NR");
    // A hero index without a matching text leaves the wording of the screen file in place.
    if (text && heroIndex >= 0 && heroIndex < static_cast<int>(heroSkillTexts.size())) {
        text->setString(fillNumbers(heroSkillTexts[static_cast<size_t>(heroIndex)], {combNeed, heroSkillAmount}));
    }
    skillNode->setPosition(-10, -200);
    addChild(skillNode, 30);
}
