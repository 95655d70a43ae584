#include "elements3d/SolidElement3D.hpp"

#include <algorithm>
#include <cmath>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementGeometry.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"

namespace fea {

namespace {

// Natural coordinates of the eight nodes.
constexpr Real kXiNode[8] = {FEA_R(1.0), -FEA_R(1.0), -FEA_R(1.0), FEA_R(1.0), FEA_R(1.0), -FEA_R(1.0), -FEA_R(1.0), FEA_R(1.0)};
constexpr Real kEtaNode[8] = {FEA_R(1.0), FEA_R(1.0), -FEA_R(1.0), -FEA_R(1.0), FEA_R(1.0), FEA_R(1.0), -FEA_R(1.0), -FEA_R(1.0)};
constexpr Real kZetaNode[8] = {FEA_R(1.0), FEA_R(1.0), FEA_R(1.0), FEA_R(1.0), -FEA_R(1.0), -FEA_R(1.0), -FEA_R(1.0), -FEA_R(1.0)};

// Corner nodes of the six faces, in the order that makes the face normal
// point out of the element.
constexpr int kFaceCorners[6][4] = {
    {1, 2, 3, 4}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {1, 4, 8, 5}, {5, 8, 7, 6},
};

// Gauss-Legendre points and weights for 1 to 4 points per direction, from
// the negative end to the positive end.
constexpr Real kGaussPoint[4][4] = {
    {FEA_R(0.0)},
    {-FEA_R(0.577350259), FEA_R(0.577350259)},
    {-FEA_R(0.774596691), FEA_R(0.0), FEA_R(0.774596691)},
    {-FEA_R(0.861136317), -FEA_R(0.339981049), FEA_R(0.339981049), FEA_R(0.861136317)},
};
constexpr Real kGaussWeight[4][4] = {
    {FEA_R(2.0)},
    {FEA_R(1.0), FEA_R(1.0)},
    {FEA_R(0.555555582), FEA_R(0.888888896), FEA_R(0.555555582)},
    {FEA_R(0.347854853), FEA_R(0.652145147), FEA_R(0.652145147), FEA_R(0.347854853)},
};

Real G(int n, int i) { return kGaussPoint[n - 1][i]; }
Real W(int n, int i) { return kGaussWeight[n - 1][i]; }

// An edge this short has collapsed: the face is a triangle.
constexpr Real kCollapsedEdge = FEA_R(1.0E-5);

// Stiffness order from PropertyRow(2): 2.0 -> 2, 4.0 -> 4, otherwise 3.
int StiffnessOrder(Real value) {
  if (value == FEA_R(2.0)) return 2;
  if (value == FEA_R(4.0)) return 4;
  return 3;
}

// Stress and residual order from PropertyRow(3): 2.0 -> 2, otherwise 3.
int StressOrder(Real value) { return value == FEA_R(2.0) ? 2 : 3; }

// Row of element dof i (three per node) in ElementMatrix and ElementVector:
// with six dofs per node the solid takes the translations of each node.
int Row(int i, int ndf) { return ndf == 6 ? (i - 1) / 3 * 3 + i : i; }

// Largest spread of one coordinate over the present nodes: the element's
// size, to which the Jacobian test is scaled.
Real ElementSize(const RealArray& X, int ndm, int nodeCount) {
  Real h = FEA_R(0.0);
  for (int r = 1; r <= 3 && r <= ndm; ++r) {
    Real lo = X(r, 1);
    Real hi = X(r, 1);
    for (int a = 2; a <= nodeCount; ++a) {
      lo = std::min(lo, X(r, a));
      hi = std::max(hi, X(r, a));
    }
    h = std::max(h, hi - lo);
  }
  return h;
}


// Distance between nodes i and j, taken as a power 0.5.
Real EdgeLength(const RealArray& X, int i, int j, int ndm) {
  Real sum = FEA_R(0.0);
  for (int r = 1; r <= 3 && r <= ndm; ++r) {
    const Real d = X(r, j) - X(r, i);
    sum += d * d;
  }
  return std::pow(sum, FEA_R(0.5));
}

// Heron's area of the triangle with sides x, y, z.
Real HeronArea(Real x, Real y, Real z) {
  const Real s = (x + y + z) * FEA_R(0.5);
  return std::pow(s * (s - x) * (s - y) * (s - z), FEA_R(0.5));
}

// Dot product of column c (1-based) of B with a strain-ordered vector v.
Real ColumnDot(const Real B[6][24], int c, const Real v[6]) {
  Real sum = FEA_R(0.0);
  for (int m = 0; m < 6; ++m) sum += B[m][c - 1] * v[m];
  return sum;
}

}  // namespace

void HexShape(const RealArray& X, Real B[6][24], Real N[8], Real& detJ, Real xi, Real eta, Real zeta,
              int elementNumber, int ndm, int nodeCount, LineSink& screen) {
  // 1. Shape functions and their derivatives in the natural coordinates.
  Real dN[3][8];
  for (int a = 0; a < 8; ++a) {
    const Real fx = FEA_R(1.0) + kXiNode[a] * xi;
    const Real fy = FEA_R(1.0) + kEtaNode[a] * eta;
    const Real fz = FEA_R(1.0) + kZetaNode[a] * zeta;
    N[a] = fx * fy * fz * FEA_R(0.125);
    dN[0][a] = kXiNode[a] * fy * fz * FEA_R(0.125);
    dN[1][a] = fx * kEtaNode[a] * fz * FEA_R(0.125);
    dN[2][a] = fx * fy * kZetaNode[a] * FEA_R(0.125);
  }

  // 2. Jacobian J(i, j) = sum over the present nodes of dN_a/dxi_i * X(j, a).
  Real J[3][3] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3 && j < ndm; ++j) {
      for (int a = 0; a < nodeCount; ++a) J[i][j] += dN[i][a] * X(j + 1, a + 1);
    }
  }

  // 3. Determinant by the rule of Sarrus; refuse an element whose
  //    determinant is not positive compared with its size cubed.
  detJ = J[0][0] * J[1][1] * J[2][2] + J[0][1] * J[1][2] * J[2][0] + J[0][2] * J[1][0] * J[2][1] -
         J[0][2] * J[1][1] * J[2][0] - J[0][0] * J[1][2] * J[2][1] - J[0][1] * J[1][0] * J[2][2];
  const Real h = ElementSize(X, ndm, nodeCount);
  if (detJ <= FEA_R(1.0E-8) * (h * h * h)) StopForElement(screen, "NON-POSITIVE DETERMINATE FOR ELEM", elementNumber);

  // 4. Inverse from the cofactors, then the global derivatives
  //    dN_a/dx_i = sum over m of Jinv(i, m) * dN_a/dxi_m.
  Real Jinv[3][3];
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int m = 0; m < 3; ++m) {
      const int m1 = (m + 1) % 3, m2 = (m + 2) % 3;
      Jinv[i][m] = (J[m1][i1] * J[m2][i2] - J[m1][i2] * J[m2][i1]) / detJ;
    }
  }
  for (int a = 0; a < nodeCount; ++a) {
    Real dx[3];
    for (int i = 0; i < 3; ++i) dx[i] = Jinv[i][0] * dN[0][a] + Jinv[i][1] * dN[1][a] + Jinv[i][2] * dN[2][a];

    // 5. Columns 3a-2, 3a-1, 3a of B.
    const int c = 3 * a;
    B[0][c] = dx[0];  B[0][c + 1] = FEA_R(0.0);  B[0][c + 2] = FEA_R(0.0);
    B[1][c] = FEA_R(0.0);   B[1][c + 1] = dx[1]; B[1][c + 2] = FEA_R(0.0);
    B[2][c] = FEA_R(0.0);   B[2][c + 1] = FEA_R(0.0);  B[2][c + 2] = dx[2];
    B[3][c] = dx[1];  B[3][c + 1] = dx[0]; B[3][c + 2] = FEA_R(0.0);
    B[4][c] = FEA_R(0.0);   B[4][c + 1] = dx[2]; B[4][c + 2] = dx[1];
    B[5][c] = dx[2];  B[5][c + 1] = FEA_R(0.0);  B[5][c + 2] = dx[0];
  }
}

