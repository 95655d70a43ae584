#pragma once
// The profile solver as first built, kept as the reference that the tests
// and the benchmark hold the solver against.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/solution/ProfileSolver.hpp"

namespace fea::test {

// Every dot product one
// running sum, one term after the other, the forward reduction inside the
// column loop, the back substitution one update at a time.
template <typename T>
T ReferenceDotProduct(const T* u, const T* v, std::int32_t n) {
  T sum = T(0);
  for (std::int32_t i = 0; i < n; ++i) sum = sum + u[i] * v[i];
  return sum;
}

template <typename T>
void ReferenceProfileSolver(ProfileStep step, std::vector<T>& av, std::vector<T>& bv,
                            const std::vector<std::int32_t>& Pv, std::int32_t neq, T& strainEnergyIncrement) {
  const bool factor = step != ProfileStep::Solve;
  const bool solve = step != ProfileStep::Factor;
  auto a = [&av](std::int32_t k) -> T& { return av[static_cast<std::size_t>(k - 1)]; };
  auto b = [&bv](std::int32_t i) -> T& { return bv[static_cast<std::size_t>(i - 1)]; };
  auto P = [&Pv](std::int32_t j) { return Pv[static_cast<std::size_t>(j - 1)]; };
  auto At = [](std::vector<T>& x, std::int32_t i) { return x.data() + (i - 1); };
  strainEnergyIncrement = T(0);
  std::int32_t jr = 0;
  for (std::int32_t j = 1; j <= neq; ++j) {
    const std::int32_t jd = P(j);
    const std::int32_t jh = jd - jr;
    const std::int32_t is = j - jh + 2;
    if (factor && jh > 2) {
      std::int32_t k = jr + 2;
      std::int32_t id = P(is - 1);
      for (std::int32_t i = is; i <= j - 1; ++i) {
        const std::int32_t ir = id;
        id = P(i);
        const std::int32_t ih = std::min(id - ir - 1, i - is + 1);
        if (ih > 0) a(k) = a(k) - ReferenceDotProduct(At(av, k - ih), At(av, id - ih), ih);
        k = k + 1;
      }
    }
    if (factor && jh >= 2) {
      for (std::int32_t i = jr + 1; i <= jd - 1; ++i) {
        const T piv = a(P(j - jd + i));
        if (piv != T(0)) {
          const T g = a(i) / piv;
          a(jd) = a(jd) - g * a(i);
          a(i) = g;
        }
      }
    }
    if (solve && jh >= 2) b(j) = b(j) - ReferenceDotProduct(At(av, jr + 1), At(bv, is - 1), jh - 1);
    jr = jd;
  }
  if (!solve) return;
  for (std::int32_t i = 1; i <= neq; ++i) {
    const T piv = a(P(i));
    if (piv != T(0)) b(i) = b(i) / piv;
    strainEnergyIncrement = strainEnergyIncrement + piv * b(i) * b(i);
  }
  for (std::int32_t j = neq; j >= 2; --j) {
    const T bj = b(j);
    const std::int32_t jd = P(j);
    const std::int32_t jr2 = P(j - 1);
    if (jd - jr2 > 1) {
      for (std::int32_t i = j - (jd - jr2) + 1; i <= j - 1; ++i) b(i) = b(i) - a(jd - (j - i)) * bj;
    }
  }
  strainEnergyIncrement = T(0.5) * strainEnergyIncrement;
}

}  // namespace fea::test
