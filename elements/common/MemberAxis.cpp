#include "elements/common/MemberAxis.hpp"

#include <cmath>

#include "elements/common/ElementStop.hpp"

namespace fea {

void MemberAxis(const SharedRecords& shared, const RealArray& X, int components, float& L, float v[3]) {
  float d[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 1; i <= 3 && i <= components; ++i) d[i - 1] = X(i, 2) - X(i, 1);
  L = std::pow(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 0.5f);
  if (L == 0.0f) StopForElement(shared, "COINCIDENT END NODES FOR ELEM");
  for (int i = 0; i < 3; ++i) v[i] = d[i] / L;
}

}  // namespace fea
