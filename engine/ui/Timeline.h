#pragma once
// The timeline of a screen file: frames 0 to its total frame count, with named
// animations (frame ranges). Run it on the screen's node (node->runAction(timeline)),
// then play. It is endless: it stays on the node, idle when not playing, until stopped.
//
// Timing, at one timeline frame per engine frame (60 per second): play puts the play head
// on the start frame at once; each tick of the action moves it one frame on; the tick that
// brings it onto the end frame calls the last-frame callback, and then a looping play goes
// back to the start frame in the same tick (so a round of S..E lasts E - S frames) while a
// single play stops there. A play started while the frame counter is F (between frames
// F and F+1, or inside frame F) on a running node reaches frame S + k in frame F + k.
// Paused, or on a node that is not running, the head stays where it is.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"

namespace eng::ui {

class Timeline : public Action {
public:
    struct Animation {
        std::string name;
        int start = 0;
        int end = 0;
        bool loop = false;
    };

    // Null (logged) for a negative frame count.
    static Timeline* create(int totalFrames, std::vector<Animation> animations = {});
    bool init(int totalFrames, std::vector<Animation> animations);
    // The same frames and animations, not playing, without a callback.
    Timeline* clone() const override;
    bool isEndless() const override { return true; }
    bool isDone() const override { return false; }
    void step() override;

    // Plays an animation of the file, looping as the file says or as asked; false
    // (logged) when there is none of that name.
    bool play(const std::string& name);
    bool play(const std::string& name, bool loop);
    // Plays start..the last frame, or start..end; false (logged) for a range that is not
    // inside 0..total frames or runs backwards.
    bool gotoFrameAndPlay(int start, bool loop);
    bool gotoFrameAndPlay(int start, int end, bool loop);
    // Puts the head on a frame and stops playing.
    bool gotoFrameAndPause(int frame);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }

    // Called each time the head reaches the end frame of the play.
    void setLastFrameCallback(std::function<void()> callback) { onLastFrame_ = std::move(callback); }

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    int getCurrentFrame() const { return current_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    bool isLooping() const { return loop_; }
    int getTotalFrames() const { return totalFrames_; }
    const std::vector<Animation>& getAnimations() const { return animations_; }
    const Animation* findAnimation(const std::string& name) const;

private:
    int totalFrames_ = 0;
    std::vector<Animation> animations_;
    std::function<void()> onLastFrame_;
    int current_ = 0;
    int start_ = 0;
    int end_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    unsigned plays_ = 0;  // counts plays, so a callback that starts a new one is respected
    int64_t startedIn_ = -1;  // the frame counter when the play began
};

}  // namespace eng::ui
