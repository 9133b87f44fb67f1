/*
 * A FadeTo with its end fixed at 0, starting from whatever opacity the node has.
 */
#include "engine/actions/FadeOut.h"

namespace eng {

FadeOut* FadeOut::create(float seconds) { return eng::create<FadeOut>(seconds); }

bool FadeOut::init(float seconds) { return FadeTo::init(seconds, 0); }

FadeOut* FadeOut::clone() const { return create(getDuration()); }

}  // namespace eng
