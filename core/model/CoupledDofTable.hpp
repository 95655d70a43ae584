#pragma once
// The coupled degrees of freedom read by CDOF: model data, used by the
// equation numbering.
#include <cstdint>

namespace fea {

// Up to 10 coupled sets of 12 (node, dof) pairs; pair 1 is the master.
struct CoupledDofTable {
  static constexpr int kMaxSets = 10;
  static constexpr int kEntries = 24;
  std::int32_t sets[kMaxSets][kEntries] = {};
  std::int32_t count = 0;
};

}  // namespace fea
