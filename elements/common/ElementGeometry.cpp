/*
 * Computes the geometry and stress quantities that element routines need, with results returned
 * through reference and array arguments and no state kept between calls. A caller integrating over
 * a quadrilateral takes points and weights from GaussRule and passes each point to QuadShape.
 * QuadShape builds the corner functions, lets QuadShapeMidside extend them in the plane program,
 * and then maps the derivatives to global axes. LocalFrame and PrincipalStress2D stand alone.
 */
#include "elements/common/ElementGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace fea {

// Both L and the length of w are divisors, so nodes i and j must differ and V must lie off the
// line through them. With a = (2,0,0) and V - X(i) = (0,1,0), w is (0,0,2) and the rows of T are
// the global axes.
void LocalFrame(const RealArray& X, Real T[3][3], Real& L, int i, int j, int ndm, const Real V[3]) {
  // A coordinate the array does not hold (ndm < 3) is 0 for both nodes, so
  // that component of V - X(i) is V itself.
  Real a[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  Real r[3] = {V[0], V[1], V[2]};
  for (int k = 0; k < 3 && k < ndm; ++k) {
    a[k] = X(k + 1, j) - X(k + 1, i);
    r[k] = V[k] - X(k + 1, i);
  }
  L = std::pow(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], FEA_R(0.5));
  for (int k = 0; k < 3; ++k) T[0][k] = a[k] / L;
  // w = a x (V - X(i)), the ordinary cross product.
  Real w[3];
  for (int k = 0; k < 3; ++k) {
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    w[k] = a[k1] * r[k2] - a[k2] * r[k1];
  }
  const Real wl = std::pow(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], FEA_R(0.5));
  for (int k = 0; k < 3; ++k) T[2][k] = w[k] / wl;
  // local y = local z x local x
  for (int k = 0; k < 3; ++k) {
    // z and x are already perpendicular unit vectors, so y needs no scaling of its own.
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    T[1][k] = T[2][k1] * T[0][k2] - T[2][k2] * T[0][k1];
  }
}

// The weights of each rule sum to 4, the area of the square from -1 to 1. Any l other than 1 or 2
// fills nine points, so l must stay within 1 to 3 for totalPoints to agree.
void GaussRule(int l, int& totalPoints, Real SG[9], Real TG[9], Real WG[9]) {
  totalPoints = l * l;
  if (l == 1) {
    SG[0] = FEA_R(0.0);
    TG[0] = FEA_R(0.0);
    WG[0] = FEA_R(4.0);
    return;
  }
  if (l == 2) {
    const Real g = FEA_R(1.0) / std::sqrt(FEA_R(3.0));
    const Real s[4] = {-g, g, g, -g};
    const Real t[4] = {-g, -g, g, g};
    for (int k = 0; k < 4; ++k) {
      SG[k] = s[k];
      TG[k] = t[k];
      WG[k] = FEA_R(1.0);
    }
    return;
  }
  const Real g = std::sqrt(FEA_R(0.6));
  // Corners come first, counter-clockwise from (-,-), then the bottom, right, top and left
  // midsides, then the centre.
  const Real s[9] = {-g, g, g, -g, FEA_R(0.0), g, FEA_R(0.0), -g, FEA_R(0.0)};
  const Real t[9] = {-g, -g, g, g, -g, FEA_R(0.0), g, FEA_R(0.0), FEA_R(0.0)};
  const Real w[9] = {FEA_R(25.0), FEA_R(25.0), FEA_R(25.0), FEA_R(25.0), FEA_R(40.0), FEA_R(40.0), FEA_R(40.0), FEA_R(40.0), FEA_R(64.0)};
  for (int k = 0; k < 9; ++k) {
    SG[k] = s[k];
    TG[k] = t[k];
    // The factor is 1/81: a corner weighs 25/81 = (5/9)(5/9), a midside 40/81 and the centre
    // 64/81.
    WG[k] = w[k] * FEA_R(0.0123456791);
  }
}

