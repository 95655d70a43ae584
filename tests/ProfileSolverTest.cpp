#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/model/WorkingArea.hpp"
#include "core/solution/ProfileSolver.hpp"
#include "tests/support/ReferenceProfileSolver.hpp"

namespace fea {
namespace {

// The dot product and the solver on the working area, in single precision:
// the cases are built on single-precision rounding and on reals of one word.
// The solver on plain arrays, further down, is held against the reference
// in both precisions in either build.
#if !defined(FEA_DOUBLE_PRECISION)
constexpr float kTwo24 = 16777216.0f;  // 2^24: beyond it a float no longer holds every integer

// ---------------------------------------------------------------------------
// DotProduct
// ---------------------------------------------------------------------------

std::vector<Word> Reals(const std::vector<float>& values, int offset = 0) {
  std::vector<Word> words(values.size() + static_cast<std::size_t>(offset));
  for (std::size_t i = 0; i < values.size(); ++i) words[i + static_cast<std::size_t>(offset)].r = values[i];
  return words;
}

// Every term an exact small integer, so the exact sum is the only right
// answer: a term dropped, repeated or taken from the wrong word shows. Short
// and long runs, started off any alignment, so that a loop unrolled or
// vectorised with a mishandled remainder shows too.
TEST(DotProduct, SumsEveryTermOnce) {
  for (int offset : {0, 1, 3}) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 100, 1001}) {
      std::vector<float> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
      long long exact = 0;
      for (int i = 1; i <= n; ++i) {
        u[static_cast<std::size_t>(i - 1)] = static_cast<float>(i);
        v[static_cast<std::size_t>(i - 1)] = static_cast<float>(i % 5 - 2);
        exact += static_cast<long long>(i) * (i % 5 - 2);
      }
      const auto uw = Reals(u, offset);
      const auto vw = Reals(v, offset + 1);
      EXPECT_EQ(DotProduct(uw.data() + offset, vw.data() + offset + 1, n), static_cast<float>(exact))
          << "n = " << n << ", offset = " << offset;
    }
  }
}

// 2^24 first, then ones, then a 2: summed term by term in single precision
// each one is lost against 2^24 (the tie rounds to even) and the final 2 is
// kept, giving exactly 2^24 + 2. Summation in double, in reverse order or in
// several partial sums keeps some of the ones and gives more.
TEST(DotProduct, RoundsTheRunningSumAfterEveryTermInOrder) {
  for (int n : {3, 4, 5, 8, 9, 16, 17, 33, 1000}) {
    std::vector<float> v(static_cast<std::size_t>(n), 1.0f);
    v.front() = kTwo24;
    v.back() = 2.0f;
    const std::vector<float> u(static_cast<std::size_t>(n), 1.0f);
    double inDouble = 0.0;
    for (float t : v) inDouble += t;
    ASSERT_NE(static_cast<float>(inDouble), kTwo24 + 2.0f) << "the case must tell the summations apart";
    const auto uw = Reals(u), vw = Reals(v);
    EXPECT_EQ(DotProduct(uw.data(), vw.data(), n), kTwo24 + 2.0f) << "n = " << n;
  }
}

// (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11 in single precision,
// so added to a running sum of -(1 + 2^-11) it gives exactly 0; a product
// kept wider (a fused multiply-add, or double) leaves 2^-24. The pair is
// placed at every position of runs of zero terms, so it falls in every part
// of the loop.
TEST(DotProduct, RoundsEachProductBeforeAddingIt) {
  const float e = 1.0f + std::ldexp(1.0f, -12);
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 12, 13}) {
    for (int p = 1; p < n; ++p) {
      std::vector<float> u(static_cast<std::size_t>(n), 0.0f), v(static_cast<std::size_t>(n), 0.0f);
      u[static_cast<std::size_t>(p - 1)] = 1.0f;
      v[static_cast<std::size_t>(p - 1)] = -(1.0f + std::ldexp(1.0f, -11));
      u[static_cast<std::size_t>(p)] = e;
      v[static_cast<std::size_t>(p)] = e;
      const auto uw = Reals(u), vw = Reals(v);
      EXPECT_EQ(DotProduct(uw.data(), vw.data(), n), 0.0f) << "n = " << n << ", pair at " << p;
    }
  }
}

TEST(DotProduct, NoTermsGiveZeroWithoutReading) {
  for (int n : {0, -1, -1000}) EXPECT_EQ(DotProduct(nullptr, nullptr, n), 0.0f) << "n = " << n;
}

// ---------------------------------------------------------------------------
// ProfileSolver: a system in a pool of its own
// ---------------------------------------------------------------------------

// The profile pointers, right-hand side and profile matrix of one system, laid
// one behind the other in a working area with a guard word before and after
// every array: the solver must never write outside a and b, and never P.
class ProfileSystem {
 public:
  // heights(j - 1): the column height of equation j above its diagonal (< j).
  explicit ProfileSystem(const std::vector<int>& heights)
      : neq_(static_cast<int>(heights.size())),
        heights_(heights),
        length_(Length(heights)),
        pool_(2 * neq_ + length_ + 4) {
    pBase_ = 2;
    bBase_ = pBase_ + neq_ + 1;
    aBase_ = bBase_ + neq_ + 1;
    for (int position : {pBase_ - 1, bBase_ - 1, aBase_ - 1, aBase_ + length_})
      pool_.at(position)->i = kGuard;
    int pointer = 0;
    for (int j = 1; j <= neq_; ++j) {
      pointer += heights_[static_cast<std::size_t>(j - 1)] + 1;
      P()(j) = pointer;
    }
    pool_.ClearReals(aBase_, length_);
    pool_.ClearReals(bBase_, neq_);
  }

  int neq() const { return neq_; }
  int length() const { return length_; }
  int top(int j) const { return j - heights_[static_cast<std::size_t>(j - 1)]; }
  bool InProfile(int m, int j) const { return m <= j ? m >= top(j) : j >= top(m); }

  IntArray P() { return pool_.integers(pBase_); }
  RealArray a() { return pool_.reals(aBase_); }
  RealArray b() { return pool_.reals(bBase_); }
  // Entry (m, j) of the stored upper triangle, either order of the indices.
  float& K(int m, int j) {
    if (m > j) std::swap(m, j);
    return a()(P()(j) - (j - m));
  }

