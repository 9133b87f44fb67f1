#pragma once
// Builds screens from screen files: JSON documents stored under the names the game asks
// for ("….csb"), found through FileUtils' search paths. The format is described in
// engine/README.md ("Screen files").
//
// A file that is missing, not JSON or without a root node gives null and a log line
// naming it, never a crash. Inside a file, unknown kinds and members and values of the
// wrong type are logged and skipped; a nested file that cannot be built is logged and
// replaced by an empty node that keeps the nesting node's name and placement.
//
// A file of the asset tree, which does not change while the game runs, is parsed once
// and kept until reset(); each build makes new nodes from it.

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Timeline.h"

namespace eng::ui {

class ScreenLoader {
public:
    // The file's node tree, autoreleased; null when the file cannot be built.
    static Node* createNode(const std::string& fileName);
    // The file's timeline, autoreleased, to run on the node built from the same file.
    // A file without a timeline gives an empty one (0 frames, logged); null when the file
    // cannot be read or its timeline is malformed.
    static Timeline* createTimeline(const std::string& fileName);
    // Forgets the files kept.
    static void reset();
};

}  // namespace eng::ui
