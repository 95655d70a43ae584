#include "core/solution/ProfileSolver.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC 12's AVX-512 intrinsics pass a deliberately undefined vector to the
// builtins they wrap, which its own uninitialised-use check then reports
// inside the header once inlined; the values are never read.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
#define FEA_AVX2_KERNEL 1  // built beside the baseline, chosen at run time
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
// The C library's record of the processor's features, read once by the
// loader: asking it costs no processor query at every program start (the
// compiler's own feature test brings in a start-up routine that asks the
// processor again, which a virtual machine traps). The header is C (its
// _Bool is taken by g++, not by clang++), so clang builds ask the compiler.
#include <sys/platform/x86.h>
#define FEA_LIBRARY_CPU_FEATURES 1
#endif
#endif

// The solver body is built once for each kernel, inlined whole into that
// kernel's entry, so that the wide kernel's column loop, diagonal and row
// finishing are compiled for the same instruction set as its sums (a sum
// called out of line pays most on the short columns of a narrow band).
#define FEA_INLINE __attribute__((always_inline)) inline

namespace fea {

// One accumulator, one term at a time, each product and each partial sum
// rounded to the real type: the result depends on the order of the terms,
// so the sum stays a single chain of dependent adds, in term order.
Real DotProduct(const Word* u, const Word* v, std::int32_t n) {
  const Real* x = RealsAt(u);
  const Real* y = RealsAt(v);
  Real sum = FEA_R(0.0);
  for (std::int32_t i = 0; i < n; ++i) sum = sum + x[i] * y[i];
  return sum;
}

namespace {

// The strips of U's rows for the fan-out factorisation of narrow bands (see
// FactorColumnFanOut), each column's first row and each factored pivot. The
// strips are a ring of more rows than the widest column has entries above
// its diagonal: a column reaches back no further, so a strip is reused only
// once no column can read its row again.
template <typename T>
struct RowStrips {
  static constexpr int kLanes = 64 / static_cast<int>(sizeof(T));  // of one 512-bit vector
  T* ring = nullptr;                  // ringRows strips of `stride` entries
  std::int32_t ringRows = 0;          // a power of two above the most entries over a diagonal
  std::int32_t stride = 0;            // kLanes before d = 0, room for every vector's lanes after
  const std::int32_t* top = nullptr;  // top[i]: first row of column i (lanes beyond neq included)
  T* pivot = nullptr;                 // pivot[i]: the factored diagonal of column i
  T* saved = nullptr;                 // a column's entries before its factorisation
  std::int32_t most = 0;              // the most entries above a diagonal

