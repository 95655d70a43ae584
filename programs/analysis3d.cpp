// analysis3d: static finite-element analysis of three-dimensional models.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "core/run/PrecisionSetting.hpp"
#include "core/run/RunDriver.hpp"
#include "core/run/StorageSetting.hpp"
#include "core/solution/SolverSettings.hpp"
#include "core/solution/SparseSolverBackend.hpp"
#include "elements3d/Program3D.hpp"

// The same program built with every real in double precision: the core and
// element libraries compiled a second time under this namespace.
namespace fea_double {
int RunProgram3D(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                  std::ostream& err, std::int32_t storageLimit);
}  // namespace fea_double

int main(int argc, char** argv) {
  std::int32_t storageLimit = fea::kDefaultStorageLimit;
  if (!fea::ResolveStorageLimit(fea::kDefaultStorageLimit, storageLimit, std::cerr)) return 1;
  fea::SolverSettings solver;
  if (!fea::ResolveSolverSettings(solver, std::cerr)) return 1;
  fea::Precision precision = fea::Precision::Single;
  if (!fea::ResolvePrecision(precision, std::cerr)) return 1;
  // The sparse solver works in double precision: choosing it chooses double.
  if (solver.kind == fea::SolverKind::Sparse) precision = fea::Precision::Double;
  // Under an MPI launcher every rank but the first only serves the sparse
  // factorisation; the first does everything else.
  fea::SolverRanks ranks;
  if (!ranks.Start(argc, argv, solver, std::cerr)) return 1;
  if (ranks.worker()) return ranks.Serve();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (precision == fea::Precision::Double) {
    return fea_double::RunProgram3D(arguments, std::cin, std::cout, std::cerr, storageLimit);
  }
  return fea::RunProgram3D(arguments, std::cin, std::cout, std::cerr, storageLimit);
}
