/*
 * Sets the target visible on each update, whatever progress value is passed.
 */
#include "engine/actions/Show.h"

#include "engine/core/Node.h"

namespace eng {

Show* Show::create() { return eng::create<Show>(); }

Show* Show::clone() const { return create(); }

void Show::update(float) { target_->setVisible(true); }

}  // namespace eng
