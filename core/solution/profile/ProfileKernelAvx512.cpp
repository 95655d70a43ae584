// The AVX-512 kernel: 512-bit block sums, sixteen rows a block in either
// precision, and for narrow bands the factorisation row after row (each
// final row's term added to every row below it at once); the whole solver
// built for AVX2 and AVX-512 F, VL, BW and DQ.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "core/solution/profile/BlockSumsAvx2.hpp"
#include "core/solution/profile/BlockSumsAvx512.hpp"
#include "core/solution/profile/ProfileDriver.hpp"
#include "core/solution/profile/ProfileKernels.hpp"

#if defined(FEA_WIDE_KERNELS)
namespace fea::profile {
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

// Blocks of sixteen rows in either precision (one vector of sixteen floats,
// two of eight doubles: 32 rows of floats measured slower); a block of eight
// rows of floats takes the AVX2 sums, fewer rows the scalar ones. With the
// strips of a narrow band, every column is factored row after row instead.
template <typename T>
struct Avx512Kernel {
  template <typename>
  static constexpr int kBlockRows = 16;

  template <int B>
  FEA_INLINE static void LeadingSums(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c,
                                     const std::int32_t (&oc)[B], const std::int32_t (&s)[B], std::int32_t first,
                                     std::int32_t common, std::int32_t i0) {
    if constexpr (B % Avx512Lanes<T>::kRows == 0) {
      LeadingSumsAvx512<B>(sum, x, ox, c, oc, s, first, common, i0);
      return;
    } else if constexpr (B % 8 == 0) {
      LeadingSumsAvx2<B>(sum, x, ox, c, oc, s, first, common, i0);
      return;
    }
    profile::LeadingSums<B>(sum, x, ox, c, oc, s, first, common, i0);
  }

  // Row after row, with the strips of a narrow band.
  static constexpr bool kFactorsColumns = true;
  FEA_INLINE static void FactorColumn(T* col, std::int32_t n, std::int32_t r0, const RowStrips<T>& strips) {
    FactorColumnFanOut(col, n, r0, strips);
  }
};

// strips: nullptr for the block reduction in every column.
template <typename T>
[[gnu::noinline, gnu::flatten]] FEA_AVX512 void SolveAvx512Body(T* a, T* b, const std::int32_t* P, std::int32_t neq,
                                                                bool factor, bool solve, T& strainEnergyIncrement,
                                                                const RowStrips<T>* strips) {
  SolveWith<Avx512Kernel<T>>(a, b, P, neq, factor, solve, strainEnergyIncrement, strips);
}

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

template <typename T>
void SolveAvx512(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement) {
  const bool factor = Factors(step);
  FanOutStorage<T> fanOut;
  SolveAvx512Body(a, b, P, neq, factor, Solves(step), strainEnergyIncrement,
                  factor ? FanOutStrips(P, neq, fanOut) : nullptr);
}

template void SolveAvx512<float>(ProfileStep, float*, float*, const std::int32_t*, std::int32_t, float&);
template void SolveAvx512<double>(ProfileStep, double*, double*, const std::int32_t*, std::int32_t, double&);

}  // namespace fea::profile
#endif