  float Run(ProfileStep step) {
    float energy = -123.0f;  // must be replaced
    RunProfileSolver(step, a(), b(), P(), neq_, energy);
    return energy;
  }

  std::vector<float> Values(RealArray x, int n) const {
    std::vector<float> values;
    for (int i = 1; i <= n; ++i) values.push_back(x(i));
    return values;
  }
  std::vector<float> A() { return Values(a(), length_); }
  std::vector<float> B() { return Values(b(), neq_); }
  void SetB(const std::vector<float>& values) {
    for (int i = 1; i <= neq_; ++i) b()(i) = values[static_cast<std::size_t>(i - 1)];
  }
  void SetA(const std::vector<float>& values) {
    for (int k = 1; k <= length_; ++k) a()(k) = values[static_cast<std::size_t>(k - 1)];
  }

  // The guard words are intact and P still holds the pointers of the heights.
  bool Untouched() {
    for (int position : {pBase_ - 1, bBase_ - 1, aBase_ - 1, aBase_ + length_}) {
      if (pool_.at(position)->i != kGuard) return false;
    }
    int pointer = 0;
    for (int j = 1; j <= neq_; ++j) {
      pointer += heights_[static_cast<std::size_t>(j - 1)] + 1;
      if (P()(j) != pointer) return false;
    }
    return true;
  }

  // The full symmetric matrix held in the profile, row-major, in double.
  std::vector<double> Dense() {
    std::vector<double> k(static_cast<std::size_t>(neq_ * neq_), 0.0);
    for (int j = 1; j <= neq_; ++j) {
      for (int m = top(j); m <= j; ++m) {
        k[static_cast<std::size_t>((m - 1) * neq_ + (j - 1))] = K(m, j);
        k[static_cast<std::size_t>((j - 1) * neq_ + (m - 1))] = K(m, j);
      }
    }
    return k;
  }

 private:
  static constexpr std::int32_t kGuard = 0x7fc0beef;  // a quiet NaN pattern no result produces
  static int Length(const std::vector<int>& heights) {
    int length = 0;
    for (int h : heights) length += h + 1;
    return length;
  }

  int neq_;
  std::vector<int> heights_;
  int length_;
  WorkingArea pool_;
  int pBase_ = 0, bBase_ = 0, aBase_ = 0;
};

// Dense solution in double, Gaussian elimination with partial pivoting.
std::vector<double> SolveDense(std::vector<double> k, std::vector<double> b) {
  const int n = static_cast<int>(b.size());
  auto at = [&](int i, int j) -> double& { return k[static_cast<std::size_t>(i * n + j)]; };
  for (int c = 0; c < n; ++c) {
    int pivotRow = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::abs(at(r, c)) > std::abs(at(pivotRow, c))) pivotRow = r;
    }
    for (int j = 0; j < n; ++j) std::swap(at(c, j), at(pivotRow, j));
    std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(pivotRow)]);
    for (int r = c + 1; r < n; ++r) {
      const double f = at(r, c) / at(c, c);
      for (int j = c; j < n; ++j) at(r, j) -= f * at(c, j);
      b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    double s = b[static_cast<std::size_t>(r)];
    for (int j = r + 1; j < n; ++j) s -= at(r, j) * b[static_cast<std::size_t>(j)];
    b[static_cast<std::size_t>(r)] = s / at(r, r);
  }
  return b;
}

double NormInf(const std::vector<double>& x) {
  double m = 0.0;
  for (double v : x) m = std::max(m, std::abs(v));
  return m;
}

// Condition number in the 1-norm, from the dense inverse by Gauss-Jordan
// elimination with partial pivoting.
double Condition(std::vector<double> k) {
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(k.size()))));
  auto at = [&](std::vector<double>& m, int i, int j) -> double& {
    return m[static_cast<std::size_t>(i * n + j)];
  };
  auto norm1 = [&](std::vector<double>& m) {
    double norm = 0.0;
    for (int j = 0; j < n; ++j) {
      double column = 0.0;
      for (int i = 0; i < n; ++i) column += std::abs(at(m, i, j));
      norm = std::max(norm, column);
    }
    return norm;
  };
  const double normK = norm1(k);
  std::vector<double> inverse(k.size(), 0.0);
  for (int i = 0; i < n; ++i) at(inverse, i, i) = 1.0;
  for (int c = 0; c < n; ++c) {
    int pivotRow = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::abs(at(k, r, c)) > std::abs(at(k, pivotRow, c))) pivotRow = r;
    }
    for (int j = 0; j < n; ++j) {
      std::swap(at(k, c, j), at(k, pivotRow, j));
      std::swap(at(inverse, c, j), at(inverse, pivotRow, j));
    }
    const double pivot = at(k, c, c);
    for (int j = 0; j < n; ++j) {
      at(k, c, j) /= pivot;
      at(inverse, c, j) /= pivot;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = at(k, r, c);
      for (int j = 0; j < n; ++j) {
        at(k, r, j) -= f * at(k, c, j);
        at(inverse, r, j) -= f * at(inverse, c, j);
      }
    }
  }
  return normK * norm1(inverse);
}

std::vector<int> RandomHeights(int neq, int maxHeight, double flatShare, std::mt19937& rng) {
  std::vector<int> heights;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int j = 1; j <= neq; ++j) {
    const int limit = std::min(j - 1, maxHeight);
    if (unit(rng) < flatShare) {
      heights.push_back(0);
    } else {
      heights.push_back(std::uniform_int_distribution<int>(0, limit)(rng));
    }
  }
  return heights;
}

// ---------------------------------------------------------------------------
// Against a dense double-precision reference
// ---------------------------------------------------------------------------

enum class Fill {
  kDominant,            // strictly diagonally dominant, positive diagonal: positive definite
  kDominantIndefinite,  // strictly diagonally dominant, diagonal signs at random
  kProduct,             // U^T D U with a random U inside the profile: positive definite, not dominant
};

