#pragma once
// Fades a node to full opacity.

#include "engine/actions/FadeTo.h"

namespace eng {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    bool init(float seconds);
    FadeIn* clone() const override;
};

}  // namespace eng
