#pragma once
// The solver settings of the environment, ANALYSIS_SOLVER and
// ANALYSIS_THREADS, read once per run into the solver record.
#include <iosfwd>

#include "core/solution/SolverSettings.hpp"

namespace fea {

// The setting texts as the environment gives them (null: not set).
struct SolverSettingTexts {
  const char* solver = nullptr;
  const char* threads = nullptr;
  const char* precision = nullptr;
};

// Sets `settings` from the texts. Returns false, after writing the reason to
// `err`, for an unknown solver name, a sparse solver asked for in single
// precision (or in a build without it), or a thread count that is not a
// whole number from 1 to 256.
bool ParseSolverSettings(const SolverSettingTexts& texts, SolverSettings& settings, std::ostream& err);

// The same from the environment.
bool ResolveSolverSettings(SolverSettings& settings, std::ostream& err);

}  // namespace fea