  // U(k, k + d) at Row(k)[d].
  T* Row(std::int32_t k) const { return ring + static_cast<std::ptrdiff_t>(k & (ringRows - 1)) * stride + kLanes; }
};

// Both reductions of the factorisation pass have one shape. For rows
// i = i0, i0 + 1, ... in turn,
//
//   x(i) = x(i) - (x(s_i) c_i(s_i) + x(s_i + 1) c_i(s_i + 1) + ... + x(i - 1) c_i(i - 1)),
//
// the sum taken term by term from the top: in the reduction of column j,
// x is column j by rows and c_i column i; in the forward reduction, x is
// the right-hand side and c_i column i. The sum of row i + 1 has x(i) as its
// last term, so several consecutive rows can run their sums side by side
// over the terms above the first of them, each still a chain of its own in
// its own order, and add the terms of the rows just finished at the end: the
// processor then no longer waits for one add at a time, and every sum comes
// out bit for bit as the single loop gives it.
//
// The sums of a block's rows over the terms above the block, each from +0 in
// its own order: sum[r] = x(s[r]) c_r(s[r]) + ... + x(i0 - 1) c_r(i0 - 1),
// x(t) at x[ox + t] and c_r(t) at c[oc[r] + t], with s[r] <= i0 for every
// row, first and common the least and the greatest of them. Each row's
// first terms alone, then the terms all rows share, B chains side by side.
template <int B, typename T>
FEA_INLINE void LeadingSums(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c, const std::int32_t (&oc)[B],
                 const std::int32_t (&s)[B], std::int32_t /*first*/, std::int32_t common, std::int32_t i0) {
  T acc[B];
  for (int r = 0; r < B; ++r) {
    T a = T(0);
    for (std::int32_t t = s[r]; t < common; ++t) a = a + x[ox + t] * c[oc[r] + t];
    acc[r] = a;
  }
  for (std::int32_t t = common; t < i0; ++t) {
    const T xt = x[ox + t];
    for (int r = 0; r < B; ++r) acc[r] = acc[r] + xt * c[oc[r] + t];
  }
  for (int r = 0; r < B; ++r) sum[r] = acc[r];
}

#if defined(__SSE2__)
// The same for eight rows with vector operations, each lane rounding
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
template <>
FEA_INLINE void LeadingSums<8, float>(float (&sum)[8], const float* x, std::ptrdiff_t ox, const float* c,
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
template <>
FEA_INLINE void LeadingSums<8, double>(double (&sum)[8], const double* x, std::ptrdiff_t ox, const double* c,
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
#endif

#if defined(FEA_AVX2_KERNEL)
// The same sums with 256-bit vectors, for processors with AVX2. A vector
// holds two 128-bit halves, and the shuffles act on each half alone: so
// each product vector takes one row's four consecutive terms in its low half
// and the row four further down in its high half, and the four-by-four turn
// of each half leaves one vector per term holding that term of eight rows,
// rows 0-3 low and 4-7 high, in order. G groups of eight rows run G
// independent chains of vector adds.
#define FEA_AVX2 __attribute__((target("avx2")))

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
#endif

#if defined(FEA_AVX2_KERNEL)
// The same sums with 512-bit vectors, for processors with AVX-512 (F, VL,
// BW, DQ). A vector holds four 128-bit quarters, and the shuffles again act
// on each quarter alone: each product vector takes one row's consecutive
// terms in each quarter, of the rows 0, 4, 8 and 12 apart (single) or 0, 2,
// 4 and 6 apart (double), so the turn within the quarters leaves one vector
// per term holding that term of 16 (single) or 8 (double) rows, in order. A
// term above a row's first is left out by a masked add, which leaves the
// sum's lane exactly as it is.
#define FEA_AVX512 __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))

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

// Narrow bands with AVX-512: the reduction of a column row after row, each
// finished row's term added to the sums of all rows below it at once.
//
// The sum of row i of column j takes the terms x(t) U(t, i), t = s_i .. i - 1,
// in that order. Once x(k) is final, term k is the next term of every row
// below k whose column reaches row k (its first row top_i <= k): so one
// vector step adds x(k) times row k of U to the sums of all those rows, each
// lane still one chain in its own term order. Only the chain from one row's
// final entry to the next runs one operation at a time: a row's sum is taken
// out of its lane three steps early, and its last two terms added as
// scalars.
//
// Row k of U, U(k, k + d) for d = 1 .. n, is needed along the row, where the
// profile stores it down the columns: each row, once final and scaled, is
// copied into its row's strip (RowStrips). A row whose column starts below
// row k has +0 there, so the steps need no masks while x(k) is finite (see
// FactorColumnFanOutWith); the masked form below, which leaves those lanes
// untouched, takes a column with an infinity or a NaN.
template <typename T>
struct FanOutLanes {
  using Vector = __m512;
  static constexpr int kLanes = 16;
  FEA_AVX512 static Vector Zero() { return _mm512_setzero_ps(); }
  FEA_AVX512 static Vector Broadcast(float x) { return _mm512_set1_ps(x); }
  // acc + x u in the lanes whose row has term k (top <= k), acc elsewhere.
  using Rows = __m512i;
  FEA_AVX512 static Rows LoadRows(const std::int32_t* top) { return _mm512_loadu_si512(top); }
  FEA_AVX512 static Vector AddTerm(Vector acc, Rows top, __m512i k, Vector x, const float* u) {
    const __mmask16 has = _mm512_cmple_epi32_mask(top, k);
    return _mm512_mask_add_ps(acc, has, acc, _mm512_mul_ps(x, _mm512_loadu_ps(u)));
  }
  FEA_AVX512 static Vector AddTerm(Vector acc, Vector x, const float* u) {
    return _mm512_add_ps(acc, _mm512_mul_ps(x, _mm512_loadu_ps(u)));
  }
  // Whether every one of the n entries at x is finite.
  FEA_AVX512 static bool Finite(const float* x, std::int32_t n) {
    __mmask16 bad = 0;
    for (std::int32_t i = 0; i < n; i += kLanes) {
      const __mmask16 in = n - i >= kLanes ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (n - i)) - 1u);
      bad |= _mm512_mask_fpclass_ps_mask(in, _mm512_maskz_loadu_ps(in, x + i), 0x99);  // NaN, infinity
    }
    return bad == 0;
  }
  FEA_AVX512 static __m512i RowNumber(std::int32_t k) { return _mm512_set1_epi32(k); }
  // Lane `lane` of the 32 lanes of lo and hi.
  using Index = __m512i;
  FEA_AVX512 static Index LaneIndex(std::int32_t lane) { return _mm512_set1_epi32(lane); }
  FEA_AVX512 static Index NextLane(Index lane) { return _mm512_add_epi32(lane, _mm512_set1_epi32(1)); }
  FEA_AVX512 static float Lane(Vector lo, Vector hi, Index lane) {
    return _mm512_cvtss_f32(_mm512_permutex2var_ps(lo, lane, hi));
  }
};
template <>
struct FanOutLanes<double> {
  using Vector = __m512d;
  static constexpr int kLanes = 8;
  FEA_AVX512 static Vector Zero() { return _mm512_setzero_pd(); }
  FEA_AVX512 static Vector Broadcast(double x) { return _mm512_set1_pd(x); }
  using Rows = __m256i;
  FEA_AVX512 static Rows LoadRows(const std::int32_t* top) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top));
  }
  FEA_AVX512 static Vector AddTerm(Vector acc, Rows top, __m256i k, Vector x, const double* u) {
    const __mmask8 has = _mm256_cmple_epi32_mask(top, k);
    return _mm512_mask_add_pd(acc, has, acc, _mm512_mul_pd(x, _mm512_loadu_pd(u)));
  }
  FEA_AVX512 static Vector AddTerm(Vector acc, Vector x, const double* u) {
    return _mm512_add_pd(acc, _mm512_mul_pd(x, _mm512_loadu_pd(u)));
  }
  FEA_AVX512 static bool Finite(const double* x, std::int32_t n) {
    __mmask8 bad = 0;
    for (std::int32_t i = 0; i < n; i += kLanes) {
      const __mmask8 in = n - i >= kLanes ? __mmask8(0xFF) : static_cast<__mmask8>((1u << (n - i)) - 1u);
      bad |= _mm512_mask_fpclass_pd_mask(in, _mm512_maskz_loadu_pd(in, x + i), 0x99);
    }
    return bad == 0;
  }
  FEA_AVX512 static __m256i RowNumber(std::int32_t k) { return _mm256_set1_epi32(k); }
  using Index = __m512i;
  FEA_AVX512 static Index LaneIndex(std::int32_t lane) { return _mm512_set1_epi64(lane); }
  FEA_AVX512 static Index NextLane(Index lane) { return _mm512_add_epi64(lane, _mm512_set1_epi64(1)); }
  FEA_AVX512 static double Lane(Vector lo, Vector hi, Index lane) {
    return _mm512_cvtsd_f64(_mm512_permutex2var_pd(lo, lane, hi));
  }
};

