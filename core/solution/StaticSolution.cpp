#include <string>

#include "core/model/FreeFormat.hpp"
#include "core/base/PageHeader.hpp"
#include "core/solution/ElementLoop.hpp"
#include "core/solution/ResultListings.hpp"
#include "core/solution/SolutionSteps.hpp"

namespace fea {
namespace {

struct StatParameters {
  std::int32_t value[5] = {};  // as read: steps and the four intervals
};

StatParameters ReadStatParameters(ModelFile& file, const std::string& line) {
  StatParameters p;
  static const char* const names[5] = {"steps", "stiffness interval", "displacement interval", "stress interval",
                                       "reaction interval"};
  for (int k = 0; k < 5; ++k) {
    // Fields are eight columns wide, counted from 1: k = 0 covers columns 11-18 and k = 4 covers
    // 43-50.
    const int first = 11 + 8 * k;
    if (!ReadFixedInteger(line, first, first + 7, p.value[k])) {
      // The length test keeps substr from throwing on a line that ends before the field; the
      // message then quotes an empty field.
      const std::string field = line.size() >= static_cast<std::size_t>(first) ? line.substr(static_cast<std::size_t>(first - 1), 8) : std::string();
      ReportInputError(file.lineNumber(), std::string("STAT (") + names[k] + ", columns " + std::to_string(first) + "-" +
                                              std::to_string(first + 7) + ")",
                       "\"" + field + "\"", "an integer");
    }
  }
  return p;
}

// True when i is a multiple of m, by truncating integer division.
bool MultipleOf(std::int32_t i, std::int32_t m) { return (i / m) * m == i; }

// Writes to the screen only, and overwrites the shared clock record with the current time.
void TimingLine(AnalysisRun& run, const char* label, std::int32_t i) {
  ClockRecord& clock = run.shared.clock;
  ReadTime(clock.hour, clock.minute, clock.second, clock.hundredth);
  run.screen.empty();
  run.screen.write(Line(' ').text(label).blanks(1).integer(i, 3).blanks(8).text("TIME:").integer(clock.hour, 3, 2).text(":")
                       .integer(clock.minute, 2, 2).text(":").integer(clock.second, 2, 2));
}

void StressPageHeader(AnalysisRun& run, std::int32_t i) {
  WritePageHeader(run.listing, run.shared.title);
  run.listing.write(Line(' ').blanks(4).text("ELEMENT STRESS SOLUTION").blanks(5).text("TIME")
                        .exponent(run.shared.analysisTime, 13, 5).blanks(3).text("LOAD STEP  1   ITERATION").integer(i, 4));
  run.listing.empty();
  run.listing.empty();
}

void GapReport(AnalysisRun& run, std::int32_t i) {
  const Line report = Line(' ').blanks(9).text("ITERATION").integer(i, 4).text(" COMPLETED WITH")
                          .integer(run.shared.gapStatus.changes, 4).text(" NONCONVERGED  GAPS");
  for (LineSink* sink : {&run.listing, &run.screen}) {
    sink->empty();
    sink->empty();
    sink->write(report);
    sink->empty();
  }
}

}  // namespace

void StaticSolution(AnalysisRun& run, SolutionState& state) {
  // The parameters are re-read from the STAT line itself, as integers.
  run.file.stepBack();
  std::string line;
  run.file.next(line);
  const StatParameters p = ReadStatParameters(run.file, line);
  Line parameters(' ');
  parameters.text("Parameters:");
  for (std::int32_t v : p.value) parameters.integer(v, 5);
  run.screen.write(parameters);

  const bool earlyEnd = p.value[0] < 0;
  // The sign only selects the early end: -20 allows up to 20 iterations, and 0 runs one.
  const std::int32_t n = p.value[0] == 0 ? 1 : (p.value[0] < 0 ? -p.value[0] : p.value[0]);
  const bool gaps = run.shared.gapStatus.count != 0;
  // A zero interval becomes n + 1, which i never reaches, so the step is never due; it also keeps
  // MultipleOf from dividing by zero. The stiffness matrix is still formed at iteration 1.
  std::int32_t stiffnessInterval = p.value[1] == 0 ? n + 1 : p.value[1];
  if (gaps) stiffnessInterval = 1;
  const std::int32_t displacementInterval = p.value[2] == 0 ? n + 1 : p.value[2];
  const std::int32_t stressInterval = p.value[3] == 0 ? n + 1 : p.value[3];
  const std::int32_t reactionInterval = p.value[4] == 0 ? n + 1 : p.value[4];
  // Decided before the loop, because the loop itself overwrites the load factor and a later test
  // would no longer find zero.
  const bool ramp = run.shared.loadFactor == FEA_R(0.0);

  ModelArrays& a = run.arrays;
  for (int k = 1; k <= run.control.equationCount; ++k) a.totalDisplacements(k) = FEA_R(0.0);
  for (int k = 1; k <= state.nodalDofCount; ++k) a.forceVector(k) = FEA_R(0.0);

  for (std::int32_t i = 1; i <= n; ++i) {
    ResetGapPass(run);
    // With an interval of 3 and n = 7, the matrix is formed at iterations 1, 3 and 6.
    if (i == 1 || MultipleOf(i, stiffnessInterval)) {
      PlaceProfile(run, state);
      TimingLine(run, "STIFFNESS MATRIX CALC FOR ITER", i);
      FormStiffnessMatrix(run, state);
    }
    // With n = 4 the factor runs 0.25, 0.5, 0.75, 1. It must be set before the load vector is
    // built.
    if (ramp) run.shared.loadFactor = static_cast<Real>(i) / static_cast<Real>(n);
    TimingLine(run, "     LOAD VECTOR CALC FOR ITER", i);
    NodalLoadVector(run);
    ElementLoop(run, FormResidual, {false, true, false});
    state.loadFormed = true;
    TimingLine(run, "       DISPL SOLUTION FOR ITER", i);
    SolveEquations(run, state);
    if (MultipleOf(i, displacementInterval)) {
      DisplacementPageHeader(run, i);
      TimingLine(run, " DISPL SOLUTION PRINT FOR ITER", i);
      DisplacementListing(run, i);
    }
    if (MultipleOf(i, stressInterval) || gaps) {
      TimingLine(run, " STRESS SOLUTION CALC FOR ITER", i);
      StressPageHeader(run, i);
      ElementLoop(run, ReportStresses, {});
    }
    if (MultipleOf(i, reactionInterval)) {
      TimingLine(run, "  REACTION FORCE CALC FOR ITER", i);
      ComputeReactions(run);
    }
    if (gaps) {
      GapReport(run, i);
      // Without gaps this test is not reached, so a negative step count then runs all n
      // iterations. A stop here adds no listings beyond those already due in this iteration.
      if (run.shared.gapStatus.changes == 0 && earlyEnd) break;
    }
  }
}

}  // namespace fea