namespace {

void PrincipalStressInDouble(const Real sigma[6], Real& S1, Real& S2, Real& S3) {
  const double sx = sigma[0], sy = sigma[1], sz = sigma[2];
  const double txy = sigma[3], tyz = sigma[4], txz = sigma[5];
  const double I1 = sx + sy + sz;
  const double I2 = sx * sy + (sx + sy) * sz - txy * txy - tyz * tyz - txz * txz;
  const double I3 = sx * sy * sz + 2.0 * txy * txz * tyz - sx * (tyz * tyz) - sy * (txz * txz) - sz * (txy * txy);
  const double k1 = -I1, k2 = I2, k3 = -I3;
  const double p = (3.0 * k2 - k1 * k1) / 3.0;
  const double q = (2.0 * (k1 * k1 * k1) - 9.0 * k1 * k2 + 27.0 * k3) / 27.0;
  const double r = p == 0.0 ? 0.0 : std::clamp(q / 2.0 * std::sqrt(std::fabs(27.0 / (p * p * p))), -1.0, 1.0);
  const double phi = std::acos(r);
  const double m = std::sqrt(std::fabs(p) / 3.0);
  S1 = static_cast<Real>(-2.0 * m * std::cos(phi / 3.0) - k1 / 3.0);
  S2 = static_cast<Real>(-2.0 * m * std::cos(phi / 3.0 + 2.0943951023931953) - k1 / 3.0);
  S3 = static_cast<Real>(-2.0 * m * std::cos(phi / 3.0 + 4.1887902047863905) - k1 / 3.0);
}

}  // namespace