// The state of a column's fan-out factorisation between its rows.
template <int V, typename T>
struct FanOutSums {
  typename FanOutLanes<T>::Vector acc[V];  // the sums of the column's rows, lane m: row r0 + m
  typename FanOutLanes<T>::Rows top[V];    // the first rows of their columns
  T x;                                     // x(k), final
  T partial;                               // the sum of row k + 1 over its terms before k
  T partial2;                              // the sum of row k + 2 over its terms before k
  T diagonal;                              // the diagonal, reduced by the rows above k
};

// Row k = r0 + m of column j = r0 + n, once final: its entry scaled by the
// row's pivot, g = x / piv, and the diagonal reduced by g x, as
// ReduceDiagonal does; an entry whose pivot is zero stays as it is and
// leaves the diagonal alone. The scaled entry goes to the column and to
// row k's strip (u[n] = U(k, j)).
template <int V, typename T>
FEA_INLINE void ScaleFinishedRow(FanOutSums<V, T>& z, T x, T* col, T* u, std::int32_t m, std::int32_t n,
                                 std::int32_t k, const RowStrips<T>& strips) {
  const T piv = strips.pivot[k];
  const bool nonzero = piv != T(0);
  const T g = x / (nonzero ? piv : T(1));
  z.diagonal = z.diagonal - (nonzero ? g * x : T(0));
  const T scaled = nonzero ? g : x;
  col[m] = scaled;
  u[n] = scaled;
}

// The rows k = r0 + m, m in [v0 L, (v0 + 1) L) and below n - 1, of a
// column's fan-out factorisation (see FactorColumnFanOut): the rows below k
// lie in the vectors v0 .. V - 1.
template <int v0, bool kMasked, int V, typename T>
FEA_AVX512 FEA_INLINE void FanOutPhase(FanOutSums<V, T>& z, T* col, std::int32_t n, std::int32_t r0,
                                       const RowStrips<T>& strips) {
  using W = FanOutLanes<T>;
  constexpr int L = W::kLanes;
  const std::int32_t* top = strips.top + r0;  // top[m]: first row of column r0 + m
  const std::int32_t end = std::min<std::int32_t>((v0 + 1) * L, n - 1);
  typename W::Index lane = W::LaneIndex(3);  // of row k + 3 in the vectors v0, v0 + 1
  for (std::int32_t m = v0 * L; m < end; ++m) {
    const std::int32_t k = r0 + m;
    T* u = strips.Row(k) - m;  // u[i - r0] = U(k, i)
    const typename W::Vector X = W::Broadcast(z.x);
    if constexpr (kMasked) {
      const auto K = W::RowNumber(k);
#pragma GCC unroll 8
      for (int v = v0; v < V; ++v) z.acc[v] = W::AddTerm(z.acc[v], z.top[v], K, X, u + v * L);
    } else {
#pragma GCC unroll 8
      for (int v = v0; v < V; ++v) z.acc[v] = W::AddTerm(z.acc[v], X, u + v * L);
    }
    // Row k + 3's sum over its terms up to k, for the third step on; rows
    // k + 2 and k + 1 take their terms k and k + 1 as scalars, so the chain
    // from one row's final entry to the next is one product, one sum and one
    // difference.
    const T next = W::Lane(z.acc[v0], z.acc[v0 + 1 < V ? v0 + 1 : v0], lane);
    lane = W::NextLane(lane);
    const T x = z.x;
    if constexpr (kMasked) {
      z.x = top[m + 1] <= k ? col[m + 1] - (z.partial + x * u[m + 1]) : col[m + 1];
      z.partial = top[m + 2] <= k ? z.partial2 + x * u[m + 2] : z.partial2;
    } else {
      z.x = col[m + 1] - (z.partial + x * u[m + 1]);
      z.partial = z.partial2 + x * u[m + 2];
    }
    z.partial2 = next;
    ScaleFinishedRow(z, x, col, u, m, n, k, strips);  // after the loads of row k's strip
  }
}

