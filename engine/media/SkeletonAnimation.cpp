/*
 * Runs the clocks of skeleton animations on numbered tracks and tells listeners about starts,
 * interruptions, events, completions and ends. tracks_ holds the current entry of a track, and
 * entries queued behind it hang on its next_ chain. update() first delivers interruptions left by
 * earlier frames, then moves the tracks on: advanceTrack() handles waiting and switching, play()
 * finds what became due, and notify() calls the listeners. A listener may change tracks or take
 * the node out of the scene, so the state is checked again after such calls before work goes on.
 */
#include "engine/media/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Allowance for float noise in summed frame times, far below a frame at any time scale.
constexpr double kSlack = 1e-6;

// Counts a time just short of the target as there: 0.9999995 reaches 1.0.
bool reached(double time, double target) { return time + kSlack >= target; }

// Also used for the time scale; NaN, infinity and negative numbers are refused, 0 is accepted.
bool validSeconds(float s) { return std::isfinite(s) && s >= 0; }

}  // namespace

SkeletonAnimation* SkeletonAnimation::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return eng::create<SkeletonAnimation>(jsonFile, atlasFile, scale);
}

bool SkeletonAnimation::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    if (!std::isfinite(scale) || scale <= 0) {
        log("skeleton %s: bad scale %g", jsonFile.c_str(), static_cast<double>(scale));
        return false;
    }
    data_ = SkeletonData::load(jsonFile);
    if (!data_) return false;
    // The atlas only has to exist; its content is not read here.
    if (!FileUtils::instance().exists(atlasFile)) {
        log("missing skeleton atlas: %s", atlasFile.c_str());
        return false;
    }
    scale_ = scale;
    const Size& size = data_->getSize();
    setContentSize(Size(size.width * scale, size.height * scale));
    return true;
}

const SkeletonData::Animation* SkeletonAnimation::animationNamed(const std::string& name, const char* caller) const {
    const SkeletonData::Animation* animation = data_->findAnimation(name);
    if (!animation) log("skeleton %s: %s of unknown animation \"%s\" ignored", data_->getFile().c_str(), caller, name.c_str());
    return animation;
}

RefPtr<TrackEntry> SkeletonAnimation::makeEntry(int track, const SkeletonData::Animation* animation, bool loop) {
    RefPtr<TrackEntry> entry(eng::create<TrackEntry>());
    // The entry takes data_ along with the animation pointer, which points into that data.
    entry->data_ = data_;
    entry->animation_ = animation;
    entry->track_ = track;
    entry->loop_ = loop;
    // advanceTrack() leaves an entry alone in the frame it was made, so it starts in a later frame
    // at the earliest and the caller has time to set listeners on it.
    entry->madeInFrame_ = Director::instance().getFrameCount();
    return entry;
}

// Gives the track time at which the running pass ends. A loop of 2 seconds at time 5 gives 2 * (2
// + 1) = 6; exactly at 4 it also gives 6, the next end. An animation without length ends where it
// stands, and one that does not loop ends at its duration even if that has passed.
double SkeletonAnimation::loopEndOf(const TrackEntry& entry) {
    const double duration = entry.animation_->duration;
    if (duration <= 0) return entry.trackTime_;
    if (!entry.loop_) return duration;
    return duration * (std::floor((entry.trackTime_ + kSlack) / duration) + 1);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonData::Animation* animation = animationNamed(name, "setAnimation");
    if (!animation) return nullptr;
    if (track < 0) {
        log("skeleton %s: setAnimation on track %d ignored", data_->getFile().c_str(), track);
        return nullptr;
    }
    RefPtr<TrackEntry> entry = makeEntry(track, animation, loop);
    if (TrackEntry* old = getCurrent(track)) {
        entry->mix_ = getMix(old->getAnimationName(), name);
        // Replacing the current entry also drops whatever was queued behind it.
        retire(old);
    }
    entry->current_ = true;
    tracks_[track] = entry;
    return entry.get();
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonData::Animation* animation = animationNamed(name, "addAnimation");
    if (!animation) return nullptr;
    if (track < 0) {
        log("skeleton %s: addAnimation on track %d ignored", data_->getFile().c_str(), track);
        return nullptr;
    }
    RefPtr<TrackEntry> entry = makeEntry(track, animation, loop);
    // A negative, infinite or NaN delay becomes 0.
    entry->delay_ = std::isfinite(delay) ? std::max(0.0, static_cast<double>(delay)) : 0;
    TrackEntry* current = getCurrent(track);
    if (!current) {
        // With nothing to follow, the delay is a plain wait before the start.
        entry->wait_ = entry->delay_;
        entry->current_ = true;
        tracks_[track] = entry;
        return entry.get();
    }
    TrackEntry* last = current;
    while (last->next_) last = last->next_.get();
    // The mix is looked up against the entry this one will follow, which need not be the one
    // playing now.
    entry->mix_ = getMix(last->getAnimationName(), name);
    last->next_ = entry;
    // Only the current entry gets a switch time; those further back get theirs in advanceTrack()
    // when their turn comes. A 2 second loop at time 5 with a delay of 0.5 switches at 6.5. For a
    // 1 second animation without loop already at 3, the sum of 1.5 lies in the past, so 3 is used.
    if (last == current) current->switchAt_ = std::max(loopEndOf(*current) + entry->delay_, current->trackTime_);
    return entry.get();
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    const auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.get();
}

