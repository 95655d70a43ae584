#include "core/solution/SparseSolverBackend.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/ArrayLayout.hpp"
#include "core/base/Real.hpp"
#include "core/base/Stop.hpp"
#include "core/solution/SolverSettings.hpp"
#include "core/solution/SparseSolverModule.h"

namespace fea {
namespace {

// ---------------------------------------------------------------- the module

// The module table once loaded (it stays loaded to the end of the process:
// MPI cannot be unloaded and started again).
const FeaSparseModule* loadedModule = nullptr;

// The module's file: beside the running program.
std::string ModulePath() {
  char exe[PATH_MAX + 1];
  const ssize_t length = ::readlink("/proc/self/exe", exe, PATH_MAX);
  if (length <= 0) return FEA_SPARSE_MODULE_FILE;
  std::string path(exe, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(FEA_SPARSE_MODULE_FILE)
                                    : path.substr(0, slash + 1) + FEA_SPARSE_MODULE_FILE;
}

// Loads the module, globally (Open MPI loads its own components against
// the symbols of its library). On failure `error` names the file and why.
const FeaSparseModule* LoadModule(std::string& error) {
  if (loadedModule != nullptr) return loadedModule;
  const std::string path = ModulePath();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = "the sparse solver module " + path + " cannot be loaded: " + (why ? why : "unknown reason");
    return nullptr;
  }
  auto entry = reinterpret_cast<FeaSparseModuleEntry>(::dlsym(handle, FEA_SPARSE_MODULE_ENTRY));
  const FeaSparseModule* module = entry != nullptr ? entry() : nullptr;
  if (module == nullptr || module->version != FEA_SPARSE_MODULE_VERSION) {
    error = "the sparse solver module " + path + " is not of this program's version";
    return nullptr;
  }
  loadedModule = module;
  return module;
}

// The loaded module, loading it for a run that did not start its ranks
// (an in-process run); a module that cannot be loaded stops the run.
const FeaSparseModule& Module() {
  std::string error;
  const FeaSparseModule* module = LoadModule(error);
  if (module == nullptr) StopRun("Stop - " + error + ".");
  return *module;
}

// ---------------------------------------------------------------- ranks

// The job code that ends the serving loop of the worker ranks.
constexpr int kEndOfRun = -100;

bool LaunchedByMpi() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

// The rank the launcher gave this process (0 when it gave none).
int LauncherRank() {
  for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMI_RANK", "PMIX_RANK"}) {
    if (const char* text = std::getenv(name)) return std::atoi(text);
  }
  return 0;
}

// ---------------------------------------------------------------- solver calls

int& Icntl(FeaSparseInstance* id, int i) { return Module().icntl(id)[i - 1]; }
int Infog(const FeaSparseInstance* id, int i) { return Module().infog(id)[i - 1]; }

// The same controls on every rank: no solver output, the ordering given by
// the caller, null pivots detected and left out, no parallel root (which
// would not detect null pivots), a centralised matrix and right-hand side.
void Configure(FeaSparseInstance* id) {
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
  Module().cntl(id)[2] = 1.0e-13;
}

// One collective call: the workers are told the job first.
void CallMumps(FeaSparseInstance* id, int job) {
  Module().broadcast_job(&job);
  Module().call(id, job);
}

// A new instance on every rank, configured.
FeaSparseInstance* StartInstance() {
  FeaSparseInstance* id = Module().new_instance();
  if (id == nullptr) StopRun("Stop - not enough memory for the sparse solver.");
  CallMumps(id, -1);
  Configure(id);
  return id;
}

// ---------------------------------------------------------------- the matrix

// The upper triangle of the stiffness matrix, column by column with rows
// ascending, in the solver's numbering: equations that no element reaches
// are left out (their solution is their right-hand side, as the profile
// solver leaves an empty column), the others keep their order.
struct SparseMatrix {
  std::int32_t equationCount = 0;           // NEQ
  std::vector<int> solverIndex;       // per equation (1-based): 1..n, or 0 when no element reaches it
  std::vector<std::int32_t> equationOf;     // per solver index (1-based): its equation
  std::vector<std::int64_t> columnStart;    // n + 1 offsets into the entries
  std::vector<int> row, column;       // solver indices of each entry
  std::vector<double> value;

