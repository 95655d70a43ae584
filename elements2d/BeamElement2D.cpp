#include "elements2d/BeamElement2D.hpp"

#include <cmath>
#include <string_view>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/MemberAxis.hpp"
#include "elements/common/ResultLines.hpp"

namespace fea {
void BeamElement2D::operator()(ElementArguments& a) {
  using Op = ElementOperation;
  if (a.operation != Op::FormStiffness && a.operation != Op::ReportStresses && a.operation != Op::FormResidual) return;
  CheckDataModel(a);
  MemberAxis(a);
  switch (a.operation) {
    case Op::FormStiffness:
      StiffnessCoefficients();
      FormStiffness(a);
      break;
    case Op::FormResidual:
    case Op::ReportStresses:
      ElasticEndForces(a);
      ThermalAndInitialStrain(a);
      MemberLoads(a);
      GravityLoad(a);
      if (a.operation == Op::FormResidual) {
        FormResidual(a);
      } else {
        ReportStresses();
      }
      break;
    default:
      break;
  }
}

// Matrix and vector positions are fixed: node 1 at 1..3, node 2 at 4..6,
// and the displacements are read with node columns three long.
void BeamElement2D::CheckDataModel(const ElementArguments& a) const {
  if (a.ndf != 3 || a.nst < 6) StopForElement(shared_, "BEAM ELEMENT NEEDS NDF = 3, NST >= 6 FOR ELEM");
  // beta = A L^2 / I has no value without bending stiffness.
  if (PlaneBeamProperties(a).I() == FEA_R(0.0)) StopForElement(shared_, "ZERO MOMENT OF INERTIA FOR ELEM");
}

void BeamElement2D::MemberAxis(const ElementArguments& a) {
  Real v[3];
  ::fea::MemberAxis(shared_, a.elementCoordinates, 2, L_, v);
  cx_ = v[0];
  cy_ = v[1];
  const PlaneBeamProperties p(a);
  const Real E = Material(a).E();
  const Real A = p.area();
  const Real I = p.I();
  const Real L3 = std::pow(L_, FEA_R(3.0));
  k3_ = E * I / L3;
  beta_ = A * (L_ * L_) / I;
}

// The seven distinct magnitudes of the global matrix. For a member along x (cx = 1, cy = 0) they
// reduce to K_[1] = E A / L, K_[2] = 0, K_[3] = 12 E I / L^3 and K_[6] = 4 E I / L.
void BeamElement2D::StiffnessCoefficients() {
  const Real L = L_, cx = cx_, cy = cy_, k3 = k3_, beta = beta_;
  K_[1] = k3 * (beta * (cx * cx) + FEA_R(12.0) * (cy * cy));
  K_[2] = k3 * (beta - FEA_R(12.0)) * cx * cy;
  K_[3] = k3 * (beta * (cy * cy) + FEA_R(12.0) * (cx * cx));
  K_[4] = -FEA_R(6.0) * k3 * L * cy;
  K_[5] = FEA_R(6.0) * k3 * L * cx;
  K_[6] = FEA_R(4.0) * k3 * (L * L);
  K_[7] = FEA_R(2.0) * k3 * (L * L);
}

void BeamElement2D::FormStiffness(ElementArguments& a) {
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      // The table is zero-based and holds no 0, so K_[0] is never read. Example: (1, 4) gives -1,
      // hence -K_[1].
      const int t = kIndexTable[i - 1][j - 1];
      a.elementMatrix(i, j) = t > 0 ? K_[t] : -K_[-t];
    }
  }
}

void BeamElement2D::ElasticEndForces(const ElementArguments& a) {
  const RealArray& U = a.elementDisplacements;
  const Real L = L_, cx = cx_, cy = cy_, k3 = k3_, beta = beta_;
  const Real u1 = U(1, 1) * cx + U(2, 1) * cy;
  const Real v1 = U(2, 1) * cx - U(1, 1) * cy;
  const Real theta1 = U(3, 1);
  const Real u2 = U(1, 2) * cx + U(2, 2) * cy;
  const Real v2 = U(2, 2) * cx - U(1, 2) * cy;
  const Real theta2 = U(3, 2);
  f_.FX1 = beta * k3 * (u1 - u2);
  f_.FX2 = -f_.FX1;
  f_.FY1 = k3 * (FEA_R(12.0) * (v1 - v2) + FEA_R(6.0) * L * (theta1 + theta2));
  f_.FY2 = -f_.FY1;
  f_.MZ1 = k3 * L * (FEA_R(6.0) * (v1 - v2) + FEA_R(2.0) * L * (FEA_R(2.0) * theta1 + theta2));
  f_.MZ2 = f_.FY1 * L - f_.MZ1;
}

