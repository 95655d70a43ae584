#pragma once
// The profile back-end: the stiffness matrix in column-profile storage behind
// the last array of the working area, factored and solved in place.
#include "core/solution/SolverBackend.hpp"

namespace fea {

class ProfileSolverBackend : public SolverBackend {
 public:
  void Place(AnalysisRun& run, std::int32_t& firstFree) override;
  void ClearMatrix(AnalysisRun& run) override;
  void AssembleMatrix(AnalysisRun& run, const RealArray& elementMatrix, const IntArray& elementEquations,
                      int ndof) override;
  void Solve(AnalysisRun& run, bool factor, bool solve) override;
  bool Solved(const AnalysisRun& run, std::int32_t k) const override;
};

}  // namespace fea
