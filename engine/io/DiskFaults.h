#pragma once
// The one place the durable writes of the writable directory ask before they touch the
// device, so that tests can make a disk fail or a process die at any of them.
//
// A durable step is one of: a file written, synced or renamed by
// FileUtils::writeFileAtomically, and a database file synced, truncated or deleted (the
// database asks through its own file layer). Disarmed, every step goes ahead and is only
// counted. Armed at step n, step n and every later one fail as the mode says:
//   Kill      the process is gone: the step and every write after it (a database page
//             included) do nothing, so the files stay exactly as they were at that step;
//   Full      writes and syncs fail with ENOSPC; renaming, deleting and truncating still
//             work, as on a full disk;
//   ReadOnly  writes, deletes and syncs fail with EROFS.
// Process-wide, for the main thread's saves.

#include <cstdint>

namespace eng {

class DiskFaults {
public:
    enum class Mode { None, Kill, Full, ReadOnly };
    enum class Step { Write, Sync, Rename, Truncate, Delete };

    // From the `atStep`-th durable step counted from now (1 is the next one).
    static void arm(Mode mode, int64_t atStep = 1);
    // Back to a working disk; the count starts again at 0.
    static void disarm();
    static Mode mode() { return mode_; }
    // Durable steps taken or refused since the last arm or disarm.
    static int64_t steps() { return steps_; }
    // Whether a killed process has reached its end (every write then does nothing).
    static bool killed() { return mode_ == Mode::Kill && steps_ >= failAt_; }

    // Counts the step; true to go ahead. False with errno set (EIO for a killed process,
    // ENOSPC, EROFS) when it must fail.
    static bool allow(Step step);
    // For writes that are no durable step of their own (a database page): false with
    // errno set once the disk refuses writes.
    static bool allowWrite();

private:
    static bool failing() { return mode_ != Mode::None && steps_ >= failAt_; }
    static bool refuses(Step step);

    static inline Mode mode_ = Mode::None;
    static inline int64_t steps_ = 0;
    static inline int64_t failAt_ = 0;
};

}  // namespace eng
