#include "core/solution/SparseSolverBackend.hpp"

#include "core/solution/SolverSettings.hpp"

#if defined(FEA_HAVE_MUMPS)

#include <dlfcn.h>
#include <dmumps_c.h>
#include <metis.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "core/model/ArrayLayout.hpp"
#include "core/model/Real.hpp"
#include "core/run/Stop.hpp"

#if defined(FEA_MUMPS_MPI)
#include <mpi.h>
#endif

namespace fea {
namespace {

// ---------------------------------------------------------------- ranks

// The job code that ends the serving loop of the worker ranks.
constexpr int kEndOfRun = -100;
// The communicator value of the sequential library.
constexpr MUMPS_INT kSequentialCommunicator = -987654;

struct RankState {
  bool mpiStarted = false;  // this process started MPI (and finalizes it)
  int rankCount = 1;
  std::int32_t threads = 1;
};
RankState& Ranks() {
  static RankState state;
  return state;
}

bool LaunchedByMpi() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

#if defined(FEA_MUMPS_MPI)
void StartMpi(int* argc, char*** argv) {
  int started = 0;
  MPI_Initialized(&started);
  if (!started) {
    MPI_Init(argc, argv);
    Ranks().mpiStarted = true;
  }
  MPI_Comm_size(MPI_COMM_WORLD, &Ranks().rankCount);
}
int WorldRank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}
void BroadcastJob(int& job) {
  if (Ranks().rankCount > 1) MPI_Bcast(&job, 1, MPI_INT, 0, MPI_COMM_WORLD);
}
MUMPS_INT WorldCommunicator() { return static_cast<MUMPS_INT>(MPI_Comm_c2f(MPI_COMM_WORLD)); }
void FinishMpi() {
  int finished = 0;
  MPI_Finalized(&finished);
  if (Ranks().mpiStarted && !finished) MPI_Finalize();
}
#else
void StartMpi(int*, char***) {}
int WorldRank() { return 0; }
void BroadcastJob(int&) {}
MUMPS_INT WorldCommunicator() { return kSequentialCommunicator; }
void FinishMpi() {}
#endif

// OpenBLAS takes its thread count at run time; another BLAS behind the
// same interface keeps its own.
void SetBlasThreads(std::int32_t threads) {
  using SetThreads = void (*)(int);
  if (void* symbol = ::dlsym(RTLD_DEFAULT, "openblas_set_num_threads")) {
    reinterpret_cast<SetThreads>(symbol)(threads);
  }
}

// ---------------------------------------------------------------- solver calls

int& Icntl(DMUMPS_STRUC_C& id, int i) { return id.icntl[i - 1]; }
int Infog(const DMUMPS_STRUC_C& id, int i) { return id.infog[i - 1]; }

// The same controls on every rank: no solver output, the ordering given by
// the caller, null pivots detected and left out, no parallel root (which
// would not detect null pivots), a centralised matrix and right-hand side.
void Configure(DMUMPS_STRUC_C& id) {
  Icntl(id, 1) = -1;
  Icntl(id, 2) = -1;
  Icntl(id, 3) = -1;
  Icntl(id, 4) = 0;
  Icntl(id, 5) = 0;   // assembled matrix
  Icntl(id, 7) = 1;   // ordering given in PERM_IN
  Icntl(id, 13) = 1;  // root front factored sequentially
  Icntl(id, 14) = 30;  // working space beyond the estimate, per cent
  Icntl(id, 18) = 0;  // matrix on the first rank
  Icntl(id, 20) = 0;  // dense right-hand side
  Icntl(id, 21) = 0;  // solution on the first rank
  Icntl(id, 24) = 1;  // null pivot detection
  Icntl(id, 28) = 1;  // sequential analysis (the given ordering)
  // CNTL(3): a pivot row below 1e-13 of the (scaled) matrix norm is null.
  // That is rounding left over from a singular matrix (the rigid modes of a
  // small floating body), not a real pivot: a spring 1e8 times as stiff as
  // its neighbour leaves a pivot of 1e-8 of the norm, which the profile
  // solver solves to eight digits and must be solved here too.
  id.cntl[2] = 1.0e-13;
}

// One collective call: the workers are told the job first.
void CallMumps(DMUMPS_STRUC_C& id, int job) {
  BroadcastJob(job);
  id.job = job;
  dmumps_c(&id);
}

void StartInstance(DMUMPS_STRUC_C& id) {
  id = DMUMPS_STRUC_C();
  id.comm_fortran = WorldCommunicator();
  id.par = 1;  // the first rank factors too
  id.sym = 2;  // symmetric, not necessarily positive definite
  CallMumps(id, -1);
  Configure(id);
}

// ---------------------------------------------------------------- the matrix

// The upper triangle of the stiffness matrix, column by column with rows
// ascending, in the solver's numbering: equations that no element reaches
// are left out (their solution is their right-hand side, as the profile
// solver leaves an empty column), the others keep their order.
struct SparseMatrix {
  std::int32_t equationCount = 0;           // NEQ
  std::vector<MUMPS_INT> solverIndex;       // per equation (1-based): 1..n, or 0 when no element reaches it
  std::vector<std::int32_t> equationOf;     // per solver index (1-based): its equation
  std::vector<std::int64_t> columnStart;    // n + 1 offsets into the entries
  std::vector<MUMPS_INT> row, column;       // solver indices of each entry
  std::vector<double> value;

