#pragma once
// The PLOT solution command: the result files of the current state of the
// analysis, a VTK unstructured grid (.vtu) and an SVG picture (.svg),
// written beside the listing file.
#include <cstdint>
#include <string>

#include "core/solution/AnalysisRun.hpp"

namespace fea {

// The name of a result file: the listing name without its extension, "-n"
// for the n-th PLOT of a run (n > 1), then `extension` (".vtu" or ".svg").
// A listing name that itself ends in .vtu or .svg keeps its extension, so
// that the listing is never overwritten.
std::string ResultFileName(const std::string& listingPath, std::int32_t plotNumber, const std::string& extension);

// Collects the results (leaving the analysis as it was) and writes both
// files; the screen names them. A run without a listing file writes none.
// Nothing here writes to the listing.
void PlotCommand(AnalysisRun& run, std::int32_t plotNumber);

}  // namespace fea
