#pragma once
// The choice of equation solver, made once per run from the environment:
// ANALYSIS_SOLVER (unset, empty or "profile": the profile solver; "sparse":
// the sparse multifrontal back-end, which works in double precision only)
// and ANALYSIS_THREADS (the BLAS threads of the sparse factorisation).
#include <cstdint>
#include <iosfwd>

namespace fea {

inline constexpr const char* kSolverSettingName = "ANALYSIS_SOLVER";
inline constexpr const char* kThreadsSettingName = "ANALYSIS_THREADS";

enum class SolverKind { Profile, Sparse };

struct SolverSettings {
  SolverKind kind = SolverKind::Profile;
  std::int32_t threads = 1;  // BLAS threads of each rank (sparse back-end only)
};

// The setting texts as the environment gives them (null: not set).
struct SolverSettingTexts {
  const char* solver = nullptr;
  const char* threads = nullptr;
  const char* precision = nullptr;
};

// True when this build holds the sparse back-end.
bool SparseSolverAvailable();

// Sets `settings` from the texts. Returns false, after writing the reason to
// `err`, for an unknown solver name, a sparse solver asked for in single
// precision (or in a build without it), or a thread count that is not a
// whole number from 1 to 256.
bool ParseSolverSettings(const SolverSettingTexts& texts, SolverSettings& settings, std::ostream& err);

// The same from the environment.
bool ResolveSolverSettings(SolverSettings& settings, std::ostream& err);

}  // namespace fea