void SkeletonAnimation::retire(TrackEntry* entry) {
    // Holds the entry, since the caller's pointer may not own it.
    RefPtr<TrackEntry> keep(entry);
    entry->current_ = false;
    entry->next_.reset();
    entry->switchAt_.reset();
    // The listeners are not called here but from update() in a later frame. An entry that never
    // started, or that has already ended, gets no interruption.
    if (entry->started_ && !entry->ended_) interrupted_.push_back({keep, Director::instance().getFrameCount()});
}

void SkeletonAnimation::clearTrack(int track) {
    const auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    // This reference keeps the entry alive after the erase removes the one held by the map.
    RefPtr<TrackEntry> entry = it->second;
    tracks_.erase(it);
    retire(entry.get());
}

void SkeletonAnimation::clearTracks() {
    while (!tracks_.empty()) clearTrack(tracks_.begin()->first);
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float seconds) {
    if (!animationNamed(from, "setMix") || !animationNamed(to, "setMix")) return;
    if (!validSeconds(seconds)) {
        log("skeleton %s: mix of %g s ignored", data_->getFile().c_str(), static_cast<double>(seconds));
        return;
    }
    // The direction counts: a mix from A to B says nothing about B to A. Entries copy their mix
    // when they are set or queued, so those already made keep the old value.
    mixes_[{from, to}] = seconds;
}

void SkeletonAnimation::setDefaultMix(float seconds) {
    if (!validSeconds(seconds)) {
        log("skeleton %s: default mix of %g s ignored", data_->getFile().c_str(), static_cast<double>(seconds));
        return;
    }
    defaultMix_ = seconds;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    const auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

void SkeletonAnimation::setTimeScale(float scale) {
    if (!validSeconds(scale)) {
        log("skeleton %s: time scale %g ignored", data_->getFile().c_str(), static_cast<double>(scale));
        return;
    }
    // A scale of 0 holds the tracks still.
    timeScale_ = scale;
}

std::vector<std::string> SkeletonAnimation::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& animation : data_->getAnimations()) names.push_back(animation.name);
    return names;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float) {
    const int64_t frame = Director::instance().getFrameCount();
    // Those of earlier frames, in order; the ones listeners add wait for a later frame.
    std::vector<Interrupted> due;
    // Swapping empties the member first, so interruptions caused by listeners collect there
    // without disturbing this loop.
    due.swap(interrupted_);
    for (size_t i = 0; i < due.size(); ++i) {
        // An interruption made in this very frame goes back to wait for the next update.
        if (due[i].frame == frame) {
            interrupted_.push_back(std::move(due[i]));
            continue;
        }
        notify(due[i].entry.get(), Note::Interrupt);
        if (!isRunning()) {
            // The node stopped running, so the notes not yet delivered go back in front of the
            // newer ones, which keeps their order for when it runs again.
            interrupted_.insert(interrupted_.begin(), due.begin() + static_cast<std::ptrdiff_t>(i) + 1, due.end());
            return;
        }
    }
    const double seconds = timeScale_ * Director::kFrameSeconds;
    // Track by track in order; a listener may add or clear tracks, so the next one is
    // looked up afresh each time.
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        const int index = it->first;
        if (!advanceTrack(index, seconds)) return;
        // Looking up by number works even if a listener erased this track. A track added with a
        // lower number waits for the next update.
        it = tracks_.upper_bound(index);
    }
}

