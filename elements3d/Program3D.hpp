#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/run/RunDriver.hpp"

namespace fea {

// analysis3d: three-dimensional models, with the element library of elements3d.
const ProgramProfile& Program3D();

// The whole program run in this build's precision: ProgramEntry with
// Program3D().
int RunProgram3D(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                  std::ostream& err, std::int32_t storageLimit);

}  // namespace fea
