#include "elements3d/BeamElement3D.hpp"

#include <cmath>
#include <string_view>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/ResultLines.hpp"
#include "elements/common/ElementGeometry.hpp"

namespace fea {

namespace {

// Positions of the end forces in F_: component, then end.
constexpr int FX = 0, FY = 1, FZ = 2, MX = 3, MY = 4, MZ = 5;
constexpr int EndA = 0, EndB = 1;

}  // namespace

void BeamElement3D::operator()(ElementArguments& a) {
  switch (a.operation) {
    case ElementOperation::FormStiffness:
      CheckDataModel(a);
      Properties(a);
      MemberFrame(a);
      FormStiffness(a);
      break;
    case ElementOperation::FormResidual:
      CheckDataModel(a);
      Properties(a);
      MemberFrame(a);
      EndForces(a);
      FormResidual(a);
      break;
    case ElementOperation::ReportStresses:
      CheckDataModel(a);
      Properties(a);
      MemberFrame(a);
      EndForces(a);
      ReportStresses();
      break;
    default:  // codes 1, 2 and 5: nothing to do
      break;
  }
}

// Matrix and vector positions are fixed (node 1: 1..6, node 2: 7..12) and the
// displacements are read with the node stride ndf: anything but six dofs per
// node, or element arrays shorter than 12, would misread or run past them.
void BeamElement3D::CheckDataModel(const ElementArguments& a) const {
  if (a.ndf != 6 || a.nst < 12) StopForElement(shared_, "BEAM ELEMENT NEEDS NDF = 6, NST >= 12 FOR ELEM");
  // The reference point is the third coordinate column: a model with fewer
  // node entries per element has no such column.
  if (a.elementConnectivity.rows() - 3 < 3) StopForElement(shared_, "BEAM ELEMENT NEEDS 3 NODE ENTRIES FOR ELEM");
}

void BeamElement3D::Properties(const ElementArguments& a) {
  const Material m(a);
  E_ = m.E();
  NU_ = m.nu();
  DENS_ = m.density();
  ALPHA_ = m.alpha();
  const SpaceBeamProperties p(a);
  A_ = p.area();
  Iz_ = p.Iz();
  Iy_ = p.Iy();
  J_ = p.J();
  epsilon0_ = p.initialStrain();
  G_ = E_ / ((NU_ + FEA_R(1.0)) * FEA_R(2.0));
}

// T and L from node 1 to node 2 with the reference point V of column 3. The
// frame is undefined for coincident end nodes (d = X(.,2) - X(.,1) = 0) and
// for a reference point on the member axis (w = d x (V - X(.,1)) = 0): both
// stop the run before the frame would divide by zero.
void BeamElement3D::MemberFrame(const ElementArguments& a) {
  const RealArray& X = a.elementCoordinates;
  Real V[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  Real d[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  Real r[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  for (int k = 1; k <= 3 && k <= a.ndm; ++k) {
    V[k - 1] = X(k, 3);
    d[k - 1] = X(k, 2) - X(k, 1);
    r[k - 1] = V[k - 1] - X(k, 1);
  }
  if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] == FEA_R(0.0)) StopForElement(shared_, "COINCIDENT END NODES FOR ELEM");
  Real w[3];
  for (int k = 0; k < 3; ++k) {
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    w[k] = d[k1] * r[k2] - d[k2] * r[k1];
  }
  if (w[0] * w[0] + w[1] * w[1] + w[2] * w[2] == FEA_R(0.0)) {
    StopForElement(shared_, "REFERENCE POINT ON MEMBER AXIS FOR ELEM");
  }
  LocalFrame(X, T_, L_, 1, 2, a.ndm, V);
  L2_ = L_ * L_;
  L3_ = std::pow(L_, FEA_R(3.0));
}

// ElementMatrix(1..12, 1..12) = Tb^T (k Tb); entries beyond 12 stay zero.
void BeamElement3D::FormStiffness(ElementArguments& a) {
  LocalStiffness();
  Transformation();
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      Real s = FEA_R(0.0);
      for (int m = 0; m < 12; ++m) s += k_[i][m] * Tb_[m][j];
      kTb_[i][j] = s;
    }
  }
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      Real s = FEA_R(0.0);
      for (int m = 0; m < 12; ++m) s += Tb_[m][i] * kTb_[m][j];
      a.elementMatrix(i + 1, j + 1) = s;
    }
  }
}

