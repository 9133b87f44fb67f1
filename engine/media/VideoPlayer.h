#pragma once
// A video on the screen, played headless: nothing is shown, but the player goes through
// its states on the fixed-step clock and tells its listeners.
//
// play() starts the file from the beginning. It lasts the seconds given for its name in
// the manifest "videos.json" at the asset root ({"kaichang.mp4": 4.5}); a file that is
// missing, or has no duration there, is logged and completes on the next frame. Events
// are delivered from the player's frames, never from inside play(), pause(), resume() or
// stop(): a change made while the frame counter is F is told in frame F+1, where playing
// also starts counting. Completed comes once per play, in the frame its time is up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class VideoPlayer : public Node {
public:
    enum class EventType { Playing, Paused, Stopped, Completed };
    using EventListener = std::function<void(VideoPlayer* player, EventType event)>;
    static constexpr const char* kManifestName = "videos.json";

    static VideoPlayer* create() { return eng::create<VideoPlayer>(); }

    void setFileName(const std::string& name) { fileName_ = name; }
    const std::string& getFileName() const { return fileName_; }
    void setFullScreenEnabled(bool on) { fullScreen_ = on; }
    bool isFullScreenEnabled() const { return fullScreen_; }
    void setKeepAspectRatioEnabled(bool on) { keepAspect_ = on; }
    bool isKeepAspectRatioEnabled() const { return keepAspect_; }

    void play();
    // Pause and resume act on a playing and a paused player; stop on either. Otherwise
    // they change nothing.
    void pause();
    void resume();
    void stop();
    bool isPlaying() const { return state_ == State::Playing; }
    // Listeners are called in the order added.
    void addEventListener(EventListener fn);

    void onEnter() override;
    void update(float dt) override;
    const char* kindName() const override { return "VideoPlayer"; }

private:
    enum class State { Idle, Playing, Paused, Stopped, Completed };

    // Seconds the file plays, from the manifest; nothing when unknown (logged).
    std::optional<double> lengthOf(const std::string& name) const;
    void queue(EventType event) { pending_.push_back({event, frameNow()}); }
    static int64_t frameNow();
    void tell(EventType event);

    std::string fileName_;
    bool fullScreen_ = false;
    bool keepAspect_ = false;
    State state_ = State::Idle;
    int64_t lengthFrames_ = 1;
    int64_t playedFrames_ = 0;
    int64_t changedInFrame_ = 0;  // frame counter at the last play or resume
    struct Pending {
        EventType event;
        int64_t frame;  // frame counter when it happened
    };
    std::vector<Pending> pending_;
    std::vector<EventListener> listeners_;
};

}  // namespace eng
