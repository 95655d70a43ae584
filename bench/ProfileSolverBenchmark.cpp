// Factorisation and solution of a profile system from a regular mesh, in
// single and double precision, against the solver as first built
// (tests/support/ReferenceProfileSolver.hpp) and against two limits measured
// here: a chain of dependent adds (one add per term, the floor of a single
// running sum) and a dot product free to reorder its sum (several partial
// sums, vectorised: what a sum in any order could reach).
//
// The mesh: a grid of nx by ny nodes with 2 dofs per node and 4-node elements,
// numbered row by row, so every column reaches back about two rows of dofs.
// The stiffness is a Laplacian-like element matrix (8 I - J over the 8 dofs of
// each element, positive semi-definite) plus 1 on the diagonal: positive
// definite with a condition of about 30, so no pivot vanishes and the timing
// is the plain profile work.
//
// Counter terms_per_second: multiply-add terms of all the dot products of
// one factorisation and forward reduction per second (dot_terms of them per
// call; the profile work, the sum of the squared column heights, is about
// twice that); time_per_term its inverse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/model/WorkingArea.hpp"
#include "core/solution/ProfileSolver.hpp"
#include "tests/support/ReferenceProfileSolver.hpp"

namespace {

using fea::IntArray;
using fea::RealArray;
using fea::Word;
using fea::WorkingArea;

// A profile system in its own working area: ProfilePointers at position 1,
// the right-hand side behind it and the profile matrix behind that, with
// copies of the assembled matrix and load to restore before each solution.
class GridSystem {
 public:
  GridSystem(int nx, int ny) : nx_(nx), ny_(ny), neq_(2 * nx * ny), pool_(Capacity(nx, ny)) {
    // Column heights from the element connectivity, then the pointers.
    IntArray P = pool_.integers(1);
    for (int k = 1; k <= neq_; ++k) P(k) = 0;
    for (int ey = 1; ey < ny_; ++ey) {
      for (int ex = 1; ex < nx_; ++ex) {
        const std::vector<int> dofs = ElementEquations(ex, ey);
        for (int e1 : dofs) {
          for (int e2 : dofs) {
            const int k = std::max(e1, e2);
            P(k) = std::max(P(k), std::abs(e1 - e2));
          }
        }
      }
    }
    for (int k = 1; k <= neq_; ++k) {
      const std::int64_t h = P(k);
      work_ += static_cast<double>(h * h);
    }
    P(1) = 1;
    for (int k = 2; k <= neq_; ++k) P(k) = P(k - 1) + P(k) + 1;
    length_ = P(neq_);

    // Assembly of the upper triangle: entry (m, k), m <= k, at P(k) - (k - m).
    RealArray a = this->a();
    for (int p = 1; p <= length_; ++p) a(p) = 0.0f;
    for (int k = 1; k <= neq_; ++k) a(P(k)) = 1.0f;
    for (int ey = 1; ey < ny_; ++ey) {
      for (int ex = 1; ex < nx_; ++ex) {
        const std::vector<int> dofs = ElementEquations(ex, ey);
        for (int e1 : dofs) {
          for (int e2 : dofs) {
            if (e1 > e2) continue;
            a(P(e2) - (e2 - e1)) += (e1 == e2 ? 8.0f : 0.0f) - 1.0f;
          }
        }
      }
    }
    RealArray b = this->b();
    for (int i = 1; i <= neq_; ++i) b(i) = static_cast<float>(i % 7) - 3.0f;

    stiffness_.assign(a.words(), a.words() + length_);
    load_.assign(b.words(), b.words() + neq_);
    terms_ = CountDotProductTerms();
  }

  int neq() const { return neq_; }
  int length() const { return length_; }
  double work() const { return work_; }
  double terms() const { return terms_; }

  IntArray P() { return pool_.integers(1); }
  RealArray b() { return pool_.reals(1 + neq_); }
  RealArray a() { return pool_.reals(1 + 2 * neq_); }

