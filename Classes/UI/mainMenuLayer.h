#pragma once
// The main menu, the game's home screen: the seven-page level map in a vertical scroll
// view, built one page every other frame while hidden, and four bars laid over it once
// it is complete (stamina, gold and diamonds; settings and mail; chests and check-in;
// heroes, friends, backpack and store). At the end of the build it carries out the
// return intents other screens left in UserData and uploads the level progress. Every
// visit builds the menu anew. Main thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/input/KeyboardListener.h"

struct checkpointState;

namespace eng {
class Event;
class Scene;
class SkeletonAnimation;
class Touch;
namespace ui {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Timeline;
}  // namespace ui
}  // namespace eng

class HeadPortraitNode;

class mainMenuLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "ZhuJieMian.csb";
    static constexpr const char* kMusic = "music01.MP3";
    static constexpr const char* kClickSound = "Button01.MP3";
    static constexpr int kPageCount = 7;
    static constexpr int kMapLevels = 125;
    static constexpr float kMapHeight = 14335;
    static constexpr int kLastBuildFrame = 2 * kPageCount - 1;
    static constexpr float kIntentDelay = 0.2f;
    static constexpr float kKeyRequestDelay = 0.5f;
    static constexpr float kReenableDelay = 2.0f;
    static constexpr float kLeafInterval = 0.5f;
    static constexpr float kLeafLinger = 0.05f;

    // A map page: its file, where its root sits in the scroll view, its level indices
    // (level - 1, inclusive) and how the scroll target follows its open level.
    struct MapPage {
        const char* file;
        float y;
        int firstIndex;
        int lastIndex;
        int flatUpTo;   // open levels up to this index keep the page's own target
        float share;    // then target = page + share * (index - offset) / divisor
        int offset;
        int divisor;
    };
    static const std::array<MapPage, kPageCount>& mapPages();
    // Where the map opens, in pages from the bottom, for the open level of this index
    // (0 for an index on no page).
    static float scrollTargetFor(int levelIndex);
    // The vertical percent (0 top, 100 bottom) that shows a target of `target` pages.
    static float scrollPercentFor(float target, int builtPages);

    static eng::Scene* createScene();
    static mainMenuLayer* create() { return eng::create<mainMenuLayer>(); }
    bool init() override;
    void initData() {}
    void initCSb();
    void update(float dt) override;
    void addMainMenu();
    void getMMUCsb();
    void getMMU1Csb();
    void getMMU2Csb();
    void getMMDCsb();
    void updateUPNode();
    void updateTime(float dt);
    void MMLClickBack(eng::Ref* sender);
    void updateDiamondAndGold(eng::Ref* object);
    void updateEmail(eng::Ref* object);
    void refreshQd_Bx(eng::Ref* object);
    void updateHeadNode(eng::Ref* object);
    // Acts on a gift-package popup handle the menu never sets.
    void purchaseSuccessBack(eng::Ref*) {}
    void createRoleTalk();
    void onKeyReleased(eng::KeyCode code, eng::Event* event);
    void listTouchEvent(eng::Ref* sender, int touchEvent);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch*, eng::Event*) {}

    // ---- the level map (mainMenuLayerMap.cpp) ----
    void addMapCsb0();
    void addMapCsb1();
    void addMapCsb2();
    void addMapCsb3();
    void addMapCsb4();
    void addMapCsb5();
    void addMapCsb6();
    void updateStarNum(eng::ui::Layout* panel, int index, int stars);
    void updateleaf(float dt);
    // ---- older map builders, which nothing calls ----
    // The star rule with the star images looked up as direct children of `holder`.
    void updateStarNum1(eng::Node* holder, int index, int stars);
    // Two pages of "guaqia1.csb" with ten levels each, where pages 0 and 1 stand.
    void getCheckpointMap();
    // The page decorations anchored on "Node_1" to "Node_16" of the menu's own tree.
    void addSkeletonAnimationList();

    const char* kindName() const override { return "mainMenuLayer"; }

    // Handles into the menu's own tree (owned by the scene graph), null until set.
    eng::Node* menuRoot = nullptr;
    eng::ui::Layout* mapPanel = nullptr;
    eng::ui::ScrollView* mapScrollView = nullptr;
    eng::Size visibleSize;
    eng::Node* topBar = nullptr;
    eng::Node* topBar1 = nullptr;
    eng::Node* topBar2 = nullptr;
    eng::Node* bottomBar = nullptr;
    eng::ui::Timeline* staminaTimeline = nullptr;
    eng::ui::ImageView* mailBadgeImage = nullptr;
    eng::ui::Text* mailBadgeText = nullptr;
    eng::ui::Button* chestButton = nullptr;
    eng::ui::Button* checkInButton = nullptr;
    eng::SkeletonAnimation* checkInGlow = nullptr;
    eng::SkeletonAnimation* checkInLabelEffect = nullptr;
    eng::SkeletonAnimation* chestGlow = nullptr;
    eng::SkeletonAnimation* chestLabelEffect = nullptr;
    HeadPortraitNode* headMarker = nullptr;
    const checkpointState* currentLevelState = nullptr;
    int buildFrame = 0;
    int builtPages = 0;
    float scrollTarget = 0;
    eng::Vec2 touchPoint;
    std::vector<eng::SkeletonAnimation*> decorations;

    // The dialogue player this build started, if any: it can close before the menu goes.
    eng::RefPtr<eng::Node> talkPlayer;
    // Requests this build has decided on and not sent yet: the key request, the ranking
    // of a replay and the check-in request, which waits for the story.
    int requestsToCome() const { return requestsToCome_; }
    // A level in state 2 was seen by this build.
    bool foundOpenLevel = false;

protected:
    ~mainMenuLayer() override;

private:
    // Loads the page file, draws its levels and returns its page panel (null: no page).
    eng::ui::Layout* buildPage(int page);
    // The same for a page described by `info`; `page` names its decorations (kNoPage: none).
    eng::ui::Layout* buildPage(int page, const MapPage& info);
    static constexpr int kNoPage = -1;
    // The star rule of the level drawn, `image` finding each star image by name.
    void showStars(int index, const std::function<eng::ui::ImageView*(const std::string&)>& image);
    void drawLevel(eng::ui::Layout* panel, int index);
    void placeOpenLevelMarks(eng::ui::Layout* panel, eng::ui::Button* button, checkpointState& record, int index);
    // A looping decoration from the page's table.
    void addDecorations(int page, eng::Node* pageRoot, eng::ui::Layout* panel);
    void spawnLeaf(const char* name, int variant, float y);
    void finishMapBuild();
    void tapLevel(int level);
    void runLevelIntents();
    // The level-start popup and the check-in calendar go on the running scene, over the
    // dialogue: what opens them waits until the story this build started has played out.
    void afterStory(std::function<void()> then);
    // A screen of another part of the game, by class name, onto the running scene.
    eng::Node* openScreen(const std::string& name, int z, int tag = -1);
    // Runs `send` after `delay` seconds, counted among the requests to come meanwhile.
    void sendAfter(float delay, std::function<void()> send);
    // Disables the button for the re-enable delay.
    void holdButton(eng::ui::Button* button);
    void setMailBadge();
    void removeEffect(eng::SkeletonAnimation*& effect);
    eng::SkeletonAnimation* glowOver(eng::ui::Button* button, const char* name);

    eng::RefPtr<eng::KeyboardListener> keyListener_;
    bool storyStarted_ = false;
    int requestsToCome_ = 0;
};
