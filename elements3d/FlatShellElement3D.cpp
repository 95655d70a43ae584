#include "elements3d/FlatShellElement3D.hpp"

#include <algorithm>
#include <cmath>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/ResultLines.hpp"
#include "elements/common/ElementGeometry.hpp"
#include "elements3d/DktBending.hpp"

namespace fea {

namespace {

// Largest sine of the angle at corner 1 that still counts as corners in a line.
constexpr Real kCollinearSine = FEA_R(1.0E-6);

// Centroid of the triangle in area coordinates.
constexpr Real kThird = FEA_R(0.333333);

}  // namespace

void FlatShellElement3D::operator()(ElementArguments& a) {
  switch (a.operation) {
    case ElementOperation::FormStiffness:
    case ElementOperation::ReportStresses:
    case ElementOperation::FormResidual:
      break;
    default:  // codes 1, 2 and 5: nothing to do
      return;
  }
  CheckDataModel(a);
  CheckArea(a);
  Properties(a);
  LocalGeometry(a);
  BendingRigidity();
  switch (a.operation) {
    case ElementOperation::FormStiffness:
      FormStiffness(a);
      break;
    case ElementOperation::ReportStresses:
      ReportStresses(a);
      break;
    default:
      FormResidual(a);
      break;
  }
}

// Corner k owns rows 6(k-1)+1 .. 6(k-1)+6 and the displacements are read with
// the node stride ndf: anything but six dofs per node, or element arrays
// shorter than 18, would misread or run past them.
void FlatShellElement3D::CheckDataModel(const ElementArguments& a) const {
  if (a.ndf != 6 || a.nst < 18) StopForElement(shared_, "SHELL ELEMENT NEEDS NDF = 6, NST >= 18 FOR ELEM");
  // The three corners are node entries 1 to 3, all of them given.
  if (a.elementConnectivity.rows() - 3 < 3 || shared_.currentElement.activeNodeCount != 3) {
    StopForElement(shared_, "SHELL ELEMENT NEEDS 3 NODES FOR ELEM");
  }
}

// Coincident corners or corners in a line leave the element plane, the
// local frame and the area undefined: the run stops before the frame divides
// by zero. The test is on the sine of the angle at corner 1, |d x r| against
// |d| |r| with d = X2 - X1 and r = X3 - X1, so it does not depend on the size
// of the element.
void FlatShellElement3D::CheckArea(const ElementArguments& a) const {
  const RealArray& X = a.elementCoordinates;
  Real d[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  Real r[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  for (int k = 1; k <= 3 && k <= a.ndm; ++k) {
    d[k - 1] = X(k, 2) - X(k, 1);
    r[k - 1] = X(k, 3) - X(k, 1);
  }
  Real w[3];
  for (int k = 0; k < 3; ++k) {
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    w[k] = d[k1] * r[k2] - d[k2] * r[k1];
  }
  const Real ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  const Real dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const Real rr = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
  if (ww > kCollinearSine * kCollinearSine * dd * rr) return;
  StopForElement(shared_, "ZERO AREA FOR SHELL ELEM");
}

void FlatShellElement3D::Properties(const ElementArguments& a) {
  const Material m(a);
  E_ = m.E();
  NU_ = m.nu();
  DENS_ = m.density();
  ALPHA_ = m.alpha();
  D11_ = m.planeStressD11();
  D12_ = m.planeStressD12();
  G_ = m.G();
  t_ = ShellProperties(a).thickness();
}

// T and L with node 1 -> node 2 as local x and node 3 as reference point, so
// local z is the normal by the right-hand rule of corners 1, 2, 3; then the
// local plane coordinates x_k = T(1,.) X(.,k), y_k = T(2,.) X(.,k).
void FlatShellElement3D::LocalGeometry(const ElementArguments& a) {
  const RealArray& X = a.elementCoordinates;
  Real V[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  for (int k = 1; k <= 3 && k <= a.ndm; ++k) V[k - 1] = X(k, 3);
  LocalFrame(X, T_, L_, 1, 2, a.ndm, V);
  const RealArray xl = LocalCoordinates();
  for (int k = 1; k <= kCorners; ++k) {
    for (int r = 1; r <= 2; ++r) {
      Real s = FEA_R(0.0);
      for (int c = 1; c <= 3 && c <= a.ndm; ++c) s += T_[r - 1][c - 1] * X(c, k);
      xl(r, k) = s;
    }
  }
}

// DB: isotropic bending rigidity D0 = t^3 E / ((1 - NU^2) 12).
void FlatShellElement3D::BendingRigidity() {
  const Real D0 = std::pow(t_, FEA_R(3.0)) * E_ / ((FEA_R(1.0) - NU_ * NU_) * FEA_R(12.0));
  for (auto& row : DB_) {
    for (Real& entry : row) entry = FEA_R(0.0);
  }
  DB_[0][0] = D0;
  DB_[1][1] = D0;
  DB_[0][1] = NU_ * D0;
  DB_[1][0] = NU_ * D0;
  DB_[2][2] = (FEA_R(1.0) - NU_) * D0 / FEA_R(2.0);
}

// K_b, alpha and 48A of the DKT in the local plane coordinates.
void FlatShellElement3D::Bending() {
  const RealArray xl = LocalCoordinates();
  DktBending(xl(1, 1), xl(1, 2), xl(1, 3), xl(2, 1), xl(2, 2), xl(2, 3), DB_, Kb_, alpha_, A48_);
}

// SHP and detJ of the merged quadrilateral at (xi, eta).
void FlatShellElement3D::ShapeAt(const ElementArguments& a, Real xi, Real eta) {
  QuadShape(xi, eta, LocalCoordinates(), SHP_, detJ_, 2, kCorners, a.elementConnectivity, false,
            ProgramVariant::Analysis3D);
}

void FlatShellElement3D::FormStiffness(ElementArguments& a) {
  // 1. Bending: local w, thx, thy are the local dofs 3, 4, 5 of each corner.
  Bending();
  for (int I = 0; I < kCorners; ++I) {
    for (int J = 0; J < kCorners; ++J) {
      for (int p = 1; p <= 3; ++p) {
        for (int q = 1; q <= 3; ++q) a.elementMatrix(6 * I + 2 + p, 6 * J + 2 + q) = Kb_[3 * I + p - 1][3 * J + q - 1];
      }
    }
  }
  // 2. Membrane; 3. rotation to global axes.
  MembraneStiffness(a);
  RotateToGlobal(a);
}

// Plane-stress membrane with the 2 x 2 rule: the integrals of the products
// of the shape-function derivatives of each corner pair i <= j, then the
// 2 x 2 block of the pair at the rows of local u, v and its mirror.
void FlatShellElement3D::MembraneStiffness(ElementArguments& a) {
  for (int i = 0; i < kCorners; ++i) {
    for (int j = 0; j < kCorners; ++j) {
      Ixx_[i][j] = FEA_R(0.0);
      Ixy_[i][j] = FEA_R(0.0);
      Iyx_[i][j] = FEA_R(0.0);
      Iyy_[i][j] = FEA_R(0.0);
    }
  }
  GaussRule(2, gaussPoints_, SG_, TG_, WG_);
  for (int l = 0; l < gaussPoints_; ++l) {
    ShapeAt(a, SG_[l], TG_[l]);
    const Real dv = WG_[l] * detJ_;
    for (int i = 0; i < kCorners; ++i) {
      for (int j = i; j < kCorners; ++j) {
        Ixx_[i][j] += SHP_[i][0] * SHP_[j][0] * dv;
        Ixy_[i][j] += SHP_[i][0] * SHP_[j][1] * dv;
        Iyx_[i][j] += SHP_[i][1] * SHP_[j][0] * dv;
        Iyy_[i][j] += SHP_[i][1] * SHP_[j][1] * dv;
      }
    }
  }
  const Real t = t_, D11 = D11_, D12 = D12_, G = G_;
  for (int i = 0; i < kCorners; ++i) {
    for (int j = i; j < kCorners; ++j) {
      const Real Ixx = Ixx_[i][j], Ixy = Ixy_[i][j], Iyx = Iyx_[i][j], Iyy = Iyy_[i][j];
      const Real block[2][2] = {{t * (D11 * Ixx + G * Iyy), t * (D12 * Ixy + G * Iyx)},
                                 {t * (D12 * Iyx + G * Ixy), t * (D11 * Iyy + G * Ixx)}};
      const int ri = 6 * i + 1, rj = 6 * j + 1;
      for (int p = 0; p < 2; ++p) {
        for (int q = 0; q < 2; ++q) {
          a.elementMatrix(ri + p, rj + q) = block[p][q];
          a.elementMatrix(rj + q, ri + p) = block[p][q];
        }
      }
    }
  }
}

// Tb: six diagonal 3 x 3 blocks equal to T (translations and rotations of
// each corner); ElementMatrix(1..18, 1..18) = Tb^T (K Tb).
void FlatShellElement3D::RotateToGlobal(ElementArguments& a) {
  for (auto& row : Tb_) {
    for (Real& entry : row) entry = FEA_R(0.0);
  }
  for (int b = 0; b < 6; ++b) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) Tb_[3 * b + r][3 * b + c] = T_[r][c];
    }
  }
  for (int i = 0; i < 18; ++i) {
    for (int j = 0; j < 18; ++j) {
      Real s = FEA_R(0.0);
      for (int k = 0; k < 18; ++k) s += a.elementMatrix(i + 1, k + 1) * Tb_[k][j];
      KTb_[i][j] = s;
    }
  }
  for (int i = 0; i < 18; ++i) {
    for (int j = 0; j < 18; ++j) {
      Real s = FEA_R(0.0);
      for (int k = 0; k < 18; ++k) s += Tb_[k][i] * KTb_[k][j];
      a.elementMatrix(i + 1, j + 1) = s;
    }
  }
}

// Local corner displacements: (u, v, w) = T (global translations) and
// (thx, thy, thz) = T (global rotations); u_b = (w, thx, thy) per corner.
void FlatShellElement3D::LocalDisplacements(const ElementArguments& a) {
  const RealArray& U = a.elementDisplacements;
  for (int k = 0; k < kCorners; ++k) {
    for (int r = 0; r < 3; ++r) {
      Real translation = FEA_R(0.0);
      Real rotation = FEA_R(0.0);
      for (int c = 0; c < 3; ++c) {
        translation += T_[r][c] * U(c + 1, k + 1);
        rotation += T_[r][c] * U(c + 4, k + 1);
      }
      ul_[6 * k + r] = translation;
      ul_[6 * k + 3 + r] = rotation;
    }
    ub_[3 * k] = ul_[6 * k + 2];
    ub_[3 * k + 1] = ul_[6 * k + 3];
    ub_[3 * k + 2] = ul_[6 * k + 4];
  }
}

// Membrane stresses (sx, sy, txy) at the point of SHP, the thermal strain
// ALPHA T_avg removed from ex and ey; T_avg is the mean temperature of the
// first min(nodeCount, 4) nodes.
void FlatShellElement3D::MembraneStress(const ElementArguments& a, Real sigma[3]) const {
  Real ex = FEA_R(0.0), ey = FEA_R(0.0), gxy = FEA_R(0.0);
  for (int k = 0; k < kCorners; ++k) {
    const Real u = ul_[6 * k], v = ul_[6 * k + 1];
    ex += SHP_[k][0] * u;
    ey += SHP_[k][1] * v;
    gxy += SHP_[k][0] * v + SHP_[k][1] * u;
  }
  const int n = std::min(shared_.currentElement.activeNodeCount, 4);
  Real Tavg = FEA_R(0.0);
  if (n > 0) {
    for (int k = 1; k <= n; ++k) Tavg += a.elementTemperatures(k);
    Tavg = Tavg / static_cast<Real>(n);
  }
  ex -= ALPHA_ * Tavg;
  ey -= ALPHA_ * Tavg;
  sigma[0] = D11_ * ex + D12_ * ey;
  sigma[1] = D12_ * ex + D11_ * ey;
  sigma[2] = G_ * gxy;
}

void FlatShellElement3D::ReportStresses(const ElementArguments& a) {
  // 1. Centroidal curvatures from alpha u_b, and the moments M = DB kappa.
  LocalDisplacements(a);
  Bending();
  Real coefficients[9];
  for (int r = 0; r < 9; ++r) {
    Real s = FEA_R(0.0);
    for (int d = 0; d < 9; ++d) s += alpha_[r][d] * ub_[d];
    coefficients[r] = s;
  }
  Real kappa[3];
  for (int n = 0; n < 3; ++n) {
    kappa[n] = (coefficients[3 * n] + coefficients[3 * n + 1] * kThird + coefficients[3 * n + 2] * kThird) /
               (A48_ / FEA_R(24.0));
  }
  Real M[3];
  for (int i = 0; i < 3; ++i) {
    Real s = FEA_R(0.0);
    for (int j = 0; j < 3; ++j) s += DB_[i][j] * kappa[j];
    M[i] = s;
  }

  // 2. Heading block.
  const CurrentElement& e = shared_.currentElement;
  shared_.listing->empty();
  shared_.listing->empty();
  shared_.listing->write(Line(' ')
                             .text("ELEM")
                             .blanks(3)
                             .text("MATL")
                             .blanks(3)
                             .text("PROP")
                             .blanks(3)
                             .text("TYPE")
                             .blanks(40)
                             .text("CENTROIDAL STRESSES"));
  shared_.listing->write(ElementIdentity(Line(' '), e)
                             .blanks(13)
                             .text("SX")
                             .blanks(14)
                             .text("SY")
                             .blanks(14)
                             .text("SXY")
                             .blanks(13)
                             .text("S1")
                             .blanks(14)
                             .text("S2")
                             .blanks(12)
                             .text("ANGLE"));

  // 3. Membrane stresses at the centre of the 3 x 3 rule (its ninth point).
  GaussRule(3, gaussPoints_, SG_, TG_, WG_);
  ShapeAt(a, SG_[8], TG_[8]);
  Real mid[3];
  MembraneStress(a, mid);

  // 4. Surfaces: membrane plus and minus the bending stresses 6 M / t^2.
  Real top[3], bottom[3];
  for (int i = 0; i < 3; ++i) {
    top[i] = mid[i] + FEA_R(6.0) * M[i] / (t_ * t_);
    bottom[i] = mid[i] - FEA_R(6.0) * M[i] / (t_ * t_);
  }
  WriteSurfaceLine("TOP:", top);
  WriteSurfaceLine("MID:", mid);
  WriteSurfaceLine("BOT:", bottom);
  // The result files take the three surfaces and the moments, turned to global axes.
  if (shared_.results != nullptr) shared_.results->recordShellSurfaces(e.number, T_, top, mid, bottom, M);
}

// One surface line: sx, sy, txy, S1, S2 and the angle.
void FlatShellElement3D::WriteSurfaceLine(std::string_view label, const Real sigma[3]) const {
  Real S1 = FEA_R(0.0), S2 = FEA_R(0.0), angle = FEA_R(0.0);
  PrincipalStress2D(sigma, S1, S2, angle, ProgramVariant::Analysis3D);
  Line line(' ');
  line.blanks(27).text(label);
  for (const Real v : {sigma[0], sigma[1], sigma[2], S1, S2, angle}) line.blanks(1).general(v, 15, 6);
  shared_.listing->write(line);
}

// ElementVector = loads - internal forces: the local force vector F collects
// the internal forces and, with the opposite sign, the face and edge
// pressures; it is rotated to global axes and subtracted, then gravity is
// added in global axes.
void FlatShellElement3D::FormResidual(ElementArguments& a) {
  LocalDisplacements(a);
  Bending();
  for (Real& f : F_) f = FEA_R(0.0);

  // 1. Bending: F_b = K_b u_b at local w, thx, thy of each corner.
  for (int k = 0; k < kCorners; ++k) {
    for (int p = 0; p < 3; ++p) {
      Real s = FEA_R(0.0);
      for (int d = 0; d < 9; ++d) s += Kb_[3 * k + p][d] * ub_[d];
      F_[6 * k + 2 + p] = s;
    }
  }

  // 2. Surface pressure: a third of q A on each corner's local w.
  if (a.elementLoadFlag != 0) {
    const Real q = a.elementFaceLoads(4);
    if (q != FEA_R(0.0)) {
      for (int k = 0; k < kCorners; ++k) F_[6 * k + 2] += q * A48_ / FEA_R(144.0);
    }
  }

  // 3. Membrane internal forces with the 2 x 2 rule.
  GaussRule(2, gaussPoints_, SG_, TG_, WG_);
  for (int l = 0; l < gaussPoints_; ++l) {
    ShapeAt(a, SG_[l], TG_[l]);
    Real sigma[3];
    MembraneStress(a, sigma);
    const Real dv = WG_[l] * detJ_;
    for (int k = 0; k < kCorners; ++k) {
      F_[6 * k] += t_ * (SHP_[k][0] * sigma[0] + SHP_[k][1] * sigma[2]) * dv;
      F_[6 * k + 1] += t_ * (SHP_[k][0] * sigma[2] + SHP_[k][1] * sigma[1]) * dv;
    }
  }

  // 4. Edge pressures on edges 1-2, 2-3, 3-1: half of q L_m on each corner
  // of the edge; a positive q pushes the edge towards the inside.
  if (a.elementLoadFlag != 0) {
    const RealArray xl = LocalCoordinates();
    for (int m = 1; m <= 3; ++m) {
      const Real q = a.elementFaceLoads(m);
      if (q == FEA_R(0.0)) continue;
      const int first = m, second = m % 3 + 1;
      const Real dx = xl(1, second) - xl(1, first);
      const Real dy = xl(2, second) - xl(2, first);
      const Real Lm = std::pow(dx * dx + dy * dy, FEA_R(0.5));
      const Real h = Lm * q * FEA_R(0.5);
      for (const int k : {first, second}) {
        F_[6 * (k - 1)] += dy / Lm * h;
        F_[6 * (k - 1) + 1] -= dx / Lm * h;
      }
    }
  }

  // 5. Rotate each triple to global axes and subtract.
  for (int i = 0; i < 18; i += 3) {
    for (int r = 0; r < 3; ++r) {
      Real s = FEA_R(0.0);
      for (int c = 0; c < 3; ++c) s += T_[c][r] * F_[i + c];
      a.elementVector(i + r + 1) -= s;
    }
  }

  // 6. Gravity: a third of the element weight on each corner.
  const int gd = shared_.currentElement.gravityDirection;
  if (gd >= 1 && gd <= 3) {
    const Real W = DENS_ * t_ * shared_.currentElement.gravityMagnitude * A48_ / FEA_R(144.0);
    for (int k = 0; k < kCorners; ++k) a.elementVector(6 * k + gd) -= W;
  }
}

}  // namespace fea
