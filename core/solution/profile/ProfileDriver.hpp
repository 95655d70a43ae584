#pragma once
// The steps of the solver in their order, shared by every kernel: the
// factorisation of the columns one after the other, the forward reduction a
// few columns behind it, the division by the pivots and the back
// substitution. A kernel gives the sums of a block of rows (and may factor
// a column in a way of its own); each kernel's file builds this driver into
// its entry, inlined whole, with its own instruction set.
//
// A kernel is a type with
//   kBlockRows<T>        the rows one block of its sums takes;
//   LeadingSums<B>(...)  the sums of a block of B rows over the terms above
//                        the block, as profile::LeadingSums gives them;
//   kFactorsColumns      whether it may factor the columns in a way of its
//                        own, and then FactorColumn(col, n, r0, columns):
//                        the reduction, scaling and diagonal of one column,
//                        with the data the entry prepared for it (the
//                        block reduction runs where there is none).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/solution/ProfileSolver.hpp"
#include "core/solution/profile/BlockSums.hpp"
#include "core/solution/profile/BlockSumsSse2.hpp"
#include "core/solution/profile/KernelTargets.hpp"

namespace fea::profile {
namespace {  // a copy for each kernel's file (see KernelTargets.hpp)

// The kernels that reduce every column by blocks of rows.
struct BlockReduction {
  static constexpr bool kFactorsColumns = false;
};

// The baseline kernel, on every processor of the architecture: blocks of
// eight rows, their sums with SSE2 where the architecture has it; the
// smaller blocks one term at a time.
struct BaselineKernel : BlockReduction {
  template <typename T>
  static constexpr int kBlockRows = 8;

  template <int B, typename T>
  FEA_INLINE static void LeadingSums(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c,
                                     const std::int32_t (&oc)[B], const std::int32_t (&s)[B], std::int32_t first,
                                     std::int32_t common, std::int32_t i0) {
#if defined(__SSE2__)
    if constexpr (B == 8) {
      LeadingSumsSse2(sum, x, ox, c, oc, s, first, common, i0);
      return;
    }
#endif
    profile::LeadingSums<B>(sum, x, ox, c, oc, s, first, common, i0);
  }
};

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

// x(t) at x[ox + t]; the block's leading sums are the kernel's.
template <typename Kernel, int B, typename T>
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
  Kernel::template LeadingSums<B>(sum, x, ox, c, k.oc, k.s, k.first, k.common, i0);
  // The rows of the block, each finished in turn; the first may have no terms.
  [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline)) {
    (FinishRow<R>(sum, done, x, ox, c, k.oc, i0, k.s[0] < i0), ...);
  }(std::make_integer_sequence<int, B>{});
}

// Runs the rows first .. last through SubtractSums, the kernel's kBlockRows
// at a time; the rows left over go first, in blocks of eight, four and one,
// where the sums of a column's reduction are short. row(i, s, oc) gives a
// row's first term row and its c.
template <typename Kernel, typename T, typename Row>
FEA_INLINE void SubtractAllSums(T* x, std::ptrdiff_t ox, const T* c, std::int32_t first, std::int32_t last, const Row& row) {
  auto block = [&]<int B>(std::int32_t i0) __attribute__((always_inline)) {
    RowBlock<B> k;
    for (int r = 0; r < B; ++r) row(i0 + r, k.s[r], k.oc[r]);
    k.first = k.common = k.s[0];
    for (int r = 1; r < B; ++r) k.first = std::min(k.first, k.s[r]);
    for (int r = 1; r < B; ++r) k.common = std::max(k.common, k.s[r]);
    SubtractSums<Kernel, B>(x, ox, c, k, i0);
  };
  constexpr int kRows = Kernel::template kBlockRows<T>;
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

// Whether a step factors, whether it solves.
constexpr bool Factors(ProfileStep step) { return step != ProfileStep::Solve; }
constexpr bool Solves(ProfileStep step) { return step != ProfileStep::Factor; }

// Active-column factorisation K = U^T D U and solution, in place. Column j
// holds rows j - jh + 1 .. j at positions jr + 1 .. jd (jr = P(j - 1), jd = P(j)),
// the diagonal last. Each column is reduced and scaled before the next one
// is touched; the forward reduction of the right-hand side entries follows
// a few columns behind, once those columns are final (it reads nothing the
// factorisation writes later). A zero pivot is skipped wherever it would
// divide: entries referring to it stay unscaled and do not reduce their
// diagonal, and its equation keeps its reduced right-hand side.
//
// The step comes as its two halves, the conditions the column loop tests:
// factor (Factor, FactorAndSolve) and solve (Solve, FactorAndSolve).
template <typename Kernel, typename T, typename Columns = void>
FEA_INLINE void SolveWith(T* a, T* b, const std::int32_t* P, std::int32_t neq, bool factor, bool solve,
                          T& strainEnergyIncrement, const Columns* columns = nullptr) {
  strainEnergyIncrement = T(0);
  if (neq < 1) return;

  // a(k), b(i) and P(j) of the 1-based description are a[k - 1], b[i - 1], P[j - 1].
  auto height = [P](std::int32_t j) __attribute__((always_inline)) { return P[j - 1] - (j > 1 ? P[j - 2] : 0); };  // P(0) is never read

  // Forward reduction of the entries first .. last: b(j) minus column j
  // above its diagonal times b from the column's top row down.
  auto forward = [&](std::int32_t first, std::int32_t last) __attribute__((always_inline)) {
    SubtractAllSums<Kernel>(b, -1, a, first, last, [&](std::int32_t j, std::int32_t& s, std::int32_t& oc) __attribute__((always_inline)) {
      const std::int32_t jh = height(j);
      s = jh >= 2 ? j - jh + 1 : j;
      oc = P[j - 1] - 1 - j;
    });
  };

  // A column of fewer entries runs its reduction in the baseline kernel's
  // blocks of eight rows with two chains of four lanes, which measure faster
  // there in single precision than the wide kernels' sixteen rows (in double
  // precision the wide sums stay faster).
  constexpr bool kWide = !std::is_same_v<Kernel, BaselineKernel>;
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
    // its diagonal, i - is + 1) terms. A kernel that factors the columns
    // itself does it all: reduction, scaling and diagonal.
    const bool ownColumns = Kernel::kFactorsColumns && columns != nullptr;
    if (factor && ownColumns) {
      if constexpr (Kernel::kFactorsColumns) Kernel::FactorColumn(a + jr, jh - 1, j - jh + 1, *columns);
    } else if (factor && jh > 2) {
      auto row = [&](std::int32_t i, std::int32_t& s, std::int32_t& oc) __attribute__((always_inline)) {
        const std::int32_t id = P[i - 1];
        s = std::max(i - (id - P[i - 2] - 1), is - 1);  // i - ih, or i when ih is 0
        oc = id - 1 - i;
      };
      if (kWide && jh < kShortColumn) {
        SubtractAllSums<BaselineKernel>(a, jd - 1 - j, a, is, j - 1, row);
      } else {
        SubtractAllSums<Kernel>(a, jd - 1 - j, a, is, j - 1, row);
      }
    }

    if (factor && jh >= 2 && !ownColumns) ReduceDiagonal(a, P, j, jr, jd);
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

}  // namespace
}  // namespace fea::profile