void PrincipalStress3D(const Real sigma[6], Real result[6]) {
  const Real sx = sigma[0], sy = sigma[1], sz = sigma[2];
  const Real txy = sigma[3], tyz = sigma[4], txz = sigma[5];
  Real S1, S2, S3;
  if (std::fabs(txy) <= FEA_R(0.001) && std::fabs(tyz) <= FEA_R(0.001) && std::fabs(txz) <= FEA_R(0.001)) {
    S1 = sx;
    S2 = sy;
    S3 = sz;
  } else {
    // Invariants, then the roots of the characteristic cubic by the
    // trigonometric solution.
    const Real I1 = sx + sy + sz;
    const Real I2 = sx * sy + (sx + sy) * sz - txy * txy - tyz * tyz - txz * txz;
    const Real I3 = sx * sy * sz + FEA_R(2.0) * txy * txz * tyz - sx * (tyz * tyz) - sy * (txz * txz) - sz * (txy * txy);
    const Real k1 = -I1, k2 = I2, k3 = -I3;
    const Real p = (FEA_R(3.0) * k2 - k1 * k1) / FEA_R(3.0);
    const Real q = (FEA_R(2.0) * (k1 * k1 * k1) - FEA_R(9.0) * k1 * k2 + FEA_R(27.0) * k3) / FEA_R(27.0);
    const Real p3 = p * p * p;
    if (std::isfinite(p3) && p3 != FEA_R(0.0) && std::isfinite(q)) {
      const Real r = std::clamp(q / FEA_R(2.0) * std::sqrt(std::fabs(FEA_R(27.0) / p3)), -FEA_R(1.0), FEA_R(1.0));
      const Real phi = std::acos(r);
      const Real m = std::sqrt(-p / FEA_R(3.0));
      S1 = -FEA_R(2.0) * m * std::cos(phi / FEA_R(3.0)) - k1 / FEA_R(3.0);
      S2 = -FEA_R(2.0) * m * std::cos(phi / FEA_R(3.0) + FEA_R(2.0943952)) - k1 / FEA_R(3.0);
      S3 = -FEA_R(2.0) * m * std::cos(phi / FEA_R(3.0) + FEA_R(4.1887903)) - k1 / FEA_R(3.0);
    } else {
      // Stress differences of more than about 5E6 make p cubed overflow in
      // single precision (and very small ones underflow): the same solution
      // then runs in double precision, where it cannot.
      PrincipalStressInDouble(sigma, S1, S2, S3);
    }
  }
  result[0] = S1;
  result[1] = S2;
  result[2] = S3;
  result[3] = std::fabs(S1 - S2);
  result[4] = std::fabs(S2 - S3);
  result[5] = std::fabs(S3 - S1);
}

