#pragma once
#include "core/run/RunDriver.hpp"

namespace fea {

// analysis3d: three-dimensional models, with the element library of elements3d.
const ProgramProfile& Program3D();

}  // namespace fea
