#include "core/solution/ProfileSolver.hpp"

#include <algorithm>

namespace fea {

// One accumulator, one term at a time, each product and each partial sum
// rounded to single precision: the result depends on the order of the terms,
// so the sum stays a single chain of dependent adds, in term order. The
// products do not depend on the sum and run ahead of it, so the loop takes
// one add latency per term, the least such a chain allows; unrolling or
// vectorising the products does not shorten it.
Real DotProduct(const Word* u, const Word* v, std::int32_t n) {
  const Real* x = RealsAt(u);
  const Real* y = RealsAt(v);
  Real sum = FEA_R(0.0);
  for (std::int32_t i = 0; i < n; ++i) sum = sum + x[i] * y[i];
  return sum;
}

namespace {

// The word of entry i of a 1-based view: the start of a run for DotProduct.
const Word* At(RealArray x, std::int32_t i) { return x.words() + (i - 1) * kWordsPerReal; }

}  // namespace

// Active-column factorisation K = U^T D U and solution, in place. Column j
// holds rows j - jh + 1 .. j at positions jr + 1 .. jd (jr = P(j - 1), jd = P(j)),
// the diagonal last. Each column is reduced, scaled and its right-hand side
// entry forward-reduced before the next column is touched, so factorisation
// and forward reduction are one pass. A zero pivot is skipped wherever it
// would divide: entries referring to it stay unscaled and do not reduce their
// diagonal, and its equation keeps its reduced right-hand side.
void ProfileSolver(RealArray a, RealArray b, IntArray P, std::int32_t neq, bool factor, bool solve,
                   Real& strainEnergyIncrement) {
  strainEnergyIncrement = FEA_R(0.0);

  // Factorisation and forward reduction, column by column.
  {
    std::int32_t jr = 0;  // diagonal position of the previous column; P(0) is never read
    for (std::int32_t j = 1; j <= neq; ++j) {
      const std::int32_t jd = P(j);
      const std::int32_t jh = jd - jr;     // stored entries of column j, diagonal included
      const std::int32_t is = j - jh + 2;  // second row of column j; a column of height 1 needs nothing

      // Reduce the off-diagonal entries of rows is .. j - 1 against the columns
      // already factored: only the overlap of column i above its diagonal with
      // column j above row i contributes.
      if (factor && jh > 2) {
        std::int32_t k = jr + 2;  // position of row is in column j
        std::int32_t id = P(is - 1);
        for (std::int32_t i = is; i <= j - 1; ++i) {
          const std::int32_t ir = id;
          id = P(i);
          const std::int32_t ih = std::min(id - ir - 1, i - is + 1);
          if (ih > 0) a(k) = a(k) - DotProduct(At(a, k - ih), At(a, id - ih), ih);
          k = k + 1;
        }
      }

      // Reduce the diagonal and scale the entries above it by their pivots;
      // the diagonal takes the product with the value before scaling.
      if (factor && jh >= 2) {
        for (std::int32_t i = jr + 1; i <= jd - 1; ++i) {
          const Real piv = a(P(j - jd + i));  // pivot of the entry's row
          if (piv != FEA_R(0.0)) {
            const Real g = a(i) / piv;
            a(jd) = a(jd) - g * a(i);
            a(i) = g;
          }
        }
      }

      // Forward reduction of the right-hand side entry with the finished column.
      if (solve && jh >= 2) b(j) = b(j) - DotProduct(At(a, jr + 1), At(b, is - 1), jh - 1);

      jr = jd;
    }
  }

  if (!solve) return;

  // Divide by the pivots; the energy sums piv * b(i)^2 with the divided b(i),
  // so a zero pivot adds nothing.
  for (std::int32_t i = 1; i <= neq; ++i) {
    const Real piv = a(P(i));
    if (piv != FEA_R(0.0)) b(i) = b(i) / piv;
    strainEnergyIncrement = strainEnergyIncrement + piv * b(i) * b(i);
  }

  // Back substitution by columns, last to second: the solution value of
  // column j is removed from every row stored above its diagonal, U(i, j)
  // lying at position jd - (j - i).
  for (std::int32_t j = neq; j >= 2; --j) {
    const Real bj = b(j);
    const std::int32_t jd = P(j);
    const std::int32_t jr = P(j - 1);
    if (jd - jr > 1) {
      for (std::int32_t i = j - (jd - jr) + 1; i <= j - 1; ++i) b(i) = b(i) - a(jd - (j - i)) * bj;
    }
  }

  strainEnergyIncrement = FEA_R(0.5) * strainEnergyIncrement;
}

}  // namespace fea
