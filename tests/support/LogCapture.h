/*
 * Swaps in a log sink that appends to the object's own list and puts the former sink back on
 * destruction, so nested captures must end in reverse order.
 */
#pragma once
// Captures the engine's log lines for the life of the object.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

class LogCapture {
public:
    LogCapture() {
        previous_ = eng::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(previous_); }
    // The sink holds `this`: a copy would not receive new lines, yet its destructor would restore
    // the former sink too early.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Counts lines, not occurrences: a line holding `part` twice adds 1.
    size_t count(std::string_view part) const {
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    void clear() { lines_.clear(); }

private:
    eng::LogSink previous_;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
