#pragma once
// The edge obstacles of one cell; -1 is no obstacle.

struct midcell {
    int upEdge = -1;
    int leftEdge = -1;
    bool operator==(const midcell&) const = default;
};
