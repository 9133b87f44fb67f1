/*
 * Formats printf-style messages and hands each finished line to one process-wide sink, with stderr
 * as the fallback. Formatting happens before the lock is taken, so the mutex covers just the sink
 * and its replacement. Failed assertions are logged through the same path and then optionally
 * thrown.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

std::mutex& sinkMutex() {
    // Built on first use, so logging also works while other static objects are being initialised.
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
bool& throwFlag() {
    static bool flag = false;
    return flag;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring consumes an argument list, so the first pass works on a copy and the second on the
    // original.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Empty output and a formatting error both give an empty string.
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is for the terminator: "%d" with 42 measures 2, and 3 bytes are written.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

}  // namespace

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    return s;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    // Worker threads may log too (HTTP); the sink itself is called under the lock.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        // A sink must not call log or setLogSink, because the mutex held here is not recursive.
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void setAssertionsThrow(bool shouldThrow) { throwFlag() = shouldThrow; }
bool assertionsThrow() { return throwFlag(); }

void assertionFailed(const char* message, const char* file, int line) {
    // Logged before throwing, so the line appears even if the exception is caught. Without
    // throwing this returns, and the code after the assertion runs on.
    log("assert failed: %s (%s:%d)", message, file, line);
    if (throwFlag()) throw AssertionError(message);
}

}  // namespace eng
