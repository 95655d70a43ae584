#include "elements2d/GapElement2D.hpp"

#include <cmath>
#include <string_view>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/GapReport.hpp"

namespace fea {
namespace {

constexpr Real kDegreesToRadians = FEA_R(3.14159265358979) / FEA_R(180.0);

}  // namespace

void GapElement2D::operator()(ElementArguments& a) {
  using Op = ElementOperation;
  if (a.operation != Op::FormStiffness && a.operation != Op::ReportStresses && a.operation != Op::FormResidual) return;
  CheckDataModel(a);
  GapAndForce(a);
  switch (a.operation) {
    case Op::FormStiffness:
      FormStiffness(a);
      break;
    case Op::FormResidual:
      FormResidual(a);
      break;
    case Op::ReportStresses:
      WriteGapResult(*shared_.listing, shared_.currentElement, g_, F_, UpdateGapStatus(shared_.gapStatus, g_));
      if (shared_.results != nullptr) {
        shared_.results->recordGap(shared_.currentElement.number, g_ > FEA_R(0.0) ? kGapOpen : kGapClosed, g_, F_);
      }
      break;
    default:
      break;
  }
}

// The gap writes rows 1, 2 and ndf+1, ndf+2: fewer than two dofs per node,
// or element arrays shorter than ndf+2, would run past them.
void GapElement2D::CheckDataModel(const ElementArguments& a) const {
  if (a.ndf >= 2 && a.nst >= a.ndf + 2) return;
  StopForElement(shared_, "GAP ELEMENT NEEDS NDF >= 2, NST >= NDF+2 FOR ELEM");
}

// m = (cos(theta + 90), sin(theta + 90)) = (-sin theta, cos theta). The gap
// value is measured along m as well, so that a closed gap always pushes its
// nodes apart along the line on which it closed.
void GapElement2D::GapAndForce(const ElementArguments& a) {
  const RealArray& U = a.elementDisplacements;
  const GapProperties p(a);
  k_ = p.stiffness();
  const Real g0 = p.initialGap();
  const Real theta = p.angle() * kDegreesToRadians;
  m_[1] = -std::sin(theta);
  m_[2] = std::cos(theta);
  g_ = g0 + (m_[1] * (U(1, 2) - U(1, 1)) + m_[2] * (U(2, 2) - U(2, 1)));
  F_ = g_ < FEA_R(0.0) ? k_ * g_ : FEA_R(0.0);
}

// Closed (g <= 0): the spring block along m; open: no stiffness.
void GapElement2D::FormStiffness(ElementArguments& a) {
  if (g_ > FEA_R(0.0)) return;
  const RealArray& S = a.elementMatrix;
  const int ndf = a.ndf;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      const Real B = k_ * m_[i] * m_[j];
      S(i, j) = B;
      S(ndf + i, ndf + j) = B;
      S(i, ndf + j) = -B;
      S(ndf + i, j) = -B;
    }
  }
}

// Only a penetrating gap (g < 0) carries force.
void GapElement2D::FormResidual(ElementArguments& a) {
  if (g_ >= FEA_R(0.0)) return;
  const RealArray& R = a.elementVector;
  const int ndf = a.ndf;
  for (int i = 1; i <= 2; ++i) {
    R(i) += m_[i] * F_;
    R(ndf + i) -= m_[i] * F_;
  }
}

}  // namespace fea
