/*
 * A FadeTo with its end fixed at 255, starting from whatever opacity the node has.
 */
#include "engine/actions/FadeIn.h"

namespace eng {

FadeIn* FadeIn::create(float seconds) { return eng::create<FadeIn>(seconds); }

bool FadeIn::init(float seconds) { return FadeTo::init(seconds, 255); }

FadeIn* FadeIn::clone() const { return create(getDuration()); }

}  // namespace eng
