#pragma once
// The nodal result sections of the listing: displacements (with the strain
// energy of the last solve) and reactions (with column sums), 50 nodes a page.
#include <cstdint>

#include "core/solution/AnalysisRun.hpp"

namespace fea {

void DisplacementListing(AnalysisRun& run, std::int32_t iteration);
// Prints the negated force vector and leaves it negated in place.
void ReactionListing(AnalysisRun& run);

// The page header of the DISP command, with the given ITERATION.
void DisplacementPageHeader(AnalysisRun& run, std::int32_t iteration);

}  // namespace fea
