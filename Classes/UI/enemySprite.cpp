/*
 * Builds a boss figure from its skeleton and hit-point bar, and keeps its fight numbers in step
 * with what the bars show. Damage flows from hitPoints through healthRatio into the level record
 * and, in a separate step, onto the bar. The anger bar is not part of init: AddLoadingAnger has to
 * run before AddAngerNum counts anything. Bars and glow are children that can be null when their
 * file fails to load, so each use checks them.
 */
#include "UI/enemySprite.h"

#include <algorithm>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Find.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScreenLoader.h"

namespace {
constexpr int kSkeletonTag = 1000;
}

enemySprite* enemySprite::create(const std::string& name) { return eng::create<enemySprite>(name, 0); }

enemySprite* enemySprite::create(int n) { return eng::create<enemySprite>(std::string(), n); }

bool enemySprite::init(const std::string& name, int type) {
    if (!eng::Node::init()) return false;
    skeletonName = name;
    enemyType = type;
    // A non-zero type wins over the name: type 4 gives "use_4", type 0 takes the name as it is.
    // The 0.8 scale below tests the resulting string, so a boss created by the name "use_4"
    // shrinks too.
    const std::string base = enemyType != 0 ? "use_" + std::to_string(enemyType) : skeletonName;
    buildSkeleton(base, 1, kSkeletonTag);
    if (skeleton && base == "use_4") skeleton->setScale(0.8f);
    AddLoadingBar();
    return true;
}

eng::ui::LoadingBar* enemySprite::barOf(eng::Node* file) {
    return file ? eng::ui::find<eng::ui::LoadingBar>(file->getChildByName("Panel_1"), "LoadingBar_1") : nullptr;
}

void enemySprite::AddLoadingBar() {
    hpBar = eng::ui::ScreenLoader::createNode(kHpFile);
    if (!hpBar) return;
    if (eng::ui::LoadingBar* bar = barOf(hpBar)) bar->setPercent(100);
    hpBar->setPosition(0, 250);
    addChild(hpBar);
}

void enemySprite::AddLoadingAnger() {
    // A repeated call stops here, so a second bar and glow are not stacked on the first.
    if (angerBar) return;
    angerBar = eng::ui::ScreenLoader::createNode(kAngerFile);
    if (!angerBar) return;
    if (eng::ui::LoadingBar* bar = barOf(angerBar)) bar->setPercent(0);
    angerBar->setPosition(0, 235);
    angerGlow = CREATE_EFFECT_SPINE(kAngerGlow, this, true, eng::Vec2(0.5f, 0.5f));
    if (angerGlow) {
        angerGlow->setPosition(5, 242);
        angerGlow->setLocalZOrder(10);
        angerGlow->setVisible(false);
        angerGlow->setAnimation(0, "animation", true);
    }
    addChild(angerBar);
}

float enemySprite::healthRatio() const { return static_cast<float>(hitPoints) / static_cast<float>(std::max(maxHp, 1)); }

void enemySprite::takeDamage(int n) {
    // A negative n counts as 0 and cannot heal. With 30 left, a blow of 50 gives max(0, -20) = 0.
    hitPoints = std::max(0, hitPoints - std::max(n, 0));
    if (const levelConfigureItemPtr& level = UserData::getInstance()->curLevelConfig) {
        level->enemyHpRatio = healthRatio();
    }
}

void enemySprite::showHealth() {
    const float ratio = healthRatio();
    if (eng::ui::LoadingBar* bar = barOf(hpBar)) bar->setPercent(ratio * 100);
    if (ratio > 0) return;
    if (hpBar) hpBar->setVisible(false);
    if (angerBar) angerBar->setVisible(false);
    if (angerGlow) angerGlow->setVisible(false);
}

void enemySprite::reduceHealth(int n) {
    takeDamage(n);
    showHealth();
}

void enemySprite::AddAngerNum(bool add) {
    if (!angerBar) {
        eng::log("enemySprite: anger counted before its bar was built");
        return;
    }
    if (!add) {
        angerNum = 0;
        if (angerGlow) angerGlow->setVisible(false);
    } else {
        // With angerMax 3 the count runs 1, 2, 3 and stays at 3; the glow lights on the third
        // step, while the bar shows 33.3, 66.7 and 100 percent.
        angerNum = std::min(angerNum + 1, angerMax);
        if (angerNum >= angerMax && angerGlow) angerGlow->setVisible(true);
    }
    if (eng::ui::LoadingBar* bar = barOf(angerBar)) bar->setPercent(angerPercent());
}

float enemySprite::hpPercent() const {
    const eng::ui::LoadingBar* bar = barOf(hpBar);
    return bar ? bar->getPercent() : 0;
}

float enemySprite::angerPercent() const {
    return static_cast<float>(static_cast<double>(angerNum) * 100.0 / static_cast<double>(std::max(angerMax, 1)));
}