template <int v0, bool kMasked, int V, typename T>
FEA_AVX512 FEA_INLINE void FanOutPhases(FanOutSums<V, T>& z, T* col, std::int32_t n, std::int32_t r0,
                                        const RowStrips<T>& strips) {
  FanOutPhase<v0, kMasked>(z, col, n, r0, strips);
  if constexpr (v0 + 1 < V) FanOutPhases<v0 + 1, kMasked>(z, col, n, r0, strips);
}

// Column j = r0 + n, its rows r0 .. r0 + n - 1 above the diagonal at
// col[0 .. n - 1] and the diagonal at col[n], reduced, scaled and its
// diagonal reduced in one pass, with V vectors of sums; row r0 has no terms.
template <int V, bool kMasked, typename T>
FEA_AVX512 FEA_INLINE void FactorColumnFanOut(T* col, std::int32_t n, std::int32_t r0, const RowStrips<T>& strips) {
  FanOutSums<V, T> z;
  for (int v = 0; v < V; ++v) {
    z.acc[v] = FanOutLanes<T>::Zero();
    if constexpr (kMasked) z.top[v] = FanOutLanes<T>::LoadRows(strips.top + r0 + v * FanOutLanes<T>::kLanes);
  }
  z.x = col[0];
  z.partial = T(0);
  z.partial2 = T(0);
  z.diagonal = col[n];
  FanOutPhases<0, kMasked>(z, col, n, r0, strips);
  const std::int32_t k = r0 + n - 1;
  ScaleFinishedRow(z, z.x, col, strips.Row(k) - (n - 1), n - 1, n, k, strips);
  col[n] = z.diagonal;
  strips.pivot[r0 + n] = z.diagonal;
}

// The vectors of sums a fan-out reduction holds at most (registers for
// every sum of the column), and so the most entries above a diagonal it
// takes: 64 in either precision.
template <typename T>
constexpr int kFanOutVectors = 64 / FanOutLanes<T>::kLanes;

template <int V, typename T>
FEA_AVX512 FEA_INLINE void FactorColumnFanOutWith(int vectors, T* col, std::int32_t n, std::int32_t r0,
                                                  const RowStrips<T>& strips) {
  if (vectors == V) {
    // Without masks first: a row whose column starts below row k has a +0
    // in row k's strip, and x(k) times +0 leaves its sum exactly as it is,
    // unless x(k) is an infinity or not a number. A column with such an
    // entry runs again from its saved entries with the masks.
    std::copy(col, col + n + 1, strips.saved);
    FactorColumnFanOut<V, false>(col, n, r0, strips);
    if (!FanOutLanes<T>::Finite(col, n)) {
      std::copy(strips.saved, strips.saved + n + 1, col);
      FactorColumnFanOut<V, true>(col, n, r0, strips);
    }
  } else if constexpr (V > 1) {
    FactorColumnFanOutWith<V - 1>(vectors, col, n, r0, strips);
  }
}

// The column with as many vectors of sums as its entries need; a column of
// the diagonal alone only gives its pivot.
template <typename T>
FEA_AVX512 inline void FactorColumnFanOut(T* col, std::int32_t n, std::int32_t r0, const RowStrips<T>& strips) {
  constexpr int L = FanOutLanes<T>::kLanes;
  // The rows above r0 that later columns may still read: +0 in their strips
  // at column j, which does not reach them.
  const std::int32_t j = r0 + n;
  for (std::int32_t k = std::max(1, j + 1 - strips.most); k < r0; ++k) strips.Row(k)[j - k] = T(0);
  if (n == 0) {
    strips.pivot[r0] = col[0];
    return;
  }
  FactorColumnFanOutWith<kFanOutVectors<T>>((n + L - 1) / L, col, n, r0, strips);
}
#endif

