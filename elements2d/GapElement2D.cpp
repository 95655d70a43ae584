#include "elements2d/GapElement2D.hpp"

#include <cmath>
#include <string_view>

#include "core/run/Stop.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/GapStatusText.hpp"

namespace fea {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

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
      UpdateStatus();
      ReportStresses();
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
  k_ = a.propertyRow(1);
  const float g0 = a.propertyRow(2);
  const float theta = a.propertyRow(3) * kDegreesToRadians;
  m_[1] = -std::sin(theta);
  m_[2] = std::cos(theta);
  g_ = g0 + (m_[1] * (U(1, 2) - U(1, 1)) + m_[2] * (U(2, 2) - U(2, 1)));
  F_ = g_ < 0.0f ? k_ * g_ : 0.0f;
}

// Closed (g <= 0): the spring block along m; open: no stiffness.
void GapElement2D::FormStiffness(ElementArguments& a) {
  if (g_ > 0.0f) return;
  const RealArray& S = a.elementMatrix;
  const int ndf = a.ndf;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      const float B = k_ * m_[i] * m_[j];
      S(i, j) = B;
      S(ndf + i, ndf + j) = B;
      S(i, ndf + j) = -B;
      S(ndf + i, j) = -B;
    }
  }
}

// Only a penetrating gap (g < 0) carries force.
void GapElement2D::FormResidual(ElementArguments& a) {
  if (g_ >= 0.0f) return;
  const RealArray& P = a.elementVector;
  const int ndf = a.ndf;
  for (int i = 1; i <= 2; ++i) {
    P(i) += m_[i] * F_;
    P(ndf + i) -= m_[i] * F_;
  }
}

// The n-th gap of the pass owns status n of the table. A counter beyond the
// table (a pass whose counter was not reset) has no entry to read or write:
// its old status shows as unknown and no change is counted, so the table and
// the change count stay intact.
void GapElement2D::UpdateStatus() {
  GapStatusTable& table = shared_.gapStatus;
  newStatus_ = g_ > 0.0f ? 1 : 2;
  table.counter += 1;
  const std::int32_t n = table.counter;
  if (n < 1 || static_cast<std::size_t>(n) > table.status.size()) {
    oldStatus_ = 0;
    return;
  }
  oldStatus_ = table.at(n);
  if (newStatus_ != oldStatus_) table.changes += 1;
  table.at(n) = newStatus_;
}

// Two blank lines, the heading and the result line.
void GapElement2D::ReportStresses() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .blanks(2)
                .text("ELEM")
                .blanks(6)
                .text("PROP")
                .blanks(4)
                .text("TYPE")
                .blanks(6)
                .text("GAP")
                .blanks(10)
                .text("FORCE")
                .blanks(6)
                .text("OLDSTAT")
                .blanks(2)
                .text("NEWSTAT"));
  out.write(Line(' ')
                .integer(e.number, 6)
                .integer(e.propertySet, 9)
                .integer(e.type, 9)
                .general(g_, 13, 4)
                .general(F_, 13, 4)
                .blanks(5)
                .text(GapStatusText(oldStatus_))
                .blanks(3)
                .text(GapStatusText(newStatus_)));
}

}  // namespace fea