void SolidElement3D::operator()(ElementArguments& a) {
  switch (a.operation) {
    case ElementOperation::FormStiffness:
      RequireTranslationDofs(a);
      FormStiffness(a);
      break;
    case ElementOperation::ReportStresses:
      RequireTranslationDofs(a);
      ReportStresses(a);
      break;
    case ElementOperation::FormResidual:
      RequireTranslationDofs(a);
      FormResidual(a);
      break;
    default:
      break;
  }
}

// The dof map places the solid's rows for three or six dofs per node only;
// any other count would put them outside the element's rows.
void SolidElement3D::RequireTranslationDofs(const ElementArguments& a) const {
  if (a.ndf == 3 || a.ndf == 6) return;
  StopForElement(shared_, "SOLID ELEMENT NEEDS 3 OR 6 DOFS PER NODE, ELEM");
}

void SolidElement3D::SetElasticity(const Material& m) {
  for (auto& row : D_) {
    for (Real& d : row) d = FEA_R(0.0);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) D_[i][j] = i == j ? m.isotropicD11() : m.isotropicD12();
    D_[i + 3][i + 3] = m.G();
  }
}

// The present nodes; the element has eight at most.
int SolidElement3D::NodeCount() const { return std::min(shared_.currentElement.activeNodeCount, 8); }

void SolidElement3D::FormStiffness(ElementArguments& a) {
  const int nodeCount = NodeCount();
  const int dofs = 3 * nodeCount;
  const int n = StiffnessOrder(ContinuumProperties(a).stiffnessOrder());
  SetElasticity(Material(a));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        HexShape(a.elementCoordinates, B_, N_, detJ_, G(n, i), G(n, j), G(n, k), shared_.currentElement.number,
                 a.ndm, nodeCount, *shared_.screen);
        const Real w = W(n, i) * W(n, j) * W(n, k) * detJ_;
        for (int ca = 1; ca <= dofs; ++ca) {
          for (int m = 0; m < 6; ++m) {
            DB_[m] = FEA_R(0.0);
            for (int l = 0; l < 6; ++l) DB_[m] += D_[m][l] * B_[l][ca - 1];
          }
          for (int cb = ca; cb <= dofs; ++cb) {
            a.elementMatrix(Row(cb, a.ndf), Row(ca, a.ndf)) += ColumnDot(B_, cb, DB_) * w;
          }
        }
      }
    }
  }
  // The lower triangle has been accumulated; mirror it into the upper one.
  const int size = a.ndf * nodeCount;
  for (int j = 1; j <= size; ++j) {
    for (int i = 1; i <= j; ++i) a.elementMatrix(i, j) = a.elementMatrix(j, i);
  }
}

