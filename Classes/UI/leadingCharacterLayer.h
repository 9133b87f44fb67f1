#pragma once
// The hero screen, opened from the main menu: the three heroes (the second unlocks past
// level 5 of the map, the third past level 10), the shown hero's level, attack, score
// and gold bonuses and skill, and a level-up for gold, one level per tap. Each level-up
// is stored at once, the gold and the hero levels in one save group, so a stop never
// keeps the gold spent and loses the level. It swallows every touch. Main thread only.

#include <string>
#include <vector>

#include "Data/leadCharacterInfo.h"
#include "engine/core/Layer.h"
#include "engine/core/Types.h"

namespace eng {
class Event;
class SkeletonAnimation;
class Touch;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class leadingCharacterLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "ZhuJue.csb";
    static constexpr const char* kTopBarFile = "ZhuJue_UP.csb";
    static constexpr const char* kBottomBarFile = "ZhuJue_Down.csb";
    static constexpr const char* kClickSound = "Button01.MP3";
    static constexpr const char* kLevelUpSound = "levelup.MP3";
    static constexpr const char* kIncrementFont = "font/fzcy.ttf";
    static constexpr int kScreenTag = 1000;
    static constexpr int kFigureTag = 1000;
    static constexpr int kIncrementTag = 888;
    static constexpr int kTipZ = 20;
    static constexpr int kIdleGestureSeconds = 5;
    // Map progress past which the second and the third hero unlock.
    static constexpr int kSecondHeroAfter = 5;
    static constexpr int kThirdHeroAfter = 10;

    static leadingCharacterLayer* create() { return eng::create<leadingCharacterLayer>(); }
    bool init() override;
    void initCsb();
    void initData() {}

    void updateCharacterState(int hero);
    void getlclUPNode();
    void getlclDownNode();
    void updateCharacterInfo(int rowIndex);
    void updateBtnUp();
    void UpdateGoldAndDiamond();
    void createFlyAddProps(eng::Vec2 position, const std::string& text, eng::Color3B colour);
    void lclClickBack(eng::Ref* sender);
    void heroMusicRandom(int hero);
    void updateTime(float dt);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "leadingCharacterLayer"; }

    bool upgraded = false;
    eng::Node* upNode = nullptr;
    eng::Node* downNode = nullptr;
    eng::Node* heroPanel = nullptr;
    eng::Node* heroFigure = nullptr;
    std::vector<leadCharacterInfo> levelRows;
    int curLevel = 1;
    int diamondCount = 0;
    int goldCount = 0;
    int selectedHero = 0;
    int idleSeconds = 0;
    eng::Node* rootNode = nullptr;
    eng::ui::Button* upgradeButton = nullptr;
    eng::SkeletonAnimation* spotlightEffect = nullptr;
    eng::SkeletonAnimation* neonEffect = nullptr;
    eng::SkeletonAnimation* selectionMarker = nullptr;

protected:
    ~leadingCharacterLayer() override;

private:
    void levelUp();
    void close();
    // The shown hero's level as the rows read it: a level below 1 (a damaged save or
    // server value) reads as 1.
    int readHeroLevel(int hero);
    // Gold and hero levels, in one save group.
    static void saveProgress();
};