struct RandomCase {
  const char* name;
  int neq;
  int maxHeight;     // the column heights are drawn from 0 .. min(j - 1, maxHeight)
  double flatShare;  // share of columns forced to the diagonal only
  double zeroShare;  // share of the entries inside the profile left 0
  Fill fill;
  unsigned seed;
};

// Symmetric matrices filled inside a random profile, all of them with regular
// leading blocks so that the factorisation needs no pivoting. A strictly
// diagonally dominant matrix has them by construction (and with random
// diagonal signs produces negative pivots); a product U^T D U with positive D
// is positive definite with a condition far from 1.
TEST(ProfileSolverReference, RandomProfileSystemsMatchDenseSolution) {
  const RandomCase cases[] = {
      {"two equations, coupled", 2, 1, 0.0, 0.0, Fill::kDominant, 1},
      {"full triangle", 12, 12, 0.0, 0.0, Fill::kDominant, 2},
      {"full triangle with zeros inside", 30, 30, 0.0, 0.4, Fill::kDominant, 3},
      {"narrow band", 60, 3, 0.0, 0.0, Fill::kDominant, 4},
      {"random skyline", 60, 60, 0.1, 0.2, Fill::kDominant, 5},
      {"random skyline, many flat columns", 80, 40, 0.5, 0.0, Fill::kDominant, 6},
      {"random skyline, another draw", 80, 80, 0.0, 0.5, Fill::kDominant, 7},
      {"indefinite, random skyline", 60, 60, 0.1, 0.2, Fill::kDominantIndefinite, 8},
      {"indefinite, narrow band", 40, 5, 0.0, 0.0, Fill::kDominantIndefinite, 9},
      {"product, band", 60, 6, 0.0, 0.0, Fill::kProduct, 10},
      {"product, random skyline", 40, 40, 0.1, 0.3, Fill::kProduct, 11},
  };
  for (const RandomCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.seed);
    ProfileSystem s(RandomHeights(c.neq, c.maxHeight, c.flatShare, rng));
    std::uniform_real_distribution<double> entry(-1.0, 1.0), unit(0.0, 1.0), margin(0.2, 2.0);
    if (c.fill == Fill::kProduct) {
      const int n = c.neq;
      std::vector<double> U(static_cast<std::size_t>(n * n), 0.0), D;
      auto u = [&](int m, int j) -> double& { return U[static_cast<std::size_t>((m - 1) * n + (j - 1))]; };
      for (int j = 1; j <= n; ++j) {
        u(j, j) = 1.0;
        for (int m = s.top(j); m < j; ++m) u(m, j) = unit(rng) < c.zeroShare ? 0.0 : 0.5 * entry(rng);
        D.push_back(margin(rng));
      }
      for (int j = 1; j <= n; ++j) {
        for (int m = s.top(j); m <= j; ++m) {
          double kmj = 0.0;
          for (int l = 1; l <= m; ++l) kmj += u(l, m) * D[static_cast<std::size_t>(l - 1)] * u(l, j);
          s.K(m, j) = static_cast<float>(kmj);
        }
      }
    } else {
      std::vector<double> offDiagonal(static_cast<std::size_t>(c.neq), 0.0);
      for (int j = 1; j <= c.neq; ++j) {
        for (int m = s.top(j); m < j; ++m) {
          const float v = unit(rng) < c.zeroShare ? 0.0f : static_cast<float>(entry(rng));
          s.K(m, j) = v;
          offDiagonal[static_cast<std::size_t>(m - 1)] += std::abs(v);
          offDiagonal[static_cast<std::size_t>(j - 1)] += std::abs(v);
        }
      }
      for (int j = 1; j <= c.neq; ++j) {
        const double sign = c.fill == Fill::kDominantIndefinite && unit(rng) < 0.5 ? -1.0 : 1.0;
        s.K(j, j) = static_cast<float>(sign * (offDiagonal[static_cast<std::size_t>(j - 1)] + margin(rng)));
      }
    }
    std::vector<double> b;
    for (int i = 1; i <= c.neq; ++i) {
      b.push_back(static_cast<float>(entry(rng) * 10.0));
      s.b()(i) = static_cast<float>(b.back());
    }
    const std::vector<double> k = s.Dense();
    const std::vector<double> x = SolveDense(k, b);
    double energy = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) energy += 0.5 * b[i] * x[i];
    double energyScale = 0.0;  // sum of the magnitudes of the terms of the energy
    for (std::size_t i = 0; i < b.size(); ++i) energyScale += 0.5 * std::abs(b[i] * x[i]);

    const float computedEnergy = s.Run(ProfileStep::FactorAndSolve);

    // Forward error of a backward-stable single-precision solution: a small
    // multiple of the single-precision epsilon times the condition.
    const double tolerance = 8.0 * std::numeric_limits<float>::epsilon() * Condition(k);
    ASSERT_LT(tolerance, 1e-2) << "the case must be well enough conditioned to test anything";
    double error = 0.0;
    for (int i = 1; i <= c.neq; ++i)
      error = std::max(error, std::abs(s.b()(i) - x[static_cast<std::size_t>(i - 1)]));
    EXPECT_LE(error, tolerance * NormInf(x));
    EXPECT_NEAR(computedEnergy, energy, tolerance * energyScale);
    EXPECT_TRUE(s.Untouched());
  }
}

// ---------------------------------------------------------------------------
// Exact factors: K built as U^T D U from short binary fractions
// ---------------------------------------------------------------------------

struct ExactCase {
  const char* name;
  int neq;
  int maxHeight;
  double flatShare;
  bool negativePivots;
  unsigned seed;
};