// Local stiffness in the dof order uA vA wA thxA thyA thzA uB vB wB thxB thyB
// thzB: the upper triangle, then its mirror.
void BeamElement3D::LocalStiffness() {
  for (auto& row : k_) {
    for (Real& entry : row) entry = FEA_R(0.0);
  }
  auto k = [this](int i, int j) -> Real& { return k_[i - 1][j - 1]; };
  const Real E = E_, A = A_, Iz = Iz_, Iy = Iy_, G = G_, J = J_, L = L_, L2 = L2_, L3 = L3_;
  k(1, 1) = E * A / L;
  k(7, 7) = E * A / L;
  k(1, 7) = -E * A / L;
  k(2, 2) = FEA_R(12.0) * E * Iz / L3;
  k(8, 8) = FEA_R(12.0) * E * Iz / L3;
  k(2, 8) = -FEA_R(12.0) * E * Iz / L3;
  k(3, 3) = FEA_R(12.0) * E * Iy / L3;
  k(9, 9) = FEA_R(12.0) * E * Iy / L3;
  k(3, 9) = -FEA_R(12.0) * E * Iy / L3;
  k(4, 4) = G * J / L;
  k(10, 10) = G * J / L;
  k(4, 10) = -G * J / L;
  k(5, 5) = FEA_R(4.0) * E * Iy / L;
  k(11, 11) = FEA_R(4.0) * E * Iy / L;
  k(5, 11) = FEA_R(2.0) * E * Iy / L;
  k(6, 6) = FEA_R(4.0) * E * Iz / L;
  k(12, 12) = FEA_R(4.0) * E * Iz / L;
  k(6, 12) = FEA_R(2.0) * E * Iz / L;
  k(2, 6) = FEA_R(6.0) * E * Iz / L2;
  k(2, 12) = FEA_R(6.0) * E * Iz / L2;
  k(6, 8) = -FEA_R(6.0) * E * Iz / L2;
  k(8, 12) = -FEA_R(6.0) * E * Iz / L2;
  k(3, 5) = -FEA_R(6.0) * E * Iy / L2;
  k(3, 11) = -FEA_R(6.0) * E * Iy / L2;
  k(5, 9) = FEA_R(6.0) * E * Iy / L2;
  k(9, 11) = FEA_R(6.0) * E * Iy / L2;
  for (int i = 1; i <= 12; ++i) {
    for (int j = i + 1; j <= 12; ++j) k(j, i) = k(i, j);
  }
}

// Tb: four diagonal 3x3 blocks equal to T, zero elsewhere.
void BeamElement3D::Transformation() {
  for (auto& row : Tb_) {
    for (Real& entry : row) entry = FEA_R(0.0);
  }
  for (int b = 0; b < 12; b += 3) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) Tb_[b + i][b + j] = T_[i][j];
    }
  }
}

// End forces on the member in local axes, in the stated order: elastic
// forces, thermal and initial strain, member loads, gravity.
void BeamElement3D::EndForces(const ElementArguments& a) {
  LocalEndDisplacements(a);
  ElasticEndForces();
  ThermalAndInitialStrain(a);
  if (a.elementLoadFlag != 0) MemberLoads(a);
  GravityLoad();
}

// (u, v, w) = T (global translations), (thx, thy, thz) = T (global rotations).
void BeamElement3D::LocalEndDisplacements(const ElementArguments& a) {
  const RealArray& U = a.elementDisplacements;
  for (int K = 0; K < 2; ++K) {
    for (int t = 0; t <= 3; t += 3) {
      for (int i = 0; i < 3; ++i) {
        Real s = FEA_R(0.0);
        for (int j = 0; j < 3; ++j) s += T_[i][j] * U(t + j + 1, K + 1);
        ul_[t + i][K] = s;
      }
    }
  }
}

void BeamElement3D::ElasticEndForces() {
  const Real E = E_, A = A_, Iz = Iz_, Iy = Iy_, G = G_, J = J_, L = L_, L2 = L2_, L3 = L3_;
  const Real uA = ul_[0][EndA], vA = ul_[1][EndA], wA = ul_[2][EndA];
  const Real uB = ul_[0][EndB], vB = ul_[1][EndB], wB = ul_[2][EndB];
  const Real thxA = ul_[3][EndA], thyA = ul_[4][EndA], thzA = ul_[5][EndA];
  const Real thxB = ul_[3][EndB], thyB = ul_[4][EndB], thzB = ul_[5][EndB];
  Real& FX_A = F_[FX][EndA];
  Real& FY_A = F_[FY][EndA];
  Real& FZ_A = F_[FZ][EndA];
  Real& MX_A = F_[MX][EndA];
  Real& MY_A = F_[MY][EndA];
  Real& MZ_A = F_[MZ][EndA];
  FX_A = (uA - uB) * E * A / L;
  FY_A = (vA - vB) * FEA_R(12.0) * E * Iz / L3 + (thzA + thzB) * FEA_R(6.0) * E * Iz / L2;
  FZ_A = (wA - wB) * FEA_R(12.0) * E * Iy / L3 - (thyA + thyB) * FEA_R(6.0) * E * Iy / L2;
  MX_A = (thxA - thxB) * G * J / L;
  MY_A = (wB - wA) * FEA_R(6.0) * E * Iy / L2 + FEA_R(4.0) * E * Iy / L * thyA + FEA_R(2.0) * E * Iy / L * thyB;
  MZ_A = (vA - vB) * FEA_R(6.0) * E * Iz / L2 + FEA_R(4.0) * E * Iz / L * thzA + FEA_R(2.0) * E * Iz / L * thzB;
  // End B from the equilibrium of the member.
  F_[FX][EndB] = -FX_A;
  F_[FY][EndB] = -FY_A;
  F_[FZ][EndB] = -FZ_A;
  F_[MX][EndB] = -MX_A;
  F_[MY][EndB] = -MY_A - FZ_A * L;
  F_[MZ][EndB] = -MZ_A + FY_A * L;
}

