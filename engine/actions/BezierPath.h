#pragma once
// A cubic curve from the origin through two control points to an end point.

#include "engine/core/Types.h"

namespace eng {

struct BezierPath {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;

    Vec2 pointAt(float t) const {
        const float u = 1 - t;
        return control1 * (3 * u * u * t) + control2 * (3 * u * t * t) + end * (t * t * t);
    }
};

}  // namespace eng
