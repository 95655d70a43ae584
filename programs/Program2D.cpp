#include "programs/Program2D.hpp"

#include <memory>

#include "core/run/SolverSetting.hpp"
#include "elements2d/ElementDispatch2D.hpp"
#include "elements2d/ElementTypes2D.hpp"

namespace fea {

const ProgramProfile& Program2D() {
  static const ProgramProfile profile{2, "VESKA   2D ANALYSIS MODULE", "3-DIMENSIONAL", "3D", &ElementTypes2D(),
                                      [](SharedRecords& shared) -> std::unique_ptr<ElementRoutine> {
                                        return std::make_unique<ElementDispatch2D>(shared);
                                      }};
  return profile;
}

int RunProgram2D(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                  std::ostream& err, std::int32_t storageLimit) {
  // ProgramMain has checked the solver settings already.
  SolverSettings solver;
  if (!ResolveSolverSettings(solver, err)) return 1;
  return RunProgram(Program2D(), arguments, keyboard, out, err, storageLimit, solver);
}

}  // namespace fea