// The axial force of the restrained thermal expansion and initial strain.
void BeamElement3D::ThermalAndInitialStrain(const ElementArguments& a) {
  const Real Tavg = (a.elementTemperatures(1) + a.elementTemperatures(2)) / FEA_R(2.0);
  F_[FX][EndA] += E_ * (ALPHA_ * Tavg * A_ - epsilon0_ * A_);
  F_[FX][EndB] = -F_[FX][EndA];
}

// Fixed-end forces of the uniform member loads w = ElementFaceLoads(m):
// m = 1 in the negative local y, m = 2 in the negative local z, m = 3 along
// the positive local x direction.
void BeamElement3D::MemberLoads(const ElementArguments& a) {
  const Real L = L_;
  for (int m = 1; m <= 3; ++m) {
    const Real w = a.elementFaceLoads(m);
    if (w == FEA_R(0.0)) continue;
    const Real half = w * L / FEA_R(2.0);
    const Real wL2_12 = L * (w * L) / FEA_R(12.0);
    if (m == 1) {
      F_[FY][EndA] += half;
      F_[FY][EndB] += half;
      F_[MZ][EndA] += wL2_12;
      F_[MZ][EndB] -= wL2_12;
    } else if (m == 2) {
      F_[FZ][EndA] += half;
      F_[FZ][EndB] += half;
      F_[MY][EndA] -= wL2_12;
      F_[MY][EndB] += wL2_12;
    } else {
      F_[FX][EndA] -= half;
      F_[FX][EndB] -= half;
    }
  }
}

// The member weight W = DENS A g L in the negative global direction gd, split
// on the local axes; components with a direction cosine below 1.0E-7 are
// skipped. Only directions 1..3 exist; any other gives no load.
void BeamElement3D::GravityLoad() {
  const int gd = shared_.currentElement.gravityDirection;
  if (gd < 1 || gd > 3) return;
  const Real g = shared_.currentElement.gravityMagnitude;
  const Real L = L_;
  const Real W = DENS_ * A_ * g * L;
  for (int i = 1; i <= 3; ++i) {
    const Real t = T_[i - 1][gd - 1];
    if (std::fabs(t) < FEA_R(1.0E-7)) continue;
    const Real q = W * t;
    F_[i - 1][EndA] += q * FEA_R(0.5);
    F_[i - 1][EndB] += q * FEA_R(0.5);
    if (i == 2) {
      F_[MZ][EndA] += q * L / FEA_R(12.0);
      F_[MZ][EndB] -= q * L / FEA_R(12.0);
    } else if (i == 3) {
      F_[MY][EndA] -= q * L / FEA_R(12.0);
      F_[MY][EndB] += q * L / FEA_R(12.0);
    }
  }
}

// ElementVector(6(K-1) + t + i) -= sum_j T(j, i) F(t + j, K): the end forces
// turned to global axes, subtracted (loads minus internal forces).
void BeamElement3D::FormResidual(ElementArguments& a) {
  for (int K = 0; K < 2; ++K) {
    for (int t = 0; t <= 3; t += 3) {
      for (int i = 0; i < 3; ++i) {
        Real s = FEA_R(0.0);
        for (int j = 0; j < 3; ++j) s += T_[j][i] * F_[t + j][K];
        a.elementVector(6 * K + t + i + 1) -= s;
      }
    }
  }
}

// Two blank lines, the heading, and the A-end and B-end lines.
void BeamElement3D::ReportStresses() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .blanks(2).text("ELEM").blanks(3).text("MATL").blanks(3).text("PROP").blanks(3).text("TYPE")
                .blanks(13).text("FX").blanks(11).text("FY").blanks(11).text("FZ")
                .blanks(11).text("MX").blanks(11).text("MY").blanks(11).text("MZ"));
  Line endA(' ');
  ElementIdentity(endA.blanks(2), e)
      .blanks(2)
      .text("A-END")
      .blanks(2);
  for (int c = FX; c <= MZ; ++c) endA.general(F_[c][EndA], 12, 4).blanks(1);
  out.write(endA);
  Line endB(' ');
  endB.blanks(29).text("B-END").blanks(2);
  for (int c = FX; c <= MZ; ++c) endB.general(F_[c][EndB], 12, 4).blanks(1);
  out.write(endB);
  if (shared_.results != nullptr) {
    Real forcesA[6], forcesB[6];
    for (int c = FX; c <= MZ; ++c) {
      forcesA[c] = F_[c][EndA];
      forcesB[c] = F_[c][EndB];
    }
    shared_.results->recordEndForces(e.number, forcesA, forcesB);
  }
}

}  // namespace fea
