// analysis3d: static finite-element analysis of three-dimensional models.
#include "core/run/ProgramMain.hpp"
#include "programs/Program3D.hpp"

int main(int argc, char** argv) {
  return fea::ProgramMain(argc, argv, fea::RunProgram3D, fea_double::RunProgram3D);
}
