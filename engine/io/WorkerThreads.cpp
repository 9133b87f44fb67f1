/*
 * Runs functions on threads of their own and keeps each thread in a registry, guarded by a mutex,
 * until it is joined. start() also collects the workers whose flag says they are done; joinAll(),
 * run at exit too, waits for the others.
 */
#include "engine/io/WorkerThreads.h"

#include <atomic>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace {

struct Worker {
    std::thread thread;
    // Shared with the thread's lambda, so the flag does not depend on the list entry's lifetime.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

struct Registry {
    std::mutex mutex;
    std::list<Worker> workers;

    // Joins on a swapped-out list with the mutex free, so a running worker can still call start()
    // or count(). The loop repeats for threads started meanwhile.
    void joinAll() {
        for (;;) {
            std::list<Worker> waiting;
            {
                std::lock_guard<std::mutex> lock(mutex);
                waiting.swap(workers);
            }
            if (waiting.empty()) return;
            for (Worker& worker : waiting) worker.thread.join();
        }
    }
    // At exit: a thread still joinable at its destruction would end the process.
    ~Registry() { joinAll(); }
};

Registry& registry() {
    static Registry r;
    return r;
}

void runGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log("worker thread: exception: %s", e.what());
    } catch (...) {
        // An exception leaving a thread's function would terminate the process.
        log("worker thread: unknown exception");
    }
}

}  // namespace

void WorkerThreads::start(std::function<void()> fn) {
    std::list<Worker> ended;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto it = r.workers.begin(); it != r.workers.end();) {
            auto next = std::next(it);
            if (it->ended->load()) ended.splice(ended.end(), r.workers, it);
            it = next;
        }
        Worker& worker = r.workers.emplace_back();
        worker.thread = std::thread([fn = std::move(fn), ended = worker.ended] {
            runGuarded(fn);
            ended->store(true);
        });
    }
    // Joined after the lock is released; these threads have at most their last instructions left.
    for (Worker& worker : ended) worker.thread.join();
}

void WorkerThreads::joinAll() { registry().joinAll(); }

size_t WorkerThreads::count() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Includes workers that are done but not yet collected.
    return r.workers.size();
}

}  // namespace eng
