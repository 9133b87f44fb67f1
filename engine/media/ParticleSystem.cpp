#include "engine/media/ParticleSystem.h"

#include <cmath>
#include <limits>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"

namespace eng {
namespace {

// Float noise allowance on the emission budget.
constexpr double kSlack = 1e-9;

// A number read from the file; a text or anything else is refused.
bool number(const Value& v, double& out) {
    if (v.getType() != Value::Type::Integer && v.getType() != Value::Type::Real) return false;
    out = v.asDouble();
    return std::isfinite(out);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) { return eng::create<ParticleSystem>(plistFile); }

bool ParticleSystem::init(const std::string& plistFile) {
    const Value root = PropertyList::readFile(plistFile);
    if (root.isNull()) return false;
    const auto bad = [&](const char* why) {
        log("bad particle file %s: %s", plistFile.c_str(), why);
        return false;
    };
    if (root.getType() != Value::Type::Map) return bad("not a dict");

    double maxParticles = 0, duration = 0, life = 0, rate = 0, positionType = 0;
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
        rate = life > 0 ? maxParticles / life : 0;
    } else if (!number(rateValue, rate) || rate < 0) {
        return bad("\"emissionRate\" must be a number of 0 or more");
    }
    const Value& typeValue = root["positionType"];
    if (!typeValue.isNull() &&
        (!number(typeValue, positionType) || (positionType != 0 && positionType != 1 && positionType != 2))) {
        return bad("\"positionType\" must be 0, 1 or 2");
    }

    file_ = plistFile;
    maxParticles_ = static_cast<int>(maxParticles);
    setDuration(static_cast<float>(duration));
    life_ = static_cast<float>(life);
    emissionRate_ = static_cast<float>(rate);
    positionType_ = static_cast<PositionType>(static_cast<int>(positionType));
    return true;
}

void ParticleSystem::setDuration(float seconds) { duration_ = seconds < 0 ? kDurationInfinity : seconds; }

void ParticleSystem::stopSystem() {
    active_ = false;
    emitBudget_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    frame_ = 0;
    emitBudget_ = 0;
    born_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float) {
    ++frame_;
    const int64_t lifeFrames = std::max<int64_t>(1, Director::framesFor(life_));
    while (!born_.empty() && frame_ - born_.front() >= lifeFrames) born_.pop_front();

    if (active_) {
        if (born_.size() < static_cast<size_t>(maxParticles_)) {
            emitBudget_ += emissionRate_ * Director::kFrameSeconds;
            while (emitBudget_ + kSlack >= 1 && born_.size() < static_cast<size_t>(maxParticles_)) {
                born_.push_back(frame_);
                emitBudget_ -= 1;
            }
        }
        if (duration_ >= 0 && frame_ >= Director::framesFor(duration_)) stopSystem();
    }

    if (!active_ && born_.empty() && autoRemove_) removeFromParent();
}

}  // namespace eng
