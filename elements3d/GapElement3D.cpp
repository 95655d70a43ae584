#include "elements3d/GapElement3D.hpp"

#include <cmath>
#include <string_view>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/MemberAxis.hpp"
#include "elements/common/GapReport.hpp"

namespace fea {

void GapElement3D::operator()(ElementArguments& a) {
  switch (a.operation) {
    case ElementOperation::FormStiffness:
      CheckDataModel(a);
      GapAndForce(a);
      FormStiffness(a);
      break;
    case ElementOperation::FormResidual:
      CheckDataModel(a);
      GapAndForce(a);
      FormResidual(a);
      break;
    case ElementOperation::ReportStresses:
      CheckDataModel(a);
      GapAndForce(a);
      WriteGapResult(*shared_.listing, shared_.currentElement, g_, F_, UpdateGapStatus(shared_.gapStatus, g_));
      if (shared_.results != nullptr) {
        shared_.results->recordGap(shared_.currentElement.number, g_ > FEA_R(0.0) ? kGapOpen : kGapClosed, g_, F_);
      }
      break;
    default:  // codes 1, 2 and 5: nothing to do
      break;
  }
}

// The element writes rows 1..3 and ndf+1..ndf+3: fewer than three dofs per
// node, or element arrays shorter than ndf+3, would run past them.
void GapElement3D::CheckDataModel(const ElementArguments& a) const {
  if (a.ndf >= 3 && a.nst >= a.ndf + 3) return;
  StopForElement(shared_, "GAP ELEMENT NEEDS NDF >= 3, NST >= NDF+3 FOR ELEM");
}

// The axis v, the current gap g = g0 + u2 - u1 and the force F = k g, which
// acts only for a penetration (g < 0). Coincident nodes leave the axis
// undefined and stop the run.
void GapElement3D::GapAndForce(const ElementArguments& a) {
  const RealArray& U = a.elementDisplacements;
  MemberAxis(shared_, a.elementCoordinates, a.ndm, L_, v_);
  Real u1 = FEA_R(0.0);
  Real u2 = FEA_R(0.0);
  for (int i = 1; i <= 3; ++i) {
    u1 += U(i, 1) * v_[i - 1];
    u2 += U(i, 2) * v_[i - 1];
  }
  const GapProperties p(a);
  k_ = p.stiffness();
  const Real g0 = p.initialGap();
  g_ = g0 + u2 - u1;
  F_ = g_ < FEA_R(0.0) ? k_ * g_ : FEA_R(0.0);
}

// Closed (g <= 0): B(i,j) = k v_i v_j in the node blocks, -B in the coupling
// blocks. Open: no stiffness.
void GapElement3D::FormStiffness(ElementArguments& a) {
  if (g_ > FEA_R(0.0)) return;
  const int ndf = a.ndf;
  RealArray& S = a.elementMatrix;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const Real B = k_ * v_[i - 1] * v_[j - 1];
      S(i, j) = B;
      S(ndf + i, ndf + j) = B;
      S(i, ndf + j) = -B;
      S(ndf + i, j) = -B;
    }
  }
}

// Minus the internal force, only for a penetration.
void GapElement3D::FormResidual(ElementArguments& a) {
  if (!(g_ < FEA_R(0.0))) return;
  const int ndf = a.ndf;
  RealArray& R = a.elementVector;
  for (int i = 1; i <= 3; ++i) {
    R(i) += v_[i - 1] * F_;
    R(ndf + i) -= v_[i - 1] * F_;
  }
}

}  // namespace fea
