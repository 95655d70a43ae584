#pragma once
// The steps the solution commands are made of, shared by the command
// interpreter and the static solution loop: place the profile, form the
// stiffness and the loads, solve, compute reactions; and the loop itself.
#include <cstdint>
#include <memory>

#include "core/solution/AnalysisRun.hpp"
#include "core/solution/SolverBackend.hpp"
#include "core/solution/SolutionAccuracy.hpp"

namespace fea {

// The interpreter state kept for the whole command program.
struct SolutionState {
  std::int32_t commandCounter = 1;
  std::int32_t solveCounter = 0;
  bool stiffnessFormed = false;
  bool loadFormed = false;
  bool profileUnplaced = true;
  std::int32_t firstFree = 0;
  std::int32_t profilePosition = 0;
  std::int32_t nodalDofCount = 0;
  std::unique_ptr<SolverBackend> solver;  // made on first use, as the run's settings choose
  SolutionAccuracy accuracy;  // the error estimate of every solve
};

SolverBackend& Solver(AnalysisRun& run, SolutionState& state);
void PlaceProfile(AnalysisRun& run, SolutionState& state);
void FormStiffnessMatrix(AnalysisRun& run, SolutionState& state);
void NodalLoadVector(AnalysisRun& run);
// Solves; a solve with a load formed then estimates its error and warns
// when the estimate is large.
void SolveEquations(AnalysisRun& run, SolutionState& state);
void ComputeReactions(AnalysisRun& run);
void ResetGapPass(AnalysisRun& run);

// The static solution loop (STAT), given its own command line.
void StaticSolution(AnalysisRun& run, SolutionState& state);

}  // namespace fea
