/*
 * Turns a property list into settings shared between systems and simulates the life of the
 * particles as frame numbers. init() fetches the settings and onEnter() asks for updates. Each
 * update() then drops expired particles, emits new ones through addParticle(), checks the duration
 * and may remove the node. Births are stored in a ring in order of age, so expiry looks only at
 * its oldest end.
 */
#include "engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"

namespace eng {
namespace {

// Float noise allowance on the emission budget.
constexpr double kSlack = 1e-9;

// A number read from the file; a text or anything else is refused.
bool number(const Value& v, double& out) {
    // The type is tested before asDouble(). When false is returned, out may still hold a value
    // that is not finite, so callers must not use it.
    if (v.getType() != Value::Type::Integer && v.getType() != Value::Type::Real) return false;
    out = v.asDouble();
    return std::isfinite(out);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) { return eng::create<ParticleSystem>(plistFile); }

KeptFiles<ParticleSystem::Settings>& ParticleSystem::keptSettings() {
    static KeptFiles<Settings> settings;
    return settings;
}

// Systems already made hold their own shared pointer, so their settings outlive this.
void ParticleSystem::reset() { keptSettings().clear(); }

bool ParticleSystem::init(const std::string& plistFile) {
    std::shared_ptr<const Settings> settings = keptSettings().get(plistFile, &ParticleSystem::readSettings);
    if (!settings) return false;
    settings_ = std::move(settings);
    // The duration is copied into the node because the settings are shared and const; a later
    // setDuration() affects this system alone.
    setDuration(settings_->duration);
    return true;
}

const std::shared_ptr<const ParticleSystem::Settings>& ParticleSystem::noSettings() {
    // A default object that gives settings_ something to point to before init(), so the getters
    // need no null check.
    static const std::shared_ptr<const Settings> none = std::make_shared<const Settings>();
    return none;
}

const std::string& ParticleSystem::getFile() const { return settings_->file; }

std::shared_ptr<const ParticleSystem::Settings> ParticleSystem::readSettings(const std::string& plistFile) {
    const Value root = PropertyList::readFile(plistFile);
    if (root.isNull()) return nullptr;
    const auto bad = [&](const char* why) {
        log("bad particle file %s: %s", plistFile.c_str(), why);
        return nullptr;
    };
    if (root.getType() != Value::Type::Map) return bad("not a dict");

    double maxParticles = 0, duration = 0, life = 0, rate = 0, positionType = 0;
    // The upper limit keeps the later cast to int defined, and the floor() comparison refuses
    // fractions such as 2.5.
    if (!number(root["maxParticles"], maxParticles) || maxParticles < 0 || maxParticles != std::floor(maxParticles) ||
        maxParticles > std::numeric_limits<int>::max()) {
        return bad("\"maxParticles\" must be a whole number of 0 or more");
    }
    if (!number(root["duration"], duration)) return bad("\"duration\" must be a number");
    const Value& lifeValue = root["particleLifespan"];
    if (!lifeValue.isNull() && (!number(lifeValue, life) || life < 0)) {
        return bad("\"particleLifespan\" must be a number of 0 or more");
    }
    const Value& rateValue = root["emissionRate"];
    if (rateValue.isNull()) {
        // With 50 particles and a life of 2 seconds this gives 25 a second. A life of 0 gives a
        // rate of 0 instead of a division by zero.
        rate = life > 0 ? maxParticles / life : 0;
    } else if (!number(rateValue, rate) || rate < 0) {
        return bad("\"emissionRate\" must be a number of 0 or more");
    }
    const Value& typeValue = root["positionType"];
    if (!typeValue.isNull() &&
        (!number(typeValue, positionType) || (positionType != 0 && positionType != 1 && positionType != 2))) {
        return bad("\"positionType\" must be 0, 1 or 2");
    }

    auto out = std::make_shared<Settings>();
    out->file = plistFile;
    out->maxParticles = static_cast<int>(maxParticles);
    out->duration = static_cast<float>(duration);
    out->life = static_cast<float>(life);
    out->lifeFrames = std::max<int64_t>(1, Director::framesFor(out->life));
    out->emissionRate = static_cast<float>(rate);
    out->positionType = static_cast<PositionType>(static_cast<int>(positionType));
    return out;
}

void ParticleSystem::setDuration(float seconds) {
    // An endless duration still gets a durationFrames_ value, but update() tests duration_ >= 0
    // before using it.
    duration_ = seconds < 0 ? kDurationInfinity : seconds;
    durationFrames_ = Director::framesFor(duration_);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitBudget_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    frame_ = 0;
    emitBudget_ = 0;
    oldest_ = 0;
    // born_ keeps its storage; with alive_ at 0 its old entries are not read again.
    alive_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float) {
    ++frame_;
    // The particles share one lifespan, so the first one still young ends the search. With
    // lifeFrames 60, a particle born in frame 5 goes in frame 65.
    while (alive_ > 0 && frame_ - born_[oldest_] >= settings_->lifeFrames) {
        oldest_ = oldest_ + 1 == born_.size() ? 0 : oldest_ + 1;
        --alive_;
    }

    if (active_) {
        const auto most = static_cast<size_t>(settings_->maxParticles);
        if (alive_ < most) {
            // At 90 particles a second the budget grows by 1.5 a frame: one particle with 0.5
            // carried over, then two with nothing left. Nothing is added to the budget while the
            // system is full.
            emitBudget_ += settings_->emissionRate * Director::kFrameSeconds;
            while (emitBudget_ + kSlack >= 1 && alive_ < most) {
                addParticle();
                emitBudget_ -= 1;
            }
        }
        // Checked after the emission, so the last frame of the duration still emits.
        if (duration_ >= 0 && frame_ >= durationFrames_) stopSystem();
    }

    // Kept as the last step because removal may release this node.
    if (!active_ && alive_ == 0 && autoRemove_) removeFromParent();
}

void ParticleSystem::addParticle() {
    if (alive_ == born_.size()) {
        // Room for the whole effect at once when it is small; a large one grows as far as
        // its emission needs, never past maxParticles.
        const size_t room = std::min<size_t>(std::max<size_t>(64, born_.size() * 2), static_cast<size_t>(settings_->maxParticles));
        std::vector<int64_t> grown(room);
        // Copies the ring out from its oldest entry, so the new array starts at index 0. With
        // maxParticles 500 the room goes 64, 128, 256, 500. When born_ is empty the loop does not
        // run, so there is no modulo by zero.
        for (size_t i = 0; i < alive_; ++i) grown[i] = born_[(oldest_ + i) % born_.size()];
        born_.swap(grown);
        oldest_ = 0;
    }
    size_t slot = oldest_ + alive_;
    // The sum is below twice the size, so one subtraction wraps it: in a ring of 64, oldest_ 60
    // with 10 alive gives 70, then slot 6.
    if (slot >= born_.size()) slot -= born_.size();
    born_[slot] = frame_;
    ++alive_;
}

}  // namespace eng
