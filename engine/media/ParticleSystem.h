#pragma once
// A particle effect. Nothing is drawn; the node counts the particles it would show, on
// the fixed-step clock, so that it knows when it has finished.
//
// Read from a ".plist" property list: "maxParticles" and "duration" (seconds, negative
// for endless) are required; "particleLifespan" (seconds, default 0), "emissionRate"
// (particles a second, default maxParticles / particleLifespan) and "positionType"
// (0 free, 1 relative, 2 grouped; default 0) are optional. Other keys are not used;
// position and scale are the node's own.
//
// Each running frame: particles older than their life go, then, while active, the
// emission adds rate / 60 particles (fractions carried over, up to maxParticles) and the
// system stops once it has been active for its duration. A stopped system with no
// particles left has finished and, with auto-remove on, leaves its parent (with
// cleanup). Every particle lives the lifespan, at least one frame; there is no
// randomness, so the game's random source is never touched.
//
// The settings of a file in the asset tree, which does not change while the game runs,
// are read once and kept until reset(): effects make a system per flying piece.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/io/KeptFiles.h"

namespace eng {

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1;

    // Null, with a log line naming the file, when it is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    // Forgets the settings kept of asset files.
    static void reset();
    using Node::init;
    bool init(const std::string& plistFile);

    // Seconds of emission from the start or the last reset; any negative value is endless
    // and reads back as kDurationInfinity.
    void setDuration(float seconds);
    float getDuration() const { return duration_; }
    int getTotalParticles() const { return settings_->maxParticles; }
    float getEmissionRate() const { return settings_->emissionRate; }
    float getLife() const { return settings_->life; }
    PositionType getPositionType() const { return settings_->positionType; }
    const std::string& getFile() const;

    size_t getParticleCount() const { return alive_; }
    bool isActive() const { return active_; }
    // Stops the emission; the particles shown live out their life.
    void stopSystem();
    // Starts again from nothing: active, no particles, duration counted from now.
    void resetSystem();
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void onEnter() override;
    void update(float dt) override;
    const char* kindName() const override { return "ParticleSystem"; }

private:
    // What the file gives; the rest is the running state.
    struct Settings {
        std::string file;  // the name it was read by
        int maxParticles = 0;
        float duration = kDurationInfinity;
        float life = 0;
        int64_t lifeFrames = 1;  // every particle lives at least a frame
        float emissionRate = 0;
        PositionType positionType = PositionType::Free;
    };
    static const std::shared_ptr<const Settings>& noSettings();
    static std::shared_ptr<const Settings> readSettings(const std::string& plistFile);
    static KeptFiles<Settings>& keptSettings();
    void addParticle();

    // Shared with every system of the same file.
    std::shared_ptr<const Settings> settings_ = noSettings();
    float duration_ = kDurationInfinity;
    int64_t durationFrames_ = 0;  // of emission, when the duration is not endless

    bool active_ = true;
    bool autoRemove_ = false;
    int64_t frame_ = 0;          // running frames since the start or the last reset
    double emitBudget_ = 0;      // particles owed to the emission
    // Frame of birth of each particle, oldest first: a ring of alive_ entries from oldest_.
    std::vector<int64_t> born_;
    size_t oldest_ = 0;
    size_t alive_ = 0;
};

}  // namespace eng
