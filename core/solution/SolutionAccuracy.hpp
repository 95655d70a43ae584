#pragma once
// The error estimate of every solve: the residual r = b - K x of the solved
// system, solved once more with the same factors, gives the correction d that
// one step of iterative refinement would make; max|d| over the largest
// displacement estimates the relative error that rounding left in the
// solution. Above a limit the screen and the listing get an accuracy
// warning. The estimate changes nothing the run goes on with.
#include <vector>

#include "core/base/Real.hpp"
#include "core/model/WorkingArea.hpp"
#include "core/solution/AnalysisRun.hpp"
#include "core/solution/SolverBackend.hpp"

namespace fea {

// Estimated relative errors above this get the warning.
inline constexpr double kAccuracyWarningLimit = 1.0E-3;

class SolutionAccuracy {
 public:
  // When the stiffness is formed: the displacements and the load factor it
  // is formed at (a gap's stiffness depends on its opening), so that K can
  // be formed again, element by element, for the product K x.
  void RecordStiffnessState(const AnalysisRun& run);

  // Before the solve: the right-hand side b.
  void RecordRightHandSide(const AnalysisRun& run);

  // After the solve, with x in the force vector: r = b - K x, the correction
  // d = K^-1 r with the solver's factors in place, and
  // max|d| / max|TotalDisplacements| (0 when d is 0). Equations the solver
  // left unsolved (zero pivots) take no part. The working area, the shared
  // records, the solver's factors and the listing are as they were before
  // the call.
  double EstimateRelativeError(AnalysisRun& run, SolverBackend& solver);

 private:
  std::vector<Real> stiffnessDisplacements_;
  Real stiffnessLoadFactor_ = FEA_R(1.0);
  std::vector<Real> rightHandSide_, solvedDisplacements_, increment_, residual_;
  std::vector<Word> elementWorkArrays_;
};

// The warning line, on the screen and in the listing, when the estimate
// exceeds kAccuracyWarningLimit (or is not a number); nothing otherwise.
void ReportSolutionAccuracy(AnalysisRun& run, double relativeError);

}  // namespace fea
