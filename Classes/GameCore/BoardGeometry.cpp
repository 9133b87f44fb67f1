#include "GameCore/BoardGeometry.h"

// The sums run in double and are rounded to float, so every caller that places board
// elements gets bit-identical positions.

namespace {

// The origin is kept as floats, and the centre adds to those floats. The store through a
// volatile makes the rounding happen in every build: an optimizer that inlines the origin
// into a centre may otherwise carry the unrounded double on (GCC's vectorizer at -O2 does),
// and the centre would then depend on whether the caller kept the origin or not.
float storedAsFloat(double value) {
    volatile float stored = static_cast<float>(value);
    return stored;
}

}  // namespace

eng::Vec2 boardOrigin(float cellSize, eng::Size screen) {
    const double w = cellSize;
    const double span = 9.0 * w + 16.0;  // nine cells and eight 2-unit gaps
    const double x0 = (static_cast<double>(screen.width) - span) / 2.0;
    const double y0 = (static_cast<double>(screen.height) - span) / 2.0 - 200.0 + 40.0;
    return {storedAsFloat(x0), storedAsFloat(y0)};
}

eng::Vec2 cellCentre(eng::Vec2 origin, twoInt cell, float cellSize) {
    const double w = cellSize;
    const double pitch = w + 2.0;
    return {static_cast<float>(origin.x + pitch * cell.col + w / 2.0),
            static_cast<float>(origin.y + pitch * cell.row + w / 2.0)};
}

eng::Vec2 cellCentre(twoInt cell, float cellSize, eng::Size screen) {
    return cellCentre(boardOrigin(cellSize, screen), cell, cellSize);
}