// The block's leading sums with the kernel K: the wide kernels take the
// blocks they are built for, every other block the baseline.
template <SolverKernel K, int B, typename T>
FEA_INLINE void KernelLeadingSums(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c, const std::int32_t (&oc)[B],
                              const std::int32_t (&s)[B], std::int32_t first, std::int32_t common, std::int32_t i0) {
#if defined(FEA_AVX2_KERNEL)
  if constexpr (K == SolverKernel::kAvx512 && B % Avx512Lanes<T>::kRows == 0) {
    LeadingSumsAvx512<B>(sum, x, ox, c, oc, s, first, common, i0);
    return;
  } else if constexpr (K != SolverKernel::kBaseline && B % 8 == 0) {
    LeadingSumsAvx2<B>(sum, x, ox, c, oc, s, first, common, i0);
    return;
  }
#endif
  LeadingSums<B>(sum, x, ox, c, oc, s, first, common, i0);
}

// Row i0 + R of a block adds the terms of the rows i0 .. i0 + R - 1 that the
// block has just finished, in order, and takes its sum off its entry. The
// finished entries stay in registers (done) for the rows below.
template <int R, int B, typename T>
FEA_INLINE void FinishRow(const T (&sum)[B], T (&done)[B], T* x, std::ptrdiff_t ox, const T* c,
                      const std::int32_t (&oc)[B], std::int32_t i0, bool firstHasTerms) {
  T acc = sum[R];
  [&]<int... K>(std::integer_sequence<int, K...>) __attribute__((always_inline)) {
    ((acc = acc + done[K] * c[oc[R] + i0 + K]), ...);
  }(std::make_integer_sequence<int, R>{});
  if (R == 0 && !firstHasTerms) {
    done[R] = x[ox + i0];
  } else {
    done[R] = x[ox + i0 + R] - acc;
    x[ox + i0 + R] = done[R];
  }
}

// The rows i0 .. i0 + B - 1 of a reduction: row i0 + r sums from row s[r]
// (s[r] = i0 + r: no terms, the entry is left alone), its c_r(t) at
// c[oc[r] + t]; first and common are the least and the greatest s[r].
template <int B>
struct RowBlock {
  std::int32_t oc[B];
  std::int32_t s[B];
  std::int32_t first, common;
};

// x(t) at x[ox + t].
template <SolverKernel K, int B, typename T>
FEA_INLINE void SubtractSums(T* x, std::ptrdiff_t ox, const T* c, const RowBlock<B>& k, std::int32_t i0) {
  if (k.common > i0) {  // a row starting inside the block: the rows one after the other
    for (int r = 0; r < B; ++r) {
      const std::int32_t i = i0 + r;
      if (k.s[r] >= i) continue;
      T acc = T(0);
      for (std::int32_t t = k.s[r]; t < i; ++t) acc = acc + x[ox + t] * c[k.oc[r] + t];
      x[ox + i] = x[ox + i] - acc;
    }
    return;
  }

  T sum[B], done[B];
  KernelLeadingSums<K, B>(sum, x, ox, c, k.oc, k.s, k.first, k.common, i0);
  // The rows of the block, each finished in turn; the first may have no terms.
  [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline)) {
    (FinishRow<R>(sum, done, x, ox, c, k.oc, i0, k.s[0] < i0), ...);
  }(std::make_integer_sequence<int, B>{});
}

// The rows a block of the kernel K takes at once: as many as give the
// vector adds enough independent chains to keep the adder busy.
// AVX-512 takes 16 rows in either precision (one vector of sixteen floats,
// two of eight doubles: 32 rows of floats measured slower).
template <SolverKernel K, typename T>
constexpr int kBlockRows = K == SolverKernel::kAvx512                  ? 16
                           : K == SolverKernel::kAvx2 && sizeof(T) == 4 ? 16
                                                                        : 8;

// Runs the rows first .. last through SubtractSums, kBlockRows at a time;
// the rows left over go first, in blocks of eight, four and one, where the
// sums of a column's reduction are short. row(i, s, oc) gives a row's first
// term row and its c.
template <SolverKernel K, typename T, typename Row>
FEA_INLINE void SubtractAllSums(T* x, std::ptrdiff_t ox, const T* c, std::int32_t first, std::int32_t last, const Row& row) {
  auto block = [&]<int B>(std::int32_t i0) __attribute__((always_inline)) {
    RowBlock<B> k;
    for (int r = 0; r < B; ++r) row(i0 + r, k.s[r], k.oc[r]);
    k.first = k.common = k.s[0];
    for (int r = 1; r < B; ++r) k.first = std::min(k.first, k.s[r]);
    for (int r = 1; r < B; ++r) k.common = std::max(k.common, k.s[r]);
    SubtractSums<K, B>(x, ox, c, k, i0);
  };
  constexpr int kRows = kBlockRows<K, T>;
  std::int32_t i = first;
  std::int32_t left = (last - first + 1) % kRows;
  for (; left >= 8; left -= 8, i += 8) block.template operator()<8>(i);
  if (left >= 4) {
    block.template operator()<4>(i);
    i += 4;
    left -= 4;
  }
  for (; left > 0; --left, ++i) block.template operator()<1>(i);
  for (; i + kRows - 1 <= last; i += kRows) block.template operator()<kRows>(i);
}

