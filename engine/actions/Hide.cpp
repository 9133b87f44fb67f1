/*
 * Hides the node in update(); no duration is set, so one tick completes it.
 */
#include "engine/actions/Hide.h"

#include "engine/core/Node.h"

namespace eng {

Hide* Hide::create() { return eng::create<Hide>(); }

Hide* Hide::clone() const { return create(); }

void Hide::update(float) { target_->setVisible(false); }

}  // namespace eng
