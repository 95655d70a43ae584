#pragma once
// The block sums of the AVX-512 kernel: 512-bit vectors, sixteen rows of
// floats or eight of doubles a vector, for processors with AVX2 and AVX-512
// F, VL, BW and DQ.
#include <cstddef>
#include <cstdint>

#include "core/solution/profile/BlockSumsAvx2.hpp"
#include "core/solution/profile/KernelTargets.hpp"

#if defined(FEA_WIDE_KERNELS)
namespace fea::profile {
namespace {  // a copy for each kernel's file (see KernelTargets.hpp)

// LeadingSums with 512-bit vectors. A vector holds four 128-bit quarters,
// and the shuffles again act on each quarter alone: each product vector
// takes one row's consecutive terms in each quarter, of the rows 0, 4, 8 and
// 12 apart (single) or 0, 2, 4 and 6 apart (double), so the turn within the
// quarters leaves one vector per term holding that term of 16 (single) or 8
// (double) rows, in order. A term above a row's first is left out by a
// masked add, which leaves the sum's lane exactly as it is.

// Four consecutive floats or two doubles at q0 .. q3 in the four quarters.
FEA_AVX512 inline __m512 Quarters(const float* q0, const float* q1, const float* q2, const float* q3) {
  const __m512 v = _mm512_castps256_ps512(Halves(q0, q1));
  return _mm512_insertf32x8(v, Halves(q2, q3), 1);
}
FEA_AVX512 inline __m512d Quarters(const double* q0, const double* q1, const double* q2, const double* q3) {
  const __m512d v = _mm512_castpd256_pd512(Halves(q0, q1));
  return _mm512_insertf64x4(v, Halves(q2, q3), 1);
}

// The lanes whose row has term t (s <= t).
FEA_AVX512 inline __mmask16 HasTerm(__m512i s, std::int32_t t) {
  return _mm512_cmple_epi32_mask(s, _mm512_set1_epi32(t));
}
FEA_AVX512 inline __mmask8 HasTerm(__m256i s, std::int32_t t) {
  return _mm256_cmple_epi32_mask(s, _mm256_set1_epi32(t));
}

// Single precision: terms t .. t + 3 of the sixteen rows at row[0 .. 15].
template <bool kMasked>
FEA_AVX512 inline __m512 AddFourTerms(__m512 acc, const float* x, const float* const* row, __m512i s,
                                      std::int32_t t) {
  const __m512 xt = _mm512_broadcast_f32x4(_mm_loadu_ps(x + t));
  const __m512 p0 = _mm512_mul_ps(xt, Quarters(row[0] + t, row[4] + t, row[8] + t, row[12] + t));
  const __m512 p1 = _mm512_mul_ps(xt, Quarters(row[1] + t, row[5] + t, row[9] + t, row[13] + t));
  const __m512 p2 = _mm512_mul_ps(xt, Quarters(row[2] + t, row[6] + t, row[10] + t, row[14] + t));
  const __m512 p3 = _mm512_mul_ps(xt, Quarters(row[3] + t, row[7] + t, row[11] + t, row[15] + t));
  const __m512 u0 = _mm512_unpacklo_ps(p0, p1), u1 = _mm512_unpackhi_ps(p0, p1);
  const __m512 u2 = _mm512_unpacklo_ps(p2, p3), u3 = _mm512_unpackhi_ps(p2, p3);
  const __m512 q0 = _mm512_shuffle_ps(u0, u2, 0x44), q1 = _mm512_shuffle_ps(u0, u2, 0xEE);  // terms t, t + 1
  const __m512 q2 = _mm512_shuffle_ps(u1, u3, 0x44), q3 = _mm512_shuffle_ps(u1, u3, 0xEE);  // terms t + 2, t + 3
  if constexpr (kMasked) {
    acc = _mm512_mask_add_ps(acc, HasTerm(s, t), acc, q0);
    acc = _mm512_mask_add_ps(acc, HasTerm(s, t + 1), acc, q1);
    acc = _mm512_mask_add_ps(acc, HasTerm(s, t + 2), acc, q2);
    return _mm512_mask_add_ps(acc, HasTerm(s, t + 3), acc, q3);
  }
  return _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(_mm512_add_ps(acc, q0), q1), q2), q3);
}

