#pragma once
// The element types of analysis2d: the one table of its type numbers, read
// by its dispatcher and, through the run's shared records, by the model
// reader, the element loop and the result files.
#include <cstdint>

#include "core/model/ElementTypes.hpp"

namespace fea {

// The families of analysis2d, by the code its table gives them.
enum Family2D : std::int32_t {
  kNoFamily2D = ElementTypeTable::kNoFamily,
  kPlane2D,         // PlaneElement2D
  kAxisymmetric2D,  // AxisymmetricElement2D
  kAxial2D,         // AxialElement2D
  kBeam2D,          // BeamElement2D
  kGap2D,           // GapElement2D
};

const ElementTypeTable& ElementTypes2D();

}  // namespace fea
