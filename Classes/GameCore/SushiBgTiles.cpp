/*
 * Chooses a ground tile for a cell purely from which nearby cells are board, and describes it as a
 * picture, a transform and child pictures. Each rule can be asked alone and checks for a board
 * cell itself; groundTileAt asks them in turn and keeps the first answer. The rules overlap, so
 * several of them rely on that order to see only the cells they are meant for.
 */
#include "GameCore/SushiBgTiles.h"

namespace {

constexpr std::string_view kGround = "pic_groundn2.png";
constexpr std::string_view kCorner = "pic_groundn1.png";
constexpr std::string_view kEdgeStrip = "pic_groundn5.png";
constexpr std::string_view kNotchStrip = "pic_groundn6.png";
constexpr std::string_view kDeadEnd = "pic_groundn7.png";
constexpr std::string_view kDeadEndCap = "pic_groundn8.png";
constexpr std::string_view kSideEdge = "pic_groundn9.png";
constexpr std::string_view kCornerStripShort = "pic_ground1.png";
constexpr std::string_view kCornerStrip = "pic_ground2.png";

constexpr TilePoint at(float x, float y) { return {{x, y}, {0, 0}}; }

// The bounds test comes first, so callers may pass cells one or two steps off the board.
bool isBoard(GroundShape cells, int row, int col) {
    return isInsideBoard(row, col) && cells[static_cast<size_t>(cellIndex({row, col}))] == 1;
}

struct Sides {
    bool left, right, up, down;
    int count() const { return left + right + up + down; }
};

Sides sidesOf(GroundShape cells, int row, int col) {
    return {isBoard(cells, row, col - 1), isBoard(cells, row, col + 1),
            isBoard(cells, row + 1, col), isBoard(cells, row - 1, col)};
}

GroundTile tile(GroundRule rule, std::string_view picture) {
    return GroundTile{rule, picture, {0, 0}, 0, {1, 1}, {}};
}

}  // namespace

bool isGroundCell(bool hasPiece, bool hasUpObstacle, int upObstacleCode) {
    return hasPiece || (hasUpObstacle && upObstacleCode >= 0);
}

std::optional<GroundTile> interiorTile(GroundShape cells, int row, int col) {
    if (!isBoard(cells, row, col) || sidesOf(cells, row, col).count() != 4) return std::nullopt;
    return tile(GroundRule::interior, kGround);
}

// Fits a cell with at most one board neighbour, so the branches on the sides cannot compete. With
// only an upper neighbour the picture stays as drawn; with only a lower one, or none, it is
// mirrored vertically and the cap moves down by 3.
std::optional<GroundTile> deadEndTile(GroundShape cells, int row, int col) {
    if (!isBoard(cells, row, col)) return std::nullopt;
    const Sides s = sidesOf(cells, row, col);
    if (s.count() > 1) return std::nullopt;
    GroundTile t = tile(GroundRule::deadEnd, kDeadEnd);
    GroundSprite cap{kDeadEndCap, at(0, 0), true};
    if (s.left) {
        t.rotation = -90;
    } else if (s.right) {
        t.rotation = 90;
    } else if (!s.up) {  // down only, or no neighbour at all
        t.scale = {1, -1};
        cap.position = at(0, -3);
    }
    t.children.push_back(cap);
    return t;
}

std::optional<GroundTile> outerCornerTile(GroundShape cells, int row, int col) {
    if (!isBoard(cells, row, col)) return std::nullopt;
    const Sides s = sidesOf(cells, row, col);
    // The strip is the short one where the board continues diagonally on the far side of
    // the corner but not one cell further out.
    auto shortStrip = [&](int dr, int dc) {
        return isBoard(cells, row + dr, col + dc) && !isBoard(cells, row + dr, col + 2 * dc);
    };
    struct Case {
        bool holds;
        float side;      // -1 west, +1 east
        float vertical;  // +1 north, -1 south
        bool shortStrip;
    };
    const Case cases[] = {
        {!s.left && !s.up, -1, 1, shortStrip(-1, -1)},
        {!s.right && !s.up, 1, 1, shortStrip(-1, 1)},
        {!s.left && !s.down, -1, -1, shortStrip(1, -1)},
        {!s.right && !s.down, 1, -1, shortStrip(1, 1)},
    };
    std::optional<GroundTile> result;
    for (const Case& c : cases) {
        if (!c.holds) continue;
        // North-west gives scale (1, 1), the pictures as drawn; the other corners mirror them, as
        // south-east does with (-1, -1).
        const eng::Vec2 scale{-c.side, c.vertical};
        // The corner picture is added once, each further corner adding only a strip. Two corners
        // need three missing sides, which deadEndTile takes earlier in groundTileAt, so there a
        // tile has just one corner.
        if (!result) {
            result = tile(GroundRule::outerCorner, {});
            result->children.push_back({kCorner, at(3 * c.side, 0), false, 0, scale});
        }
        GroundSprite strip{kCornerStrip, at(5 * c.side, 0), false, 0, scale};
        if (c.shortStrip) {
            strip.picture = kCornerStripShort;
            // Only the northern strips sit differently when short.
            if (c.vertical > 0) strip.position = at(c.side < 0 ? -2 : 3, 2);
        }
        result->children.push_back(strip);
    }
    return result;
}

