#pragma once
// The types that the axial member families tell apart within their range
// (10 to 19 in both element tables): the truss, and the one spring that
// carries no weight. The same numbers in both programs.
#include <cstdint>

namespace fea {

inline constexpr std::int32_t kTrussType = 10;
inline constexpr std::int32_t kWeightlessSpringType = 15;

}  // namespace fea
