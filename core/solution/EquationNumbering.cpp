/*
 * Runs four passes whose order matters: number the free dofs, overwrite coupled dofs with their
 * master's number, gather column heights from the elements, and sum these into diagonal positions.
 * Coupling comes before the heights because a shared number can make a column taller. The profile
 * pointers hold heights until the last pass turns them into positions in place.
 */
#include "core/solution/EquationNumbering.hpp"

#include <cstdlib>
#include <limits>

namespace fea {
namespace {

void NumberFreeDofs(IntArray dof, IntArray P, ModelControl& c) {
  std::int32_t neq = 0;
  for (int n = 1; n <= c.nodeCount; ++n) {
    for (int j = 1; j <= c.dofPerNode; ++j) {
      // Code 0 means free on entry, but 0 means no equation afterwards: codes 0, 1, 0 become 1, 0,
      // 2.
      if (dof(j, n) == 0) {
        ++neq;
        dof(j, n) = neq;
        P(neq) = 0;
      } else {
        dof(j, n) = 0;
      }
    }
  }
  c.equationCount = neq;
}

void CoupleDofs(IntArray dof, const CoupledDofTable& coupled) {
  for (int s = 0; s < coupled.count; ++s) {
    const std::int32_t* set = coupled.sets[s];
    const std::int32_t e = dof(set[1], set[0]);
    // The set lists node and dof pairs, master first; node 0 ends it early, and a master without
    // an equation passes on its 0.
    for (int pair = 1; pair < 12 && set[2 * pair] != 0; ++pair) dof(set[2 * pair + 1], set[2 * pair]) = e;
  }
}

void ColumnHeights(IntArray dof, IntArray connectivity, IntArray P, const ModelControl& c) {
  const int nf = c.dofPerNode, nen = c.nodesPerElement;
  for (int n = 1; n <= c.elementCount; ++n) {
    const IntArray column = connectivity.column(n);
    for (int i = 1; i <= nen; ++i) {
      const std::int32_t a = column(i);
      if (a <= 0) continue;
      for (int j = 1; j <= nf; ++j) {
        const std::int32_t e1 = dof(j, a);
        if (e1 == 0) continue;
        for (int m = i; m <= nen; ++m) {
          const std::int32_t b = column(m);
          if (b <= 0) continue;
          for (int l = 1; l <= nf; ++l) {
            const std::int32_t e2 = dof(l, b);
            if (e2 == 0) continue;
            // The larger number is the column in the upper triangle: equations 3 and 7 need a
            // height of 4 in column 7.
            const std::int32_t k = e1 > e2 ? e1 : e2;
            const std::int32_t height = std::abs(e1 - e2);
            if (height > P(k)) P(k) = height;
          }
        }
      }
    }
  }
}

std::int32_t Accumulate(IntArray P, std::int32_t neq) {
  if (neq == 0) return 0;
  constexpr long long kLargest = std::numeric_limits<std::int32_t>::max();
  long long position = 1;
  P(1) = 1;
  for (int k = 2; k <= neq; ++k) {
    // Heights 0, 1, 2 give diagonal positions 1, 3, 6.
    position = position + P(k) + 1;
    if (position > kLargest) position = kLargest;
    P(k) = static_cast<std::int32_t>(position);
  }
  return P(neq);
}

}  // namespace

void EquationNumbering(ModelArrays& a, const CoupledDofTable& coupled, ModelControl& c) {
  NumberFreeDofs(a.dofTable, a.profilePointers, c);
  CoupleDofs(a.dofTable, coupled);
  ColumnHeights(a.dofTable, a.connectivityTable, a.profilePointers, c);
  c.profileLength = Accumulate(a.profilePointers, c.equationCount);
}

}  // namespace fea
