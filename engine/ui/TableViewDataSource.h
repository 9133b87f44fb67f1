#pragma once
// What a table view asks of its data source. Sizes are asked per index; the default
// answer there is the one size of every cell, cellSizeForTable().

#include "engine/core/Types.h"

namespace eng {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, int idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return {};
    }
    // A cell for the index: one from table->dequeueCell() or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

}  // namespace eng