// y(k) = y(k) - u(k) * s, k = 1..n: independent updates, one rounding each.
template <typename T>
FEA_INLINE void SubtractMultiple(T* __restrict y, const T* __restrict u, T s, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k) y[k] = y[k] - u[k] * s;
}

// The entries a(k), k = k0 .. k0 + n - 1, of column j scaled by their rows'
// pivots, g = a(k) / piv; product[m] = g a(k) with the value before scaling.
// An entry whose pivot is zero stays as it is and its product is +0. The
// entries are independent of one another, so the divisions run side by side.
template <int n, typename T>
FEA_INLINE void ScaleByPivots(T* a, const std::int32_t* P, std::int32_t j, std::int32_t jd, std::int32_t k0,
                              T (&product)[n]) {
  T piv[n];
  for (int m = 0; m < n; ++m) piv[m] = a[P[j - jd + k0 + m - 1] - 1];  // pivot of the entry's row
  T* u = a + (k0 - 1);
  for (int m = 0; m < n; ++m) {
    const bool nonzero = piv[m] != T(0);
    const T g = u[m] / (nonzero ? piv[m] : T(1));
    product[m] = nonzero ? g * u[m] : T(0);
    u[m] = nonzero ? g : u[m];
  }
}

// Reduce the diagonal of column j and scale the entries above it by their
// pivots; the diagonal takes the products with the values before scaling,
// in row order. Subtracting the +0 of an entry with a zero pivot leaves the
// diagonal exactly as it is. The entries are scaled a group at a time, so
// the chain of subtractions is all that waits on one operation at a time
// (and it runs beside the next column's sums, which do not need it).
template <typename T>
FEA_INLINE void ReduceDiagonal(T* a, const std::int32_t* P, std::int32_t j, std::int32_t jr, std::int32_t jd) {
  constexpr int kGroup = 16;
  T diagonal = a[jd - 1];
  std::int32_t k = jr + 1;
  for (; k + kGroup <= jd; k += kGroup) {
    T product[kGroup];
    ScaleByPivots(a, P, j, jd, k, product);
    for (int m = 0; m < kGroup; ++m) diagonal = diagonal - product[m];
  }
  for (; k <= jd - 1; ++k) {
    T product[1];
    ScaleByPivots(a, P, j, jd, k, product);
    diagonal = diagonal - product[0];
  }
  a[jd - 1] = diagonal;
}

