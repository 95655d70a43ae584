#pragma once
// The block sums of the baseline kernel with SSE2 (every x86-64 processor):
// eight rows, in single and in double precision.
#include <cstddef>
#include <cstdint>

#include "core/solution/profile/KernelTargets.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace fea::profile {
namespace {  // a copy for each kernel's file (see KernelTargets.hpp)

// LeadingSums for eight rows with vector operations, each lane rounding
// exactly as the scalar operation does. The products of one row's
// consecutive terms are formed side by side, then turned so that one vector
// holds the same term of several rows, and added to their sums in term
// order. A term above a row's first is masked to +0 before it is added: the
// sum is still +0 then, and +0 + +0 is +0, so the sum begins exactly at its
// first term and the rows need no separate first terms.

// p with the lanes whose row starts below row t (s > t) set to +0.
FEA_INLINE __m128 KeepFrom(__m128 p, __m128i s, std::int32_t t) {
  return _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(s, _mm_set1_epi32(t))), p);
}
FEA_INLINE __m128d KeepFrom(__m128d p, __m128d s, std::int32_t t) {
  return _mm_andnot_pd(_mm_cmpgt_pd(s, _mm_set1_pd(static_cast<double>(t))), p);
}

// Single precision: four terms of four rows at a time.
FEA_INLINE void LeadingSumsSse2(float (&sum)[8], const float* x, std::ptrdiff_t ox, const float* c,
                                const std::int32_t (&oc)[8], const std::int32_t (&s)[8], std::int32_t first,
                                std::int32_t common, std::int32_t i0) {
  const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4));
  __m128 sum0 = _mm_setzero_ps(), sum1 = _mm_setzero_ps();  // rows 0-3, rows 4-7
  auto step = [&]<bool kMasked>(std::int32_t t) __attribute__((always_inline)) {
    const __m128 xt = _mm_loadu_ps(x + ox + t);
    __m128 p0 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[0] + t));
    __m128 p1 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[1] + t));
    __m128 p2 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[2] + t));
    __m128 p3 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[3] + t));
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // pk: term t + k of rows 0-3
    __m128 q0 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[4] + t));
    __m128 q1 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[5] + t));
    __m128 q2 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[6] + t));
    __m128 q3 = _mm_mul_ps(xt, _mm_loadu_ps(c + oc[7] + t));
    _MM_TRANSPOSE4_PS(q0, q1, q2, q3);  // qk: term t + k of rows 4-7
    if constexpr (kMasked) {
      p0 = KeepFrom(p0, s0, t), p1 = KeepFrom(p1, s0, t + 1), p2 = KeepFrom(p2, s0, t + 2), p3 = KeepFrom(p3, s0, t + 3);
      q0 = KeepFrom(q0, s1, t), q1 = KeepFrom(q1, s1, t + 1), q2 = KeepFrom(q2, s1, t + 2), q3 = KeepFrom(q3, s1, t + 3);
    }
    sum0 = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(sum0, p0), p1), p2), p3);
    sum1 = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(sum1, q0), q1), q2), q3);
  };
  std::int32_t t = first;
  for (; t < common && t + 4 <= i0; t += 4) step.template operator()<true>(t);
  for (; t + 4 <= i0; t += 4) step.template operator()<false>(t);
  _mm_storeu_ps(sum, sum0);
  _mm_storeu_ps(sum + 4, sum1);
  for (; t < i0; ++t) {
    const float xt = x[ox + t];
    for (int r = 0; r < 8; ++r) {
      if (t >= s[r]) sum[r] = sum[r] + xt * c[oc[r] + t];
    }
  }
}

// Double precision: two terms of two rows at a time.
FEA_INLINE void LeadingSumsSse2(double (&sum)[8], const double* x, std::ptrdiff_t ox, const double* c,
                                const std::int32_t (&oc)[8], const std::int32_t (&s)[8], std::int32_t first,
                                std::int32_t common, std::int32_t i0) {
  __m128d start[4], acc[4];  // rows 2g and 2g + 1
  for (int g = 0; g < 4; ++g) {
    start[g] = _mm_setr_pd(static_cast<double>(s[2 * g]), static_cast<double>(s[2 * g + 1]));
    acc[g] = _mm_setzero_pd();
  }
  auto step = [&]<bool kMasked>(std::int32_t t) __attribute__((always_inline)) {
    const __m128d xt = _mm_loadu_pd(x + ox + t);
    for (int g = 0; g < 4; ++g) {
      const __m128d p0 = _mm_mul_pd(xt, _mm_loadu_pd(c + oc[2 * g] + t));
      const __m128d p1 = _mm_mul_pd(xt, _mm_loadu_pd(c + oc[2 * g + 1] + t));
      __m128d first2 = _mm_unpacklo_pd(p0, p1), second2 = _mm_unpackhi_pd(p0, p1);  // terms t and t + 1
      if constexpr (kMasked) {
        first2 = KeepFrom(first2, start[g], t);
        second2 = KeepFrom(second2, start[g], t + 1);
      }
      acc[g] = _mm_add_pd(_mm_add_pd(acc[g], first2), second2);
    }
  };
  std::int32_t t = first;
  for (; t < common && t + 2 <= i0; t += 2) step.template operator()<true>(t);
  for (; t + 2 <= i0; t += 2) step.template operator()<false>(t);
  for (int g = 0; g < 4; ++g) _mm_storeu_pd(sum + 2 * g, acc[g]);
  for (; t < i0; ++t) {
    const double xt = x[ox + t];
    for (int r = 0; r < 8; ++r) {
      if (t >= s[r]) sum[r] = sum[r] + xt * c[oc[r] + t];
    }
  }
}

}  // namespace
}  // namespace fea::profile
#endif