// ALPHA times the mean temperature of the nodes whose connectivity entry is
// non-zero: the thermal strain removed from the normal strains.
Real SolidElement3D::ThermalStrain(const ElementArguments& a, int nodeCount) const {
  Real sum = FEA_R(0.0);
  int count = 0;
  for (int node = 1; node <= nodeCount; ++node) {
    if (a.elementConnectivity(node) == 0) continue;
    sum += a.elementTemperatures(node);
    ++count;
  }
  const Real Tavg = count > 0 ? sum / static_cast<Real>(count) : FEA_R(0.0);
  return Material(a).alpha() * Tavg;
}

// HexShape at the point, the mechanical strain eps = B U - thermal strain,
// and the stress sigma = D eps.
void SolidElement3D::StressAtPoint(const ElementArguments& a, Real xi, Real eta, Real zeta, int nodeCount,
                                   Real thermalStrain) {
  HexShape(a.elementCoordinates, B_, N_, detJ_, xi, eta, zeta, shared_.currentElement.number, a.ndm, nodeCount,
           *shared_.screen);
  const RealArray& U = a.elementDisplacements;
  for (int m = 0; m < 6; ++m) {
    eps_[m] = FEA_R(0.0);
    for (int node = 1; node <= nodeCount; ++node) {
      const int c = 3 * (node - 1);
      eps_[m] += B_[m][c] * U(1, node) + B_[m][c + 1] * U(2, node) + B_[m][c + 2] * U(3, node);
    }
  }
  for (int m = 0; m < 3; ++m) eps_[m] -= thermalStrain;
  for (int m = 0; m < 6; ++m) {
    sigma_[m] = FEA_R(0.0);
    for (int l = 0; l < 6; ++l) sigma_[m] += D_[m][l] * eps_[l];
  }
}

void SolidElement3D::FormResidual(ElementArguments& a) {
  const int nodeCount = NodeCount();
  const int dofs = 3 * nodeCount;
  const int n = StressOrder(ContinuumProperties(a).resultOrder());
  SetElasticity(Material(a));
  const Real thermalStrain = ThermalStrain(a, nodeCount);
  // Gravity acts along axis 1, 2 or 3 only; any other direction means none.
  const int gd = shared_.currentElement.gravityDirection;
  const bool gravity = gd >= 1 && gd <= 3;
  const Real dens = Material(a).density();
  const Real g = shared_.currentElement.gravityMagnitude;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        StressAtPoint(a, G(n, i), G(n, j), G(n, k), nodeCount, thermalStrain);
        const Real w = W(n, i) * W(n, j) * W(n, k) * detJ_;
        for (int b = 1; b <= dofs; ++b) a.elementVector(Row(b, a.ndf)) -= ColumnDot(B_, b, sigma_) * w;
        if (gravity) {
          for (int node = 1; node <= nodeCount; ++node) {
            a.elementVector((node - 1) * a.ndf + gd) -= N_[node - 1] * dens * g * w;
          }
        }
      }
    }
  }
  if (a.elementLoadFlag != 0) AddFaceLoads(a);
}

void SolidElement3D::AddFaceLoads(ElementArguments& a) {
  // The face table names all eight corners: a model with fewer node entries
  // or element rows has nowhere to read or put them.
  const int nodeEntries = a.elementConnectivity.rows() - 3;
  if (nodeEntries < 8 || a.nst < 8 * a.ndf) {
    StopForElement(shared_, "SOLID FACE LOADS NEED 8 NODES PER ELEMENT, ELEM");
  }
  for (int f = 1; f <= 6; ++f) {
    const Real q = a.elementFaceLoads(f);
    if (q != FEA_R(0.0)) FacePressure(a, kFaceCorners[f - 1], q);
  }
}

