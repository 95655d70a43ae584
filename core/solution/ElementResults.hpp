#pragma once
// Element results kept for the result files. While SharedRecords::results
// points at a table, every family that prints results also records, during
// ReportStresses, what fits one value or one tensor per element: the axial
// force of trusses and springs, the end forces of beams, the stress at the
// centre of continua and shells, the status and force of gaps. Without a
// table (the normal case) nothing is recorded.
#include <cstdint>
#include <vector>

namespace fea {

struct ElementResult {
  bool hasAxialForce = false;
  float axialForce = 0.0f;
  // Member end forces in member axes: FX, FY, FZ, MX, MY, MZ of end A (node 1) and end B (node 2).
  bool hasEndForces = false;
  float endA[6] = {};
  float endB[6] = {};
  // Symmetric stress tensor in global axes: xx, yy, zz, xy, yz, xz.
  bool hasStress = false;
  float stress[6] = {};
  // Gap: status 1 open, 2 closed (0 for every other element), gap value and force.
  std::int32_t gapStatus = 0;
  float gap = 0.0f;
  float gapForce = 0.0f;
};

class ElementResults {
 public:
  explicit ElementResults(std::int32_t elementCount);

  void recordAxialForce(std::int32_t element, float force);
  void recordEndForces(std::int32_t element, const float endA[6], const float endB[6]);
  void recordStress(std::int32_t element, const float stress[6]);
  // A plane stress state (sx, sy, sxy) given in the local axes whose unit
  // vectors are the rows of T, turned to global axes.
  void recordLocalPlaneStress(std::int32_t element, const float T[3][3], const float local[3]);
  void recordGap(std::int32_t element, std::int32_t status, float gap, float force);

  std::int32_t count() const { return static_cast<std::int32_t>(results_.size()); }
  // The result of element n, 1..count().
  const ElementResult& at(std::int32_t element) const { return results_[static_cast<std::size_t>(element - 1)]; }

 private:
  // Null for an element number outside the table: nothing is recorded for it.
  ElementResult* find(std::int32_t element);

  std::vector<ElementResult> results_;
};

}  // namespace fea
