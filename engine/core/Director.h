#pragma once
// The director: the running scene, the design resolution and the fixed-step frame loop.
//
// Time is counted in whole frames of exactly 1/60 s. The host or a test advances it
// with step(); nothing ever takes one large step. Order of work inside one frame:
//   1. main-thread tasks queued before the frame started (runOnMainThread), in order;
//   2. scheduled callbacks (Scheduler): per-frame updates, then timers, each group in
//      the order it was scheduled;
//   3. actions, per node in the order the actions were started;
//   4. a scene change asked for during this frame or before it (replaceScene);
//   5. the autorelease pool is drained.
// Touches and keys are injected between frames and delivered at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;

// The window view the game draws into; headless here, it only holds its settings.
class View : public Ref {
public:
    static View* create(const std::string& name, const Rect& frame, float zoom);
    bool init(const std::string& name, const Rect& frame, float zoom);
    const std::string& getName() const { return name_; }
    const Rect& getFrame() const { return frame_; }
    float getZoom() const { return zoom_; }

private:
    std::string name_;
    Rect frame_;
    float zoom_ = 1;
};

enum class ResolutionPolicy { ShowAll, ExactFit, NoBorder };

class Director {
public:
    static Director& instance();
    // Ends the running scene and forgets every scene, callback, action and task;
    // used between tests and at exit.
    static void reset();

    static constexpr int kFramesPerSecond = 60;
    static constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;
    // Whole frames a span of seconds takes: the first frame at or past it (0 for <= 0).
    static int64_t framesFor(double seconds);

    // ---- view and resolution ----
    View* getView() const { return view_.get(); }
    void setView(View* view) { view_ = view; }
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size getDesignResolution() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design area shown: with show-all the whole design size, origin (0, 0).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return design_; }
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double getFrameInterval() const { return frameInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // ---- scenes ----
    // First scene: becomes the running scene at once. With a scene already running it
    // behaves as replaceScene.
    void runScene(Scene* scene);
    // Replaces the running scene at the end of the current (or, between frames, the next)
    // frame step; the old scene exits and is released. The last request wins.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;
    Scene* getPendingScene() const;

    // ---- frame loop ----
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Runs n frames. With the animation stopped no frame runs; returns the frames run.
    int64_t step(int64_t frames = 1);
    // Steps until pred() is true (checked before each frame) or maxFrames ran.
    bool runUntil(const std::function<bool()>& pred, int64_t maxFrames);
    int64_t getFrameCount() const { return frameCount_; }
    // Game time: frames run times 1/60 s.
    double getTotalSeconds() const { return frameCount_ * kFrameSeconds; }
    bool isInFrame() const { return inFrame_; }

    // ---- threads ----
    // Safe from any thread: fn runs on the main thread at the start of the next frame.
    void runOnMainThread(std::function<void()> fn);
    // Runs the queued tasks now (the host does this while the animation is stopped).
    void drainMainThreadTasks();
    size_t pendingMainThreadTasks() const;

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    EventDispatcher& getEventDispatcher() { return *events_; }

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

private:
    Director();
    void applyPendingScene();

    RefPtr<View> view_;
    Size design_{750, 1334};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    double frameInterval_ = kFrameSeconds;
    bool displayStats_ = false;

    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    bool animating_ = true;
    bool inFrame_ = false;
    int64_t frameCount_ = 0;

    mutable std::mutex taskMutex_;
    std::vector<std::function<void()>> tasks_;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
};

}  // namespace eng
