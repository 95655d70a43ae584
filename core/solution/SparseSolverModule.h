/* The narrow C interface of the sparse solver module (analysis_sparse.so),
 * the only part of the programs that calls MPI, the multifrontal solver,
 * the nested-dissection ordering and the BLAS. The programs load it at run
 * time, and only when a run needs it; nothing but plain numbers, arrays and
 * one opaque instance pointer crosses this boundary. */
#ifndef FEA_SPARSE_SOLVER_MODULE_H
#define FEA_SPARSE_SOLVER_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a table entry changes meaning; a module of another
 * version is refused. */
#define FEA_SPARSE_MODULE_VERSION 1
#define FEA_SPARSE_MODULE_FILE "analysis_sparse.so"
#define FEA_SPARSE_MODULE_ENTRY "fea_sparse_module"

/* One instance of the multifrontal solver (double precision, symmetric). */
typedef struct FeaSparseInstance FeaSparseInstance;

typedef struct FeaSparseModule {
  int version;

  /* Ranks. start_ranks starts MPI unless it is running already (a build
   * without MPI is one rank) and returns 0 on success; finish_ranks ends it
   * when start_ranks started it. broadcast_job sends the first rank's word
   * to every other rank (nothing on one rank). */
  int (*start_ranks)(int* argc, char*** argv);
  void (*finish_ranks)(void);
  int (*rank)(void);
  int (*rank_count)(void);
  void (*broadcast_job)(int* job);

  /* The BLAS threads of this rank's fronts (OpenBLAS; another BLAS keeps
   * its own count). */
  void (*set_blas_threads)(int threads);

  /* A new instance on all ranks of the run: symmetric, not necessarily
   * positive definite, the first rank factoring too; no call made yet.
   * free_instance releases what new_instance made (after the job -2 call). */
  FeaSparseInstance* (*new_instance)(void);
  void (*free_instance)(FeaSparseInstance* instance);
  /* The control and information arrays, indexed from 0 (ICNTL(i) is
   * icntl[i - 1]); null pivots: the list of INFOG(28) solver indices. */
  int* (*icntl)(FeaSparseInstance* instance);
  double* (*cntl)(FeaSparseInstance* instance);
  const int* (*infog)(const FeaSparseInstance* instance);
  const int* (*null_pivots)(const FeaSparseInstance* instance);
  /* The arrays of the next calls, owned by the caller and kept alive until
   * the instance is done with them: the pattern (1-based row and column of
   * each entry, the elimination position of each unknown), the entry values,
   * the right-hand sides (solved in place). */
  void (*set_pattern)(FeaSparseInstance* instance, int n, int64_t entries, int* row, int* column, int* position);
  void (*set_values)(FeaSparseInstance* instance, double* value);
  void (*set_rhs)(FeaSparseInstance* instance, double* rhs, int count, int leading);
  /* One call of the solver with the job code, on this rank only. */
  void (*call)(FeaSparseInstance* instance, int job);

  /* Nested dissection of a graph of n vertices in compressed rows
   * (0-based, no self-loops): perm[new] = old and iperm[old] = new.
   * Returns 0 on success. */
  int (*nested_dissection)(int n, const int32_t* start, const int32_t* adjacency, int32_t* perm, int32_t* iperm);
} FeaSparseModule;

/* The module's one exported entry. */
typedef const FeaSparseModule* (*FeaSparseModuleEntry)(void);
const FeaSparseModule* fea_sparse_module(void);

#ifdef __cplusplus
}
#endif

#endif
