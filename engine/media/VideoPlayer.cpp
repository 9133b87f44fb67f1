/*
 * Plays a video as a state machine counted in frames. play() turns the manifest's seconds into a
 * frame count, and update(), scheduled when the node enters the scene, counts up to it. The
 * control methods only queue their events with the current frame number; update() delivers the
 * older ones before it counts, and tells Completed directly.
 */
#include "engine/media/VideoPlayer.h"

#include <cmath>

#include <rapidjson/document.h>

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/core/Log.h"

namespace eng {

std::optional<double> VideoPlayer::lengthOf(const std::string& name) const {
    FileUtils& files = FileUtils::instance();
    if (name.empty()) {
        log("VideoPlayer: play without a file name");
        return std::nullopt;
    }
    if (!files.exists(name)) {
        log("missing video: %s", name.c_str());
        return std::nullopt;
    }
    const std::string path = files.getAssetRoot() + "/" + kManifestName;
    std::optional<std::vector<uint8_t>> bytes;
    // Without an asset root the path would be "/videos.json" at the top of the file system, so
    // nothing is read and the length stays unknown.
    if (!files.getAssetRoot().empty()) bytes = FileUtils::readFileAt(path);
    if (!bytes) {
        log("unknown video duration: %s (no %s)", name.c_str(), kManifestName);
        return std::nullopt;
    }
    rapidjson::Document doc;
    std::string error;
    if (!JsonText::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), doc, &error) ||
        !doc.IsObject()) {
        log("bad video manifest %s: %s", path.c_str(), error.empty() ? "not an object" : error.c_str());
        return std::nullopt;
    }
    const auto entry = doc.FindMember(name.c_str());
    if (entry == doc.MemberEnd() || !entry->value.IsNumber() || !std::isfinite(entry->value.GetDouble()) ||
        entry->value.GetDouble() < 0) {
        log("unknown video duration: %s", name.c_str());
        return std::nullopt;
    }
    return entry->value.GetDouble();
}

void VideoPlayer::play() {
    const std::optional<double> seconds = lengthOf(fileName_);
    // At least one frame, so a length of 0 or an unknown one still completes through update().
    lengthFrames_ = std::max<int64_t>(1, seconds ? Director::framesFor(*seconds) : 1);
    playedFrames_ = 0;
    state_ = State::Playing;
    changedInFrame_ = frameNow();
    queue(EventType::Playing);
}

void VideoPlayer::pause() {
    if (state_ != State::Playing) return;
    // playedFrames_ is kept, so resume() goes on from the same place.
    state_ = State::Paused;
    queue(EventType::Paused);
}

void VideoPlayer::resume() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    changedInFrame_ = frameNow();
    queue(EventType::Playing);
}

void VideoPlayer::stop() {
    if (state_ != State::Playing && state_ != State::Paused) return;
    state_ = State::Stopped;
    playedFrames_ = 0;
    queue(EventType::Stopped);
}

void VideoPlayer::addEventListener(EventListener fn) {
    // Calling an empty std::function throws, so one is not stored.
    if (fn) listeners_.push_back(std::move(fn));
}

void VideoPlayer::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void VideoPlayer::tell(EventType event) {
    // A copy: a listener may add listeners.
    const std::vector<EventListener> listeners = listeners_;
    for (const EventListener& fn : listeners) fn(this, event);
}

int64_t VideoPlayer::frameNow() { return Director::instance().getFrameCount(); }

void VideoPlayer::update(float) {
    const int64_t frame = frameNow();
    // Those of earlier frames, in order; the ones listeners cause wait for a later frame.
    std::vector<Pending> due;
    // Emptying pending_ first lets listeners queue new events without changing the list being
    // walked.
    due.swap(pending_);
    for (size_t i = 0; i < due.size(); ++i) {
        if (due[i].frame == frame) {
            pending_.push_back(due[i]);
            continue;
        }
        tell(due[i].event);
        if (!isRunning()) {
            // A listener took the node out of the scene. Event i has been told; those after it go
            // back ahead of newly queued ones, to be told if the node runs again.
            pending_.insert(pending_.begin(), due.begin() + static_cast<std::ptrdiff_t>(i) + 1, due.end());
            return;
        }
    }
    // Read after the delivery, since a listener may just have paused, stopped or restarted the
    // video.
    if (state_ != State::Playing || changedInFrame_ == frame) return;
    // With a length of 3 and play() called in frame 10, frames 11 and 12 return here and frame 13
    // completes.
    if (++playedFrames_ < lengthFrames_) return;
    // Set before telling, so a listener that calls play() to repeat the video is not overwritten.
    state_ = State::Completed;
    tell(EventType::Completed);
}

}  // namespace eng
