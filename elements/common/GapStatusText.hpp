#pragma once
// The six-character text of a gap status on the gap result line.
#include <cstdint>
#include <string>

namespace fea {

// " OPEN " for 1, "CLOSED" for 2; any other stored code (an initial-status
// entry outside 0, 1, 2 leaves one) prints as "UNKN" and the code in two
// columns, so that an unknown status is plain on the listing.
std::string GapStatusText(std::int32_t status);

}  // namespace fea
