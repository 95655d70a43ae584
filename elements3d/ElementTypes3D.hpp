#pragma once
// The element types of analysis3d: the one table of its type numbers, read
// by its dispatcher and, through the run's shared records, by the model
// reader, the element loop and the result files.
#include <cstdint>

#include "core/model/ElementTypes.hpp"

namespace fea {

// The families of analysis3d, by the code its table gives them.
enum Family3D : std::int32_t {
  kNoFamily3D = ElementTypeTable::kNoFamily,
  kAxial3D,      // AxialElement3D
  kBeam3D,       // BeamElement3D
  kSolid3D,      // SolidElement3D
  kGap3D,        // GapElement3D
  kFlatShell3D,  // FlatShellElement3D
};

const ElementTypeTable& ElementTypes3D();

}  // namespace fea