// U unit upper triangular inside the profile with entries from {0, +-1/2, +-1},
// D from {1/2, 1, 2, 4} (some negative on request) and x from small integers:
// every intermediate value of the factorisation and the solution is then a
// short binary fraction that single precision holds exactly, so the factors
// must come out as exactly U and D, the solution as exactly x, and the energy
// as exactly 0.5 * sum D(i) (U x)(i)^2. Any entry reduced against the wrong
// column, over the wrong overlap, or scaled at the wrong time shows.
TEST(ProfileSolverExact, FactorsAreUAndDAndSolutionIsX) {
  const ExactCase cases[] = {
      {"one equation", 1, 0, 0.0, false, 11},
      {"full triangle", 9, 9, 0.0, false, 12},
      {"band of two", 30, 2, 0.0, false, 13},
      {"random skyline", 40, 40, 0.1, false, 14},
      {"random skyline with flat columns", 40, 20, 0.4, false, 15},
      {"random skyline, negative pivots", 40, 40, 0.1, true, 16},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.seed);
    ProfileSystem s(RandomHeights(c.neq, c.maxHeight, c.flatShare, rng));
    const int n = c.neq;
    const double uValues[] = {0.0, 0.5, -0.5, 1.0, -1.0};
    const double dValues[] = {0.5, 1.0, 2.0, 4.0};
    std::vector<double> U(static_cast<std::size_t>(n * n), 0.0), D, x;
    auto u = [&](int m, int j) -> double& { return U[static_cast<std::size_t>((m - 1) * n + (j - 1))]; };
    for (int j = 1; j <= n; ++j) {
      u(j, j) = 1.0;
      for (int m = s.top(j); m < j; ++m) u(m, j) = uValues[std::uniform_int_distribution<int>(0, 4)(rng)];
      const double sign = c.negativePivots && std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? -1.0 : 1.0;
      D.push_back(sign * dValues[std::uniform_int_distribution<int>(0, 3)(rng)]);
      x.push_back(std::uniform_int_distribution<int>(-2, 2)(rng));
    }
    // K = U^T D U stays inside the profile of U; b = K x; y = U x.
    std::vector<double> b(static_cast<std::size_t>(n), 0.0), y(static_cast<std::size_t>(n), 0.0);
    for (int j = 1; j <= n; ++j) {
      for (int m = s.top(j); m <= j; ++m) {
        double kmj = 0.0;
        for (int l = 1; l <= m; ++l) kmj += u(l, m) * D[static_cast<std::size_t>(l - 1)] * u(l, j);
        s.K(m, j) = static_cast<float>(kmj);
        ASSERT_EQ(static_cast<double>(s.K(m, j)), kmj) << "construction must be exact in single precision";
      }
    }
    for (int i = 1; i <= n; ++i) {
      for (int j = i; j <= n; ++j)
        y[static_cast<std::size_t>(i - 1)] += u(i, j) * x[static_cast<std::size_t>(j - 1)];
    }
    double energy = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double yi = y[static_cast<std::size_t>(i - 1)];
      energy += D[static_cast<std::size_t>(i - 1)] * yi * yi;
    }
    energy *= 0.5;
    ASSERT_EQ(static_cast<double>(static_cast<float>(energy)), energy);
    const std::vector<double> k = s.Dense();
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        b[static_cast<std::size_t>(i - 1)] +=
            k[static_cast<std::size_t>((i - 1) * n + (j - 1))] * x[static_cast<std::size_t>(j - 1)];
      }
      s.b()(i) = static_cast<float>(b[static_cast<std::size_t>(i - 1)]);
      ASSERT_EQ(static_cast<double>(s.b()(i)), b[static_cast<std::size_t>(i - 1)]);
    }

    const float computedEnergy = s.Run(ProfileStep::FactorAndSolve);

    for (int j = 1; j <= n; ++j) {
      EXPECT_EQ(s.K(j, j), D[static_cast<std::size_t>(j - 1)]) << "pivot of column " << j;
      for (int m = s.top(j); m < j; ++m) EXPECT_EQ(s.K(m, j), u(m, j)) << "U(" << m << ", " << j << ")";
      EXPECT_EQ(s.b()(j), x[static_cast<std::size_t>(j - 1)]) << "x(" << j << ")";
    }
    EXPECT_EQ(computedEnergy, static_cast<float>(energy));
    EXPECT_TRUE(s.Untouched());
  }
}

// ---------------------------------------------------------------------------
// Small systems with known results
// ---------------------------------------------------------------------------

struct KnownCase {
  const char* name;
  std::vector<int> heights;
  std::vector<float> a;  // the profile, in storage order
  std::vector<float> b;
  std::vector<float> factors;  // a after factorisation
  std::vector<float> x;
  float energy;
};

// Diagonal systems: factorisation leaves a alone, the solution is b(i)/a(i)
// and the energy 0.5 * sum b(i)^2 / a(i), summed in single precision term by
// term. One equation is the smallest of them. Zero pivots, whether given or
// arising in the factorisation: entries referring to them stay unscaled and
// do not reduce their diagonal, and their equation keeps its reduced
// right-hand side.
TEST(ProfileSolverKnown, SmallSystems) {
  const KnownCase cases[] = {
      {"one equation", {0}, {4.0f}, {3.0f}, {4.0f}, {0.75f}, 1.125f},
      {"one equation, negative", {0}, {-2.0f}, {3.0f}, {-2.0f}, {-1.5f}, -2.25f},
      // The energy is piv * x * x with x = b / piv rounded: 0x1.eba2e4p+2,
      // where b * b / piv would give 0x1.eba2e8p+2.
      {"one equation, energy from the divided right-hand side",
       {0},
       {11.0f},
       {13.0f},
       {11.0f},
       {13.0f / 11.0f},
       0x1.eba2e4p+2f},
      {"diagonal",
       {0, 0, 0, 0},
       {2.0f, 4.0f, 0.5f, 8.0f},
       {1.0f, -2.0f, 3.0f, 4.0f},
       {2.0f, 4.0f, 0.5f, 8.0f},
       {0.5f, -0.5f, 6.0f, 0.5f},
       10.75f},
      // 4096^2 = 2^24: the three ones that follow are lost one by one in a
      // single-precision running sum (in double the energy is 2^23 + 1.5).
      {"diagonal, energy summed in single precision",
       {0, 0, 0, 0},
       {1.0f, 1.0f, 1.0f, 1.0f},
       {4096.0f, 1.0f, 1.0f, 1.0f},
       {1.0f, 1.0f, 1.0f, 1.0f},
       {4096.0f, 1.0f, 1.0f, 1.0f},
       8388608.0f},
      // Every value the single-precision result of its step: the diagonal
      // 7 - g * 5 with g = 5 / 11 rounded ends in ...a4, where 7 - g * g * 11
      // would end in ...a2.
      {"two equations, diagonal reduced with the unscaled entry",
       {0, 1},
       {11.0f, 5.0f, 7.0f},
       {1.0f, 2.0f},
       {11.0f, 0x1.d1745ep-2f, 0x1.2e8ba4p+2f},
       {-0x1.d89d8p-5f, 0x1.4ec4eap-2f},
       0x1.313b1p-2f},
      {"a single zero pivot", {0}, {0.0f}, {5.0f}, {0.0f}, {5.0f}, 0.0f},
      // Equation 2 has a zero pivot and a nonzero entry 5 in column 3: that
      // entry stays 5 and the diagonal 4.5 is reduced by row 1 only, to 4.
      {"given zero pivot with a coupling",
       {0, 1, 2},
       {2.0f, 0.0f, 0.0f, 1.0f, 5.0f, 4.5f},
       {2.0f, 7.0f, 3.0f},
       {2.0f, 0.0f, 0.0f, 0.5f, 5.0f, 4.0f},
       {5.125f, 48.25f, -8.25f},
       137.125f},
      // [[1 1 2] [1 1 3] [2 3 6]]: the pivot of column 2 becomes 0; U(2, 3)
      // stays at its reduced value 1 and the last pivot is 6 - 2 * 2 = 2.
      {"zero pivot arising in the factorisation",
       {0, 1, 2},
       {1.0f, 1.0f, 1.0f, 2.0f, 3.0f, 6.0f},
       {1.0f, 3.0f, 4.0f},
       {1.0f, 1.0f, 0.0f, 2.0f, 1.0f, 2.0f},
       {-1.0f, 2.0f, 0.0f},
       0.5f},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileSystem s(c.heights);
    s.SetA(c.a);
    s.SetB(c.b);
    const float energy = s.Run(ProfileStep::FactorAndSolve);
    EXPECT_EQ(s.A(), c.factors);
    EXPECT_EQ(s.B(), c.x);
    EXPECT_EQ(energy, c.energy);
    EXPECT_TRUE(s.Untouched());
  }
}

