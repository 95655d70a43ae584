#pragma once
// The process entry shared by both programs: the settings of the
// environment, the MPI ranks of the sparse solver, and the choice between
// the single- and the double-precision build of the program.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace fea {

// One build of a program: dialogue, analysis, stop; returns the exit status.
// Each program declares its two builds with this signature
// (programs/Program3D.hpp).
using RunProgramSignature = int(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                                std::ostream& err, std::int32_t storageLimit);
using RunProgramFunction = RunProgramSignature*;

// Reads the storage, solver and precision settings (a refused one ends the
// process with status 1), serves the sparse factorisation on every MPI rank
// but the first, and runs the build the precision asks for.
int ProgramMain(int argc, char** argv, RunProgramFunction single, RunProgramFunction doublePrecision);

}  // namespace fea
