#pragma once
// Short-lived threads that only prepare work for the engine, such as building and sending
// an HTTP request. Every thread is tracked so that none outlives the engine: joinAll()
// waits for all of them (HttpClient::reset() and the end of the process call it).
//
// The rule for every thread but the main one: touch nothing of the scene graph, the
// scheduler, the services or the game's state. Hand work back with
// Director::runOnMainThread or HttpClient::send, which are safe from any thread.

#include <cstddef>
#include <functional>

namespace eng {

class WorkerThreads {
public:
    // Runs fn on a new thread. An exception leaving fn is logged, not thrown.
    // Safe from any thread. Threads that have ended are joined here as well.
    static void start(std::function<void()> fn);
    // Main thread only: waits for every thread started, including those started by the
    // threads being waited for. fn must not wait for the main thread.
    static void joinAll();
    // Threads started and not joined yet.
    static size_t count();
};

}  // namespace eng