void BeamElement2D::ThermalAndInitialStrain(const ElementArguments& a) {
  const Material m(a);
  const PlaneBeamProperties p(a);
  const Real E = m.E();
  const Real ALPHA = m.alpha();
  const Real A = p.area();
  const Real epsilon0 = p.initialStrain();
  const RealArray& T = a.elementTemperatures;
  const Real Tavg = (T(1) + T(2)) / FEA_R(2.0);
  f_.FX1 += E * A * (ALPHA * Tavg - epsilon0);
  f_.FX2 = -f_.FX1;
}

// Load 1: uniform transverse load, positive in the local -y direction.
// Load 2: uniform axial load, positive in the local +x direction.
void BeamElement2D::MemberLoads(const ElementArguments& a) {
  if (a.elementLoadFlag == 0) return;
  const Real L = L_;
  const Real q1 = a.elementFaceLoads(1);
  if (q1 != FEA_R(0.0)) {
    // Fixed-end reactions: q1 = 12 on L = 2 adds 12 to each FY, 4 to MZ1 and -4 to MZ2.
    f_.FY1 += q1 * L / FEA_R(2.0);
    f_.FY2 += q1 * L / FEA_R(2.0);
    f_.MZ1 += q1 * (L * L) / FEA_R(12.0);
    f_.MZ2 -= q1 * (L * L) / FEA_R(12.0);
  }
  const Real q2 = a.elementFaceLoads(2);
  if (q2 != FEA_R(0.0)) {
    f_.FX1 -= q2 * L / FEA_R(2.0);
    f_.FX2 -= q2 * L / FEA_R(2.0);
  }
}

// The member weight, in the negative gravity direction, split into its
// axial and transverse components and applied as member loads 2 and 1.
void BeamElement2D::GravityLoad(const ElementArguments& a) {
  const std::int32_t gd = shared_.currentElement.gravityDirection;
  if (gd != 1 && gd != 2) return;
  const Real L = L_, cx = cx_, cy = cy_;
  const Real DENS = Material(a).density();
  const Real A = PlaneBeamProperties(a).area();
  const Real g = shared_.currentElement.gravityMagnitude;
  const Real W = DENS * A * g * L;
  if (gd == 1) {
    f_.FX1 += W * cx / FEA_R(2.0);
    f_.FX2 += W * cx / FEA_R(2.0);
    f_.FY1 -= W * cy / FEA_R(2.0);
    f_.FY2 -= W * cy / FEA_R(2.0);
    f_.MZ1 -= W * L * cy / FEA_R(12.0);
    f_.MZ2 += W * L * cy / FEA_R(12.0);
  } else {
    f_.FX1 += W * cy / FEA_R(2.0);
    f_.FX2 += W * cy / FEA_R(2.0);
    f_.FY1 += W * cx / FEA_R(2.0);
    f_.FY2 += W * cx / FEA_R(2.0);
    f_.MZ1 += W * L * cx / FEA_R(12.0);
    f_.MZ2 -= W * L * cx / FEA_R(12.0);
  }
}

// The end forces turned to global axes and subtracted.
void BeamElement2D::FormResidual(ElementArguments& a) {
  const RealArray& R = a.elementVector;
  const Real cx = cx_, cy = cy_;
  R(1) -= f_.FX1 * cx - f_.FY1 * cy;
  R(2) -= f_.FX1 * cy + f_.FY1 * cx;
  R(3) -= f_.MZ1;
  R(4) -= f_.FX2 * cx - f_.FY2 * cy;
  R(5) -= f_.FX2 * cy + f_.FY2 * cx;
  R(6) -= f_.MZ2;
}

void BeamElement2D::ReportStresses() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .blanks(2)
                .text("ELEM")
                .blanks(3)
                .text("MATL")
                .blanks(3)
                .text("PROP")
                .blanks(3)
                .text("TYPE")
                .blanks(14)
                .text("FX1")
                .blanks(11)
                .text("FY1")
                .blanks(11)
                .text("MZ1")
                .blanks(11)
                .text("FX2")
                .blanks(11)
                .text("FY2")
                .blanks(11)
                .text("MZ2"));
  Line result(' ');
  ElementIdentity(result.blanks(2), e)
      .blanks(9);
  for (const Real force : {f_.FX1, f_.FY1, f_.MZ1, f_.FX2, f_.FY2, f_.MZ2}) result.general(force, 13, 4).blanks(1);
  out.write(result);
  if (shared_.results != nullptr) {
    // In the six places of a space member's end forces: FX, FY, FZ, MX, MY, MZ.
    const Real forcesA[6] = {f_.FX1, f_.FY1, FEA_R(0.0), FEA_R(0.0), FEA_R(0.0), f_.MZ1};
    const Real forcesB[6] = {f_.FX2, f_.FY2, FEA_R(0.0), FEA_R(0.0), FEA_R(0.0), f_.MZ2};
    shared_.results->recordEndForces(e.number, forcesA, forcesB);
  }
}

}  // namespace fea
