#pragma once
// The upper half of the battle screen and the judge of every round: level number, moves
// left, score bar with its three star marks, the goals still missing, the hero and the
// boss, the hero's skill ring and the boss's anger. It meets the board only through
// notifications: the board posts the round's points, moves, combos and round ends; the
// panel answers with the skills cast and with "cmd_completioncon" once the goals are met.
//
// A round's blow is counted against the boss when the round is judged (a kill on the
// last move wins); the bar, the hit and the death keep their delays. A battle ends once,
// through endBattle: later ends and round ends do nothing. Every delay is an action on
// the panel, so it ends with it. One panel per battle. Main thread only.

#include <string>
#include <vector>

#include "Data/ConditionItem.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace eng {
class ProgressTimer;
class Ref;
class SkeletonAnimation;
namespace ui {
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class enemySprite;
class heroSprite;

class battleUpNode : public eng::Node {
public:
    enum class BattleEnd { Won, Lost, Quit };

    static constexpr const char* kScreenFile = "ZhanDou_Up.csb";
    static constexpr const char* kGoalRowFile = "Tiaojian.csb";
    static constexpr const char* kSkillTextFile = "DJxiangqing1.csb";
    static constexpr const char* kGoalDonePicture = "pic_yilingqugou.png";
    static constexpr const char* kRingPicture = "icon_jineng01.png";
    static constexpr int kGoalRowTag = 1000;
    static constexpr int kDoneMarkTag = 77;
    static constexpr int kFigureTag = 5;
    // Initial values, kept when the server's number would divide by zero.
    static constexpr int kDefaultCombNeed = 100;
    static constexpr int kDefaultAngerMax = 100;
    static constexpr int kDefaultMaxScore = 10000;
    static constexpr int kDefaultBossHp = 1;

    // Null (logged) without a level in hand or its progress record.
    static battleUpNode* create();
    bool init() override;

    // The one end of a battle, acting on the running battle's panel: its first call posts
    // "cmd_battleover" and opens the result screen (won) or the defeat screen (lost) at z
    // on the running scene, nothing for quit; later calls do nothing.
    static void endBattle(BattleEnd how, int z);
    // The running battle's panel, or null.
    static battleUpNode* running() { return running_; }

    // ---- notification handlers ----
    void updateLoadingBar(eng::Ref* object);
    void updateComb(eng::Ref* object);
    void reduceStep(eng::Ref* object);
    void resetStep(eng::Ref* object);
    void updateCondition(eng::Ref* object);
    void isEndTurn(eng::Ref* object);
    void heroInitial(eng::Ref* object);

    // ---- per-frame and interval callbacks ----
    void updateLoading(float dt);
    void updateStep(float dt);
    void updateBar(float dt);

    void updateCsb();
    void updateConditionData();
    bool judgmentResult() const;
    // The round's damage: the hero's attack power with the bonus of the round's score, in
    // double, so an attack power near the int maximum keeps its size.
    double calculateHurt() const;
    void updateBattleAnimation();
    void isEndTurn1();
    void bUpNodeClickBack(eng::Ref* sender);
    void addSkillNode();
    // No caller: reload the moves of the level given as a decimal text, add moves.
    void updateReselectLevel(const std::string& level);
    void addStep(const std::string& moves);

    const char* kindName() const override { return "battleUpNode"; }

    // ---- state, read by tests ----
    float ringShown = 0;
    float ringTarget = 0;
    eng::SkeletonAnimation* ringGlow = nullptr;
    float barShown = 0;
    float barTarget = 0;
    int stepNum = 0;
    int maxScore = kDefaultMaxScore;
    int scoreNum = 0;
    int starNum = 0;
    int roundScore = 0;
    eng::Node* csbNode = nullptr;
    eng::Node* skillNode = nullptr;
    enemySprite* enemy = nullptr;
    heroSprite* hero = nullptr;
    eng::ui::LoadingBar* scoreBar = nullptr;
    eng::ui::ImageView* scoreBox = nullptr;
    std::vector<ConditionItem> conditionList;
    eng::ProgressTimer* skillRing = nullptr;
    eng::ui::Text* stepText = nullptr;
    eng::ui::Text* scoreText = nullptr;
    eng::Size barSize;
    eng::Node* panel = nullptr;
    int combNeed = kDefaultCombNeed;
    int heroSkillId = 0;
    int angerMax = kDefaultAngerMax;
    int combNum = 0;
    int angerNum = 0;
    float scoreBoxMaxX = 0;
    float barWidth = 0;
    bool hasEnemy = false;
    bool stepOfferShown = false;
    bool firstStepDone = false;
    bool completionSent = false;
    bool heroSkillReady = false;
    bool enemySkillReady = false;
    // The boss's death sequence has begun.
    bool deathStarted = false;
    // endBattle has run.
    bool battleOver = false;

protected:
    ~battleUpNode() override;

private:
    bool bossAlive() const;
    void setStepText();
    void castBossSkill();
    void castHeroSkill();
    void scheduleBossDeath();
    void bossGone();
    void aimAtBoss(eng::ui::Widget* button);

    // Copied at set-up: the lists of the player state may be replaced during the battle.
    int thresholds[3] = {kDefaultMaxScore, kDefaultMaxScore, kDefaultMaxScore};
    int heroSkillAmount = 0;
    std::string bossPicture;
    eng::Vec2 barOrigin;

    static battleUpNode* running_;
};