// Active-column factorisation K = U^T D U and solution, in place. Column j
// holds rows j - jh + 1 .. j at positions jr + 1 .. jd (jr = P(j - 1), jd = P(j)),
// the diagonal last. Each column is reduced and scaled before the next one
// is touched; the forward reduction of the right-hand side entries follows
// a few columns behind, once those columns are final (it reads nothing the
// factorisation writes later). A zero pivot is skipped wherever it would
// divide: entries referring to it stay unscaled and do not reduce their
// diagonal, and its equation keeps its reduced right-hand side.
template <SolverKernel K, typename T>
FEA_INLINE void SolveWith(T* a, T* b, const std::int32_t* P, std::int32_t neq, bool factor, bool solve,
               T& strainEnergyIncrement, const RowStrips<T>* strips = nullptr) {
  strainEnergyIncrement = T(0);
  if (neq < 1) return;

  // a(k), b(i) and P(j) of the 1-based description are a[k - 1], b[i - 1], P[j - 1].
  auto height = [P](std::int32_t j) __attribute__((always_inline)) { return P[j - 1] - (j > 1 ? P[j - 2] : 0); };  // P(0) is never read

  // Forward reduction of the entries first .. last: b(j) minus column j
  // above its diagonal times b from the column's top row down.
  auto forward = [&](std::int32_t first, std::int32_t last) __attribute__((always_inline)) {
    SubtractAllSums<K>(b, -1, a, first, last, [&](std::int32_t j, std::int32_t& s, std::int32_t& oc) __attribute__((always_inline)) {
      const std::int32_t jh = height(j);
      s = jh >= 2 ? j - jh + 1 : j;
      oc = P[j - 1] - 1 - j;
    });
  };

  // A column of fewer entries runs its reduction in the baseline kernel's
  // blocks of eight rows with two chains of four lanes, which measure faster
  // there in single precision than the wide kernels' sixteen rows (in double
  // precision the wide sums stay faster).
  constexpr std::int32_t kShortColumn = sizeof(T) == 4 ? 64 : 0;
  std::int32_t pending = 1;  // first equation whose forward reduction is due
  constexpr std::int32_t kForwardLag = 8;
  std::int32_t jr = 0;  // diagonal position of the previous column
  for (std::int32_t j = 1; j <= neq; ++j) {
    const std::int32_t jd = P[j - 1];
    const std::int32_t jh = jd - jr;     // stored entries of column j, diagonal included
    const std::int32_t is = j - jh + 2;  // second row of column j; a column of height 1 needs nothing

    // Reduce the off-diagonal entries of rows is .. j - 1 against the columns
    // already factored: only the overlap of column i above its diagonal with
    // column j above row i contributes, ih = min(column i's height above
    // its diagonal, i - is + 1) terms.
    const bool fanOut = K == SolverKernel::kAvx512 && strips != nullptr;
    if (factor && fanOut) {
#if defined(FEA_AVX2_KERNEL)
      if constexpr (K == SolverKernel::kAvx512) FactorColumnFanOut(a + jr, jh - 1, j - jh + 1, *strips);
#endif
    } else if (factor && jh > 2) {
      auto row = [&](std::int32_t i, std::int32_t& s, std::int32_t& oc) __attribute__((always_inline)) {
        const std::int32_t id = P[i - 1];
        s = std::max(i - (id - P[i - 2] - 1), is - 1);  // i - ih, or i when ih is 0
        oc = id - 1 - i;
      };
      if (K != SolverKernel::kBaseline && jh < kShortColumn) {
        SubtractAllSums<SolverKernel::kBaseline>(a, jd - 1 - j, a, is, j - 1, row);
      } else {
        SubtractAllSums<K>(a, jd - 1 - j, a, is, j - 1, row);
      }
    }

    if (factor && jh >= 2 && !fanOut) ReduceDiagonal(a, P, j, jr, jd);
    jr = jd;

    if (solve && j - pending + 1 == kForwardLag) {
      forward(pending, j);
      pending = j + 1;
    }
  }
  if (!solve) return;
  forward(pending, neq);

  // Divide by the pivots; the energy sums piv * b(i)^2 with the divided b(i),
  // so a zero pivot adds nothing.
  T energy = T(0);
  for (std::int32_t i = 1; i <= neq; ++i) {
    const T piv = a[P[i - 1] - 1];
    if (piv != T(0)) b[i - 1] = b[i - 1] / piv;
    energy = energy + piv * b[i - 1] * b[i - 1];
  }

  // Back substitution by columns, last to second: the solution value of
  // column j is removed from every row stored above its diagonal.
  for (std::int32_t j = neq; j >= 2; --j) {
    const std::int32_t jd = P[j - 1];
    const std::int32_t above = jd - P[j - 2] - 1;
    if (above > 0) SubtractMultiple(b + (j - 1 - above), a + (jd - 1 - above), b[j - 1], above);
  }

  strainEnergyIncrement = T(0.5) * energy;
}

// One entry per kernel, each with the whole body inlined.
template <typename T>
[[gnu::noinline]] void SolveBaseline(T* a, T* b, const std::int32_t* P, std::int32_t neq, bool factor, bool solve,
                                     T& strainEnergyIncrement) {
  SolveWith<SolverKernel::kBaseline>(a, b, P, neq, factor, solve, strainEnergyIncrement);
}

#if defined(FEA_AVX2_KERNEL)
template <typename T>
[[gnu::noinline, gnu::flatten]] FEA_AVX2 void SolveAvx2(T* a, T* b, const std::int32_t* P, std::int32_t neq, bool factor,
                                          bool solve, T& strainEnergyIncrement) {
  SolveWith<SolverKernel::kAvx2>(a, b, P, neq, factor, solve, strainEnergyIncrement);
}

template <typename T>
[[gnu::noinline, gnu::flatten]] FEA_AVX512 void SolveAvx512(T* a, T* b, const std::int32_t* P, std::int32_t neq,
                                                            bool factor, bool solve, T& strainEnergyIncrement,
                                                            const RowStrips<T>* strips) {
  SolveWith<SolverKernel::kAvx512>(a, b, P, neq, factor, solve, strainEnergyIncrement, strips);
}
#undef FEA_AVX512
#undef FEA_AVX2
#endif

}  // namespace

#if defined(FEA_AVX2_KERNEL)
// Whether the processor, with the operating system's support of its
// registers, runs AVX2 and the AVX-512 subsets the wide kernel uses.
static bool ProcessorRunsAvx2() {
#if defined(FEA_LIBRARY_CPU_FEATURES)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return __builtin_cpu_supports("avx2");
#endif
}

static bool ProcessorRunsAvx512() {
#if defined(FEA_LIBRARY_CPU_FEATURES)
  return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512VL) && CPU_FEATURE_ACTIVE(AVX512BW) &&
         CPU_FEATURE_ACTIVE(AVX512DQ);
#else
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
#endif
}
#endif

