#pragma once
// One row of a table view. The table sets its index when it places the cell and clears
// it (kNoIndex) when the cell goes back to the table's queue for reuse.

#include "engine/core/Node.h"

namespace eng {

class TableViewCell : public Node {
public:
    static constexpr int kNoIndex = -1;

    static TableViewCell* create() { return eng::create<TableViewCell>(); }
    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    void reset() { idx_ = kNoIndex; }
    const char* kindName() const override { return "TableViewCell"; }

protected:
    void describeExtra(std::string& line) const override;

private:
    int idx_ = kNoIndex;
};

}  // namespace eng