// Shares the pressure q of one face among its corners by area, and pushes
// each share against the outward unit normal.
void SolidElement3D::FacePressure(ElementArguments& a, const int corner[4], Real q) {
  const RealArray& X = a.elementCoordinates;
  const int c1 = corner[0], c2 = corner[1], c3 = corner[2], c4 = corner[3];
  const Real e12 = EdgeLength(X, c1, c2, a.ndm);
  const Real e23 = EdgeLength(X, c2, c3, a.ndm);
  const Real e34 = EdgeLength(X, c3, c4, a.ndm);
  const Real e41 = EdgeLength(X, c4, c1, a.ndm);

  // A collapsed edge makes the face a triangle whose corners take a third each.
  Real share[4];
  int first = c1, second = c2, reference = c4;
  if (e12 <= kCollapsedEdge) {
    const Real F = HeronArea(e23, e34, e41) / FEA_R(3.0) * q;
    share[0] = F, share[1] = FEA_R(0.0), share[2] = F, share[3] = F;
    second = c3;
  } else if (e23 <= kCollapsedEdge) {
    const Real F = HeronArea(e12, e34, e41) / FEA_R(3.0) * q;
    share[0] = F, share[1] = F, share[2] = FEA_R(0.0), share[3] = F;
  } else if (e34 <= kCollapsedEdge) {
    const Real F = HeronArea(e12, e23, e41) / FEA_R(3.0) * q;
    share[0] = F, share[1] = F, share[2] = F, share[3] = FEA_R(0.0);
    reference = c3;
  } else if (e41 <= kCollapsedEdge) {
    const Real F = HeronArea(e12, e23, e34) / FEA_R(3.0) * q;
    share[0] = F, share[1] = F, share[2] = F, share[3] = FEA_R(0.0);
    reference = c3;
  } else {
    // Each corner takes half the triangle formed by itself and its two neighbours.
    const Real d13 = EdgeLength(X, c1, c3, a.ndm);
    const Real d24 = EdgeLength(X, c2, c4, a.ndm);
    share[0] = q * FEA_R(0.5) * HeronArea(e12, e41, d24);
    share[1] = q * FEA_R(0.5) * HeronArea(e12, e23, d13);
    share[2] = q * FEA_R(0.5) * HeronArea(e23, e34, d24);
    share[3] = q * FEA_R(0.5) * HeronArea(e34, e41, d13);
  }

  // The unit normal is the local z axis of the frame first -> second with
  // the reference corner on its positive y side.
  Real V[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  for (int r = 1; r <= 3 && r <= a.ndm; ++r) V[r - 1] = X(r, reference);
  Real T[3][3];
  Real L = FEA_R(0.0);
  LocalFrame(X, T, L, first, second, a.ndm, V);
  for (int k = 0; k < 4; ++k) {
    for (int i = 1; i <= 3; ++i) a.elementVector((corner[k] - 1) * a.ndf + i) -= T[2][i - 1] * share[k];
  }
}

void SolidElement3D::ReportStresses(ElementArguments& a) {
  const int nodeCount = NodeCount();
  const int n = StressOrder(ContinuumProperties(a).resultOrder());
  SetElasticity(Material(a));
  const Real thermalStrain = ThermalStrain(a, nodeCount);
  if (n == 3 && ContinuumProperties(a).resultPoints() == FEA_R(0.0)) {
    // The element centre only.
    StressAtPoint(a, FEA_R(0.0), FEA_R(0.0), FEA_R(0.0), nodeCount, thermalStrain);
    PrincipalStress3D(sigma_, principal_);
    PrintPoint();
    RecordPoint(a, nodeCount);
    RecordCentreStress(a, nodeCount, thermalStrain);
    RecordNodeStresses(a, nodeCount, thermalStrain);
    return;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        StressAtPoint(a, G(n, i), G(n, j), G(n, k), nodeCount, thermalStrain);
        PrincipalStress3D(sigma_, principal_);
        PrintPoint();
        RecordPoint(a, nodeCount);
      }
    }
  }
  RecordCentreStress(a, nodeCount, thermalStrain);
  RecordNodeStresses(a, nodeCount, thermalStrain);
}

