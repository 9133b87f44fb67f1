#pragma once
// What a table view tells its delegate: a tap on a cell.

namespace eng {

class TableView;
class TableViewCell;

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

}  // namespace eng
