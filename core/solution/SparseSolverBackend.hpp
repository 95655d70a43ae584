#pragma once
// The sparse back-end: the upper triangle of the stiffness matrix collected
// entry by entry outside the working area, ordered by nested dissection and
// factored by a multifrontal solver in double precision, with threaded BLAS
// for the fronts and, under an MPI launcher, the factorisation spread over
// the ranks of the run.
#include <memory>

#include "core/solution/SolverBackend.hpp"

namespace fea {

// The sparse back-end (a build without one stops the run; the settings
// refuse the choice before that).
std::unique_ptr<SolverBackend> MakeSparseSolverBackend(const SolverSettings& settings);

// The ranks of the run. Started by the program entry before anything else:
// under an MPI launcher (or with the sparse solver chosen) it starts MPI;
// every rank but the first then only serves the collective calls of the
// sparse factorisation until the first rank ends the run.
class SolverRanks {
 public:
  SolverRanks(int& argc, char**& argv, const SolverSettings& settings);
  ~SolverRanks();
  SolverRanks(const SolverRanks&) = delete;
  SolverRanks& operator=(const SolverRanks&) = delete;

  bool worker() const { return rank_ != 0; }
  // The loop of a worker rank; returns its exit status.
  int Serve();

 private:
  int rank_ = 0;
  [[maybe_unused]] bool started_ = false;  // unused in a build without the sparse solver
};

}  // namespace fea
