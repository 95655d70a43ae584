#include "core/solution/ElementResults.hpp"

#include <cmath>

namespace fea {
namespace {

// sigma_global = T^T sigma_local T, with sigma_local = [[sx, sxy, 0], [sxy, sy, 0], [0, 0, 0]],
// as xx, yy, zz, xy, yz, xz.
void LocalPlaneToGlobal(const float T[3][3], const float local[3], float global[6]) {
  const float s[3][3] = {{local[0], local[2], 0.0f}, {local[2], local[1], 0.0f}, {0.0f, 0.0f, 0.0f}};
  float g[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = 0.0f;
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

float GaussExtrapolationWeight(const float natural[3], const int sign[3], int dims) {
  const float root3 = std::sqrt(3.0f);
  float w = 1.0f;
  for (int d = 0; d < dims; ++d) w *= (1.0f + static_cast<float>(sign[d]) * root3 * natural[d]) / 2.0f;
  return w;
}

ElementResults::ElementResults(std::int32_t elementCount)
    : results_(static_cast<std::size_t>(elementCount > 0 ? elementCount : 0)) {}

ElementResult* ElementResults::find(std::int32_t element) {
  if (element < 1 || element > count()) return nullptr;
  return &results_[static_cast<std::size_t>(element - 1)];
}

void ElementResults::recordAxialForce(std::int32_t element, float force) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->hasAxialForce = true;
  r->axialForce = force;
}

void ElementResults::recordEndForces(std::int32_t element, const float endA[6], const float endB[6]) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->hasEndForces = true;
  for (int k = 0; k < 6; ++k) {
    r->endA[k] = endA[k];
    r->endB[k] = endB[k];
  }
}

void ElementResults::recordStress(std::int32_t element, const float stress[6]) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->hasStress = true;
  for (int k = 0; k < 6; ++k) r->stress[k] = stress[k];
}

void ElementResults::recordLocalPlaneStress(std::int32_t element, const float T[3][3], const float local[3]) {
  float stress[6];
  LocalPlaneToGlobal(T, local, stress);
  recordStress(element, stress);
}

void ElementResults::recordGap(std::int32_t element, std::int32_t status, float gap, float force) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  r->gapStatus = status;
  r->gap = gap;
  r->gapForce = force;
}

void ElementResults::recordPoint(std::int32_t element, const float position[3], const float stress[6]) {
  if (find(element) == nullptr) return;
  PointStress p;
  p.element = element;
  p.point = points_.empty() || points_.back().element != element ? 1 : points_.back().point + 1;
  for (int k = 0; k < 3; ++k) p.position[k] = position[k];
  for (int k = 0; k < 6; ++k) p.stress[k] = stress[k];
  points_.push_back(p);
}

void ElementResults::recordNodeStress(std::int32_t element, std::int32_t entry, const float stress[6]) {
  ElementResult* r = find(element);
  if (r == nullptr || entry < 1 || entry > 8) return;
  for (int k = 0; k < 6; ++k) r->nodeStress[entry - 1][k] = stress[k];
  if (entry > r->nodeStressCount) r->nodeStressCount = entry;
}

void ElementResults::recordShellSurfaces(std::int32_t element, const float T[3][3], const float top[3],
                                         const float mid[3], const float bottom[3], const float moment[3]) {
  ElementResult* r = find(element);
  if (r == nullptr) return;
  recordLocalPlaneStress(element, T, mid);
  r->hasSurfaces = true;
  LocalPlaneToGlobal(T, top, r->top);
  LocalPlaneToGlobal(T, bottom, r->bottom);
  LocalPlaneToGlobal(T, moment, r->moment);
}

}  // namespace fea
