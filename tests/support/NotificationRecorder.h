#pragma once
// Records the posts of chosen notification names, with the text or integer they carried.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace testsupport {

struct RecordedPost {
    std::string name;
    bool hasObject = false;
    std::optional<std::string> text;
    std::optional<int> number;
};

class NotificationRecorder {
public:
    explicit NotificationRecorder(std::vector<std::string> names);
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    const std::vector<RecordedPost>& posts() const { return posts_; }
    size_t count(const std::string& name) const;
    // Names in the order they were posted.
    std::vector<std::string> names() const;
    void clear() { posts_.clear(); }

private:
    std::vector<RecordedPost> posts_;
};

}  // namespace testsupport
