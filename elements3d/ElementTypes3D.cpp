#include "elements3d/ElementTypes3D.hpp"

namespace fea {

// Every type from 1 to 100 is accepted; the numbers of no family make an
// element that contributes nothing.
const ElementTypeTable& ElementTypes3D() {
  using enum CellShape;
  static const ElementTypeTable table{
      // first, last, family, name, nodes (fewest, most), result cell, traits
      {1, 9, kNoFamily3D, "none", 0, 0, Points},
      {10, 10, kAxial3D, "truss", 2, 2, Line},
      {11, 19, kAxial3D, "spring", 2, 2, Line},
      {20, 20, kBeam3D, "beam", 2, 2, Line, kReferenceNode},
      // Types 21 to 29 gather whatever node entry 3 holds as their reference point.
      {21, 29, kBeam3D, "beam", 2, 2, Line},
      {30, 34, kSolid3D, "solid", 8, 8, Hexahedron},
      {35, 35, kGap3D, "gap", 2, 2, Line, kGapStatus},
      {36, 39, kSolid3D, "solid", 8, 8, Hexahedron},
      {40, 53, kFlatShell3D, "shell", 3, 3, Triangle},
      {54, 100, kNoFamily3D, "none", 0, 0, Points},
  };
  return table;
}

}  // namespace fea
