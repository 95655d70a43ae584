/*
 * Fills a table with one slot per element. Each record call looks up its slot, sets the flag or
 * status for its kind of result and copies the values in, so a repeat overwrites the earlier
 * values of that kind and leaves the other kinds alone.
 */
#include "core/solution/ElementResults.hpp"

namespace fea {

// A negative count is taken as zero, since the cast to an unsigned size would otherwise ask for a
// huge table.
ElementResults::ElementResults(std::int32_t elementCount)
    : results_(static_cast<std::size_t>(elementCount > 0 ? elementCount : 0)) {}

ElementResult* ElementResults::find(std::int32_t element) {
  if (element < 1 || element > count()) return nullptr;
  return &results_[static_cast<std::size_t>(element - 1)];
}

void ElementResults::recordAxialForce(std::int32_t element, Real force) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->hasAxialForce = true;
  r->axialForce = force;
}

void ElementResults::recordEndForces(std::int32_t element, const Real endA[6], const Real endB[6]) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->hasEndForces = true;
  for (int k = 0; k < 6; ++k) {
    r->endA[k] = endA[k];
    r->endB[k] = endB[k];
  }
}

void ElementResults::recordStress(std::int32_t element, const Real stress[6]) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->hasStress = true;
  for (int k = 0; k < 6; ++k) r->stress[k] = stress[k];
}

// sigma_global = T^T sigma_local T, with sigma_local = [[sx, sxy, 0], [sxy, sy, 0], [0, 0, 0]].
void ElementResults::recordLocalPlaneStress(std::int32_t element, const Real T[3][3], const Real local[3]) {
  const Real s[3][3] = {{local[0], local[2], FEA_R(0.0)}, {local[2], local[1], FEA_R(0.0)}, {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)}};
  Real g[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      Real sum = FEA_R(0.0);
      // Row and column 2 of s are zero, so both sums stop at 1 and the third row of T is not read.
      for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) sum += T[a][i] * s[a][b] * T[b][j];
      }
      g[i][j] = sum;
    }
  }
  // With T's first row (0, 1, 0) and local = (10, 0, 0), only g[1][1] = 10 is nonzero, so the
  // stress is pure yy.
  const Real stress[6] = {g[0][0], g[1][1], g[2][2], g[0][1], g[1][2], g[0][2]};
  recordStress(element, stress);
}

void ElementResults::recordGap(std::int32_t element, std::int32_t status, Real gap, Real force) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->gapStatus = status;
  r->gap = gap;
  r->gapForce = force;
}

}  // namespace fea
