#include "elements/common/ElementGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace fea {

void LocalFrame(const RealArray& X, float T[3][3], float& L, int i, int j, int ndm, const float V[3]) {
  // A coordinate the array does not hold (ndm < 3) is 0 for both nodes, so
  // that component of V - X(i) is V itself.
  float a[3] = {0.0f, 0.0f, 0.0f};
  float r[3] = {V[0], V[1], V[2]};
  for (int k = 0; k < 3 && k < ndm; ++k) {
    a[k] = X(k + 1, j) - X(k + 1, i);
    r[k] = V[k] - X(k + 1, i);
  }
  L = std::pow(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 0.5f);
  for (int k = 0; k < 3; ++k) T[0][k] = a[k] / L;
  // w = a x (V - X(i)), the ordinary cross product.
  float w[3];
  for (int k = 0; k < 3; ++k) {
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    w[k] = a[k1] * r[k2] - a[k2] * r[k1];
  }
  const float wl = std::pow(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], 0.5f);
  for (int k = 0; k < 3; ++k) T[2][k] = w[k] / wl;
  // local y = local z x local x
  for (int k = 0; k < 3; ++k) {
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    T[1][k] = T[2][k1] * T[0][k2] - T[2][k2] * T[0][k1];
  }
}

void GaussRule(int l, int& totalPoints, float SG[9], float TG[9], float WG[9]) {
  totalPoints = l * l;
  if (l == 1) {
    SG[0] = 0.0f;
    TG[0] = 0.0f;
    WG[0] = 4.0f;
    return;
  }
  if (l == 2) {
    const float g = 1.0f / std::sqrt(3.0f);
    const float s[4] = {-g, g, g, -g};
    const float t[4] = {-g, -g, g, g};
    for (int k = 0; k < 4; ++k) {
      SG[k] = s[k];
      TG[k] = t[k];
      WG[k] = 1.0f;
    }
    return;
  }
  const float g = std::sqrt(0.6f);
  const float s[9] = {-g, g, g, -g, 0.0f, g, 0.0f, -g, 0.0f};
  const float t[9] = {-g, -g, g, g, -g, 0.0f, g, 0.0f, 0.0f};
  const float w[9] = {25.0f, 25.0f, 25.0f, 25.0f, 40.0f, 40.0f, 40.0f, 40.0f, 64.0f};
  for (int k = 0; k < 9; ++k) {
    SG[k] = s[k];
    TG[k] = t[k];
    WG[k] = w[k] * 0.0123456791f;
  }
}

void QuadShape(float xi, float eta, const RealArray& X, float SHP[9][3], float& detJ, int ndm, int nodeCount,
               const IntArray& connectivity, bool naturalOnly, ProgramVariant variant) {
  static const float s[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
  static const float t[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 4; ++i) {
    SHP[i][2] = (0.5f + s[i] * xi) * (0.5f + t[i] * eta);
    SHP[i][0] = s[i] * (0.5f + t[i] * eta);
    SHP[i][1] = (0.5f + s[i] * xi) * t[i];
  }
  const bool merge = variant == ProgramVariant::Analysis3D ? nodeCount != 4 : nodeCount < 4;
  if (merge) {
    for (int k = 0; k < 3; ++k) SHP[2][k] += SHP[3][k];
  } else if (variant == ProgramVariant::Analysis2D && nodeCount > 4) {
    QuadShapeMidside(xi, eta, SHP, connectivity, nodeCount);
  }
  // Only the columns filled above enter the Jacobian: after a merge node 4
  // is part of node 3, and analysis2d fills at most nine columns.
  const int nodes = merge ? std::min(nodeCount, 3) : std::min(nodeCount, 9);
  float J[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
  for (int r = 0; r < 2 && r < ndm; ++r) {
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < nodes; ++k) J[r][c] += X(r + 1, k + 1) * SHP[k][c];
    }
  }
  detJ = J[0][0] * J[1][1] - J[0][1] * J[1][0];
  if (naturalOnly) return;
  const float K11 = J[1][1] / detJ, K22 = J[0][0] / detJ;
  const float K12 = -J[0][1] / detJ, K21 = -J[1][0] / detJ;
  for (int k = 0; k < nodes; ++k) {
    const float dxi = SHP[k][0], deta = SHP[k][1];
    SHP[k][0] = dxi * K11 + deta * K21;
    SHP[k][1] = dxi * K12 + deta * K22;
  }
}

void QuadShapeMidside(float xi, float eta, float SHP[9][3], const IntArray& connectivity, int nodeCount) {
  const float S2 = (1.0f - xi * xi) / 2.0f;
  const float T2 = (1.0f - eta * eta) / 2.0f;
  for (int a = 4; a < 9; ++a) {
    for (int k = 0; k < 3; ++k) SHP[a][k] = 0.0f;
  }
  auto present = [&](int node) { return nodeCount >= node && connectivity(node) != 0; };
  if (present(5)) {
    SHP[4][0] = -xi * (1.0f - eta);
    SHP[4][1] = -S2;
    SHP[4][2] = S2 * (1.0f - eta);
  }
  if (present(6)) {
    SHP[5][0] = T2;
    SHP[5][1] = -eta * (1.0f + xi);
    SHP[5][2] = T2 * (1.0f + xi);
  }
  if (present(7)) {
    SHP[6][0] = -xi * (1.0f + eta);
    SHP[6][1] = S2;
    SHP[6][2] = S2 * (1.0f + eta);
  }
  if (present(8)) {
    SHP[7][0] = -T2;
    SHP[7][1] = -eta * (1.0f - xi);
    SHP[7][2] = T2 * (1.0f - xi);
  }
  if (present(9)) {
    SHP[8][0] = -4.0f * xi * T2;
    SHP[8][1] = -4.0f * eta * S2;
    SHP[8][2] = 4.0f * S2 * T2;
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 4; ++i) SHP[i][k] -= 0.25f * SHP[8][k];
      for (int i = 4; i < 8; ++i) {
        if (present(i + 1)) SHP[i][k] -= 0.5f * SHP[8][k];
      }
    }
  }
  static const int neighbours[4][2] = {{8, 5}, {5, 6}, {6, 7}, {7, 8}};
  for (int i = 0; i < 4; ++i) {
    const int K = neighbours[i][0] - 1, L = neighbours[i][1] - 1;
    for (int k = 0; k < 3; ++k) SHP[i][k] -= 0.5f * (SHP[K][k] + SHP[L][k]);
  }
}

void PrincipalStress2D(const float stress[3], float& S1, float& S2, float& angle, ProgramVariant variant) {
  const float sa = stress[0];
  const float sb = variant == ProgramVariant::Analysis3D ? stress[1] : stress[2];
  const float tau = variant == ProgramVariant::Analysis3D ? stress[2] : stress[1];
  const float m = (sa + sb) / 2.0f;
  const float b = (sa - sb) / 2.0f;
  const float r = std::sqrt(tau * tau + b * b);
  S1 = m + r;
  S2 = m - r;
  angle = 45.0f;
  if (b != 0.0f) angle = std::atan2(tau, b) * 22.5f / std::atan(1.0f);
}

}  // namespace fea
