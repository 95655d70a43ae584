#pragma once
// The equation solver behind the solution commands. A back-end owns the
// storage of the assembled stiffness matrix: it places it once (with its
// storage check), clears it before every formation, takes the element
// matrices from the element loop and factors and solves the system on the
// first NEQ entries of the force vector, setting the strain energy increment.
#include <cstdint>
#include <memory>

#include "core/solution/AnalysisRun.hpp"

namespace fea {

class SolverBackend {
 public:
  virtual ~SolverBackend() = default;
  // Places the matrix storage and checks that it fits; `firstFree` is the
  // first free word of the working area, advanced by what the back-end puts there.
  virtual void Place(AnalysisRun& run, std::int32_t& firstFree) = 0;
  // Sets every matrix entry to 0.0.
  virtual void ClearMatrix(AnalysisRun& run) = 0;
  // Adds the upper triangle of an element matrix by equation numbers (0: not assembled).
  virtual void AssembleMatrix(AnalysisRun& run, const RealArray& elementMatrix, const IntArray& elementEquations,
                              int ndof) = 0;
  // Factors (when `factor`) and solves in place on the force vector (when
  // `solve`); the strain energy increment is 0.0 unless solving.
  virtual void Solve(AnalysisRun& run, bool factor, bool solve) = 0;
  // False for an equation the last factorisation left unsolved (a zero
  // pivot, or no element reaching it): its solution stays as the solve left
  // it, with nothing to correct.
  virtual bool Solved(const AnalysisRun& run, std::int32_t k) const = 0;
};

// The back-end the settings choose.
std::unique_ptr<SolverBackend> MakeSolverBackend(const SolverSettings& settings);

}  // namespace fea
