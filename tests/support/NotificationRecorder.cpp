/*
 * Observes the given notifications and stores each post in the order received, so a test can ask
 * afterwards how often a name was posted and in what sequence.
 */
#include "support/NotificationRecorder.h"

#include <algorithm>

#include "engine/core/IntObject.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"

namespace testsupport {

NotificationRecorder::NotificationRecorder(std::vector<std::string> names) {
    for (const std::string& name : names) {
        // The name is captured by value, as `names` is gone once the constructor returns while the
        // observers stay registered.
        eng::NotificationCenter::instance().addObserver(this, name, [this, name](eng::Ref* object) {
            RecordedPost post{name, object != nullptr, std::nullopt, std::nullopt};
            if (const std::string* text = eng::textOf(object)) post.text = *text;
            post.number = eng::intOf(object);
            posts_.push_back(std::move(post));
        });
    }
}

// The observers hold `this` and would otherwise write to a destroyed recorder at the next post.
NotificationRecorder::~NotificationRecorder() { eng::NotificationCenter::instance().removeAllObservers(this); }

size_t NotificationRecorder::count(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(posts_.begin(), posts_.end(), [&](const RecordedPost& p) { return p.name == name; }));
}

std::vector<std::string> NotificationRecorder::names() const {
    std::vector<std::string> out;
    for (const RecordedPost& p : posts_) out.push_back(p.name);
    return out;
}

}  // namespace testsupport
