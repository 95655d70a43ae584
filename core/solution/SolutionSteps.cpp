#include "core/solution/SolutionSteps.hpp"

#include "core/solution/ElementLoop.hpp"
#include "core/solution/ResultListings.hpp"

namespace fea {

SolverBackend& Solver(AnalysisRun& run, SolutionState& state) {
  if (!state.solver) state.solver = MakeSolverBackend(run.solverSettings);
  return *state.solver;
}

void PlaceProfile(AnalysisRun& run, SolutionState& state) {
  if (!state.profileUnplaced) return;
  run.screen.write(Line(' ').text("Memory check for problem solution storage requirements"));
  Solver(run, state).Place(run, state.firstFree);
  state.profilePosition = run.layout.profileMatrix;
  state.profileUnplaced = false;
}

void FormStiffnessMatrix(AnalysisRun& run, SolutionState& state) {
  SolverBackend& solver = Solver(run, state);
  solver.ClearMatrix(run);
  ElementLoop(run, FormStiffness, {true, false, false}, &solver);
  state.stiffnessFormed = true;
  state.accuracy.RecordStiffnessState(run);
}

void NodalLoadVector(AnalysisRun& run) {
  // Every dof's load is added into its equation, so a coupled master and
  // its slaves all carry their loads (an assignment would keep only the last).
  const ModelArrays& a = run.arrays;
  const int count = run.control.dofPerNode * run.control.nodeCount;
  for (int k = 1; k <= run.control.equationCount; ++k) a.forceVector(k) = FEA_R(0.0);
  for (int i = 1; i <= count; ++i) {
    const std::int32_t k = a.dofTable(i);
    if (k > 0) a.forceVector(k) += a.nodalLoadTable(i) * run.shared.loadFactor;
  }
}

void SolveEquations(AnalysisRun& run, SolutionState& state) {
  const ModelArrays& a = run.arrays;
  const bool solving = state.loadFormed;
  if (solving) state.accuracy.RecordRightHandSide(run);
  SolverBackend& solver = Solver(run, state);
  solver.Solve(run, state.stiffnessFormed, state.loadFormed);
  state.stiffnessFormed = false;
  if (state.loadFormed) {
    state.loadFormed = false;
    for (int k = 1; k <= run.control.equationCount; ++k) a.totalDisplacements(k) += a.forceVector(k);
  }
  if (solving) ReportSolutionAccuracy(run, state.accuracy.EstimateRelativeError(run, solver));
}

void ComputeReactions(AnalysisRun& run) {
  const int count = run.control.dofPerNode * run.control.nodeCount;
  for (int k = 1; k <= count; ++k) run.arrays.forceVector(k) = FEA_R(0.0);
  ElementLoop(run, FormResidual, {false, true, true});
  ReactionListing(run);
}

void ResetGapPass(AnalysisRun& run) {
  run.shared.gapStatus.counter = 0;
  run.shared.gapStatus.changes = 0;
}

}  // namespace fea
