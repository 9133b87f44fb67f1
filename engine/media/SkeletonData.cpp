/*
 * Turns a skeleton file into checked, read-only animation data. load() asks the shared store for
 * the file and gives it readFile() as the way to make the data. readFile() takes the text through
 * parsing and then read(), which fills in the size and the animations or returns the reason for
 * refusing them. A failure at one of these steps is logged and gives null, so callers get complete
 * data or none.
 */
#include "engine/media/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/document.h>

#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/io/KeptFiles.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// The type is tested first because GetDouble() may only be called on a number. Infinity would pass
// the >= 0 test, so it is refused separately.
bool isNonNegative(const rapidjson::Value& v) { return v.IsNumber() && std::isfinite(v.GetDouble()) && v.GetDouble() >= 0; }

// The reason the document is not a skeleton, or "" when it is one; fills `out`.
std::string read(const rapidjson::Document& doc, Size& size, std::vector<SkeletonData::Animation>& out) {
    if (!doc.IsObject()) return "not an object";
    if (const auto skeleton = doc.FindMember("skeleton"); skeleton != doc.MemberEnd()) {
        const auto& s = skeleton->value;
        // The order of the tests matters: s["width"] may only be read once HasMember() has found
        // it, and the || chain stops at the first failure.
        if (!s.IsObject() || !s.HasMember("width") || !s.HasMember("height") || !isNonNegative(s["width"]) ||
            !isNonNegative(s["height"])) {
            return "\"skeleton\" needs a width and a height of 0 or more";
        }
        size = Size(static_cast<float>(s["width"].GetDouble()), static_cast<float>(s["height"].GetDouble()));
    }
    const auto animations = doc.FindMember("animations");
    if (animations == doc.MemberEnd() || !animations->value.IsObject()) return "no \"animations\" object";
    for (const auto& member : animations->value.GetObject()) {
        // Built with its length, so a name holding a zero character is not cut short.
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const auto& a = member.value;
        if (!a.IsObject() || !a.HasMember("duration") || !isNonNegative(a["duration"])) {
            return "animation \"" + name + "\" needs a duration of 0 or more seconds";
        }
        SkeletonData::Animation animation{name, a["duration"].GetDouble(), {}};
        if (const auto events = a.FindMember("events"); events != a.MemberEnd()) {
            if (!events->value.IsArray()) return "events of \"" + name + "\" are not a list";
            for (const auto& e : events->value.GetArray()) {
                // The time may equal the duration: with a duration of 1.0, an event at 1.0 is
                // accepted and one at 1.01 refuses the whole file.
                const bool valid = e.IsObject() && e.HasMember("name") && e["name"].IsString() &&
                                   e["name"].GetStringLength() > 0 && e.HasMember("time") && isNonNegative(e["time"]) &&
                                   e["time"].GetDouble() <= animation.duration;
                if (!valid) return "animation \"" + name + "\" has an event without a name or a time in it";
                animation.events.push_back({std::string(e["name"].GetString(), e["name"].GetStringLength()),
                                            e["time"].GetDouble()});
            }
            // Playback keeps one index to the next event, so the list must run by time. Times 0.5,
            // 0.2, 0.5 become 0.2, 0.5, 0.5, the two equal ones staying in file order.
            std::stable_sort(animation.events.begin(), animation.events.end(),
                             [](const auto& x, const auto& y) { return x.time < y.time; });
        }
        // RapidJSON keeps repeated keys as separate members, and findAnimation() would only reach
        // the first of them.
        if (std::any_of(out.begin(), out.end(), [&](const auto& other) { return other.name == name; })) {
            return "animation \"" + name + "\" appears twice";
        }
        out.push_back(std::move(animation));
    }
    return {};
}

KeptFiles<SkeletonData>& kept() {
    static KeptFiles<SkeletonData> skeletons;
    return skeletons;
}

}  // namespace

// Data still held through a shared_ptr outlives this; only the store's own hold is dropped.
void SkeletonData::reset() { kept().clear(); }

std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& jsonFile) {
    return kept().get(jsonFile, &SkeletonData::readFile);
}

std::shared_ptr<const SkeletonData> SkeletonData::readFile(const std::string& jsonFile) {
    const auto text = FileUtils::instance().readText(jsonFile);
    if (!text) {
        log("missing skeleton file: %s", jsonFile.c_str());
        return nullptr;
    }
    rapidjson::Document doc;
    std::string error;
    if (!JsonText::parse(*text, doc, &error)) {
        log("bad skeleton %s: %s", jsonFile.c_str(), error.c_str());
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    // read() can fail after adding some animations; the half-filled object is then dropped with
    // `data`.
    if (const std::string problem = read(doc, data->size_, data->animations_); !problem.empty()) {
        log("bad skeleton %s: %s", jsonFile.c_str(), problem.c_str());
        return nullptr;
    }
    data->file_ = jsonFile;
    return data;
}

// The pointer leads into animations_, so the caller must keep the SkeletonData alive while using
// it.
const SkeletonData::Animation* SkeletonData::findAnimation(const std::string& name) const {
    const auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a.name == name; });
    return it == animations_.end() ? nullptr : &*it;
}

}  // namespace eng
