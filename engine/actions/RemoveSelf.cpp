/*
 * Takes the node out of its parent in update(), with no duration of its own.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/core/Node.h"

namespace eng {

RemoveSelf* RemoveSelf::create(bool cleanup) { return eng::create<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

// With cleanup this can stop the running action itself, so nothing here uses target_ afterwards.
void RemoveSelf::update(float) { target_->removeFromParent(cleanup_); }

}  // namespace eng
