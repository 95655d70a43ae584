#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/run/ProgramMain.hpp"
#include "core/run/RunDriver.hpp"

namespace fea {

// analysis3d: three-dimensional models, with the element library of elements3d.
const ProgramProfile& Program3D();

// The whole program run in this build's precision: RunProgram with
// Program3D().
RunProgramSignature RunProgram3D;

}  // namespace fea

// The same run of the double-precision build: the libraries compiled a
// second time with every real a double, under this namespace.
namespace fea_double {
fea::RunProgramSignature RunProgram3D;
}  // namespace fea_double
