#include "elements2d/AxialElement2D.hpp"

#include <cmath>
#include <string_view>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/MemberAxis.hpp"

namespace fea {
void AxialElement2D::operator()(ElementArguments& a) {
  using Op = ElementOperation;
  // Other operations leave before the checks, so they cannot stop the run or disturb the stored
  // fields.
  if (a.operation != Op::FormStiffness && a.operation != Op::ReportStresses && a.operation != Op::FormResidual) return;
  CheckDataModel(a);
  MemberAxis(a);
  switch (a.operation) {
    case Op::FormStiffness:
      FormStiffness(a);
      break;
    case Op::FormResidual:
      AxialResponse(a);
      FormResidual(a);
      break;
    case Op::ReportStresses:
      AxialResponse(a);
      ReportStresses();
      break;
    default:
      break;
  }
}

// The member writes rows 1, 2 and ndf+1, ndf+2: fewer than two dofs per
// node, or element arrays shorter than ndf+2, would run past them.
void AxialElement2D::CheckDataModel(const ElementArguments& a) const {
  if (a.ndf >= 2 && a.nst >= a.ndf + 2) return;
  StopForElement(shared_, "AXIAL ELEMENT NEEDS NDF >= 2, NST >= NDF+2 FOR ELEM");
}

void AxialElement2D::MemberAxis(const ElementArguments& a) {
  Real v[3];
  ::fea::MemberAxis(shared_, a.elementCoordinates, 2, L_, v);
  cx_ = v[0];
  cy_ = v[1];
  c_[1] = cx_;
  c_[2] = cy_;
  if (IsTruss()) {
    const Real E = Material(a).E();
    const Real A = AxialProperties(a).area();
    kAx_ = E * A / L_;
  } else {
    kAx_ = AxialProperties(a).springRate();
  }
}

void AxialElement2D::FormStiffness(ElementArguments& a) {
  const RealArray& S = a.elementMatrix;
  const int ndf = a.ndf;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      // With k = 100 and axis (0.6, 0.8), S(1,1) is 36, S(1,2) is 48 and S(2,2) is 64; the blocks
      // coupling the two nodes carry the negatives. Entries are assigned, not added, and rows of
      // further dofs are not touched.
      const Real B = kAx_ * c_[i] * c_[j];
      S(i, j) = B;
      S(ndf + i, ndf + j) = B;
      S(i, ndf + j) = -B;
      S(ndf + i, j) = -B;
    }
  }
}

void AxialElement2D::AxialResponse(const ElementArguments& a) {
  const RealArray& U = a.elementDisplacements;
  const Real u1 = U(1, 1) * cx_ + U(2, 1) * cy_;
  const Real u2 = U(1, 2) * cx_ + U(2, 2) * cy_;
  const AxialProperties p(a);
  const Real epsilon0 = p.initialStrain();
  if (IsTruss()) {
    const Material m(a);
    const Real E = m.E();
    const Real ALPHA = m.alpha();
    const Real A = p.area();
    const RealArray& T = a.elementTemperatures;
    const Real Tavg = (T(1) + T(2)) / FEA_R(2.0);
    epsilon_ = (u2 - u1) / L_ - ALPHA * Tavg + epsilon0;
    sigma_ = E * epsilon_;
    F_ = A * sigma_;
  } else {
    // The initial strain shows in the strain only; the force follows the stretch.
    const Real k = p.springRate();
    delta_ = u2 - u1;
    epsilon_ = epsilon0 + delta_ / L_;
    F_ = k * delta_;
  }
}

// External loads minus internal forces: the axial force, then gravity
// (every type but the weightless spring).
void AxialElement2D::FormResidual(ElementArguments& a) {
  const RealArray& R = a.elementVector;
  const int ndf = a.ndf;
  for (int i = 1; i <= 2; ++i) {
    R(i) += c_[i] * F_;
    R(ndf + i) -= c_[i] * F_;
  }
  if (shared_.currentElement.type != kWeightlessSpringType) GravityLoad(a);
}

// Half the member weight at each end, in the negative gravity direction.
void AxialElement2D::GravityLoad(ElementArguments& a) {
  const std::int32_t gd = shared_.currentElement.gravityDirection;
  if (gd != 1 && gd != 2) return;
  const Real DENS = Material(a).density();
  const Real g = shared_.currentElement.gravityMagnitude;
  // The spring's rate takes the place of the area.
  const Real W = DENS * AxialProperties(a).area() * g * L_ * FEA_R(0.5);
  a.elementVector(gd) -= W;
  a.elementVector(a.ndf + gd) -= W;
}

// Prints stored fields, so AxialResponse must have run in the same call; sigma_ is set for a truss
// only and delta_ for a spring only.
void AxialElement2D::ReportStresses() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .blanks(5)
                .text("ELEM       MATL")
                .blanks(7)
                .text("PROP    TYPE")
                .blanks(4)
                .text("STRAIN")
                .blanks(7)
                .text(IsTruss() ? "STRESS" : "STRETCH")
                .blanks(7)
                .text("FORCE"));
  out.write(Line(' ')
                .integer(e.number, 9)
                .integer(e.material, 10)
                .integer(e.propertySet, 10)
                .integer(e.type, 10)
                .general(epsilon_, 13, 4)
                .general(IsTruss() ? sigma_ : delta_, 13, 4)
                .general(F_, 13, 4));
  // The results collector is optional; the listing is written either way.
  if (shared_.results != nullptr) shared_.results->recordAxialForce(e.number, F_);
}

}  // namespace fea