// The position and stress of the point just printed, for the result files.
void SolidElement3D::RecordPoint(const ElementArguments& a, int nodeCount) {
  if (shared_.results == nullptr) return;
  Real x[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  for (int r = 1; r <= 3 && r <= a.ndm; ++r) {
    for (int i = 1; i <= nodeCount; ++i) x[r - 1] += N_[i - 1] * a.elementCoordinates(r, i);
  }
  shared_.results->recordPoint(shared_.currentElement.number, x, sigma_);
}

// The stresses at the eight nodes, extrapolated trilinearly from the
// 2 x 2 x 2 Gauss points (inside the element even where corners collapse),
// for the nodal stresses of the result files.
void SolidElement3D::RecordNodeStresses(const ElementArguments& a, int nodeCount, Real thermalStrain) {
  if (shared_.results == nullptr) return;
  static constexpr int kSign[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                                      {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1}};
  static constexpr Real kNode[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                        {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
  const Real g = FEA_R(1.0) / std::sqrt(FEA_R(3.0));
  for (int p = 0; p < 8; ++p) {
    StressAtPoint(a, kSign[p][0] * g, kSign[p][1] * g, kSign[p][2] * g, nodeCount, thermalStrain);
    for (int k = 0; k < 6; ++k) gaussStress_[p][k] = sigma_[k];
  }
  for (int i = 0; i < nodeCount; ++i) {
    Real value[6];
    ExtrapolateGaussStress(kNode[i], gaussStress_, kSign, 3, value);
    shared_.results->recordNodeStress(shared_.currentElement.number, i + 1, value);
  }
}

// The stress at the element centre, for the result files (only while they
// collect results); the stress order is that of sigma_: xx, yy, zz, xy, yz, xz.
void SolidElement3D::RecordCentreStress(const ElementArguments& a, int nodeCount, Real thermalStrain) {
  if (shared_.results == nullptr) return;
  StressAtPoint(a, FEA_R(0.0), FEA_R(0.0), FEA_R(0.0), nodeCount, thermalStrain);
  shared_.results->recordStress(shared_.currentElement.number, sigma_);
}

// One result block: the element identity, the stresses, the principal
// values and the mechanical strains of the current point.
void SolidElement3D::PrintPoint() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .text(" ELEM=").integer(e.number, 5)
                .blanks(2).text("MATL=").integer(e.material, 3)
                .blanks(2).text("PROP=").integer(e.propertySet, 3)
                .blanks(2).text("TYPE=").integer(e.type, 3));
  out.write(Line(' ')
                .blanks(8).text("SX=").general(sigma_[0], 13, 4)
                .blanks(4).text("SY=").general(sigma_[1], 13, 4)
                .blanks(4).text("SZ=").general(sigma_[2], 13, 4)
                .blanks(3).text("SXY=").general(sigma_[3], 13, 4)
                .blanks(3).text("SYZ=").general(sigma_[4], 13, 4)
                .blanks(3).text("SXZ=").general(sigma_[5], 13, 4));
  out.write(Line(' ')
                .blanks(8).text("S1=").general(principal_[0], 13, 4)
                .blanks(4).text("S2=").general(principal_[1], 13, 4)
                .blanks(4).text("S3=").general(principal_[2], 13, 4)
                .blanks(3).text("S12=").general(principal_[3], 13, 4)
                .blanks(2).text(" S23=").general(principal_[4], 13, 4)
                .blanks(2).text(" S31=").general(principal_[5], 13, 4));
  out.write(Line(' ')
                .blanks(6).text(" EPX=").general(eps_[0], 13, 4)
                .blanks(2).text(" EPY=").general(eps_[1], 13, 4)
                .blanks(2).text(" EPZ=").general(eps_[2], 13, 4)
                .blanks(2).text("EPXY=").general(eps_[3], 13, 4)
                .blanks(2).text("EPYZ=").general(eps_[4], 13, 4)
                .blanks(2).text("EPXZ=").general(eps_[5], 13, 4));
}

}  // namespace fea
