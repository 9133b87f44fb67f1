/*
 * Runs the frame loop and owns the services it drives. Requests wait in two places: tasks_,
 * guarded by taskMutex_ and swapped out before it runs, and pending_, which holds a scene until
 * applyPendingScene takes it near the end of a frame. inFrame_ marks a frame in progress, and both
 * step and reset refuse to run while it is set.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

View* View::create(const std::string& name, const Rect& frame, float zoom) {
    return eng::create<View>(name, frame, zoom);
}

bool View::init(const std::string& name, const Rect& frame, float zoom) {
    name_ = name;
    frame_ = frame;
    zoom_ = zoom;
    return true;
}

Director& Director::instance() {
    // Never destroyed: nodes released late at exit still reach the managers.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

// Defined here because unique_ptr needs the complete manager types to delete them, and the header
// only declares them.
Director::~Director() = default;

int64_t Director::framesFor(double seconds) {
    if (seconds <= 0) return 0;
    // The slack absorbs float noise such as 0.1 * 3 or 0.2f, which would add a frame.
    return std::max<int64_t>(0, static_cast<int64_t>(std::ceil(seconds * kFramesPerSecond - 1e-4)));
}

void Director::reset() {
    Director& d = instance();
    if (d.inFrame_) {
        log("Director::reset: refused inside a frame");
        return;
    }
    if (RefPtr<Scene> old = std::move(d.running_)) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    d.pending_.reset();
    AutoreleasePool::drain();
    {
        std::lock_guard<std::mutex> lock(d.taskMutex_);
        d.tasks_.clear();
    }
    d.scheduler_->clear();
    d.actions_->clear();
    d.events_->clear();
    // Clearing may have released the last holders of autoreleased objects.
    AutoreleasePool::drain();

    d.view_.reset();
    d.design_ = Size(750, 1334);
    d.policy_ = ResolutionPolicy::ShowAll;
    d.frameInterval_ = kFrameSeconds;
    d.displayStats_ = false;
    d.animating_ = true;
    d.frameCount_ = 0;
}

void Director::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    // Zero and negative sizes are refused because getVisibleSize divides by both sides.
    if (width <= 0 || height <= 0) {
        log("Director::setDesignResolution: bad size %gx%g ignored", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    design_ = Size(width, height);
    policy_ = policy;
}

Size Director::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder || !view_) return design_;
    // No border fills the frame and crops the design area along one axis.
    const Size frame = view_->getFrame().size;
    if (frame.width <= 0 || frame.height <= 0) return design_;
    // The larger ratio fills the frame: 1500x2000 over a 750x1334 design gives max(2, 1.499) = 2,
    // so 750x1000 is visible.
    const float scale = std::max(frame.width / design_.width, frame.height / design_.height);
    return Size(frame.width / scale, frame.height / scale);
}

Vec2 Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    // Centres the visible part: with 1000 of 1334 units shown, y starts at 167.
    return Vec2((design_.width - visible.width) / 2, (design_.height - visible.height) / 2);
}

void Director::runScene(Scene* scene) {
    if (!scene) {
        log("Director::runScene: null scene ignored");
        return;
    }
    if (running_) {
        replaceScene(scene);
        return;
    }
    // Set before onEnter, so a runScene call made from there becomes a replacement request.
    running_ = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (!running_) {
        runScene(scene);
        return;
    }
    pending_ = scene;
}

Scene* Director::getRunningScene() const { return running_.get(); }

Scene* Director::getPendingScene() const { return pending_.get(); }

void Director::applyPendingScene() {
    RefPtr<Scene> next = std::move(pending_);
    // Asking for the scene that is already running drops the request, with no exit or enter.
    if (!next || next == running_) return;
    RefPtr<Scene> old = std::move(running_);
    // Set before the old scene exits: with running_ empty, a replaceScene call from its onExit
    // would enter another scene at once.
    running_ = next;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old.reset();
    }
    // A scene asked for by the old one's exit stays pending for the next frame.
    next->onEnter();
}

int64_t Director::step(int64_t frames) {
    if (inFrame_) {
        log("Director::step: refused inside a frame");
        return 0;
    }
    // Clears the flag even when a callback throws (a failed assertion in a test).
    struct FrameScope {
        bool& inFrame;
        explicit FrameScope(bool& flag) : inFrame(flag) { inFrame = true; }
        ~FrameScope() { inFrame = false; }
    };
    int64_t ran = 0;
    // animating_ is read before each frame, so stopAnimation called in a callback lets that frame
    // finish and then ends the loop.
    for (; ran < frames && animating_; ++ran) {
        ++frameCount_;
        FrameScope scope(inFrame_);
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(taskMutex_);
            // Swapping lets the tasks run without the lock. A task may therefore queue another,
            // which waits for the next frame, without locking the non-recursive mutex twice.
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) task();
        scheduler_->tick(frameCount_);
        actions_->tick(frameCount_);
        applyPendingScene();
        AutoreleasePool::drain();
    }
    return ran;
}

bool Director::runUntil(const std::function<bool()>& pred, int64_t maxFrames) {
    for (int64_t ran = 0; ran < maxFrames; ++ran) {
        if (pred()) return true;
        // No frame ran, because the animation is stopped or a frame is already in progress, so
        // more tries would not help.
        if (step(1) == 0) break;
    }
    // Asked once more, as the last frame may have made it true.
    return pred();
}

void Director::runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(taskMutex_);
    tasks_.push_back(std::move(fn));
}

void Director::drainMainThreadTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        // As in step, tasks queued by these tasks stay in the queue for a later drain or frame.
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
}

size_t Director::pendingMainThreadTasks() const {
    std::lock_guard<std::mutex> lock(taskMutex_);
    return tasks_.size();
}

}  // namespace eng