// Double precision: terms t and t + 1 of the eight rows at row[0 .. 7].
template <bool kMasked>
FEA_AVX512 inline __m512d AddTwoTerms(__m512d acc, const double* x, const double* const* row, __m256i s,
                                      std::int32_t t) {
  const __m512d xt = _mm512_broadcast_f64x2(_mm_loadu_pd(x + t));
  const __m512d p0 = _mm512_mul_pd(xt, Quarters(row[0] + t, row[2] + t, row[4] + t, row[6] + t));
  const __m512d p1 = _mm512_mul_pd(xt, Quarters(row[1] + t, row[3] + t, row[5] + t, row[7] + t));
  const __m512d q0 = _mm512_unpacklo_pd(p0, p1), q1 = _mm512_unpackhi_pd(p0, p1);  // terms t, t + 1
  if constexpr (kMasked) {
    acc = _mm512_mask_add_pd(acc, HasTerm(s, t), acc, q0);
    return _mm512_mask_add_pd(acc, HasTerm(s, t + 1), acc, q1);
  }
  return _mm512_add_pd(_mm512_add_pd(acc, q0), q1);
}

// Double precision, past every row's first term: terms t .. t + 7 of the
// eight rows, each row's eight products in one vector, turned eight by eight
// (pairs, then 256-bit and 128-bit halves) so that vector k holds term t + k
// of the eight rows in order; then added term after term. The same products
// and sums as AddTwoTerms four times, with whole-vector loads and a quarter
// fewer shuffles.
FEA_AVX512 inline __m512d AddEightTerms(__m512d acc, const double* x, const double* const* row, std::int32_t t) {
  const __m512d xt = _mm512_loadu_pd(x + t);
  __m512d p[8];
  for (int r = 0; r < 8; ++r) p[r] = _mm512_mul_pd(xt, _mm512_loadu_pd(row[r] + t));
  __m512d u[8];  // even / odd terms of row pairs (0,1), (2,3), (4,5), (6,7)
  for (int k = 0; k < 4; ++k) {
    u[k] = _mm512_unpacklo_pd(p[2 * k], p[2 * k + 1]);
    u[4 + k] = _mm512_unpackhi_pd(p[2 * k], p[2 * k + 1]);
  }
  __m512d q[8];
  for (int odd = 0; odd < 2; ++odd) {
    const __m512d* v = u + 4 * odd;
    const __m512d a0 = _mm512_shuffle_f64x2(v[0], v[1], 0x88), a1 = _mm512_shuffle_f64x2(v[0], v[1], 0xDD);
    const __m512d b0 = _mm512_shuffle_f64x2(v[2], v[3], 0x88), b1 = _mm512_shuffle_f64x2(v[2], v[3], 0xDD);
    q[odd] = _mm512_shuffle_f64x2(a0, b0, 0x88);      // terms t, t + 1
    q[4 + odd] = _mm512_shuffle_f64x2(a0, b0, 0xDD);  // terms t + 4, t + 5
    q[2 + odd] = _mm512_shuffle_f64x2(a1, b1, 0x88);  // terms t + 2, t + 3
    q[6 + odd] = _mm512_shuffle_f64x2(a1, b1, 0xDD);  // terms t + 6, t + 7
  }
  for (int k = 0; k < 8; ++k) acc = _mm512_add_pd(acc, q[k]);
  return acc;
}

// The rows of one vector of sums and the number of terms one step adds.
template <typename T>
struct Avx512Lanes {
  using Sum = __m512;
  using Start = __m512i;
  static constexpr int kRows = 16, kTerms = 4;
};
template <>
struct Avx512Lanes<double> {
  using Sum = __m512d;
  using Start = __m256i;
  static constexpr int kRows = 8, kTerms = 2;
};

template <bool kMasked>
FEA_AVX512 inline __m512 AddTerms(__m512 acc, const float* x, const float* const* row, __m512i s, std::int32_t t) {
  return AddFourTerms<kMasked>(acc, x, row, s, t);
}
template <bool kMasked>
FEA_AVX512 inline __m512d AddTerms(__m512d acc, const double* x, const double* const* row, __m256i s,
                                   std::int32_t t) {
  return AddTwoTerms<kMasked>(acc, x, row, s, t);
}
FEA_AVX512 inline void LoadStart(__m512i& start, const std::int32_t* s) { start = _mm512_loadu_si512(s); }
FEA_AVX512 inline void StoreSum(float* sum, __m512 acc) { _mm512_storeu_ps(sum, acc); }
FEA_AVX512 inline void StoreSum(double* sum, __m512d acc) { _mm512_storeu_pd(sum, acc); }

// The rows' sums of a block of G vectors of rows, as LeadingSums gives them.
template <int B, typename T>
FEA_AVX512 inline void LeadingSumsAvx512(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c,
                                         const std::int32_t (&oc)[B], const std::int32_t (&s)[B],
                                         std::int32_t first, std::int32_t common, std::int32_t i0) {
  using Lanes = Avx512Lanes<T>;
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
  if constexpr (sizeof(T) == 8) {
    for (; t + 8 <= i0; t += 8) {
      for (int g = 0; g < G; ++g) acc[g] = AddEightTerms(acc[g], xr, row + L * g, t);
    }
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
