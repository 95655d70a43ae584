#include "elements3d/AxialElement3D.hpp"

#include <cmath>
#include <string_view>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/MemberAxis.hpp"
#include "elements/common/ResultLines.hpp"

namespace fea {

void AxialElement3D::operator()(ElementArguments& a) {
  switch (a.operation) {
    case ElementOperation::FormStiffness:
      CheckDataModel(a);
      MemberAxis(a);
      FormStiffness(a);
      break;
    case ElementOperation::FormResidual:
      CheckDataModel(a);
      MemberAxis(a);
      AxialResponse(a);
      FormResidual(a);
      break;
    case ElementOperation::ReportStresses:
      CheckDataModel(a);
      MemberAxis(a);
      AxialResponse(a);
      ReportStresses();
      break;
    default:  // codes 1, 2 and 5: nothing to do
      break;
  }
}

// The element writes rows 1..3 and ndf+1..ndf+3: fewer than three dofs per
// node, or element arrays shorter than ndf+3, would run past them.
void AxialElement3D::CheckDataModel(const ElementArguments& a) const {
  if (a.ndf >= 3 && a.nst >= a.ndf + 3) return;
  StopForElement(shared_, "AXIAL ELEMENT NEEDS NDF >= 3, NST >= NDF+3 FOR ELEM");
}

// d, L, the unit axis v and the axial stiffness k_ax; coincident end nodes
// leave the axis undefined and stop the run.
void AxialElement3D::MemberAxis(const ElementArguments& a) {
  ::fea::MemberAxis(shared_, a.elementCoordinates, a.ndm, L_, v_);
  if (IsTruss()) {
    const Real E = Material(a).E();
    const Real A = AxialProperties(a).area();
    kAx_ = E * A / L_;
  } else {
    kAx_ = AxialProperties(a).springRate();
  }
}

// B(i,j) = k_ax v_i v_j in the two diagonal node blocks, -B in the coupling blocks.
void AxialElement3D::FormStiffness(ElementArguments& a) {
  const int ndf = a.ndf;
  RealArray& S = a.elementMatrix;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const Real B = kAx_ * v_[i - 1] * v_[j - 1];
      S(i, j) = B;
      S(ndf + i, ndf + j) = B;
      S(i, ndf + j) = -B;
      S(ndf + i, j) = -B;
    }
  }
}

// Strain, stress (truss) or stretch (spring), and the axial force F, from the
// end translations along the axis.
void AxialElement3D::AxialResponse(const ElementArguments& a) {
  const RealArray& U = a.elementDisplacements;
  Real u1 = FEA_R(0.0);
  Real u2 = FEA_R(0.0);
  for (int i = 1; i <= 3; ++i) {
    u1 += U(i, 1) * v_[i - 1];
    u2 += U(i, 2) * v_[i - 1];
  }
  const AxialProperties p(a);
  const Real epsilon0 = p.initialStrain();
  if (IsTruss()) {
    const Material m(a);
    const Real E = m.E();
    const Real ALPHA = m.alpha();
    const Real A = p.area();
    const Real Tavg = (a.elementTemperatures(1) + a.elementTemperatures(2)) / FEA_R(2.0);
    epsilon_ = (u2 - u1) / L_ - ALPHA * Tavg + epsilon0;
    sigma_ = E * epsilon_;
    F_ = A * sigma_;
  } else {
    // The initial strain shows in the strain only, not in the force.
    const Real k = p.springRate();
    delta_ = u2 - u1;
    epsilon_ = delta_ / L_ + epsilon0;
    F_ = k * delta_;
  }
}

// External loads minus internal forces: the axial force, then gravity
// (every type but the weightless spring).
void AxialElement3D::FormResidual(ElementArguments& a) {
  const int ndf = a.ndf;
  RealArray& R = a.elementVector;
  for (int i = 1; i <= 3; ++i) {
    R(i) += v_[i - 1] * F_;
    R(ndf + i) -= v_[i - 1] * F_;
  }
  if (shared_.currentElement.type != kWeightlessSpringType) GravityLoad(a);
}

// Half the member weight at each end, in the negative gravity direction;
// directions other than 1..3 carry no load.
void AxialElement3D::GravityLoad(ElementArguments& a) {
  const int gd = shared_.currentElement.gravityDirection;
  if (gd < 1 || gd > 3) return;
  const Real DENS = Material(a).density();
  const Real g = shared_.currentElement.gravityMagnitude;
  // The spring's rate takes the place of the area.
  const Real W = DENS * AxialProperties(a).area() * g * L_ * FEA_R(0.5);
  a.elementVector(gd) -= W;
  a.elementVector(a.ndf + gd) -= W;
}

// Two blank lines, the heading of the kind, and the result line.
void AxialElement3D::ReportStresses() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  if (IsTruss()) {
    out.write(Line(' ').blanks(2).text("ELEM").blanks(3).text("MATL").blanks(3).text("PROP").blanks(3).text("TYPE")
                  .blanks(4).text("STRAIN").blanks(7).text("STRESS").blanks(7).text("FORCE"));
  } else {
    out.write(Line(' ').blanks(2).text("ELEM").blanks(4).text("MATL").blanks(4).text("PROP").blanks(4).text("TYPE")
                  .blanks(4).text("STRAIN").blanks(7).text("STRETCH").blanks(7).text("FORCE"));
  }
  out.write(ElementIdentity(Line(' ').blanks(2), e)
                .exponent(epsilon_, 13, 4)
                .exponent(IsTruss() ? sigma_ : delta_, 13, 4)
                .exponent(F_, 13, 4));
  if (shared_.results != nullptr) shared_.results->recordAxialForce(e.number, F_);
}

}  // namespace fea