  MUMPS_INT size() const { return static_cast<MUMPS_INT>(equationOf.size()) - 1; }
  std::int64_t entries() const { return static_cast<std::int64_t>(value.size()); }
};

// Equation number of dof j of node n, 0 when restrained.
std::int32_t Equation(const ModelArrays& a, int j, int n) { return std::abs(a.dofTable(j, n)); }

// The nodes each node shares an element with (itself included), from the
// positive node entries of every element: the same pairs the element loop
// assembles.
void NodeNeighbours(const AnalysisRun& run, std::vector<std::int64_t>& start, std::vector<std::int32_t>& neighbour) {
  const ModelControl& c = run.control;
  const ModelArrays& a = run.arrays;
  const int nn = c.nodeCount, nen = c.nodesPerElement;
  std::vector<std::int32_t> nodes;
  auto elementNodes = [&](int e) {
    nodes.clear();
    const IntArray column = a.connectivityTable.column(e);
    for (int i = 1; i <= nen; ++i) {
      if (column(i) > 0 && column(i) <= nn) nodes.push_back(column(i));
    }
  };
  start.assign(static_cast<std::size_t>(nn) + 2, 0);
  for (int e = 1; e <= c.elementCount; ++e) {
    elementNodes(e);
    for (std::int32_t n : nodes) start[static_cast<std::size_t>(n) + 1] += static_cast<std::int64_t>(nodes.size());
  }
  std::partial_sum(start.begin(), start.end(), start.begin());
  neighbour.assign(static_cast<std::size_t>(start.back()), 0);
  std::vector<std::int64_t> next(start.begin(), start.end() - 1);
  for (int e = 1; e <= c.elementCount; ++e) {
    elementNodes(e);
    for (std::int32_t n : nodes) {
      for (std::int32_t m : nodes) neighbour[static_cast<std::size_t>(next[static_cast<std::size_t>(n)]++)] = m;
    }
  }
  // Sorted and without repeats, compacted in place.
  std::int64_t kept = 0;
  for (int n = 1; n <= nn; ++n) {
    const auto first = neighbour.begin() + start[static_cast<std::size_t>(n)];
    const auto last = neighbour.begin() + start[static_cast<std::size_t>(n) + 1];
    std::sort(first, last);
    const auto end = std::unique(first, last);
    start[static_cast<std::size_t>(n)] = kept;
    for (auto it = first; it != end; ++it) neighbour[static_cast<std::size_t>(kept++)] = *it;
  }
  start[static_cast<std::size_t>(nn) + 1] = kept;
  neighbour.resize(static_cast<std::size_t>(kept));
  neighbour.shrink_to_fit();
}

// The pattern of the upper triangle: entry (m, k), m <= k, wherever an
// element couples equations m and k.
void BuildPattern(const AnalysisRun& run, SparseMatrix& s) {
  const ModelControl& c = run.control;
  const ModelArrays& a = run.arrays;
  const int nn = c.nodeCount, nf = c.dofPerNode;
  const std::int32_t neq = c.equationCount;
  std::vector<std::int64_t> nodeStart;
  std::vector<std::int32_t> neighbour;
  NodeNeighbours(run, nodeStart, neighbour);

  // Rows of every equation's column, by equation number, with repeats.
  std::vector<std::int64_t> start(static_cast<std::size_t>(neq) + 2, 0);
  auto forEachPair = [&](auto&& visit) {
    for (int n = 1; n <= nn; ++n) {
      for (int j = 1; j <= nf; ++j) {
        const std::int32_t k = Equation(a, j, n);
        if (k == 0) continue;
        for (std::int64_t p = nodeStart[static_cast<std::size_t>(n)]; p < nodeStart[static_cast<std::size_t>(n) + 1]; ++p) {
          const std::int32_t b = neighbour[static_cast<std::size_t>(p)];
          for (int l = 1; l <= nf; ++l) {
            const std::int32_t m = Equation(a, l, b);
            if (m > 0 && m <= k) visit(k, m);
          }
        }
      }
    }
  };
  forEachPair([&](std::int32_t k, std::int32_t) { ++start[static_cast<std::size_t>(k) + 1]; });
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::int32_t> rows(static_cast<std::size_t>(start.back()));
  {
    std::vector<std::int64_t> next(start.begin(), start.end() - 1);
    forEachPair([&](std::int32_t k, std::int32_t m) { rows[static_cast<std::size_t>(next[static_cast<std::size_t>(k)]++)] = m; });
  }

  // An equation is reached when an element holds its diagonal.
  s.equationCount = neq;
  s.solverIndex.assign(static_cast<std::size_t>(neq) + 1, 0);
  s.equationOf.assign(1, 0);
  for (std::int32_t k = 1; k <= neq; ++k) {
    if (start[static_cast<std::size_t>(k)] < start[static_cast<std::size_t>(k) + 1]) {
      s.solverIndex[static_cast<std::size_t>(k)] = static_cast<MUMPS_INT>(s.equationOf.size());
      s.equationOf.push_back(k);
    }
  }
  s.columnStart.assign(1, 0);
  s.row.clear();
  s.column.clear();
  for (std::int32_t k = 1; k <= neq; ++k) {
    const auto first = rows.begin() + start[static_cast<std::size_t>(k)];
    const auto last = rows.begin() + start[static_cast<std::size_t>(k) + 1];
    if (first == last) continue;
    std::sort(first, last);
    const auto end = std::unique(first, last);
    const MUMPS_INT col = s.solverIndex[static_cast<std::size_t>(k)];
    for (auto it = first; it != end; ++it) {
      s.row.push_back(s.solverIndex[static_cast<std::size_t>(*it)]);
      s.column.push_back(col);
    }
    s.columnStart.push_back(static_cast<std::int64_t>(s.row.size()));
  }
  s.row.shrink_to_fit();
  s.column.shrink_to_fit();
  s.value.assign(s.row.size(), 0.0);
}

// Nested dissection of the graph of the matrix (METIS, deterministic for a
// given graph): the position of every unknown in the elimination order.
std::vector<MUMPS_INT> NestedDissection(const SparseMatrix& s) {
  const MUMPS_INT n = s.size();
  std::vector<idx_t> degree(static_cast<std::size_t>(n) + 1, 0);
  for (std::int64_t p = 0; p < s.entries(); ++p) {
    if (s.row[static_cast<std::size_t>(p)] != s.column[static_cast<std::size_t>(p)]) {
      ++degree[static_cast<std::size_t>(s.row[static_cast<std::size_t>(p)])];
      ++degree[static_cast<std::size_t>(s.column[static_cast<std::size_t>(p)])];
    }
  }
  std::vector<MUMPS_INT> position(static_cast<std::size_t>(n));
  std::iota(position.begin(), position.end(), 1);
  std::vector<idx_t> xadj(static_cast<std::size_t>(n) + 1, 0);
  for (MUMPS_INT i = 1; i <= n; ++i) xadj[static_cast<std::size_t>(i)] = xadj[static_cast<std::size_t>(i) - 1] + degree[static_cast<std::size_t>(i)];
  if (xadj.back() == 0) return position;  // no couplings: any order is as good
  std::vector<idx_t> adjacency(static_cast<std::size_t>(xadj.back()));
  std::vector<idx_t> next(xadj.begin(), xadj.end() - 1);
  for (std::int64_t p = 0; p < s.entries(); ++p) {
    const MUMPS_INT r = s.row[static_cast<std::size_t>(p)] - 1, c = s.column[static_cast<std::size_t>(p)] - 1;
    if (r == c) continue;
    adjacency[static_cast<std::size_t>(next[static_cast<std::size_t>(r)]++)] = c;
    adjacency[static_cast<std::size_t>(next[static_cast<std::size_t>(c)]++)] = r;
  }
  idx_t vertices = n;
  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  options[METIS_OPTION_NUMBERING] = 0;
  std::vector<idx_t> perm(static_cast<std::size_t>(n)), iperm(static_cast<std::size_t>(n));
  if (METIS_NodeND(&vertices, xadj.data(), adjacency.data(), nullptr, options, perm.data(), iperm.data()) != METIS_OK) {
    StopRun("Stop - the nested-dissection ordering of the sparse solver failed.");
  }
  for (MUMPS_INT i = 0; i < n; ++i) position[static_cast<std::size_t>(i)] = static_cast<MUMPS_INT>(iperm[static_cast<std::size_t>(i)]) + 1;
  return position;
}

// Entry counts the solver reports as negative are in millions.
std::int64_t Count(int reported) { return reported >= 0 ? reported : -static_cast<std::int64_t>(reported) * 1000000; }

// ---------------------------------------------------------------- the back-end

class SparseSolverBackend : public SolverBackend {
 public:
  explicit SparseSolverBackend(const SolverSettings& settings) {
    EnsureRanks(settings);
    StartInstance(id_);
  }
  ~SparseSolverBackend() override { CallMumps(id_, -2); }
  SparseSolverBackend(const SparseSolverBackend&) = delete;
  SparseSolverBackend& operator=(const SparseSolverBackend&) = delete;

