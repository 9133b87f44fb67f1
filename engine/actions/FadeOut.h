#pragma once
// Fades a node to transparent.

#include "engine/actions/FadeTo.h"

namespace eng {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    bool init(float seconds);
    FadeOut* clone() const override;
};

}  // namespace eng