  void RestoreStiffness() { std::copy(stiffness_.begin(), stiffness_.end(), a().words()); }
  void RestoreLoad() { std::copy(load_.begin(), load_.end(), b().words()); }

 private:
  // P, b and a, each column at most 2 nx + 4 words long: far beyond the
  // 16000 words of an analysis run.
  static int Capacity(int nx, int ny) {
    const std::int64_t neq = 2LL * nx * ny;
    return static_cast<int>(2 * neq + neq * (2 * nx + 4));
  }

  // The 8 equation numbers of the element with lower-left node (ex, ey).
  std::vector<int> ElementEquations(int ex, int ey) const {
    std::vector<int> dofs;
    for (int node : {Node(ex, ey), Node(ex + 1, ey), Node(ex + 1, ey + 1), Node(ex, ey + 1)}) {
      dofs.push_back(2 * node - 1);
      dofs.push_back(2 * node);
    }
    return dofs;
  }
  int Node(int x, int y) const { return (y - 1) * nx_ + x; }

  // Terms of every dot product of one factorisation and forward reduction:
  // the overlaps of the off-diagonal reduction and the column heights of the
  // forward reduction.
  double CountDotProductTerms() {
    IntArray P = this->P();
    double terms = 0.0;
    std::int32_t jr = 0;
    for (int j = 1; j <= neq_; ++j) {
      const std::int32_t jd = P(j);
      const std::int32_t jh = jd - jr;
      const std::int32_t is = j - jh + 2;
      if (jh > 2) {
        std::int32_t id = P(is - 1);
        for (int i = is; i <= j - 1; ++i) {
          const std::int32_t ir = id;
          id = P(i);
          terms += std::max(0, std::min(id - ir - 1, i - is + 1));
        }
      }
      terms += jh - 1;
      jr = jd;
    }
    return terms;
  }

