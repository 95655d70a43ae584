// analysis3d: static finite-element analysis of three-dimensional models.
#include "core/run/ProgramMain.hpp"
#include "elements3d/Program3D.hpp"

// The same program built with every real in double precision: the core and
// element libraries compiled a second time under this namespace.
namespace fea_double {
int RunProgram3D(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                  std::ostream& err, std::int32_t storageLimit);
}  // namespace fea_double

int main(int argc, char** argv) {
  return fea::ProgramMain(argc, argv, fea::RunProgram3D, fea_double::RunProgram3D);
}
