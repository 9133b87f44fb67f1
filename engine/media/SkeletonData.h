#pragma once
// What a skeleton file tells: its animations with their lengths and timed events, and the
// size of its set-up pose. The format (see engine/README.md, "Skeleton files"):
//   {"skeleton": {"width": 120, "height": 180},
//    "animations": {"action_4": {"duration": 1.0,
//                                "events": [{"name": "losthp", "time": 0.5}]},
//                   "action_9": {"duration": 2.0}}}
// "skeleton" is optional (size 0 x 0); "animations" is required and may be empty; events
// are optional, each at a time from 0 to the animation's duration.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

class SkeletonData {
public:
    struct Event {
        std::string name;
        double time;
    };
    struct Animation {
        std::string name;
        double duration;
        std::vector<Event> events;  // by time, ties in file order
    };

    // Through FileUtils. Null, with a log line naming the file, when it is missing or
    // not a skeleton file. What is read of a file in the asset tree, which does not change
    // while the game runs, is kept and shared until reset().
    static std::shared_ptr<const SkeletonData> load(const std::string& jsonFile);
    static void reset();

    const std::string& getFile() const { return file_; }
    const Size& getSize() const { return size_; }
    // In file order.
    const std::vector<Animation>& getAnimations() const { return animations_; }
    const Animation* findAnimation(const std::string& name) const;

private:
    static std::shared_ptr<const SkeletonData> readFile(const std::string& jsonFile);

    std::string file_;
    Size size_;
    std::vector<Animation> animations_;
};

}  // namespace eng
