#include "programs/Program3D.hpp"

#include <memory>

#include "core/run/SolverSetting.hpp"
#include "elements3d/ElementDispatch3D.hpp"
#include "elements3d/ElementTypes3D.hpp"

namespace fea {

const ProgramProfile& Program3D() {
  static const ProgramProfile profile{3, "VESKA   3D ANALYSIS MODULE", "2-DIMENSIONAL", "2D", &ElementTypes3D(),
                                      [](SharedRecords& shared) -> std::unique_ptr<ElementRoutine> {
                                        return std::make_unique<ElementDispatch3D>(shared);
                                      }};
  return profile;
}

int RunProgram3D(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                  std::ostream& err, std::int32_t storageLimit) {
  // ProgramMain has checked the solver settings already.
  SolverSettings solver;
  if (!ResolveSolverSettings(solver, err)) return 1;
  return RunProgram(Program3D(), arguments, keyboard, out, err, storageLimit, solver);
}

}  // namespace fea
