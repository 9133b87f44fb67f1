#pragma once
// Logging and the engine assertion.
//
// log() is printf-style and has no levels. Every line goes to the current sink
// (stderr by default); tests install a sink to capture lines.
// ENG_ASSERT(cond, msg) reports a failed check: it throws eng::AssertionError
// when assertions are set to throw (tests), and only logs otherwise (the host).

#include <functional>
#include <stdexcept>
#include <string>

namespace eng {

using LogSink = std::function<void(const std::string& line)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

class AssertionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void setAssertionsThrow(bool shouldThrow);
bool assertionsThrow();
// Called by ENG_ASSERT; logs "assert failed: <msg> (<file>:<line>)" and throws when set to.
void assertionFailed(const char* message, const char* file, int line);

}  // namespace eng

#define ENG_ASSERT(cond, msg)                                   \
    do {                                                        \
        if (!(cond)) ::eng::assertionFailed((msg), __FILE__, __LINE__); \
    } while (0)
