#pragma once
// A skeletal animation on the screen. Nothing is drawn; the node plays the named
// animations of its skeleton file on tracks and calls its listeners at the moments
// they describe, on the fixed-step clock.
//
// Time: while the node is running, each frame advances every started track by exactly
// 1/60 s times the time scale. An entry set (or queued) while the frame counter is F
// does nothing before frame F+1: an entry set between frames has its start and its
// first 1/60 s in the next frame, so an event at 0.5 s fires on its 30th frame.
//
// Listeners, the entry's first, then the skeleton's:
//   start      the entry begins (at its first frame, after its delay on an empty track);
//   event      a named event of the animation, once per pass, when its time is reached;
//   complete   each loop of a looping entry, and the end of a once entry;
//   end        a once entry reached its end (right after its complete);
//   interrupt  the entry stopped before its end: replaced by setAnimation, cleared, or a
//              looping entry left for the entry queued after it.
// Interrupts caused by setAnimation and clearTrack while the counter is F are delivered
// at the start of frame F+1; nothing is ever called from inside those calls. The node is
// kept alive while its listeners run; a listener may remove it (the frame's work stops
// there) or set new animations.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/media/SkeletonData.h"
#include "engine/media/TrackEntry.h"

namespace eng {

class SkeletonAnimation : public Node {
public:
    // The ".atlas" only has to exist. Null, with a log line naming the file, when either
    // file is missing or the skeleton file is malformed. The content size is the set-up
    // pose's size times `scale`.
    static SkeletonAnimation* create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    using Node::init;
    bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);

    // Replaces the track's entry and drops the entries queued behind it. An unknown
    // animation or a negative track is logged and changes nothing (null).
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry; it starts `delay` seconds after the end of the
    // loop in progress of the entry before it (0 or less: right at that end). On an empty
    // track it becomes current at once and starts after `delay`.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    // The current entry is interrupted (unless it has ended); the queued ones are dropped.
    void clearTrack(int track = 0);
    void clearTracks();

    // Cross-fade time from one animation to another; others use the default mix (0).
    void setMix(const std::string& from, const std::string& to, float seconds);
    void setDefaultMix(float seconds);
    float getDefaultMix() const { return defaultMix_; }
    float getMix(const std::string& from, const std::string& to) const;

    // The set-up pose shows from creation, and again after setToSetupPose(), until a
    // frame plays a started entry.
    void setToSetupPose() { setupPose_ = true; }
    bool isInSetupPose() const { return setupPose_; }

    // 0 or more; negative values are logged and ignored.
    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    std::vector<std::string> getAnimationNames() const;
    bool hasAnimation(const std::string& name) const { return data_->findAnimation(name) != nullptr; }
    const std::string& getSkeletonFile() const { return data_->getFile(); }
    float getSkeletonScale() const { return scale_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void setStartListener(TrackListener fn) { start_ = std::move(fn); }
    void setInterruptListener(TrackListener fn) { interrupt_ = std::move(fn); }
    void setEndListener(TrackListener fn) { end_ = std::move(fn); }
    void setCompleteListener(TrackListener fn) { complete_ = std::move(fn); }
    void setEventListener(TrackEventListener fn) { event_ = std::move(fn); }

    void onEnter() override;
    void update(float dt) override;
    const char* kindName() const override { return "SkeletonAnimation"; }

protected:
    void describeExtra(std::string& line) const override;

private:
    enum class Note { Start, Interrupt, Complete, End, Event };

    const SkeletonData::Animation* animationNamed(const std::string& name, const char* caller) const;
    RefPtr<TrackEntry> makeEntry(int track, const SkeletonData::Animation* animation, bool loop);
    // Takes the current entry off its track; an interrupt is queued for the next frame.
    void retire(TrackEntry* entry);
    // Advances one track by `seconds`; false when the node left the scene.
    bool advanceTrack(int track, double seconds);
    // Fires what the entry reaches up to its track time; false when it stopped being current
    // or the node left the scene.
    bool play(TrackEntry* entry);
    void notify(TrackEntry* entry, Note note, const std::string& event = {});
    bool stillPlaying(const TrackEntry* entry) const { return isRunning() && entry->current_; }
    // Track time at which the loop in progress ends (a once entry: its duration).
    static double loopEndOf(const TrackEntry& entry);

    std::shared_ptr<const SkeletonData> data_;
    float scale_ = 1;
    std::map<int, RefPtr<TrackEntry>> tracks_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    float defaultMix_ = 0;
    float timeScale_ = 1;
    bool setupPose_ = true;
    BlendFunc blend_;
    struct Interrupted {
        RefPtr<TrackEntry> entry;
        int64_t frame;  // frame counter when it was interrupted
    };
    std::vector<Interrupted> interrupted_;  // told at the start of a later frame

    TrackListener start_, interrupt_, end_, complete_;
    TrackEventListener event_;
};

}  // namespace eng
