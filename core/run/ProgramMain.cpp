#include "core/run/ProgramMain.hpp"

#include <iostream>

#include "core/run/PrecisionSetting.hpp"
#include "core/run/RunDriver.hpp"
#include "core/run/StorageSetting.hpp"
#include "core/run/SolverSetting.hpp"
#include "core/solution/SparseSolverBackend.hpp"

namespace fea {

int ProgramMain(int argc, char** argv, RunProgramFunction single, RunProgramFunction doublePrecision) {
  std::int32_t storageLimit = kDefaultStorageLimit;
  if (!ResolveStorageLimit(kDefaultStorageLimit, storageLimit, std::cerr)) return 1;
  SolverSettings solver;
  if (!ResolveSolverSettings(solver, std::cerr)) return 1;
  Precision precision = Precision::Single;
  if (!ResolvePrecision(precision, std::cerr)) return 1;
  // The sparse solver works in double precision: choosing it chooses double.
  if (solver.kind == SolverKind::Sparse) precision = Precision::Double;
  // Under an MPI launcher every rank but the first only serves the sparse
  // factorisation; the first does everything else.
  SolverRanks ranks;
  if (!ranks.Start(argc, argv, solver, std::cerr)) return 1;
  if (ranks.worker()) return ranks.Serve();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const RunProgramFunction run = precision == Precision::Double ? doublePrecision : single;
  return run(arguments, std::cin, std::cout, std::cerr, storageLimit);
}

}  // namespace fea