  int nx_, ny_, neq_;
  int length_ = 0;
  double work_ = 0.0;  // sum of the squared column heights above the diagonal
  double terms_ = 0.0;
  WorkingArea pool_;
  std::vector<Word> stiffness_, load_;
};

void SystemCounters(benchmark::State& state, const GridSystem& system) {
  using benchmark::Counter;
  state.counters["equations"] = system.neq();
  state.counters["profile_length"] = system.length();
  state.counters["profile_work"] = system.work();
  state.counters["dot_terms"] = system.terms();
  state.counters["terms_per_second"] = Counter(system.terms(), Counter::kIsIterationInvariantRate);
  state.counters["time_per_term"] = Counter(system.terms(), Counter::kIsIterationInvariantRate | Counter::kInvert);
}

// The assembled system as plain arrays of T, ready for either solver.
template <typename T>
struct PlainSystem {
  explicit PlainSystem(GridSystem& grid) {
    IntArray P = grid.P();
    for (int k = 1; k <= grid.neq(); ++k) pointers.push_back(P(k));
    grid.RestoreStiffness();
    grid.RestoreLoad();
    for (int k = 1; k <= grid.length(); ++k) stiffness.push_back(static_cast<T>(grid.a()(k)));
    for (int i = 1; i <= grid.neq(); ++i) load.push_back(static_cast<T>(grid.b()(i)));
  }
  std::vector<std::int32_t> pointers;
  std::vector<T> stiffness, load;
};

// The solver a benchmark runs: the program's with the kernel it picks on this
// processor, the program's with its baseline kernel (SSE2 on x86-64) or its
// AVX2 kernel, or the solver as first built.
enum class Solver { kProgram, kBaseline, kAvx2, kFirstBuilt };

// Whether this processor runs the solver (the AVX2 kernel needs AVX2).
bool Runs(Solver solver) {
  return solver != Solver::kAvx2 || fea::SolverKernelSupported(fea::SolverKernel::kAvx2);
}

template <typename T>
void Solve(Solver solver, fea::ProfileStep step, std::vector<T>& a, std::vector<T>& b,
           const std::vector<std::int32_t>& P, int neq, T& energy) {
  switch (solver) {
    case Solver::kProgram:
      fea::RunProfileSolver(step, a.data(), b.data(), P.data(), neq, energy);
      break;
    case Solver::kBaseline:
      fea::RunProfileSolver(step, a.data(), b.data(), P.data(), neq, energy, fea::SolverKernel::kBaseline);
      break;
    case Solver::kAvx2:
      fea::RunProfileSolver(step, a.data(), b.data(), P.data(), neq, energy, fea::SolverKernel::kAvx2);
      break;
    case Solver::kFirstBuilt:
      fea::test::ReferenceProfileSolver(step, a, b, P, neq, energy);
      break;
  }
}

// Factorisation and solution in one call, from the assembled matrix each
// time.
template <typename T, Solver kSolver>
void BM_FactorAndSolve(benchmark::State& state) {
  if (!Runs(kSolver)) {
    state.SkipWithError("the processor lacks the kernel");
    return;
  }
  GridSystem grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const PlainSystem<T> system(grid);
  std::vector<T> a, b;
  T energy = T(0);
  for (auto _ : state) {
    state.PauseTiming();
    a = system.stiffness;
    b = system.load;
    state.ResumeTiming();
    Solve(kSolver, fea::ProfileStep::FactorAndSolve, a, b, system.pointers, grid.neq(), energy);
    benchmark::DoNotOptimize(energy);
    benchmark::ClobberMemory();
  }
  SystemCounters(state, grid);
  state.counters["energy"] = static_cast<double>(energy);
}

// Solution only, with the factors of one earlier factorisation.
template <typename T, Solver kSolver>
void BM_SolveOnly(benchmark::State& state) {
  if (!Runs(kSolver)) {
    state.SkipWithError("the processor lacks the kernel");
    return;
  }
  GridSystem grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const PlainSystem<T> system(grid);
  std::vector<T> a = system.stiffness, b = system.load;
  T energy = T(0);
  fea::RunProfileSolver(fea::ProfileStep::Factor, a.data(), b.data(), system.pointers.data(), grid.neq(), energy);
  for (auto _ : state) {
    state.PauseTiming();
    b = system.load;
    state.ResumeTiming();
    Solve(kSolver, fea::ProfileStep::Solve, a, b, system.pointers, grid.neq(), energy);
    benchmark::DoNotOptimize(energy);
    benchmark::ClobberMemory();
  }
  state.counters["equations"] = grid.neq();
  state.counters["profile_length"] = grid.length();
  state.counters["entries_per_second"] =
      benchmark::Counter(grid.length(), benchmark::Counter::kIsIterationInvariantRate);
}

// Nodes per row by rows: 1 000, 20 000 and 100 000 equations; the band
// (about 2 nx + 3) grows with the row length.
void GridSizes(benchmark::internal::Benchmark* b) {
  b->Args({25, 20})->Args({100, 100})->Args({100, 500})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FactorAndSolve<float, Solver::kProgram>)->Name("BM_FactorAndSolve/float")->Apply(GridSizes);
BENCHMARK(BM_FactorAndSolve<float, Solver::kBaseline>)->Name("BM_FactorAndSolve/float/baseline")->Apply(GridSizes);
BENCHMARK(BM_FactorAndSolve<float, Solver::kAvx2>)->Name("BM_FactorAndSolve/float/avx2")->Apply(GridSizes);
BENCHMARK(BM_FactorAndSolve<float, Solver::kFirstBuilt>)->Name("BM_FactorAndSolve/float/first-built")->Apply(GridSizes);
BENCHMARK(BM_FactorAndSolve<double, Solver::kProgram>)->Name("BM_FactorAndSolve/double")->Apply(GridSizes);
BENCHMARK(BM_FactorAndSolve<double, Solver::kBaseline>)->Name("BM_FactorAndSolve/double/baseline")->Apply(GridSizes);
BENCHMARK(BM_FactorAndSolve<double, Solver::kAvx2>)->Name("BM_FactorAndSolve/double/avx2")->Apply(GridSizes);
BENCHMARK(BM_FactorAndSolve<double, Solver::kFirstBuilt>)
    ->Name("BM_FactorAndSolve/double/first-built")
    ->Apply(GridSizes);
BENCHMARK(BM_SolveOnly<float, Solver::kProgram>)->Name("BM_SolveOnly/float")->Apply(GridSizes);
BENCHMARK(BM_SolveOnly<float, Solver::kBaseline>)->Name("BM_SolveOnly/float/baseline")->Apply(GridSizes);
BENCHMARK(BM_SolveOnly<float, Solver::kAvx2>)->Name("BM_SolveOnly/float/avx2")->Apply(GridSizes);
BENCHMARK(BM_SolveOnly<double, Solver::kProgram>)->Name("BM_SolveOnly/double")->Apply(GridSizes);
BENCHMARK(BM_SolveOnly<double, Solver::kBaseline>)->Name("BM_SolveOnly/double/baseline")->Apply(GridSizes);
BENCHMARK(BM_SolveOnly<double, Solver::kAvx2>)->Name("BM_SolveOnly/double/avx2")->Apply(GridSizes);

// One dot product over runs held in cache, of the lengths of profile columns.
void BM_DotProduct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Word> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    u[static_cast<std::size_t>(i)].r = 1.0f + static_cast<float>(i % 5) * 0.25f;
    v[static_cast<std::size_t>(i)].r = 0.5f - static_cast<float>(i % 3) * 0.125f;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(u.data());
    benchmark::DoNotOptimize(v.data());
    float sum = fea::DotProduct(u.data(), v.data(), n);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["time_per_term"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DotProduct)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

// Limit 1: a chain of dependent adds, one per term. Without reassociation
// the compiler must keep every add, in order, so the time of one is the add
// latency: the floor for one term of a single running sum.
template <typename T>
void BM_DependentAdd(benchmark::State& state) {
  constexpr int kAdds = 4096;
  T step = T(0.5);
  benchmark::DoNotOptimize(step);
  T x = T(0);
  for (auto _ : state) {
    for (int i = 0; i < kAdds; ++i) x = x + step;
    benchmark::DoNotOptimize(x);
  }
  state.counters["terms_per_second"] = benchmark::Counter(kAdds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["time_per_term"] =
      benchmark::Counter(kAdds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DependentAdd<float>)->Name("BM_DependentAdd/float");
BENCHMARK(BM_DependentAdd<double>)->Name("BM_DependentAdd/double");

// Limit 2: a dot product free to reorder its sum, 16 partial sums the
// compiler vectorises, over 4 096 terms held in cache. The solver may not
// sum this way (the rounding would change); it shows what the arithmetic
// units give when no order binds.
template <typename T>
void BM_FreeOrderDotProduct(benchmark::State& state) {
  constexpr int kTerms = 4096, kParts = 16;
  std::vector<T> u(kTerms), v(kTerms);
  for (int i = 0; i < kTerms; ++i) {
    u[static_cast<std::size_t>(i)] = T(1) + static_cast<T>(i % 5) * T(0.25);
    v[static_cast<std::size_t>(i)] = T(0.5) - static_cast<T>(i % 3) * T(0.125);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(u.data());
    benchmark::DoNotOptimize(v.data());
    T part[kParts] = {};
    for (int i = 0; i < kTerms; i += kParts) {
      for (int k = 0; k < kParts; ++k) part[k] = part[k] + u[static_cast<std::size_t>(i + k)] * v[static_cast<std::size_t>(i + k)];
    }
    T sum = T(0);
    for (int k = 0; k < kParts; ++k) sum = sum + part[k];
    benchmark::DoNotOptimize(sum);
  }
  state.counters["terms_per_second"] = benchmark::Counter(kTerms, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["time_per_term"] =
      benchmark::Counter(kTerms, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreeOrderDotProduct<float>)->Name("BM_FreeOrderDotProduct/float");
BENCHMARK(BM_FreeOrderDotProduct<double>)->Name("BM_FreeOrderDotProduct/double");

}  // namespace

BENCHMARK_MAIN();
