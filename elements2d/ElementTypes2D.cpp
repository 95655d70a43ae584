#include "elements2d/ElementTypes2D.hpp"

namespace fea {

// Every type from 1 to 100 is accepted; 30 to 34 make an element that
// contributes nothing, and every number of no other family is a plane element.
const ElementTypeTable& ElementTypes2D() {
  using enum CellShape;
  static const ElementTypeTable table{
      // first, last, family, name, nodes (fewest, most), result cell, traits
      {1, 1, kPlane2D, "plane-stress", 3, 9, Isoparametric},
      {2, 2, kPlane2D, "plane-strain", 3, 9, Isoparametric},
      {3, 3, kAxisymmetric2D, "axisymmetric", 3, 4, Corners, kPerRadian},
      // Plane strain and plane stress with the out-of-plane (ZZ) results.
      {4, 4, kAxisymmetric2D, "plane-strain-zz", 3, 4, Corners},
      {5, 5, kAxisymmetric2D, "plane-stress-zz", 3, 4, Corners},
      {6, 9, kPlane2D, "plane", 3, 9, Isoparametric},
      {10, 10, kAxial2D, "truss", 2, 2, Line},
      {11, 19, kAxial2D, "spring", 2, 2, Line},
      {20, 29, kBeam2D, "beam", 2, 2, Line},
      {30, 34, kNoFamily2D, "none", 0, 0, Points},
      {35, 35, kGap2D, "gap", 2, 2, Line, kGapStatus},
      {36, 100, kPlane2D, "plane", 3, 9, Isoparametric},
  };
  return table;
}

}  // namespace fea
