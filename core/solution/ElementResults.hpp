#pragma once
// Element results kept for the result files. While SharedRecords::results
// points at a table, every family that prints results also records, during
// ReportStresses, what fits one value or one tensor per element: the axial
// force of trusses and springs, the end forces of beams, the stress at the
// centre of continua and shells, the status and force of gaps. Without a
// table (the normal case) nothing is recorded.
#include <cstdint>
#include <vector>

#include "core/model/Real.hpp"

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
  // Gap: status 1 open, 2 closed (0 for every other element), gap value and force.
  std::int32_t gapStatus = 0;
  Real gap = FEA_R(0.0);
  Real gapForce = FEA_R(0.0);
};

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

  std::int32_t count() const { return static_cast<std::int32_t>(results_.size()); }
  // The result of element n, 1..count().
  const ElementResult& at(std::int32_t element) const { return results_[static_cast<std::size_t>(element - 1)]; }

 private:
  // Null for an element number outside the table: nothing is recorded for it.
  ElementResult* find(std::int32_t element);

  std::vector<ElementResult> results_;
};

}  // namespace fea