bool SolverKernelSupported(SolverKernel kernel) {
  switch (kernel) {
    case SolverKernel::kBaseline:
      return true;
    case SolverKernel::kAvx2:
#if defined(FEA_AVX2_KERNEL)
      return ProcessorRunsAvx2();
#else
      return false;
#endif
    case SolverKernel::kAvx512:
#if defined(FEA_AVX2_KERNEL)
      return ProcessorRunsAvx2() && ProcessorRunsAvx512();
#else
      return false;
#endif
  }
  return false;
}

SolverKernel FastestSolverKernel() {
  static const SolverKernel fastest = SolverKernelSupported(SolverKernel::kAvx512) ? SolverKernel::kAvx512
                                      : SolverKernelSupported(SolverKernel::kAvx2) ? SolverKernel::kAvx2
                                                                                   : SolverKernel::kBaseline;
  return fastest;
}

#if defined(FEA_AVX2_KERNEL)
namespace {

// The strips and first rows of a fan-out factorisation, held for one call.
template <typename T>
struct FanOutStorage {
  std::vector<T> ring;
  std::vector<std::int32_t> top;
  std::vector<T> pivot, saved;
  RowStrips<T> strips;
};

// The strips for the AVX-512 factorisation of a profile whose columns all
// reach at most kFanOutVectors vectors above their diagonals; nullptr for a
// wider one, which the block reduction takes.
template <typename T>
const RowStrips<T>* FanOutStrips(const std::int32_t* P, std::int32_t neq, FanOutStorage<T>& storage) {
  constexpr int L = RowStrips<T>::kLanes;
  constexpr std::int32_t kRows = kFanOutVectors<T> * L;
  std::int32_t most = 0;
  for (std::int32_t j = 1; j <= neq; ++j) {
    most = std::max(most, P[j - 1] - (j > 1 ? P[j - 2] : 0) - 1);
    if (most > kRows) return nullptr;
  }
  RowStrips<T>& s = storage.strips;
  s.ringRows = 1;
  while (s.ringRows <= most) s.ringRows *= 2;
  s.stride = (most + L - 1) / L * L + 2 * L;
  // The strips only make the factorisation faster: without the memory for
  // them (a few words an equation), the block reduction runs instead.
  try {
    storage.top.assign(static_cast<std::size_t>(neq) + 1 + kRows + L, std::numeric_limits<std::int32_t>::max());
    storage.ring.assign(static_cast<std::size_t>(s.ringRows) * static_cast<std::size_t>(s.stride), T(0));
    storage.pivot.assign(static_cast<std::size_t>(neq) + 1, T(0));
    storage.saved.assign(static_cast<std::size_t>(most) + 1, T(0));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (std::int32_t i = 1; i <= neq; ++i) storage.top[i] = i - (P[i - 1] - (i > 1 ? P[i - 2] : 0)) + 1;
  s.top = storage.top.data();
  s.ring = storage.ring.data();
  s.pivot = storage.pivot.data();
  s.saved = storage.saved.data();
  s.most = most;
  return &s;
}

}  // namespace
#endif

template <typename T>
void ProfileSolver(T* a, T* b, const std::int32_t* P, std::int32_t neq, bool factor, bool solve,
                   T& strainEnergyIncrement, SolverKernel kernel) {
#if defined(FEA_AVX2_KERNEL)
  if (kernel == SolverKernel::kAvx2) {
    SolveAvx2(a, b, P, neq, factor, solve, strainEnergyIncrement);
    return;
  }
  if (kernel == SolverKernel::kAvx512) {
    FanOutStorage<T> fanOut;
    SolveAvx512(a, b, P, neq, factor, solve, strainEnergyIncrement, factor ? FanOutStrips(P, neq, fanOut) : nullptr);
    return;
  }
#endif
  SolveBaseline(a, b, P, neq, factor, solve, strainEnergyIncrement);
}

template <typename T>
void ProfileSolver(T* a, T* b, const std::int32_t* P, std::int32_t neq, bool factor, bool solve,
                   T& strainEnergyIncrement) {
  ProfileSolver(a, b, P, neq, factor, solve, strainEnergyIncrement, FastestSolverKernel());
}

template void ProfileSolver<float>(float*, float*, const std::int32_t*, std::int32_t, bool, bool, float&);
template void ProfileSolver<double>(double*, double*, const std::int32_t*, std::int32_t, bool, bool, double&);
template void ProfileSolver<float>(float*, float*, const std::int32_t*, std::int32_t, bool, bool, float&,
                                   SolverKernel);
template void ProfileSolver<double>(double*, double*, const std::int32_t*, std::int32_t, bool, bool, double&,
                                    SolverKernel);

void ProfileSolver(RealArray a, RealArray b, IntArray P, std::int32_t neq, bool factor, bool solve,
                   Real& strainEnergyIncrement) {
  strainEnergyIncrement = FEA_R(0.0);
  if (neq < 1) return;
  ProfileSolver(EntriesAt<Real>(a.words()), EntriesAt<Real>(b.words()), EntriesAt<std::int32_t>(P.words()), neq, factor, solve,
                strainEnergyIncrement);
}

}  // namespace fea
