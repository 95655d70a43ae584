// analysis2d: static finite-element analysis of two-dimensional models.
#include "core/run/ProgramMain.hpp"
#include "elements2d/Program2D.hpp"

// The same program built with every real in double precision: the core and
// element libraries compiled a second time under this namespace.
namespace fea_double {
int RunProgram2D(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                  std::ostream& err, std::int32_t storageLimit);
}  // namespace fea_double

int main(int argc, char** argv) {
  return fea::ProgramMain(argc, argv, fea::RunProgram2D, fea_double::RunProgram2D);
}
