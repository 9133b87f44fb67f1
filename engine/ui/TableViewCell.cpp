#include "engine/TableViewCell.h"

#include "engine/Log.h"

namespace eng {

void TableViewCell::describeExtra(std::string& line) const { line += formatText(" idx=%d", idx_); }

}  // namespace eng
