#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/run/RunDriver.hpp"

namespace fea {

// analysis2d: two-dimensional models, with the element library of elements2d.
const ProgramProfile& Program2D();

// The whole program run in this build's precision: ProgramEntry with
// Program2D().
int RunProgram2D(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                  std::ostream& err, std::int32_t storageLimit);

}  // namespace fea
