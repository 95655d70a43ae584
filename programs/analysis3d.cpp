// analysis3d: static finite-element analysis of three-dimensional models.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "core/run/RunDriver.hpp"
#include "core/run/StorageSetting.hpp"
#include "core/solution/SolverSettings.hpp"
#include "core/solution/SparseSolverBackend.hpp"
#include "elements3d/Program3D.hpp"

int main(int argc, char** argv) {
  std::int32_t storageLimit = fea::kDefaultStorageLimit;
  if (!fea::ResolveStorageLimit(fea::kDefaultStorageLimit, storageLimit, std::cerr)) return 1;
  fea::SolverSettings solver;
  if (!fea::ResolveSolverSettings(solver, std::cerr)) return 1;
  // Under an MPI launcher every rank but the first only serves the sparse
  // factorisation; the first does everything else.
  fea::SolverRanks ranks(argc, argv, solver);
  if (ranks.worker()) return ranks.Serve();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return fea::ProgramEntry(fea::Program3D(), arguments, std::cin, std::cout, std::cerr, storageLimit, solver);
}