// ---------------------------------------------------------------------------
// Factor and solve switched separately
// ---------------------------------------------------------------------------

// A banded positive-definite system of 25 equations with two right-hand sides.
struct BandedPair {
  ProfileSystem s{
      std::vector<int>{0, 1, 2, 3, 1, 4, 2, 0, 5, 3, 3, 2, 6, 1, 4, 5, 2, 0, 3, 7, 4, 2, 5, 1, 3}};
  std::vector<float> b1, b2;
  BandedPair() {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
    for (int j = 1; j <= s.neq(); ++j) {
      for (int m = s.top(j); m < j; ++m) s.K(m, j) = entry(rng);
    }
    for (int j = 1; j <= s.neq(); ++j) {
      float sum = 1.0f;
      for (int m = 1; m <= s.neq(); ++m) {
        if (m != j && s.InProfile(m, j)) sum += std::abs(s.K(m, j));
      }
      s.K(j, j) = sum;
      b1.push_back(entry(rng));
      b2.push_back(entry(rng));
    }
  }
};

TEST(ProfileSolverSwitches, FactorThenSolveEqualsBothInOneCall) {
  BandedPair together, apart;
  together.s.SetB(together.b1);
  apart.s.SetB(apart.b1);
  const float energyTogether = together.s.Run(ProfileStep::FactorAndSolve);

  EXPECT_EQ(apart.s.Run(ProfileStep::Factor), 0.0f) << "factor only sets no energy";
  EXPECT_EQ(apart.s.B(), apart.b1) << "factor only leaves b alone";
  EXPECT_EQ(apart.s.A(), together.s.A()) << "the factors do not depend on solving";
  const float energyApart = apart.s.Run(ProfileStep::Solve);

  EXPECT_EQ(apart.s.B(), together.s.B());
  EXPECT_EQ(energyApart, energyTogether);
  EXPECT_TRUE(apart.s.Untouched());
}

TEST(ProfileSolverSwitches, SolveOnlyReusesTheFactorsForANewRightHandSide) {
  BandedPair reused, fresh;
  const std::vector<double> k = reused.s.Dense();
  reused.s.SetB(reused.b1);
  reused.s.Run(ProfileStep::FactorAndSolve);
  const std::vector<float> factors = reused.s.A();

  reused.s.SetB(reused.b2);
  const float energy = reused.s.Run(ProfileStep::Solve);
  EXPECT_EQ(reused.s.A(), factors) << "solving leaves the factors alone";

  fresh.s.SetB(fresh.b2);
  EXPECT_EQ(energy, fresh.s.Run(ProfileStep::FactorAndSolve));
  EXPECT_EQ(reused.s.B(), fresh.s.B());

  const std::vector<double> x = SolveDense(k, std::vector<double>(reused.b2.begin(), reused.b2.end()));
  for (int i = 1; i <= reused.s.neq(); ++i)
    EXPECT_NEAR(reused.s.b()(i), x[static_cast<std::size_t>(i - 1)], 1e-5);
}

// No equations: nothing is read or written, not even P(0), so views onto no
// storage at all must do.
TEST(ProfileSolverSwitches, NoEquationsDoNothing) {
  for (ProfileStep step : {ProfileStep::Factor, ProfileStep::Solve, ProfileStep::FactorAndSolve}) {
    float energy = 7.0f;
    RunProfileSolver(step, RealArray(), RealArray(), IntArray(), 0, energy);
    EXPECT_EQ(energy, 0.0f);
  }
}

// ---------------------------------------------------------------------------
// An equation nothing refers to
// ---------------------------------------------------------------------------

