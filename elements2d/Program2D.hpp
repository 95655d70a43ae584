#pragma once
#include "core/run/RunDriver.hpp"

namespace fea {

// analysis2d: two-dimensional models, with the element library of elements2d.
const ProgramProfile& Program2D();

}  // namespace fea