  void Place(AnalysisRun& run, std::int32_t& firstFree) override;
  void ClearMatrix(AnalysisRun&) override { std::fill(s_.value.begin(), s_.value.end(), 0.0); }
  void AssembleMatrix(AnalysisRun& run, const RealArray& elementMatrix, const IntArray& elementEquations,
                      int ndof) override;
  void Solve(AnalysisRun& run, bool factor, bool solve) override;
  // Equations no element reaches are not factored; null pivots are left out.
  bool Solved(const AnalysisRun&, std::int32_t k) const override {
    const MUMPS_INT i = s_.solverIndex[static_cast<std::size_t>(k)];
    return i != 0 && !nullPivot_[static_cast<std::size_t>(i)];
  }

 private:
  static void EnsureRanks(const SolverSettings& settings) {
    // A run that did not start its ranks (an in-process run) is one rank.
    StartMpi(nullptr, nullptr);
    Ranks().threads = settings.threads;
    SetBlasThreads(settings.threads);
  }
  void Factor(AnalysisRun& run);
  [[noreturn]] void Fail(AnalysisRun& run, const char* phase);

  DMUMPS_STRUC_C id_{};
  SparseMatrix s_;
  std::vector<MUMPS_INT> position_;
  std::vector<double> rhs_;
  std::vector<bool> nullPivot_;  // per solver index (1-based)
  bool factored_ = false;
};

void SparseSolverBackend::Place(AnalysisRun& run, std::int32_t& firstFree) {
  BuildPattern(run, s_);
  const MUMPS_INT n = s_.size();
  rhs_.assign(static_cast<std::size_t>(n), 0.0);
  nullPivot_.assign(static_cast<std::size_t>(n) + 1, false);
  std::int64_t factorEntries = 0;
  if (n > 0) {
    position_ = NestedDissection(s_);
    id_.n = n;
    id_.nnz = s_.entries();
    id_.irn = s_.row.data();
    id_.jcn = s_.column.data();
    id_.perm_in = position_.data();
    CallMumps(id_, 1);
    if (Infog(id_, 1) < 0) Fail(run, "ANALYSIS");
    factorEntries = Count(Infog(id_, 20));
  }
  // Storage in words of four bytes: each matrix entry a double value and two
  // indices, each equation its column offset, solver index, ordering position
  // and right-hand side, and the factors the analysis predicts (doubles).
  const std::int64_t neq = s_.equationCount;
  const std::int64_t matrixWords = 4 * s_.entries() + 6 * neq;
  const std::int64_t factorWords = 2 * factorEntries;
  run.screen.write(Line(' ').text("SPARSE MATRIX ENTRIES:").integer(s_.entries(), 12).blanks(4).text("FACTOR ENTRIES:")
                       .integer(factorEntries, 14));
  std::int64_t next = static_cast<std::int64_t>(firstFree) + matrixWords + factorWords;
  CheckStorage(next, run.area.limit(), run.screen, run.listing);
}

void SparseSolverBackend::AssembleMatrix(AnalysisRun&, const RealArray& elementMatrix,
                                         const IntArray& elementEquations, int ndof) {
  for (int i = 1; i <= ndof; ++i) {
    const std::int32_t k = elementEquations(i);
    if (k == 0) continue;
    const MUMPS_INT col = s_.solverIndex[static_cast<std::size_t>(k)];
    const auto first = s_.row.begin() + s_.columnStart[static_cast<std::size_t>(col) - 1];
    const auto last = s_.row.begin() + s_.columnStart[static_cast<std::size_t>(col)];
    for (int j = 1; j <= ndof; ++j) {
      const std::int32_t m = elementEquations(j);
      if (m <= 0 || m > k) continue;
      const auto at = std::lower_bound(first, last, s_.solverIndex[static_cast<std::size_t>(m)]);
      s_.value[static_cast<std::size_t>(at - s_.row.begin())] += static_cast<double>(elementMatrix(j, i));
    }
  }
}

void SparseSolverBackend::Factor(AnalysisRun& run) {
  id_.a = s_.value.data();
  // The working space estimate may fall short for delayed pivots: retried
  // with more, a few times.
  for (int attempt = 0;; ++attempt) {
    CallMumps(id_, 2);
    const int error = Infog(id_, 1);
    if (error >= 0) break;
    if ((error == -8 || error == -9 || error == -14 || error == -15 || error == -17 || error == -20) && attempt < 4) {
      Icntl(id_, 14) *= 2;
      continue;
    }
    Fail(run, "FACTORIZATION");
  }
  std::fill(nullPivot_.begin(), nullPivot_.end(), false);
  const int nullCount = Infog(id_, 28);
  for (int p = 0; p < nullCount; ++p) nullPivot_[static_cast<std::size_t>(id_.pivnul_list[p])] = true;
  if (nullCount > 0) run.screen.write(Line(' ').text("ZERO PIVOTS SKIPPED:").integer(nullCount, 8));
  factored_ = true;
}

void SparseSolverBackend::Solve(AnalysisRun& run, bool factor, bool solve) {
  const ModelArrays& a = run.arrays;
  run.shared.strainEnergyIncrement = FEA_R(0.0);
  const MUMPS_INT n = s_.size();
  if (n > 0 && (factor || (solve && !factored_))) Factor(run);
  if (!solve || n == 0) return;
  for (MUMPS_INT i = 1; i <= n; ++i) rhs_[static_cast<std::size_t>(i) - 1] = a.forceVector(s_.equationOf[static_cast<std::size_t>(i)]);
  id_.rhs = rhs_.data();
  id_.nrhs = 1;
  id_.lrhs = n;
  CallMumps(id_, 3);
  if (Infog(id_, 1) < 0) Fail(run, "SOLUTION");
  // The energy 0.5 b.x over the solved equations equals the profile
  // solver's 0.5 sum of pivot times scaled right-hand side squared; null
  // pivots add nothing, as zero pivots do there.
  double energy = 0.0;
  for (MUMPS_INT i = 1; i <= n; ++i) {
    const std::int32_t k = s_.equationOf[static_cast<std::size_t>(i)];
    const double x = rhs_[static_cast<std::size_t>(i) - 1];
    if (!nullPivot_[static_cast<std::size_t>(i)]) energy += static_cast<double>(a.forceVector(k)) * x;
    a.forceVector(k) = static_cast<Real>(x);
  }
  run.shared.strainEnergyIncrement = static_cast<Real>(0.5 * energy);
}

void SparseSolverBackend::Fail(AnalysisRun& run, const char* phase) {
  const int error = Infog(id_, 1), detail = Infog(id_, 2);
  run.screen.empty();
  if (error == -13 || error == -19) {
    // The machine refused the memory the factors need.
    run.screen.write(Line(' ').text("SPARSE SOLVER: NOT ENOUGH MEMORY IN ").text(phase));
    run.listing.write(Line(' ').blanks(4).text("** ERROR ** INSUFFICIENT MEMORY"));
  } else {
    run.screen.write(Line(' ').text("SPARSE SOLVER ERROR IN ").text(phase).text(": INFOG(1)=").integer(error, 6)
                         .text(" INFOG(2)=").integer(detail, 12));
  }
  StopRun();
}

}  // namespace

