/*
 * Adds the cell's index to its description line, -1 while unplaced.
 */
#include "engine/ui/TableViewCell.h"

#include "engine/core/Log.h"

namespace eng {

void TableViewCell::describeExtra(std::string& line) const { line += formatText(" idx=%d", idx_); }

}  // namespace eng
