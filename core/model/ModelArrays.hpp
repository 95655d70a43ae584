#pragma once
// Views of the problem arrays at their positions in the working area.
#include "core/model/ArrayLayout.hpp"
#include "core/model/WorkingArea.hpp"

namespace fea {

struct ModelArrays {
  RealArray elementDisplacements;  // NF x (2 NEN)
  RealArray elementCoordinates;    // ND x NENX
  RealArray elementTemperatures;   // NEN
  IntArray elementEquations;       // NF x NEN
  RealArray elementVector;         // NST
  RealArray elementMatrix;         // NST x NST
  RealArray propertyTable;         // 10 x NP
  RealArray materialTable;         // 10 x NM
  IntArray dofTable;               // NF x NN
  RealArray nodeCoordinates;       // ND x NN
  IntArray connectivityTable;      // NEN1 x NE
  IntArray elementLoadFlags;       // NE
  RealArray faceLoadTable;         // 6 x NE
  RealArray nodalLoadTable;        // NF x NN
  RealArray nodalTemperatures;     // NN
  IntArray profilePointers;        // NEQ
  RealArray totalDisplacements;    // NEQ
  RealArray forceVector;           // NF x NN
  RealArray profileMatrix;         // ProfilePointers(NEQ)
};

// The input-phase arrays (1 to 16).
void ViewInputArrays(WorkingArea& area, const ArrayLayout& layout, const ModelControl& control, ModelArrays& arrays);
// The solution vectors (17 and 18), once laid out.
void ViewSolutionArrays(WorkingArea& area, const ArrayLayout& layout, ModelArrays& arrays);

}  // namespace fea
