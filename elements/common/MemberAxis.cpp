/*
 * Derives a member's length and unit axis from its two end nodes.
 */
#include "elements/common/MemberAxis.hpp"

#include <cmath>

#include "elements/common/ElementStop.hpp"

namespace fea {

void MemberAxis(const SharedRecords& shared, const RealArray& X, int components, Real& L, Real v[3]) {
  Real d[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  for (int i = 1; i <= 3 && i <= components; ++i) d[i - 1] = X(i, 2) - X(i, 1);
  L = std::pow(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], FEA_R(0.5));
  // Must precede the division by L; the test is exact, so very short members still pass.
  if (L == FEA_R(0.0)) StopForElement(shared, "COINCIDENT END NODES FOR ELEM");
  for (int i = 0; i < 3; ++i) v[i] = d[i] / L;
}

}  // namespace fea
