#pragma once
// Result tables for reading and for spreadsheets, from the same result model
// as the PLOT files: a results summary (largest displacement and rotation,
// extreme element results, the equilibrium of reactions and loads) and CSV
// files of the nodes, of the continuum and shell points and of the members.
// Written at the end of the command program when the setting
// ANALYSIS_RESULT_TABLES is 1; the listing is the same with or without them.
#include <ostream>
#include <string>
#include <vector>

#include "core/output/ResultModel.hpp"
#include "core/solution/AnalysisRun.hpp"

namespace fea {

// True when ANALYSIS_RESULT_TABLES is set to 1.
bool ResultTablesRequested();

// The summary's lines, in the order written.
std::vector<std::string> SummaryLines(const ResultModel& model);

void WriteNodeTable(std::ostream& out, const ResultModel& model);
void WritePointTable(std::ostream& out, const ResultModel& model);
// Only for models with trusses, springs, beams or gaps; false when there are none.
bool HasMemberResults(const ResultModel& model);
void WriteMemberTable(std::ostream& out, const ResultModel& model);

// Collects the results of the state the analysis has reached (leaving it as
// it was) and writes <listing base>-summary.txt, -nodes.csv, -points.csv
// (continua and shells) and -elements.csv (members) beside the listing; the
// screen names the files. A run without a listing file writes none.
void ResultTablesCommand(AnalysisRun& run);

}  // namespace fea