std::optional<GroundTile> notchTile(GroundShape cells, int row, int col) {
    if (!isBoard(cells, row, col)) return std::nullopt;
    // A neighbour inside the board that is not board, flanked on both sides by board.
    auto notch = [&](int dr, int dc) {
        const int nr = row + dr, nc = col + dc;
        return isInsideBoard(nr, nc) && !isBoard(cells, nr, nc) &&
               isBoard(cells, nr + dc, nc + dr) && isBoard(cells, nr - dc, nc - dr);
    };
    struct Case {
        int dr, dc;
        TilePoint position;
        float rotation;
    };
    // A perTileSize of 1 moves the strip to the far edge: on a tile 60 high the first case lands
    // at (7, 60).
    const Case cases[] = {
        {1, 0, {{7, 0}, {0, 1}}, 0},
        {-1, 0, at(7, 0), 0},
        {0, -1, at(0, 7), -90},
        {0, 1, {{0, 7}, {1, 0}}, -90},
    };
    for (const Case& c : cases) {
        if (!notch(c.dr, c.dc)) continue;
        GroundTile t = tile(GroundRule::notch, kGround);
        t.children.push_back({kNotchStrip, c.position, true, c.rotation, {1, 1}});
        return t;
    }
    return std::nullopt;
}

// When both sides are missing, both strips are added and the left block's offset of -1 is the one
// that stays.
std::optional<GroundTile> sideEdgeTile(GroundShape cells, int row, int col) {
    if (!isBoard(cells, row, col)) return std::nullopt;
    const Sides s = sidesOf(cells, row, col);
    if (s.left && s.right) return std::nullopt;
    GroundTile t = tile(GroundRule::sideEdge, kSideEdge);
    if (!s.right) {
        t.offsetFromCentre = {1, 0};
        t.children.push_back({kEdgeStrip, {{3, 0}, {1, 0}}, true, -90, {1, 1}});
    }
    if (!s.left) {
        t.offsetFromCentre = {-1, 0};
        t.children.push_back({kEdgeStrip, at(0, 0), true, -90, {1, 1}});
    }
    return t;
}

// After the earlier rules only cells with both side neighbours arrive here, lacking the upper one,
// the lower one or both. Asked alone, it also answers a plain tile for a cell with just the upper
// and lower neighbours.
std::optional<GroundTile> topBottomEdgeTile(GroundShape cells, int row, int col) {
    if (!isBoard(cells, row, col)) return std::nullopt;
    const Sides s = sidesOf(cells, row, col);
    const bool across = s.left && s.right;
    if (!across && !(s.up && s.down)) return std::nullopt;
    GroundTile t = tile(GroundRule::topBottomEdge, kGround);
    if (across) {
        if (!s.up) t.children.push_back({kEdgeStrip, {{0, 0}, {0, 1}}, true, 0, {1, 1}});
        if (!s.down) t.children.push_back({kEdgeStrip, at(0, 0), true, 0, {1, 1}});
    }
    return t;
}

std::optional<GroundTile> groundTileAt(GroundShape cells, int row, int col) {
    using Rule = std::optional<GroundTile> (*)(GroundShape, int, int);
    // A dead end also has an outer corner, and a notch beside a cell also leaves it a missing
    // side, so the narrower rules go first. The last two together cover any board cell, with or
    // without both side neighbours, which leaves the empty answer to cells that are not board.
    static constexpr Rule rules[] = {interiorTile, deadEndTile,  outerCornerTile,
                                     notchTile,    sideEdgeTile, topBottomEdgeTile};
    for (Rule rule : rules) {
        if (auto t = rule(cells, row, col)) return t;
    }
    return std::nullopt;
}
