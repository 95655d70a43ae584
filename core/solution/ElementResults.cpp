#include "core/solution/ElementResults.hpp"

#include <cmath>

namespace fea {
namespace {

// sigma_global = T^T sigma_local T, with sigma_local = [[sx, sxy, 0], [sxy, sy, 0], [0, 0, 0]],
// as xx, yy, zz, xy, yz, xz.
void LocalPlaneToGlobal(const Real T[3][3], const Real local[3], Real global[6]) {
  const Real s[3][3] = {{local[0], local[2], FEA_R(0.0)}, {local[2], local[1], FEA_R(0.0)}, {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)}};
  Real g[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      Real sum = FEA_R(0.0);
      for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) sum += T[a][i] * s[a][b] * T[b][j];
      }
      g[i][j] = sum;
    }
  }
  global[0] = g[0][0], global[1] = g[1][1], global[2] = g[2][2];
  global[3] = g[0][1], global[4] = g[1][2], global[5] = g[0][2];
}

}  // namespace

Real GaussExtrapolationWeight(const Real natural[3], const int sign[3], int dims) {
  const Real root3 = std::sqrt(FEA_R(3.0));
  Real w = FEA_R(1.0);
  for (int d = 0; d < dims; ++d) w *= (FEA_R(1.0) + static_cast<Real>(sign[d]) * root3 * natural[d]) / FEA_R(2.0);
  return w;
}

void ExtrapolateGaussStress(const Real natural[3], const Real gaussStress[][6], const int sign[][3], int dims,
                            Real value[6]) {
  for (int k = 0; k < 6; ++k) value[k] = FEA_R(0.0);
  for (int p = 0; p < (1 << dims); ++p) {
    const Real w = GaussExtrapolationWeight(natural, sign[p], dims);
    for (int k = 0; k < 6; ++k) value[k] += w * gaussStress[p][k];
  }
}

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

void ElementResults::recordLocalPlaneStress(std::int32_t element, const Real T[3][3], const Real local[3]) {
  Real stress[6];
  LocalPlaneToGlobal(T, local, stress);
  recordStress(element, stress);
}

void ElementResults::recordGap(std::int32_t element, std::int32_t status, Real gap, Real force) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->gapStatus = status;
  r->gap = gap;
  r->gapForce = force;
}

void ElementResults::recordPoint(std::int32_t element, const Real position[3], const Real stress[6]) {
  if (find(element) == nullptr) return;
  PointStress p;
  p.element = element;
  p.point = points_.empty() || points_.back().element != element ? 1 : points_.back().point + 1;
  for (int k = 0; k < 3; ++k) p.position[k] = position[k];
  for (int k = 0; k < 6; ++k) p.stress[k] = stress[k];
  points_.push_back(p);
}

void ElementResults::recordNodeStress(std::int32_t element, std::int32_t entry, const Real stress[6]) {
  ElementResult* r = find(element);
  if (r == nullptr || entry < 1 || entry > 8) return;
  for (int k = 0; k < 6; ++k) r->nodeStress[entry - 1][k] = stress[k];
  if (entry > r->nodeStressCount) r->nodeStressCount = entry;
}

void ElementResults::recordShellSurfaces(std::int32_t element, const Real T[3][3], const Real top[3],
                                         const Real mid[3], const Real bottom[3], const Real moment[3]) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  recordLocalPlaneStress(element, T, mid);
  r->hasSurfaces = true;
  LocalPlaneToGlobal(T, top, r->top);
  LocalPlaneToGlobal(T, bottom, r->bottom);
  LocalPlaneToGlobal(T, moment, r->moment);
}

}  // namespace fea
