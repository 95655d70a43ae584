#pragma once
// What the gap elements of both programs share: the bookkeeping of their
// open or closed status in the gap status table, and their result line.
#include <cstdint>
#include <string>

#include "core/base/Real.hpp"
#include "core/base/LineRecords.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

inline constexpr std::int32_t kGapOpen = 1;
inline constexpr std::int32_t kGapClosed = 2;

// " OPEN " for 1, "CLOSED" for 2; any other stored code (an initial-status
// entry outside 0, 1, 2 leaves one) prints as "UNKN" and the code in two
// columns, so that an unknown status is plain on the listing.
std::string GapStatusText(std::int32_t status);

struct GapStatusChange {
  std::int32_t oldStatus = 0;
  std::int32_t newStatus = 0;
};

// Advances the running gap counter and stores the status that the current
// gap g gives (open if g > 0), counting a change. The n-th gap of a pass owns
// status n; a counter beyond the table (a pass whose counter was not reset)
// has no entry to read or write: its old status shows as unknown and no
// change is counted, so the table and the count stay intact.
GapStatusChange UpdateGapStatus(GapStatusTable& table, Real g);

// Two blank lines, the heading and the result line of one gap.
void WriteGapResult(LineSink& listing, const CurrentElement& element, Real g, Real F, const GapStatusChange& status);

}  // namespace fea
