// The sparse solver module: MPI, the multifrontal solver (MUMPS), the
// nested-dissection ordering (METIS) and the BLAS thread count behind the
// plain C table of SparseSolverModule.h. It holds no solver logic: the
// back-end in the core builds the matrix, numbering and controls and calls
// through the table.
#include "core/solution/SparseSolverModule.h"

#include <dlfcn.h>
#include <dmumps_c.h>
#include <metis.h>

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#if defined(FEA_MUMPS_MPI)
#include <mpi.h>
#endif

static_assert(std::is_same_v<MUMPS_INT, int>, "the table passes the solver's indices as int");
static_assert(sizeof(MUMPS_INT8) == sizeof(std::int64_t), "the table passes the entry count as int64_t");

struct FeaSparseInstance {
  DMUMPS_STRUC_C id;
};

namespace {

int rankCount = 1;

#if defined(FEA_MUMPS_MPI)
bool mpiStartedHere = false;  // this module started MPI, and ends it

int StartRanks(int* argc, char*** argv) {
  int started = 0;
  MPI_Initialized(&started);
  if (!started) {
    if (MPI_Init(argc, argv) != MPI_SUCCESS) return 1;
    mpiStartedHere = true;
  }
  MPI_Comm_size(MPI_COMM_WORLD, &rankCount);
  return 0;
}
void FinishRanks() {
  int finished = 0;
  MPI_Finalized(&finished);
  if (mpiStartedHere && !finished) MPI_Finalize();
}
int Rank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}
void BroadcastJob(int* job) {
  if (rankCount > 1) MPI_Bcast(job, 1, MPI_INT, 0, MPI_COMM_WORLD);
}
MUMPS_INT WorldCommunicator() { return static_cast<MUMPS_INT>(MPI_Comm_c2f(MPI_COMM_WORLD)); }
#else
// The communicator value of the sequential library.
constexpr MUMPS_INT kSequentialCommunicator = -987654;

int StartRanks(int*, char***) { return 0; }
void FinishRanks() {}
int Rank() { return 0; }
void BroadcastJob(int*) {}
MUMPS_INT WorldCommunicator() { return kSequentialCommunicator; }
#endif

int RankCount() { return rankCount; }

// OpenBLAS takes its thread count at run time; it is found by name so that
// another BLAS behind the same interface keeps its own.
void SetBlasThreads(int threads) {
  using SetThreads = void (*)(int);
  if (void* symbol = ::dlsym(RTLD_DEFAULT, "openblas_set_num_threads")) {
    reinterpret_cast<SetThreads>(symbol)(threads);
  }
}

FeaSparseInstance* NewInstance() {
  auto* instance = new (std::nothrow) FeaSparseInstance();
  if (instance == nullptr) return nullptr;
  instance->id.comm_fortran = WorldCommunicator();
  instance->id.par = 1;  // the first rank factors too
  instance->id.sym = 2;  // symmetric, not necessarily positive definite
  return instance;
}
void FreeInstance(FeaSparseInstance* instance) { delete instance; }

int* Icntl(FeaSparseInstance* instance) { return instance->id.icntl; }
double* Cntl(FeaSparseInstance* instance) { return instance->id.cntl; }
const int* Infog(const FeaSparseInstance* instance) { return instance->id.infog; }
const int* NullPivots(const FeaSparseInstance* instance) { return instance->id.pivnul_list; }

void SetPattern(FeaSparseInstance* instance, int n, std::int64_t entries, int* row, int* column, int* position) {
  instance->id.n = n;
  instance->id.nnz = entries;
  instance->id.irn = row;
  instance->id.jcn = column;
  instance->id.perm_in = position;
}
void SetValues(FeaSparseInstance* instance, double* value) { instance->id.a = value; }
void SetRhs(FeaSparseInstance* instance, double* rhs, int count, int leading) {
  instance->id.rhs = rhs;
  instance->id.nrhs = count;
  instance->id.lrhs = leading;
}
void Call(FeaSparseInstance* instance, int job) {
  instance->id.job = job;
  dmumps_c(&instance->id);
}

int NestedDissection(int n, const std::int32_t* start, const std::int32_t* adjacency, std::int32_t* perm,
                     std::int32_t* iperm) {
  static_assert(sizeof(idx_t) == sizeof(std::int32_t), "the ordering library's indices are 32-bit");
  idx_t vertices = n;
  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  options[METIS_OPTION_NUMBERING] = 0;
  // The library takes its graph through non-const pointers but only reads it.
  const int status = METIS_NodeND(&vertices, const_cast<idx_t*>(start), const_cast<idx_t*>(adjacency), nullptr,
                                  options, perm, iperm);
  return status == METIS_OK ? 0 : 1;
}

const FeaSparseModule kModule = {
    FEA_SPARSE_MODULE_VERSION,
    StartRanks,
    FinishRanks,
    Rank,
    RankCount,
    BroadcastJob,
    SetBlasThreads,
    NewInstance,
    FreeInstance,
    Icntl,
    Cntl,
    Infog,
    NullPivots,
    SetPattern,
    SetValues,
    SetRhs,
    Call,
    NestedDissection,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const FeaSparseModule* fea_sparse_module(void) { return &kModule; }
