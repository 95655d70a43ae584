#include "core/solution/ProfileSolver.hpp"

namespace fea {

float DotProduct(const Word* u, const Word* v, std::int32_t n) {
  float sum = 0.0f;
  for (std::int32_t i = 0; i < n; ++i) sum = sum + u[i].r * v[i].r;
  return sum;
}

void ProfileSolver(RealArray a, RealArray b, IntArray P, std::int32_t neq, bool factor, bool solve,
                   float& strainEnergyIncrement) {
  (void)a;
  (void)b;
  (void)P;
  (void)neq;
  (void)factor;
  (void)solve;
  strainEnergyIncrement = 0.0f;
}

}  // namespace fea