std::unique_ptr<SolverBackend> MakeSparseSolverBackend(const SolverSettings& settings) {
  return std::make_unique<SparseSolverBackend>(settings);
}

bool SparseSolverAvailable() { return true; }

SolverRanks::SolverRanks(int& argc, char**& argv, const SolverSettings& settings) {
  if (!LaunchedByMpi() && settings.kind != SolverKind::Sparse) return;
  StartMpi(&argc, &argv);
  started_ = true;
  rank_ = WorldRank();
  Ranks().threads = settings.threads;
  SetBlasThreads(settings.threads);
}

SolverRanks::~SolverRanks() {
  if (!started_) return;
  if (rank_ == 0) {
    int job = kEndOfRun;
    BroadcastJob(job);
  }
  FinishMpi();
}

int SolverRanks::Serve() {
  DMUMPS_STRUC_C id{};
  for (;;) {
    int job = 0;
    BroadcastJob(job);
    if (job == kEndOfRun) return 0;
    if (job == -1) {
      id = DMUMPS_STRUC_C();
      id.comm_fortran = WorldCommunicator();
      id.par = 1;
      id.sym = 2;
    }
    id.job = job;
    dmumps_c(&id);
    if (job == -1) Configure(id);
  }
}

}  // namespace fea

#else  // a build without the sparse solver libraries

#include "core/run/Stop.hpp"

namespace fea {

std::unique_ptr<SolverBackend> MakeSparseSolverBackend(const SolverSettings&) {
  StopRun("Stop - this build of the program has no sparse solver.");
}
bool SparseSolverAvailable() { return false; }
SolverRanks::SolverRanks(int&, char**&, const SolverSettings&) {}
SolverRanks::~SolverRanks() = default;
int SolverRanks::Serve() { return 0; }

}  // namespace fea

#endif
