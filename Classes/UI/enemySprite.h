#pragma once
// The animated boss: its skeleton, a hit-point bar ("BossHP.csb") and an anger bar
// ("BossMP.csb") with a glow while full, and the boss's fight numbers.
//
// A blow is counted when it is dealt (takeDamage: hit points and the level's remaining
// health ratio) and shown when it lands (showHealth: the bar); reduceHealth does both.

#include <string>

#include "UI/BattleFigure.h"

namespace eng {
class SkeletonAnimation;
namespace ui {
class LoadingBar;
}
}  // namespace eng

class enemySprite : public BattleFigure {
public:
    static constexpr const char* kHpFile = "BossHP.csb";
    static constexpr const char* kAngerFile = "BossMP.csb";
    static constexpr const char* kAngerGlow = "nnegliangtiao_add";

    // Skeleton "<name>.json"/"<name>.atlas".
    static enemySprite* create(const std::string& name);
    // Skeleton "use_<n>"; nothing calls it.
    static enemySprite* create(int n);
    using eng::Node::init;
    bool init(const std::string& name, int type);

    bool isLive() const { return hitPoints > 0; }
    void reduceHealth(int n);
    // Hit points down by n (never below 0) and the ratio left written into the level in hand.
    void takeDamage(int n);
    // The hit-point bar shows the ratio left; at 0 both bars and the glow hide.
    void showHealth();
    // false: anger back to 0; true: one step, held at angerMax.
    void AddAngerNum(bool add);
    void AddLoadingBar();
    void AddLoadingAnger();

    float healthRatio() const;
    float hpPercent() const;
    float angerPercent() const;

    const char* kindName() const override { return "enemySprite"; }

    int hitPoints = 100000;
    int maxHp = 10000;
    int bossSkillId = 0;
    int angerMax = 1;
    int angerNum = 0;
    eng::Node* angerBar = nullptr;
    std::string skeletonName;
    eng::Node* hpBar = nullptr;
    int enemyType = 0;
    eng::SkeletonAnimation* angerGlow = nullptr;

private:
    static eng::ui::LoadingBar* barOf(eng::Node* file);
};
