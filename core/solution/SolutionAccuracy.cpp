#include "core/solution/SolutionAccuracy.hpp"

#include <algorithm>
#include <cmath>

#include "core/solution/ElementLoop.hpp"

namespace fea {
namespace {

Real LargestMagnitude(const std::vector<Real>& v) {
  Real largest = FEA_R(0.0);
  for (const Real x : v) largest = std::max(largest, std::abs(x));
  return largest;
}

void CopyOut(const RealArray& from, int count, std::vector<Real>& to) {
  to.resize(static_cast<std::size_t>(count));
  for (int k = 1; k <= count; ++k) to[static_cast<std::size_t>(k - 1)] = from(k);
}

void CopyIn(const std::vector<Real>& from, const RealArray& to) {
  for (std::size_t k = 0; k < from.size(); ++k) to(static_cast<int>(k) + 1) = from[k];
}

}  // namespace

void SolutionAccuracy::RecordStiffnessState(const AnalysisRun& run) {
  CopyOut(run.arrays.totalDisplacements, run.control.equationCount, stiffnessDisplacements_);
  stiffnessLoadFactor_ = run.shared.loadFactor;
}

void SolutionAccuracy::RecordRightHandSide(const AnalysisRun& run) {
  CopyOut(run.arrays.forceVector, run.control.equationCount, rightHandSide_);
}

double SolutionAccuracy::EstimateRelativeError(AnalysisRun& run, SolverBackend& solver) {
  const ModelArrays& a = run.arrays;
  const int neq = run.control.equationCount;
  if (neq < 1 || stiffnessDisplacements_.size() != static_cast<std::size_t>(neq)) return 0.0;
  // What the estimate overwrites: the element work arrays (from word 1 up
  // to the property table), the current element and the gap counters, the
  // load factor, the strain energy increment, the displacements and the
  // force vector.
  Word* const first = run.area.at(1);
  elementWorkArrays_.assign(first, first + (run.layout.propertyTable - 1));
  const CurrentElement currentElement = run.shared.currentElement;
  const GapStatusTable gapStatus = run.shared.gapStatus;
  const Real loadFactor = run.shared.loadFactor;
  const Real energy = run.shared.strainEnergyIncrement;
  CopyOut(a.totalDisplacements, neq, solvedDisplacements_);
  CopyOut(a.forceVector, neq, increment_);

  // K x, formed at the state the factored stiffness was formed at.
  CopyIn(stiffnessDisplacements_, a.totalDisplacements);
  run.shared.loadFactor = stiffnessLoadFactor_;
  residual_.assign(static_cast<std::size_t>(neq), FEA_R(0.0));
  const MatrixProduct product{RealArray(increment_.data(), 1), RealArray(residual_.data(), 1)};
  ElementLoop(run, FormStiffness, {}, nullptr, &product);

  // r = b - K x, then d = K^-1 r in the force vector.
  for (int k = 1; k <= neq; ++k) {
    Real& r = residual_[static_cast<std::size_t>(k - 1)];
    r = rightHandSide_[static_cast<std::size_t>(k - 1)] - r;
    // An equation with a zero pivot is not solved, so it has nothing to
    // correct.
    if (!solver.Solved(run, k)) r = FEA_R(0.0);
  }
  CopyIn(residual_, a.forceVector);
  solver.Solve(run, false, true);
  CopyOut(a.forceVector, neq, residual_);
  const Real correction = LargestMagnitude(residual_);
  const Real size = LargestMagnitude(solvedDisplacements_);

  CopyIn(solvedDisplacements_, a.totalDisplacements);
  CopyIn(increment_, a.forceVector);
  std::copy(elementWorkArrays_.begin(), elementWorkArrays_.end(), first);
  run.shared.currentElement = currentElement;
  run.shared.gapStatus = gapStatus;
  run.shared.loadFactor = loadFactor;
  run.shared.strainEnergyIncrement = energy;

  if (correction == FEA_R(0.0)) return 0.0;
  return static_cast<double>(correction) / static_cast<double>(size);
}

void ReportSolutionAccuracy(AnalysisRun& run, double relativeError) {
  if (relativeError <= kAccuracyWarningLimit) return;
  Line line(' ');
  line.text("ACCURACY WARNING: ESTIMATED RELATIVE ERROR OF THE SOLUTION").exponent(relativeError, 11, 4);
  if (kWordsPerReal == 1) {
    line.text("; THE RUN CAN BE REPEATED WITH ANALYSIS_PRECISION=double");
  } else {
    line.text(" IN DOUBLE PRECISION");
  }
  run.screen.write(line);
  run.listing.write(line);
}

}  // namespace fea
