#pragma once
// One animation played, or queued, on a track of a SkeletonAnimation.
//
// The skeleton owns its entries: a pointer stays valid while the entry is current or
// queued; keep a RefPtr to read it later. Listeners set here are called before the
// skeleton's own listeners of the same kind (see SkeletonAnimation for when each fires).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/media/SkeletonData.h"

namespace eng {

class TrackEntry;
using TrackListener = std::function<void(TrackEntry* entry)>;
using TrackEventListener = std::function<void(TrackEntry* entry, const std::string& event)>;

class TrackEntry : public Ref {
public:
    bool init() { return true; }

    const std::string& getAnimationName() const { return animation_->name; }
    int getTrackIndex() const { return track_; }
    bool getLoop() const { return loop_; }
    // Seconds after the end of the previous entry's loop (0 or more).
    float getDelay() const { return static_cast<float>(delay_); }
    // Seconds played, time scale applied; it goes on growing past the end of a once entry.
    float getTrackTime() const { return static_cast<float>(trackTime_); }
    float getAnimationDuration() const { return static_cast<float>(animation_->duration); }
    // Cross-fade from the entry it follows; recorded only, as nothing is drawn.
    float getMixDuration() const { return static_cast<float>(mix_); }
    // The entry queued after this one.
    TrackEntry* getNext() const { return next_.get(); }
    // A once entry that reached its end.
    bool hasEnded() const { return ended_; }

    void setStartListener(TrackListener fn) { start_ = std::move(fn); }
    void setInterruptListener(TrackListener fn) { interrupt_ = std::move(fn); }
    void setEndListener(TrackListener fn) { end_ = std::move(fn); }
    void setCompleteListener(TrackListener fn) { complete_ = std::move(fn); }
    void setEventListener(TrackEventListener fn) { event_ = std::move(fn); }

private:
    friend class SkeletonAnimation;

    std::shared_ptr<const SkeletonData> data_;  // keeps animation_ alive
    const SkeletonData::Animation* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    double delay_ = 0;
    // Seconds a current entry waits before its time runs (an entry added to an empty track).
    double wait_ = 0;
    double trackTime_ = 0;
    double mix_ = 0;
    // Frame count when the entry was made; it does nothing before the next frame.
    int64_t madeInFrame_ = 0;
    RefPtr<TrackEntry> next_;
    // Track time at which next_ takes over.
    std::optional<double> switchAt_;
    int pass_ = 0;             // loops completed
    size_t nextEvent_ = 0;     // first event of the pass not yet fired
    bool current_ = false;
    bool started_ = false;
    bool ended_ = false;

    TrackListener start_, interrupt_, end_, complete_;
    TrackEventListener event_;
};

}  // namespace eng
