/*
 * Moves a play head through a range of frames, one frame per step. The play calls all end in
 * gotoFrameAndPlay(), which checks the range and sets the whole state of the play; step() then
 * advances it and handles the end frame. A play counter lets step() notice when the last-frame
 * callback has moved the head itself.
 */
#include "engine/ui/Timeline.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace eng::ui {

Timeline* Timeline::create(int totalFrames, std::vector<Animation> animations) {
    return eng::create<Timeline>(totalFrames, std::move(animations));
}

bool Timeline::init(int totalFrames, std::vector<Animation> animations) {
    if (totalFrames < 0) {
        log("Timeline: negative frame count %d refused", totalFrames);
        return false;
    }
    totalFrames_ = totalFrames;
    animations_ = std::move(animations);
    return true;
}

Timeline* Timeline::clone() const { return create(totalFrames_, animations_); }

// The first match wins when names repeat. The pointer leads into the timeline's own list.
const Timeline::Animation* Timeline::findAnimation(const std::string& name) const {
    for (const Animation& animation : animations_) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

bool Timeline::play(const std::string& name) {
    const Animation* animation = findAnimation(name);
    // An unknown name gives false here, and the call it forwards to logs and refuses it.
    return play(name, animation && animation->loop);
}

bool Timeline::play(const std::string& name, bool loop) {
    const Animation* animation = findAnimation(name);
    if (!animation) {
        log("Timeline::play: no animation \"%s\"", name.c_str());
        return false;
    }
    return gotoFrameAndPlay(animation->start, animation->end, loop);
}

bool Timeline::gotoFrameAndPlay(int start, bool loop) { return gotoFrameAndPlay(start, totalFrames_, loop); }

bool Timeline::gotoFrameAndPlay(int start, int end, bool loop) {
    // A range with start equal to end is accepted; its first step reaches the end at once.
    if (start < 0 || end > totalFrames_ || start > end) {
        log("Timeline::gotoFrameAndPlay: frames %d..%d outside 0..%d", start, end, totalFrames_);
        return false;
    }
    current_ = start_ = start;
    end_ = end;
    loop_ = loop;
    playing_ = true;
    paused_ = false;
    startedIn_ = Director::instance().getFrameCount();
    ++plays_;
    return true;
}

bool Timeline::gotoFrameAndPause(int frame) {
    if (frame < 0 || frame > totalFrames_) {
        log("Timeline::gotoFrameAndPause: frame %d outside 0..%d", frame, totalFrames_);
        return false;
    }
    current_ = frame;
    playing_ = false;
    // Counted like a play, so a pause made inside the last-frame callback keeps its frame instead
    // of being sent back to the start.
    ++plays_;
    return true;
}

void Timeline::step() {
    // A play started during this frame first moves in the next one.
    if (!playing_ || paused_ || startedIn_ == Director::instance().getFrameCount()) return;
    ++current_;
    // For 10..12 the first step stops here at 11; the second reaches 12 and goes on to the
    // callback.
    if (current_ < end_) return;
    current_ = end_;
    const unsigned play = plays_;
    if (onLastFrame_) {
        const std::function<void()> callback = onLastFrame_;  // it may replace itself
        callback();
    }
    if (play != plays_) return;  // the callback started another play
    if (loop_) current_ = start_;
    else playing_ = false;
}

}  // namespace eng::ui
