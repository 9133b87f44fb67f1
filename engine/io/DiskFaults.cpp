/*
 * Counts durable steps and, from the armed step on, refuses those the current mode covers, setting
 * errno as a failed system call would.
 */
#include "engine/io/DiskFaults.h"

#include <cerrno>

namespace eng {

void DiskFaults::arm(Mode mode, int64_t atStep) {
    mode_ = mode;
    steps_ = 0;
    failAt_ = atStep < 1 ? 1 : atStep;
}

void DiskFaults::disarm() {
    mode_ = Mode::None;
    steps_ = 0;
    failAt_ = 0;
}

bool DiskFaults::refuses(Step step) {
    switch (mode_) {
        case Mode::None: return false;
        case Mode::Kill: return true;
        case Mode::Full: return step == Step::Write || step == Step::Sync;
        case Mode::ReadOnly: return true;
    }
    return false;
}

bool DiskFaults::allow(Step step) {
    // A dead process takes no more steps, so they are not counted either.
    if (killed()) {
        errno = EIO;
        return false;
    }
    // Counted before the test, so arm(mode, 1) refuses the very next step: steps_ becomes 1, which
    // reaches failAt_.
    ++steps_;
    if (!failing() || !refuses(step)) return true;
    errno = mode_ == Mode::Kill ? EIO : (mode_ == Mode::Full ? ENOSPC : EROFS);
    return false;
}

bool DiskFaults::allowWrite() {
    // Looks at the count without raising it.
    if (!failing()) return true;
    errno = mode_ == Mode::Kill ? EIO : (mode_ == Mode::Full ? ENOSPC : EROFS);
    return false;
}

}  // namespace eng