  int size() const { return static_cast<int>(equationOf.size()) - 1; }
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
      s.solverIndex[static_cast<std::size_t>(k)] = static_cast<int>(s.equationOf.size());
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
    const int col = s.solverIndex[static_cast<std::size_t>(k)];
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
std::vector<int> NestedDissection(const SparseMatrix& s) {
  const int n = s.size();
  std::vector<std::int32_t> degree(static_cast<std::size_t>(n) + 1, 0);
  for (std::int64_t p = 0; p < s.entries(); ++p) {
    if (s.row[static_cast<std::size_t>(p)] != s.column[static_cast<std::size_t>(p)]) {
      ++degree[static_cast<std::size_t>(s.row[static_cast<std::size_t>(p)])];
      ++degree[static_cast<std::size_t>(s.column[static_cast<std::size_t>(p)])];
    }
  }
  std::vector<int> position(static_cast<std::size_t>(n));
  std::iota(position.begin(), position.end(), 1);
  std::vector<std::int32_t> xadj(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) xadj[static_cast<std::size_t>(i)] = xadj[static_cast<std::size_t>(i) - 1] + degree[static_cast<std::size_t>(i)];
  if (xadj.back() == 0) return position;  // no couplings: any order is as good
  std::vector<std::int32_t> adjacency(static_cast<std::size_t>(xadj.back()));
  std::vector<std::int32_t> next(xadj.begin(), xadj.end() - 1);
  for (std::int64_t p = 0; p < s.entries(); ++p) {
    const int r = s.row[static_cast<std::size_t>(p)] - 1, c = s.column[static_cast<std::size_t>(p)] - 1;
    if (r == c) continue;
    adjacency[static_cast<std::size_t>(next[static_cast<std::size_t>(r)]++)] = c;
    adjacency[static_cast<std::size_t>(next[static_cast<std::size_t>(c)]++)] = r;
  }
  std::vector<std::int32_t> perm(static_cast<std::size_t>(n)), iperm(static_cast<std::size_t>(n));
  if (Module().nested_dissection(n, xadj.data(), adjacency.data(), perm.data(), iperm.data()) != 0) {
    StopRun("Stop - the nested-dissection ordering of the sparse solver failed.");
  }
  for (int i = 0; i < n; ++i) position[static_cast<std::size_t>(i)] = static_cast<int>(iperm[static_cast<std::size_t>(i)]) + 1;
  return position;
}

// Entry counts the solver reports as negative are in millions.
std::int64_t Count(int reported) { return reported >= 0 ? reported : -static_cast<std::int64_t>(reported) * 1000000; }

// ---------------------------------------------------------------- the back-end

class SparseSolverBackend : public SolverBackend {
 public:
  explicit SparseSolverBackend(const SolverSettings& settings) {
    EnsureRanks(settings);
    id_ = StartInstance();
  }
  ~SparseSolverBackend() override {
    CallMumps(id_, -2);
    Module().free_instance(id_);
  }
  SparseSolverBackend(const SparseSolverBackend&) = delete;
  SparseSolverBackend& operator=(const SparseSolverBackend&) = delete;

  void Place(AnalysisRun& run, std::int32_t& firstFree) override;
  void ClearMatrix(AnalysisRun&) override { std::fill(s_.value.begin(), s_.value.end(), 0.0); }
  void AssembleMatrix(AnalysisRun& run, const RealArray& elementMatrix, const IntArray& elementEquations,
                      int ndof) override;
  void Solve(AnalysisRun& run, bool factor, bool solve) override;
  // Equations no element reaches are not factored; null pivots are left out.
  bool Solved(const AnalysisRun&, std::int32_t k) const override {
    const int i = s_.solverIndex[static_cast<std::size_t>(k)];
    return i != 0 && !nullPivot_[static_cast<std::size_t>(i)];
  }

 private:
  static void EnsureRanks(const SolverSettings& settings) {
    // A run that did not start its ranks (an in-process run) is one rank.
    if (Module().start_ranks(nullptr, nullptr) != 0) StopRun("Stop - the ranks of the sparse solver did not start.");
    Module().set_blas_threads(settings.threads);
  }
  void Factor(AnalysisRun& run);
  [[noreturn]] void Fail(AnalysisRun& run, const char* phase);