// An equation with an empty column and row (a coupled slave's equation) in a
// regular system of 7 equations, with later columns reaching over it with
// stored zeros: its zero pivot is skipped, its solution entry keeps its
// right-hand side, and every other entry and the energy come out exactly as
// from the regular system alone. Its own column is the diagonal alone, or
// reaches up with stored zeros too.
TEST(ProfileSolverZeroPivot, EmptyEquationLeavesTheOthersExactlyAlone) {
  const std::vector<int> heights{0, 1, 2, 1, 3, 5, 2};
  const struct {
    int empty;   // its equation number among the 8
    int height;  // its column height
  } cases[] = {{1, 0}, {3, 0}, {3, 2}, {6, 0}, {6, 5}, {8, 0}, {8, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("empty equation " + std::to_string(c.empty) + " of height " + std::to_string(c.height));
    const int empty = c.empty;
    auto original = [&](int e) { return e < empty ? e : e - 1; };  // its number in the regular system
    std::vector<int> withHeights;
    for (int e = 1; e <= 8; ++e) {
      if (e == empty) {
        withHeights.push_back(c.height);
      } else {
        const int top = original(e) - heights[static_cast<std::size_t>(original(e) - 1)];
        const int topWith = top <= empty ? top : top + 1;  // reaches over the empty row where it can
        withHeights.push_back(e - topWith);
      }
    }
    ProfileSystem without(heights), with(withHeights);
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
    for (int j = 1; j <= 7; ++j) {
      float sum = 0.5f;
      for (int m = without.top(j); m < j; ++m) {
        without.K(m, j) = entry(rng);
        sum += std::abs(without.K(m, j));
      }
      without.K(j, j) = sum + 2.0f;
      without.b()(j) = entry(rng);
    }
    for (int j = 1; j <= 8; ++j) {
      for (int m = with.top(j); m <= j; ++m) {
        with.K(m, j) = (m == empty || j == empty) ? 0.0f : without.K(original(m), original(j));
      }
      with.b()(j) = j == empty ? 3.75f : without.b()(original(j));
    }

    const float energyWithout = without.Run(ProfileStep::FactorAndSolve);
    const float energyWith = with.Run(ProfileStep::FactorAndSolve);

    EXPECT_EQ(with.b()(empty), 3.75f);
    for (int e = 1; e <= 8; ++e) {
      if (e != empty) {
        EXPECT_EQ(with.b()(e), without.b()(original(e))) << "equation " << e;
      }
    }
    EXPECT_EQ(energyWith, energyWithout);
    EXPECT_EQ(with.K(empty, empty), 0.0f);
    EXPECT_TRUE(with.Untouched());
  }
}
#endif


// ---------------------------------------------------------------------------
// Bit for bit the one-term-at-a-time solver
// ---------------------------------------------------------------------------

// A random profile system: column heights from a few shapes (a band with a
// ragged edge, columns of every height, runs of diagonal-only columns,
// a column reaching back over almost everything, bands whose widest column
// has 64 and 65 entries above its diagonal: the most the row-by-row
// reduction of narrow bands takes, and one more), entries of mixed signs and
// magnitudes with a share of exact zeros, diagonals that are sometimes
// dominant, sometimes small, sometimes exactly zero (an equation nothing
// refers to, or one whose pivot vanishes).
template <typename T>
struct RandomProfile {
  std::vector<std::int32_t> P;
  std::vector<T> a, b, b2;
};

template <typename T>
RandomProfile<T> MakeRandomProfile(int neq, int shape, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> any(0, 1 << 30);
  RandomProfile<T> r;
  std::vector<int> heights;
  for (int j = 1; j <= neq; ++j) {
    int h = 0;
    switch (shape) {
      case 0: h = std::min(j - 1, 40 + any(rng) % 7 - (j % 5)); break;                    // ragged band
      case 1: h = any(rng) % j; break;                                                       // anything
      case 2: h = unit(rng) < 0.3 ? 0 : std::min(j - 1, any(rng) % 25); break;                // many flat columns
      case 3: h = j % 17 == 0 ? j - 1 : std::min(j - 1, 9 + any(rng) % 3); break;             // narrow, with tall columns
      case 4: h = std::min(j - 1, 58 + any(rng) % 7); break;                                  // band up to 64 entries
      case 5: h = std::min(j - 1, 58 + any(rng) % 8); break;                                  // band up to 65 entries
      default: h = std::min(j - 1, 2 * (j % 13) + 20); break;                                 // saw tooth
    }
    heights.push_back(std::max(h, 0));
  }
  std::int32_t pointer = 0;
  for (int h : heights) {
    pointer += h + 1;
    r.P.push_back(pointer);
  }
  auto value = [&]() -> T {
    const double u = unit(rng);
    if (u < 0.15) return T(0);
    const double magnitude = std::ldexp(0.5 + unit(rng), static_cast<int>(any(rng) % 9) - 4);
    return static_cast<T>(unit(rng) < 0.5 ? -magnitude : magnitude);
  };
  r.a.resize(static_cast<std::size_t>(pointer));
  for (auto& x : r.a) x = static_cast<T>(0.2) * value();
  for (int j = 1; j <= neq; ++j) {
    T& diagonal = r.a[static_cast<std::size_t>(r.P[static_cast<std::size_t>(j - 1)] - 1)];
    const double u = unit(rng);
    if (u < 0.04) {  // an empty equation: column and row of zeros
      const std::int32_t top = r.P[static_cast<std::size_t>(j - 1)] - heights[static_cast<std::size_t>(j - 1)];
      for (std::int32_t k = top; k <= r.P[static_cast<std::size_t>(j - 1)]; ++k) r.a[static_cast<std::size_t>(k - 1)] = T(0);
    } else if (u < 0.2) {
      diagonal = value();  // anything: negative pivots, tiny ones
    } else {
      diagonal = static_cast<T>(4.0 + 8.0 * unit(rng));
    }
  }
  // An empty equation's row: zero in every later column reaching over it.
  for (int j = 1; j <= neq; ++j) {
    const std::int32_t jd = r.P[static_cast<std::size_t>(j - 1)];
    if (r.a[static_cast<std::size_t>(jd - 1)] != T(0)) continue;
    for (int m = j + 1; m <= neq; ++m) {
      if (m - heights[static_cast<std::size_t>(m - 1)] <= j && unit(rng) < 0.5) {
        r.a[static_cast<std::size_t>(r.P[static_cast<std::size_t>(m - 1)] - (m - j) - 1)] = T(0);
      }
    }
  }
  r.b.resize(static_cast<std::size_t>(neq));
  r.b2.resize(static_cast<std::size_t>(neq));
  for (auto& x : r.b) x = value();
  for (auto& x : r.b2) x = value();
  return r;
}

template <typename T>
bool SameBits(const std::vector<T>& x, const std::vector<T>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(T)) == 0;
}
template <typename T>
bool SameBits(T x, T y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

template <typename T>
void ExpectSameBitsAsReference(SolverKernel kernel) {
  std::mt19937 rng(sizeof(T) * 1000 + 14);
  for (int shape = 0; shape < 7; ++shape) {
    for (int neq : {1, 2, 3, 7, 8, 9, 16, 17, 31, 64, 150, 400}) {
      const RandomProfile<T> system = MakeRandomProfile<T>(neq, shape, rng);
      SCOPED_TRACE(testing::Message() << "shape " << shape << ", " << neq << " equations");
      // Factor and solve in one call, then solve only for a second load.
      std::vector<T> aRef = system.a, bRef = system.b, a = system.a, b = system.b;
      T energyRef = T(-1), energy = T(-2);
      test::ReferenceProfileSolver(ProfileStep::FactorAndSolve, aRef, bRef, system.P, neq, energyRef);
      RunProfileSolver(ProfileStep::FactorAndSolve, a.data(), b.data(), system.P.data(), neq, energy, kernel);
      EXPECT_TRUE(SameBits(a, aRef)) << "factors";
      EXPECT_TRUE(SameBits(b, bRef)) << "solution";
      EXPECT_TRUE(SameBits(energy, energyRef)) << energy << " against " << energyRef;
      bRef = system.b2, b = system.b2;
      test::ReferenceProfileSolver(ProfileStep::Solve, aRef, bRef, system.P, neq, energyRef);
      RunProfileSolver(ProfileStep::Solve, a.data(), b.data(), system.P.data(), neq, energy, kernel);
      EXPECT_TRUE(SameBits(b, bRef)) << "solution with the factors";
      EXPECT_TRUE(SameBits(energy, energyRef));
      // Factor only: the right-hand side stays as it is.
      a = system.a, b = system.b;
      RunProfileSolver(ProfileStep::Factor, a.data(), b.data(), system.P.data(), neq, energy, kernel);
      std::vector<T> aOnly = system.a, bOnly = system.b;
      test::ReferenceProfileSolver(ProfileStep::Factor, aOnly, bOnly, system.P, neq, energyRef);
      EXPECT_TRUE(SameBits(a, aOnly) && SameBits(b, system.b)) << "factor only";
      EXPECT_EQ(energy, T(0));
    }
  }
}

// Every kernel, each held against the reference on its own: the default
// entries pick one, and a machine without the wider ones must still get the
// same bits from the baseline. A kernel this processor does not run is
// skipped, and the skip is reported.
struct KernelCase {
  SolverKernel kernel;
  const char* name;
};
constexpr KernelCase kKernels[] = {
    {SolverKernel::kBaseline, "Baseline"}, {SolverKernel::kAvx2, "Avx2"}, {SolverKernel::kAvx512, "Avx512"}};
void PrintTo(const KernelCase& k, std::ostream* out) { *out << k.name; }

class ProfileSolverKernel : public testing::TestWithParam<KernelCase> {
 protected:
  void SetUp() override {
    if (!SolverKernelSupported(GetParam().kernel)) GTEST_SKIP() << "this processor does not run " << GetParam().name;
  }
  SolverKernel kernel() const { return GetParam().kernel; }
};
INSTANTIATE_TEST_SUITE_P(Kernels, ProfileSolverKernel, testing::ValuesIn(kKernels),
                         [](const testing::TestParamInfo<KernelCase>& each) { return std::string(each.param.name); });

TEST_P(ProfileSolverKernel, SinglePrecisionMatchesTheOneTermAtATimeSolver) {
  ExpectSameBitsAsReference<float>(kernel());
}
TEST_P(ProfileSolverKernel, DoublePrecisionMatchesTheOneTermAtATimeSolver) {
  ExpectSameBitsAsReference<double>(kernel());
}

// An infinity or a NaN in the matrix (or reached by overflow) spreads only
// where the one-term-at-a-time solver spreads it: into the sums that have it
// as a term, not into rows whose columns do not reach it. Values are held
// bit for bit, a NaN against any NaN (the payload is not the matter here).
template <typename T>
bool SameValues(const std::vector<T>& x, const std::vector<T>& y) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i]) && std::isnan(y[i])) continue;
    if (!SameBits(x[i], y[i])) return false;
  }
  return true;
}

