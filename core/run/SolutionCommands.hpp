#pragma once
// The solution command program behind the mesh: each line is a command
// (keyword in columns 1-4, eight numeric fields from column 11) that forms
// the stiffness or the loads, solves, prints results, runs the static
// solution loop or writes the result files.
#include "core/solution/AnalysisRun.hpp"

namespace fea {

// Reads and executes commands until END, BCDA, the end of the file or an
// unreadable command line.
void SolutionCommandInterpreter(AnalysisRun& run);

}  // namespace fea