void QuadShape(Real xi, Real eta, const RealArray& X, Real SHP[9][3], Real& detJ, int ndm, int nodeCount,
               const IntArray& connectivity, bool naturalOnly, ProgramVariant variant) {
  static const Real s[4] = {-FEA_R(0.5), FEA_R(0.5), FEA_R(0.5), -FEA_R(0.5)};
  static const Real t[4] = {-FEA_R(0.5), -FEA_R(0.5), FEA_R(0.5), FEA_R(0.5)};
  for (int i = 0; i < 4; ++i) {
    SHP[i][2] = (FEA_R(0.5) + s[i] * xi) * (FEA_R(0.5) + t[i] * eta);
    SHP[i][0] = s[i] * (FEA_R(0.5) + t[i] * eta);
    SHP[i][1] = (FEA_R(0.5) + s[i] * xi) * t[i];
  }
  const bool merge = variant == ProgramVariant::Analysis3D ? nodeCount != 4 : nodeCount < 4;
  if (merge) {
    // Values and derivatives are both added, so the three remaining functions still sum to 1.
    // Column 4 keeps its unmerged numbers and is not mapped below.
    for (int k = 0; k < 3; ++k) SHP[2][k] += SHP[3][k];
  } else if (variant == ProgramVariant::Analysis2D && nodeCount > 4) {
    QuadShapeMidside(xi, eta, SHP, connectivity, nodeCount);
  }
  // Only the columns filled above enter the Jacobian: after a merge node 4
  // is part of node 3, and analysis2d fills at most nine columns.
  const int nodes = merge ? std::min(nodeCount, 3) : std::min(nodeCount, 9);
  Real J[2][2] = {{FEA_R(0.0), FEA_R(0.0)}, {FEA_R(0.0), FEA_R(0.0)}};
  for (int r = 0; r < 2 && r < ndm; ++r) {
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < nodes; ++k) J[r][c] += X(r + 1, k + 1) * SHP[k][c];
    }
  }
  // Set before the early return, so natural-only callers receive it too; the mapping below divides
  // by it and needs it nonzero.
  detJ = J[0][0] * J[1][1] - J[0][1] * J[1][0];
  if (naturalOnly) return;
  const Real K11 = J[1][1] / detJ, K22 = J[0][0] / detJ;
  const Real K12 = -J[0][1] / detJ, K21 = -J[1][0] / detJ;
  for (int k = 0; k < nodes; ++k) {
    // Both natural derivatives are saved first because the next two lines overwrite them in place.
    const Real dxi = SHP[k][0], deta = SHP[k][1];
    SHP[k][0] = dxi * K11 + deta * K21;
    SHP[k][1] = dxi * K12 + deta * K22;
  }
}

void QuadShapeMidside(Real xi, Real eta, Real SHP[9][3], const IntArray& connectivity, int nodeCount) {
  const Real S2 = (FEA_R(1.0) - xi * xi) / FEA_R(2.0);
  const Real T2 = (FEA_R(1.0) - eta * eta) / FEA_R(2.0);
  // Absent nodes must hold zeros, since the corner correction at the end reads all four midside
  // columns.
  for (int a = 4; a < 9; ++a) {
    for (int k = 0; k < 3; ++k) SHP[a][k] = FEA_R(0.0);
  }
  // The count is tested first, so connectivity is not read past nodeCount.
  auto present = [&](int node) { return nodeCount >= node && connectivity(node) != 0; };
  if (present(5)) {
    SHP[4][0] = -xi * (FEA_R(1.0) - eta);
    SHP[4][1] = -S2;
    SHP[4][2] = S2 * (FEA_R(1.0) - eta);
  }
  if (present(6)) {
    SHP[5][0] = T2;
    SHP[5][1] = -eta * (FEA_R(1.0) + xi);
    SHP[5][2] = T2 * (FEA_R(1.0) + xi);
  }
  if (present(7)) {
    SHP[6][0] = -xi * (FEA_R(1.0) + eta);
    SHP[6][1] = S2;
    SHP[6][2] = S2 * (FEA_R(1.0) + eta);
  }
  if (present(8)) {
    SHP[7][0] = -T2;
    SHP[7][1] = -eta * (FEA_R(1.0) - xi);
    SHP[7][2] = T2 * (FEA_R(1.0) - xi);
  }
  if (present(9)) {
    SHP[8][0] = -FEA_R(4.0) * xi * T2;
    SHP[8][1] = -FEA_R(4.0) * eta * S2;
    SHP[8][2] = FEA_R(4.0) * S2 * T2;
    // Removes the centre function's share from the other nodes. With all nine nodes at (0,0), N9
    // is 1, each corner falls from 0.25 to 0 and each midside from 0.5 to 0.
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 4; ++i) SHP[i][k] -= FEA_R(0.25) * SHP[8][k];
      for (int i = 4; i < 8; ++i) {
        if (present(i + 1)) SHP[i][k] -= FEA_R(0.5) * SHP[8][k];
      }
    }
  }
  static const int neighbours[4][2] = {{8, 5}, {5, 6}, {6, 7}, {7, 8}};
  for (int i = 0; i < 4; ++i) {
    const int K = neighbours[i][0] - 1, L = neighbours[i][1] - 1;
    // Must follow the centre correction, because it uses the corrected midsides. With nodes 5 to 8
    // and no centre node, each corner at (0,0) becomes 0.25 - 0.5 * (0.5 + 0.5) = -0.25, and the
    // sum stays 1.
    for (int k = 0; k < 3; ++k) SHP[i][k] -= FEA_R(0.5) * (SHP[K][k] + SHP[L][k]);
  }
}

void PrincipalStress2D(const Real stress[3], Real& S1, Real& S2, Real& angle, ProgramVariant variant) {
  const Real sa = stress[0];
  const Real sb = variant == ProgramVariant::Analysis3D ? stress[1] : stress[2];
  const Real tau = variant == ProgramVariant::Analysis3D ? stress[2] : stress[1];
  const Real m = (sa + sb) / FEA_R(2.0);
  const Real b = (sa - sb) / FEA_R(2.0);
  const Real r = std::sqrt(tau * tau + b * b);
  S1 = m + r;
  S2 = m - r;
  angle = FEA_R(45.0);
  // atan2 gives twice the angle in radians, and 22.5 / atan(1) = 90/pi halves it and converts to
  // degrees. For sa = 30, sb = 10, tau = 10, b is 10 and the angle is 22.5.
  if (b != FEA_R(0.0)) angle = std::atan2(tau, b) * FEA_R(22.5) / std::atan(FEA_R(1.0));
}

}  // namespace fea