template <typename T>
void ExpectNonFiniteEntriesAsReference(SolverKernel kernel) {
  std::mt19937 rng(sizeof(T) * 100 + 3);
  const T kBad[] = {std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                    std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::max()};
  for (int shape : {0, 2, 4, 6}) {
    for (const T bad : kBad) {
      RandomProfile<T> system = MakeRandomProfile<T>(150, shape, rng);
      // One off-diagonal entry of a column in the middle, and the
      // right-hand side of a row near the top.
      const std::int32_t j = 75;
      const std::int32_t jd = system.P[static_cast<std::size_t>(j - 1)];
      const std::int32_t above = jd - system.P[static_cast<std::size_t>(j - 2)] - 1;
      if (above > 0) system.a[static_cast<std::size_t>(jd - 1 - (above + 1) / 2)] = bad;
      system.b[10] = bad;
      SCOPED_TRACE(testing::Message() << "shape " << shape << ", entry " << bad);
      std::vector<T> aRef = system.a, bRef = system.b, a = system.a, b = system.b;
      T energyRef = T(0), energy = T(0);
      test::ReferenceProfileSolver(ProfileStep::FactorAndSolve, aRef, bRef, system.P, 150, energyRef);
      RunProfileSolver(ProfileStep::FactorAndSolve, a.data(), b.data(), system.P.data(), 150, energy, kernel);
      EXPECT_TRUE(SameValues(a, aRef)) << "factors";
      EXPECT_TRUE(SameValues(b, bRef)) << "solution";
    }
  }
}

