#pragma once
// The block sums of the AVX2 kernel: 256-bit vectors, eight rows of floats
// or four of doubles a vector, for processors with AVX2.
#include <cstddef>
#include <cstdint>

#include "core/solution/profile/KernelTargets.hpp"

#if defined(FEA_WIDE_KERNELS)
namespace fea::profile {
namespace {  // a copy for each kernel's file (see KernelTargets.hpp)

// LeadingSums with 256-bit vectors. A vector holds two 128-bit halves, and
// the shuffles act on each half alone: so each product vector takes one
// row's four consecutive terms in its low half and the row four further down
// in its high half, and the four-by-four turn of each half leaves one vector
// per term holding that term of eight rows, rows 0-3 low and 4-7 high, in
// order. G groups of eight rows run G independent chains of vector adds.

// Four consecutive terms at lo in the low half, at hi in the high half.
FEA_AVX2 inline __m256 Halves(const float* lo, const float* hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}
FEA_AVX2 inline __m256d Halves(const double* lo, const double* hi) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(lo)), _mm_loadu_pd(hi), 1);
}

// p with the lanes whose row starts below row t (s > t) set to +0.
FEA_AVX2 inline __m256 KeepFrom(__m256 p, __m256i s, std::int32_t t) {
  return _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(s, _mm256_set1_epi32(t))), p);
}
FEA_AVX2 inline __m256d KeepFrom(__m256d p, __m256d s, std::int32_t t) {
  return _mm256_andnot_pd(_mm256_cmp_pd(s, _mm256_set1_pd(static_cast<double>(t)), _CMP_GT_OQ), p);
}

// Single precision: terms t .. t + 3 of the eight rows at row[0 .. 7] added
// to their sums, rows 0-3 and 4-7 in the two halves of acc.
template <bool kMasked>
FEA_AVX2 inline __m256 AddFourTerms(__m256 acc, const float* x, const float* const* row, __m256i s, std::int32_t t) {
  const __m256 xt = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x + t));
  const __m256 p0 = _mm256_mul_ps(xt, Halves(row[0] + t, row[4] + t));
  const __m256 p1 = _mm256_mul_ps(xt, Halves(row[1] + t, row[5] + t));
  const __m256 p2 = _mm256_mul_ps(xt, Halves(row[2] + t, row[6] + t));
  const __m256 p3 = _mm256_mul_ps(xt, Halves(row[3] + t, row[7] + t));
  const __m256 u0 = _mm256_unpacklo_ps(p0, p1), u1 = _mm256_unpackhi_ps(p0, p1);
  const __m256 u2 = _mm256_unpacklo_ps(p2, p3), u3 = _mm256_unpackhi_ps(p2, p3);
  __m256 q0 = _mm256_shuffle_ps(u0, u2, 0x44), q1 = _mm256_shuffle_ps(u0, u2, 0xEE);  // terms t, t + 1
  __m256 q2 = _mm256_shuffle_ps(u1, u3, 0x44), q3 = _mm256_shuffle_ps(u1, u3, 0xEE);  // terms t + 2, t + 3
  if constexpr (kMasked) {
    q0 = KeepFrom(q0, s, t), q1 = KeepFrom(q1, s, t + 1), q2 = KeepFrom(q2, s, t + 2), q3 = KeepFrom(q3, s, t + 3);
  }
  return _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_add_ps(acc, q0), q1), q2), q3);
}

// Double precision: terms t and t + 1 of the four rows at row[0 .. 3],
// rows 0-1 and 2-3 in the two halves.
template <bool kMasked>
FEA_AVX2 inline __m256d AddTwoTerms(__m256d acc, const double* x, const double* const* row, __m256d s,
                                    std::int32_t t) {
  const __m256d xt = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(x + t));
  const __m256d p0 = _mm256_mul_pd(xt, Halves(row[0] + t, row[2] + t));
  const __m256d p1 = _mm256_mul_pd(xt, Halves(row[1] + t, row[3] + t));
  __m256d q0 = _mm256_unpacklo_pd(p0, p1), q1 = _mm256_unpackhi_pd(p0, p1);  // terms t, t + 1
  if constexpr (kMasked) q0 = KeepFrom(q0, s, t), q1 = KeepFrom(q1, s, t + 1);
  return _mm256_add_pd(_mm256_add_pd(acc, q0), q1);
}

// The rows of one vector of sums, the number of terms one step adds and the
// form of the rows' first terms that the masks compare with.
template <typename T>
struct Avx2Lanes {
  using Sum = __m256;
  using Start = __m256i;
  static constexpr int kRows = 8, kTerms = 4;
};
template <>
struct Avx2Lanes<double> {
  using Sum = __m256d;
  using Start = __m256d;
  static constexpr int kRows = 4, kTerms = 2;
};

template <bool kMasked>
FEA_AVX2 inline __m256 AddTerms(__m256 acc, const float* x, const float* const* row, __m256i s, std::int32_t t) {
  return AddFourTerms<kMasked>(acc, x, row, s, t);
}
template <bool kMasked>
FEA_AVX2 inline __m256d AddTerms(__m256d acc, const double* x, const double* const* row, __m256d s,
                                 std::int32_t t) {
  return AddTwoTerms<kMasked>(acc, x, row, s, t);
}
FEA_AVX2 inline void LoadStart(__m256i& start, const std::int32_t* s) {
  start = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
}
FEA_AVX2 inline void LoadStart(__m256d& start, const std::int32_t* s) {
  start = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}
FEA_AVX2 inline void StoreSum(float* sum, __m256 acc) { _mm256_storeu_ps(sum, acc); }
FEA_AVX2 inline void StoreSum(double* sum, __m256d acc) { _mm256_storeu_pd(sum, acc); }

// The rows' sums of a block of G vectors of rows, as LeadingSums gives them.
template <int B, typename T>
FEA_AVX2 inline void LeadingSumsAvx2(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c,
                                     const std::int32_t (&oc)[B], const std::int32_t (&s)[B], std::int32_t first,
                                     std::int32_t common, std::int32_t i0) {
  using Lanes = Avx2Lanes<T>;
  constexpr int L = Lanes::kRows, N = Lanes::kTerms, G = B / L;
  static_assert(B == L * G);
  const T* xr = x + ox;
  const T* row[B];
  for (int r = 0; r < B; ++r) row[r] = c + oc[r];
  typename Lanes::Start start[G];
  typename Lanes::Sum acc[G];
  for (int g = 0; g < G; ++g) {
    LoadStart(start[g], s + L * g);
    acc[g] = typename Lanes::Sum{};
  }
  std::int32_t t = first;
  for (; t < common && t + N <= i0; t += N) {
    for (int g = 0; g < G; ++g) acc[g] = AddTerms<true>(acc[g], xr, row + L * g, start[g], t);
  }
  for (; t + 2 * N <= i0; t += 2 * N) {
    for (int g = 0; g < G; ++g) {
      acc[g] = AddTerms<false>(acc[g], xr, row + L * g, start[g], t);
      acc[g] = AddTerms<false>(acc[g], xr, row + L * g, start[g], t + N);
    }
  }
  if (t + N <= i0) {
    for (int g = 0; g < G; ++g) acc[g] = AddTerms<false>(acc[g], xr, row + L * g, start[g], t);
    t += N;
  }
  for (int g = 0; g < G; ++g) StoreSum(sum + L * g, acc[g]);
  for (; t < i0; ++t) {
    const T xt = xr[t];
    for (int r = 0; r < B; ++r) {
      if (t >= s[r]) sum[r] = sum[r] + xt * row[r][t];
    }
  }
}

}  // namespace
}  // namespace fea::profile
#endif
