#pragma once
// One level's board layout: four tables in cell-index order.

#include <array>
#include <memory>

#include "Data/BoardSize.h"
#include "Data/midcell.h"

struct battleBead {
    battleBead() {
        TableTable.fill(-1);
        DownTable.fill(-1);
        UpTable.fill(-1);
    }
    battleBead(const battleBead&) = default;
    battleBead(battleBead&&) noexcept = default;
    battleBead& operator=(const battleBead&) = default;
    battleBead& operator=(battleBead&&) noexcept = default;
    virtual ~battleBead() = default;

    std::array<int, kBoardCells> TableTable;  // piece code; -2 random colour, -1 no piece
    std::array<int, kBoardCells> DownTable;   // ice code; -1 none
    std::array<int, kBoardCells> UpTable;     // over-cell obstacle code; -1 none
    std::array<midcell, kBoardCells> MidTable;
};

using battleBeadPtr = std::shared_ptr<battleBead>;
