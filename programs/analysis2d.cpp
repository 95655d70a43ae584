// analysis2d: static finite-element analysis of two-dimensional models.
#include "core/run/ProgramMain.hpp"
#include "programs/Program2D.hpp"

int main(int argc, char** argv) {
  return fea::ProgramMain(argc, argv, fea::RunProgram2D, fea_double::RunProgram2D);
}