// A non-finite entry that stays in its column: equation 10 is empty (zero
// pivot), so the infinity in row 10 of column 20 is neither scaled nor
// taken off the diagonal; columns 11 to 19 start below row 10, and the
// columns after 20 start below it too. So every other entry of column 20
// and all later columns stay finite, and must come out as the reference
// gives them.
template <typename T>
void ExpectContainedNonFiniteEntryAsReference(SolverKernel kernel) {
  constexpr int neq = 40;
  std::vector<int> tops(neq + 1);
  for (int j = 1; j <= neq; ++j) {
    tops[j] = j <= 9 ? std::max(1, j - 3) : j == 10 ? 10 : j <= 19 ? 11 : j == 20 ? 10 : j - 9;
  }
  std::vector<std::int32_t> P;
  std::int32_t pointer = 0;
  for (int j = 1; j <= neq; ++j) P.push_back(pointer += j - tops[j] + 1);
  std::mt19937 rng(sizeof(T) + 41);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<T> a(static_cast<std::size_t>(pointer)), b(neq);
  for (int j = 1; j <= neq; ++j) {
    for (int i = tops[j]; i <= j; ++i) {
      T& entry = a[static_cast<std::size_t>(P[static_cast<std::size_t>(j - 1)] - (j - i) - 1)];
      entry = i == j ? static_cast<T>(6.0 + unit(rng)) : static_cast<T>(0.5 * unit(rng));
      if (i == 10 || j == 10) entry = T(0);  // the empty equation
    }
    b[static_cast<std::size_t>(j - 1)] = static_cast<T>(unit(rng));
  }
  a[static_cast<std::size_t>(P[19] - 10 - 1)] = std::numeric_limits<T>::infinity();  // row 10 of column 20
  b[9] = T(0);
  std::vector<T> aRef = a, bRef = b;
  T energy = T(0), energyRef = T(0);
  test::ReferenceProfileSolver(ProfileStep::Factor, aRef, bRef, P, neq, energyRef);
  RunProfileSolver(ProfileStep::Factor, a.data(), b.data(), P.data(), neq, energy, kernel);
  int finite = 0;
  for (const T x : aRef) finite += std::isfinite(x) ? 1 : 0;
  EXPECT_EQ(finite, pointer - 1) << "only the one entry is not finite";
  EXPECT_TRUE(SameBits(a, aRef));
}

TEST_P(ProfileSolverKernel, NonFiniteEntriesSpreadAsInTheOneTermAtATimeSolver) {
  ExpectContainedNonFiniteEntryAsReference<float>(kernel());
  ExpectContainedNonFiniteEntryAsReference<double>(kernel());
  ExpectNonFiniteEntriesAsReference<float>(kernel());
  ExpectNonFiniteEntriesAsReference<double>(kernel());
}

// The entries without a kernel run one this processor runs, and give the
// baseline's bits: on a ragged band, on a narrow band (which the AVX-512
// kernel factors row after row) and on one just too wide for that, in both
// precisions and every step.
template <typename T>
void ExpectDefaultKernelGivesTheBaselineBits() {
  std::mt19937 rng(sizeof(T) * 10 + 5);
  for (int shape : {0, 4, 5}) {
    const RandomProfile<T> system = MakeRandomProfile<T>(300, shape, rng);
    SCOPED_TRACE(testing::Message() << "shape " << shape);
    std::vector<T> a = system.a, b = system.b, aBase = system.a, bBase = system.b;
    T energy = T(-1), energyBase = T(-2);
    RunProfileSolver(ProfileStep::Factor, a.data(), b.data(), system.P.data(), 300, energy);
    RunProfileSolver(ProfileStep::Factor, aBase.data(), bBase.data(), system.P.data(), 300, energyBase,
                     SolverKernel::kBaseline);
    EXPECT_TRUE(SameBits(a, aBase)) << "factors";
    RunProfileSolver(ProfileStep::Solve, a.data(), b.data(), system.P.data(), 300, energy);
    RunProfileSolver(ProfileStep::Solve, aBase.data(), bBase.data(), system.P.data(), 300, energyBase,
                     SolverKernel::kBaseline);
    EXPECT_TRUE(SameBits(b, bBase)) << "solution";
    EXPECT_TRUE(SameBits(energy, energyBase));
    a = system.a, b = system.b2, aBase = system.a, bBase = system.b2;
    RunProfileSolver(ProfileStep::FactorAndSolve, a.data(), b.data(), system.P.data(), 300, energy);
    RunProfileSolver(ProfileStep::FactorAndSolve, aBase.data(), bBase.data(), system.P.data(), 300, energyBase,
                     SolverKernel::kBaseline);
    EXPECT_TRUE(SameBits(a, aBase) && SameBits(b, bBase)) << "factor and solve";
    EXPECT_TRUE(SameBits(energy, energyBase));
  }
}

TEST(ProfileSolverBits, DefaultKernelIsSupportedAndGivesTheBaselineBits) {
  EXPECT_TRUE(SolverKernelSupported(FastestSolverKernel()));
  ExpectDefaultKernelGivesTheBaselineBits<float>();
  ExpectDefaultKernelGivesTheBaselineBits<double>();
}

#if !defined(FEA_DOUBLE_PRECISION)
// The views of the working area reach the same arithmetic as the plain
// arrays: one system through both entries.
TEST(ProfileSolverBits, WorkingAreaEntryIsTheSinglePrecisionSolver) {
  std::mt19937 rng(77);
  const RandomProfile<float> system = MakeRandomProfile<float>(120, 0, rng);
  std::vector<int> heights;
  for (std::size_t j = 0; j < system.P.size(); ++j) heights.push_back(system.P[j] - (j > 0 ? system.P[j - 1] : 0) - 1);
  ProfileSystem pooled(heights);
  pooled.SetA(system.a);
  pooled.SetB(system.b);
  const float energy = pooled.Run(ProfileStep::FactorAndSolve);
  std::vector<float> a = system.a, b = system.b;
  float energyPlain = 0.0f;
  RunProfileSolver(ProfileStep::FactorAndSolve, a.data(), b.data(), system.P.data(), 120, energyPlain);
  EXPECT_TRUE(SameBits(pooled.A(), a));
  EXPECT_TRUE(SameBits(pooled.B(), b));
  EXPECT_TRUE(SameBits(energy, energyPlain));
  EXPECT_TRUE(pooled.Untouched());
}
#endif

}  // namespace
}  // namespace fea
