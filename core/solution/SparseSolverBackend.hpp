#pragma once
// The sparse back-end: the upper triangle of the stiffness matrix collected
// entry by entry outside the working area, ordered by nested dissection and
// factored by a multifrontal solver in double precision, with threaded BLAS
// for the fronts and, under an MPI launcher, the factorisation spread over
// the ranks of the run.
#include <iosfwd>
#include <memory>

#include "core/solution/SolverBackend.hpp"
#include "core/solution/SparseSolverModule.h"

namespace fea {

// The sparse back-end (a module that cannot be loaded stops the run; the
// settings and ProgramMain refuse the choice before that).
std::unique_ptr<SolverBackend> MakeSparseSolverBackend(const SolverSettings& settings);

// The ranks of the run, started by ProgramMain before anything else.
// Under an MPI launcher, or with the sparse solver chosen, it loads the
// sparse solver module (analysis_sparse.so, beside the program) and starts
// MPI; every rank but the first then only serves the collective calls of
// the sparse factorisation until the first rank ends the run. Any other run
// loads nothing.
class SolverRanks {
 public:
  SolverRanks() = default;
  ~SolverRanks();
  SolverRanks(const SolverRanks&) = delete;
  SolverRanks& operator=(const SolverRanks&) = delete;

  // False, after writing the reason to `err`, when the sparse solver is
  // chosen and its module cannot be loaded, or when MPI does not start.
  bool Start(int& argc, char**& argv, const SolverSettings& settings, std::ostream& err);
  bool worker() const { return rank_ != 0; }
  // The loop of a worker rank; returns its exit status.
  int Serve();

 private:
  const FeaSparseModule* module_ = nullptr;
  int rank_ = 0;
  bool started_ = false;
};

}  // namespace fea
