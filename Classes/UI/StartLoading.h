#pragma once
// The loading screen, the first scene of the game. Over 80 frames it reads the saved
// state into UserData, one loader on each of its busy frames, sends the login and sync at
// frame 40 and shows the start button at frame 80, whose tap opens the main menu. A start
// before the first successful sync (key "isFirstUpdate" unset) waits at frame 40 for the
// reply, checking once a second, and after 15 checks shows tip 20 and starts over from
// frame 1. A second button plays the opening video. Main thread only.

#include <array>

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Scene;
class Touch;
class VideoPlayer;
namespace ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
}  // namespace ui
}  // namespace eng

class StartLoading : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "DengLu.csb";
    static constexpr const char* kMusic = "music01.MP3";
    static constexpr const char* kVideo = "kaichang.mp4";
    static constexpr const char* kFirstUpdateKey = "isFirstUpdate";
    static constexpr int kLoginFrame = 40;
    static constexpr int kLastFrame = 80;
    static constexpr int kWaitChecks = 15;
    // Button tags, as the click handler tells them apart.
    static constexpr int kStartTag = 0;
    static constexpr int kVideoTag = 1;

    // A new scene holding one new loading layer.
    static eng::Scene* createScene();
    static StartLoading* create() { return eng::create<StartLoading>(); }
    bool init() override;

    // The per-frame step and the one-second wait step.
    void updateTime(float dt);
    void updateTime1(float dt);
    void menuCallback(eng::Ref* sender);
    void showVideo();
    void videoEventCallback(eng::Ref* sender, int event);
    void videoPlayOverCallback() {}
    // The screen registers no touch listener; these are never called.
    bool onTouchBegan(eng::Touch*, eng::Event*) { return true; }
    void onTouchEnded(eng::Touch*, eng::Event*) {}
    void GoBackLayer(eng::Ref*);
    void imageLoadedCallBack(eng::Ref*) {}

    const char* kindName() const override { return "StartLoading"; }

    // Handles into the screen's own tree (owned by the scene graph).
    eng::ui::Button* startButton = nullptr;
    eng::ui::ImageView* startButtonImage = nullptr;
    eng::ui::Layout* rootPanel = nullptr;
    int frameCount = 0;
    int waitSeconds = 0;
    eng::ui::LoadingBar* loadingBar = nullptr;
    eng::ui::ImageView* barBackground = nullptr;
    eng::ui::ImageView* barMarker = nullptr;
    std::array<eng::ui::ImageView*, 3> loadingDots{};
    float barWidth = 0;

protected:
    ~StartLoading() override;

private:
    void runFrameAction(int frame);
    void setBar();
    void startFrames();
    void startWaiting();
};
