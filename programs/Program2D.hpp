#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/run/ProgramMain.hpp"
#include "core/run/RunDriver.hpp"

namespace fea {

// analysis2d: two-dimensional models, with the element library of elements2d.
const ProgramProfile& Program2D();

// The whole program run in this build's precision: RunProgram with
// Program2D().
RunProgramSignature RunProgram2D;

}  // namespace fea

// The same run of the double-precision build: the libraries compiled a
// second time with every real a double, under this namespace.
namespace fea_double {
fea::RunProgramSignature RunProgram2D;
}  // namespace fea_double
