#pragma once
// Element results kept for the result files. While SharedRecords::results
// points at a table, every family that prints results also records, during
// ReportStresses, what fits one value or one tensor per element: the axial
// force of trusses and springs, the end forces of beams, the stress at the
// centre of continua and shells, the status and force of gaps. Without a
// table (the normal case) nothing is recorded. Continua record, besides,
// the stress of every printed point and the stresses at their nodes
// extrapolated from the 2 x 2 (x 2) Gauss points; shells the stresses of
// their three surfaces and their moments.
#include <cstdint>
#include <vector>

#include "core/base/Real.hpp"

namespace fea {

struct ElementResult {
  bool hasAxialForce = false;
  Real axialForce = FEA_R(0.0);
  // Member end forces in member axes: FX, FY, FZ, MX, MY, MZ of end A (node 1) and end B (node 2).
  bool hasEndForces = false;
  Real endA[6] = {};
  Real endB[6] = {};
  // Symmetric stress tensor in global axes: xx, yy, zz, xy, yz, xz.
  bool hasStress = false;
  Real stress[6] = {};
  // Stresses at the element's node entries 1..nodeStressCount, global axes,
  // extrapolated from the 2 x 2 (x 2) Gauss points (continua only).
  std::int32_t nodeStressCount = 0;
  Real nodeStress[8][6] = {};
  // Shell: the stresses of the top (+z) and bottom surfaces (the middle
  // surface is `stress`) and the moments per unit length Mxx, Myy, Mzz, Mxy,
  // Myz, Mxz, all turned from the element's own axes to global axes.
  bool hasSurfaces = false;
  Real top[6] = {};
  Real bottom[6] = {};
  Real moment[6] = {};
  // Gap: status 1 open, 2 closed (0 for every other element), gap value and force.
  std::int32_t gapStatus = 0;
  Real gap = FEA_R(0.0);
  Real gapForce = FEA_R(0.0);
};

// One printed result point of a continuum: element, point number within the
// element (1, 2, ... in the listing's order), position and stress tensor in
// global axes (xx, yy, zz, xy, yz, xz).
struct PointStress {
  std::int32_t element = 0;
  std::int32_t point = 0;
  Real position[3] = {};
  Real stress[6] = {};
};

// The weight of the Gauss point with coordinate signs `sign` (each -1 or +1,
// at -+1/sqrt 3) in the value extrapolated to the natural coordinates
// `natural` of a node: the product over the `dims` directions of the linear
// Lagrange factor (1 + sign sqrt3 natural) / 2.
Real GaussExtrapolationWeight(const Real natural[3], const int sign[3], int dims);

// The stress at the natural coordinates `natural` extrapolated from the
// 2^dims Gauss points (2 x 2, or 2 x 2 x 2), point p with coordinate signs
// sign[p] and stress gaussStress[p].
void ExtrapolateGaussStress(const Real natural[3], const Real gaussStress[][6], const int sign[][3], int dims,
                            Real value[6]);

class ElementResults {
 public:
  explicit ElementResults(std::int32_t elementCount);

  void recordAxialForce(std::int32_t element, Real force);
  void recordEndForces(std::int32_t element, const Real endA[6], const Real endB[6]);
  void recordStress(std::int32_t element, const Real stress[6]);
  // A plane stress state (sx, sy, sxy) given in the local axes whose unit
  // vectors are the rows of T, turned to global axes.
  void recordLocalPlaneStress(std::int32_t element, const Real T[3][3], const Real local[3]);
  void recordGap(std::int32_t element, std::int32_t status, Real gap, Real force);
  // The stress of the next printed point of the element.
  void recordPoint(std::int32_t element, const Real position[3], const Real stress[6]);
  // The stress at node entry `entry` (1..8) of the element.
  void recordNodeStress(std::int32_t element, std::int32_t entry, const Real stress[6]);
  // Shell surfaces and moments given in the local axes whose unit vectors
  // are the rows of T, each as (xx, yy, xy); the middle surface becomes the
  // element's `stress`.
  void recordShellSurfaces(std::int32_t element, const Real T[3][3], const Real top[3], const Real mid[3],
                           const Real bottom[3], const Real moment[3]);
  const std::vector<PointStress>& points() const { return points_; }

  std::int32_t count() const { return static_cast<std::int32_t>(results_.size()); }
  // The result of element n, 1..count().
  const ElementResult& at(std::int32_t element) const { return results_[static_cast<std::size_t>(element - 1)]; }

 private:
  // Null for an element number outside the table: nothing is recorded for it.
  ElementResult* find(std::int32_t element);

  std::vector<ElementResult> results_;
  std::vector<PointStress> points_;
};

}  // namespace fea