// Moves one track by the given time, passing through several queued entries if the time allows.
// Returns false only when the node no longer runs, which makes update() stop; if a listener merely
// replaced the entry, the other tracks still get their turn.
bool SkeletonAnimation::advanceTrack(int track, double seconds) {
    const int64_t frame = Director::instance().getFrameCount();
    RefPtr<TrackEntry> entry(getCurrent(track));
    while (entry && entry->madeInFrame_ < frame) {
        if (!entry->started_) {
            // The wait uses up part of the frame and the entry starts with the rest: a wait of
            // 0.01 s in a step of 0.0167 s leaves 0.0067 s to play.
            const double used = std::min(entry->wait_, seconds);
            entry->wait_ -= used;
            seconds -= used;
            if (entry->wait_ > kSlack) return true;
            entry->wait_ = 0;
            entry->started_ = true;
            notify(entry.get(), Note::Start);
            if (!stillPlaying(entry.get())) return isRunning();
        }
        setupPose_ = false;
        const double to = entry->trackTime_ + seconds;
        const TrackEntry* next = entry->next_.get();
        // A follower made in this frame cannot take over yet, even if the switch time has come.
        const bool switching =
            next && next->madeInFrame_ < frame && entry->switchAt_ && reached(to, *entry->switchAt_);
        // Time stops at the switch, so play() does not report what lies beyond it. From 0.99 with
        // a step of 0.02 and a switch at 1.0, the old entry ends at 1.0 and the follower gets the
        // remaining 0.01.
        entry->trackTime_ = switching ? std::max(entry->trackTime_, *entry->switchAt_) : to;
        if (!play(entry.get())) return isRunning();
        if (!switching) return true;

        seconds = std::max(0.0, to - entry->trackTime_);
        // The follower is held before the link is cut, or it could be released. The track is fully
        // handed over before any listener is called, so a listener that sets or queues an
        // animation finds the follower as current.
        RefPtr<TrackEntry> following = entry->next_;
        entry->next_.reset();
        entry->switchAt_.reset();
        entry->current_ = false;
        following->current_ = true;
        // Marked as started directly, because its delay was already counted in the switch time and
        // must not be waited for again.
        following->started_ = true;
        if (following->next_) following->switchAt_ = loopEndOf(*following) + following->next_->delay_;
        tracks_[track] = following;
        // An entry that played to its end has reported that already, so it is not also reported as
        // interrupted.
        if (!entry->ended_) {
            notify(entry.get(), Note::Interrupt);
            if (!stillPlaying(following.get())) return isRunning();
        }
        notify(following.get(), Note::Start);
        if (!stillPlaying(following.get())) return isRunning();
        entry = following;
    }
    return true;
}

// Reports everything that became due up to the entry's track time, in order. For a loop this can
// span several passes when the step is longer than the animation. Returns false as soon as a
// listener has taken the entry away, and the caller must then leave it alone.
bool SkeletonAnimation::play(TrackEntry* entry) {
    const SkeletonData::Animation& animation = *entry->animation_;
    const double to = entry->trackTime_;
    for (;;) {
        // Event times count from the start of a pass: in the third pass of a 2 second loop, pass_
        // is 2 and an event at 0.5 is due at 4.5.
        const double passStart = entry->loop_ ? entry->pass_ * animation.duration : 0;
        while (entry->nextEvent_ < animation.events.size() &&
               reached(to, passStart + animation.events[entry->nextEvent_].time)) {
            // The index moves on before the listener runs, so the event is not told twice. The
            // loop stops at the first event not yet due and so relies on the events being in order
            // of time.
            notify(entry, Note::Event, animation.events[entry->nextEvent_++].name);
            if (!stillPlaying(entry)) return false;
        }
        if (!entry->loop_) {
            // ended_ keeps later frames from reporting the completion again while the time runs
            // on.
            if (entry->ended_ || !reached(to, animation.duration)) return true;
            // Complete and end are one moment: both are told even when the first
            // listener takes the entry or the node away.
            entry->ended_ = true;
            notify(entry, Note::Complete);
            notify(entry, Note::End);
            return stillPlaying(entry);
        }
        if (!reached(to, passStart + animation.duration)) return true;
        // The next pass is set up before the listener is told, so the entry is consistent if the
        // listener looks at it or replaces it.
        ++entry->pass_;
        entry->nextEvent_ = 0;
        notify(entry, Note::Complete);
        if (!stillPlaying(entry)) return false;
        // A loop of no length completes once a frame.
        if (animation.duration <= 0) return true;
    }
}

void SkeletonAnimation::notify(TrackEntry* entry, Note note, const std::string& event) {
    // Keeps the entry alive even if a listener clears its track.
    RefPtr<TrackEntry> keep(entry);
    // Copies: a listener may replace itself while it runs.
    const auto call = [entry](TrackListener fn) {
        if (fn) fn(entry);
    };
    const auto callEvent = [entry, &event](TrackEventListener fn) {
        if (fn) fn(entry, event);
    };
    switch (note) {
    case Note::Start:
        // The entry's own listener comes first, then the node's. The node's is copied only after
        // the first has returned, so a change made by the first takes effect at once.
        call(entry->start_);
        call(start_);
        break;
    case Note::Interrupt:
        call(entry->interrupt_);
        call(interrupt_);
        break;
    case Note::Complete:
        call(entry->complete_);
        call(complete_);
        break;
    case Note::End:
        call(entry->end_);
        call(end_);
        break;
    case Note::Event:
        callEvent(entry->event_);
        callEvent(event_);
        break;
    }
}

void SkeletonAnimation::describeExtra(std::string& line) const {
    line += formatText(" skeleton=\"%s\"", data_->getFile().c_str());
    // Lists the current entries by rising track number; queued ones are left out.
    for (const auto& [index, entry] : tracks_) {
        line += formatText(" track%d=\"%s\"", index, entry->getAnimationName().c_str());
    }
}

}  // namespace eng
