#pragma once
// The choice of equation solver of a run (read from the environment by
// core/run/SolverSetting.hpp): ANALYSIS_SOLVER (unset, empty or "profile":
// the profile solver; "sparse": the sparse multifrontal back-end, which works
// in double precision only) and ANALYSIS_THREADS (the BLAS threads of the
// sparse factorisation).
#include <cstdint>

namespace fea {

inline constexpr const char* kSolverSettingName = "ANALYSIS_SOLVER";
inline constexpr const char* kThreadsSettingName = "ANALYSIS_THREADS";

enum class SolverKind { Profile, Sparse };

struct SolverSettings {
  SolverKind kind = SolverKind::Profile;
  std::int32_t threads = 1;  // BLAS threads of each rank (sparse back-end only)
};

// True when this build holds the sparse back-end.
bool SparseSolverAvailable();

}  // namespace fea