  FeaSparseInstance* id_ = nullptr;
  SparseMatrix s_;
  std::vector<int> position_;
  std::vector<double> rhs_;
  std::vector<bool> nullPivot_;  // per solver index (1-based)
  bool factored_ = false;
};

void SparseSolverBackend::Place(AnalysisRun& run, std::int32_t& firstFree) {
  BuildPattern(run, s_);
  const int n = s_.size();
  rhs_.assign(static_cast<std::size_t>(n), 0.0);
  nullPivot_.assign(static_cast<std::size_t>(n) + 1, false);
  std::int64_t factorEntries = 0;
  if (n > 0) {
    position_ = NestedDissection(s_);
    Module().set_pattern(id_, n, s_.entries(), s_.row.data(), s_.column.data(), position_.data());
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
    const int col = s_.solverIndex[static_cast<std::size_t>(k)];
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
  Module().set_values(id_, s_.value.data());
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
  const int* nullPivots = Module().null_pivots(id_);
  for (int p = 0; p < nullCount; ++p) nullPivot_[static_cast<std::size_t>(nullPivots[p])] = true;
  if (nullCount > 0) run.screen.write(Line(' ').text("ZERO PIVOTS SKIPPED:").integer(nullCount, 8));
  factored_ = true;
}

void SparseSolverBackend::Solve(AnalysisRun& run, bool factor, bool solve) {
  const ModelArrays& a = run.arrays;
  run.shared.strainEnergyIncrement = FEA_R(0.0);
  const int n = s_.size();
  if (n > 0 && (factor || (solve && !factored_))) Factor(run);
  if (!solve || n == 0) return;
  for (int i = 1; i <= n; ++i) rhs_[static_cast<std::size_t>(i) - 1] = a.forceVector(s_.equationOf[static_cast<std::size_t>(i)]);
  Module().set_rhs(id_, rhs_.data(), 1, n);
  CallMumps(id_, 3);
  if (Infog(id_, 1) < 0) Fail(run, "SOLUTION");
  // The energy 0.5 b.x over the solved equations equals the profile
  // solver's 0.5 sum of pivot times scaled right-hand side squared; null
  // pivots add nothing, as zero pivots do there.
  double energy = 0.0;
  for (int i = 1; i <= n; ++i) {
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

#if defined(FEA_HAVE_SPARSE_MODULE)
bool SparseSolverAvailable() { return true; }
#else
bool SparseSolverAvailable() { return false; }
#endif

bool SolverRanks::Start(int& argc, char**& argv, const SolverSettings& settings, std::ostream& err) {
  const bool sparse = settings.kind == SolverKind::Sparse;
  if (!sparse && !LaunchedByMpi()) return true;
  std::string error;
  module_ = LoadModule(error);
  if (module_ == nullptr) {
    if (sparse) {
      err << kSolverSettingName << "=sparse is refused: " << error << "\n";
      return false;
    }
    // Under a launcher without the module every rank but the first ends at
    // once, so that one process runs the model.
    rank_ = LauncherRank();
    return true;
  }
  if (module_->start_ranks(&argc, &argv) != 0) {
    err << "the ranks of the sparse solver did not start\n";
    return false;
  }
  started_ = true;
  rank_ = module_->rank();
  module_->set_blas_threads(settings.threads);
  return true;
}

SolverRanks::~SolverRanks() {
  if (!started_) return;
  if (rank_ == 0) {
    int job = kEndOfRun;
    module_->broadcast_job(&job);
  }
  module_->finish_ranks();
}

int SolverRanks::Serve() {
  if (!started_) return 0;
  FeaSparseInstance* id = nullptr;
  for (;;) {
    int job = 0;
    module_->broadcast_job(&job);
    if (job == kEndOfRun) break;
    if (job == -1) {
      module_->free_instance(id);
      id = module_->new_instance();
      if (id == nullptr) std::abort();  // the collective calls cannot go on without this rank
    }
    module_->call(id, job);
    if (job == -1) Configure(id);
  }
  module_->free_instance(id);
  return 0;
}

}  // namespace fea
