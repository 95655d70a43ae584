#include "core/solution/ProfileSolverBackend.hpp"

#include "core/base/Real.hpp"
#include "core/solution/ElementLoop.hpp"
#include "core/solution/ProfileSolver.hpp"
#include "core/solution/SparseSolverBackend.hpp"

namespace fea {

void ProfileSolverBackend::Place(AnalysisRun& run, std::int32_t& firstFree) {
  const std::int32_t position =
      ReserveProfileMatrix(run.control.profileLength, firstFree, run.area.limit(), run.screen, run.listing);
  run.layout.profileMatrix = position;
  run.arrays.profileMatrix = run.area.reals(position);
}

void ProfileSolverBackend::ClearMatrix(AnalysisRun& run) {
  // Factoring overwrites the matrix in place, so old factors would mix into the new sums if this
  // were skipped.
  for (int k = 1; k <= run.control.profileLength; ++k) run.arrays.profileMatrix(k) = FEA_R(0.0);
}

void ProfileSolverBackend::AssembleMatrix(AnalysisRun& run, const RealArray& elementMatrix,
                                          const IntArray& elementEquations, int ndof) {
  const ModelArrays& a = run.arrays;
  Assemble(elementMatrix, a.elementVector, elementEquations, ndof, a.profilePointers, a.profileMatrix, a.forceVector,
           {true, false, false});
}

void ProfileSolverBackend::Solve(AnalysisRun& run, bool factor, bool solve) {
  if (!factor && !solve) {  // neither a new matrix nor a new load: nothing to do, no energy
    run.shared.strainEnergyIncrement = FEA_R(0.0);
    return;
  }
  const ProfileStep step = !solve ? ProfileStep::Factor : factor ? ProfileStep::FactorAndSolve : ProfileStep::Solve;
  const ModelArrays& a = run.arrays;
  RunProfileSolver(step, a.profileMatrix, a.forceVector, a.profilePointers, run.control.equationCount,
                   run.shared.strainEnergyIncrement);
}

// The factorisation skips a zero pivot and leaves it 0.0 on the diagonal.
bool ProfileSolverBackend::Solved(const AnalysisRun& run, std::int32_t k) const {
  const ModelArrays& a = run.arrays;
  // Meaningful only after a factorisation; the pointer of equation k gives the position of its
  // diagonal entry.
  return a.profileMatrix(a.profilePointers(k)) != FEA_R(0.0);
}

std::unique_ptr<SolverBackend> MakeSolverBackend(const SolverSettings& settings) {
  if (settings.kind == SolverKind::Sparse) return MakeSparseSolverBackend(settings);
  // The thread count in the settings plays no part here.
  return std::make_unique<ProfileSolverBackend>();
}

}  // namespace fea
