#include "elements3d/GapElement3D.hpp"

#include <cmath>
#include <string_view>

#include "core/run/Stop.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/GapStatusText.hpp"

namespace fea {

namespace {

// Screen message naming the element, then the error stop.
constexpr std::int32_t kOpen = 1;
constexpr std::int32_t kClosed = 2;

}  // namespace

void GapElement3D::operator()(ElementArguments& a) {
  switch (a.operation) {
    case ElementOperation::FormStiffness:
      CheckArraySizes(a);
      CurrentGap(a);
      FormStiffness(a);
      break;
    case ElementOperation::FormResidual:
      CheckArraySizes(a);
      CurrentGap(a);
      FormResidual(a);
      break;
    case ElementOperation::ReportStresses:
      CheckArraySizes(a);
      CurrentGap(a);
      UpdateStatus();
      ReportStresses();
      break;
    default:  // codes 1, 2 and 5: nothing to do
      break;
  }
}

// The element writes rows 1..3 and ndf+1..ndf+3: fewer than three dofs per
// node, or element arrays shorter than ndf+3, would run past them.
void GapElement3D::CheckArraySizes(const ElementArguments& a) const {
  if (a.ndf >= 3 && a.nst >= a.ndf + 3) return;
  StopForElement(shared_, "GAP ELEMENT NEEDS NDF >= 3, NST >= NDF+3 FOR ELEM");
}

// The axis v, the current gap g = g0 + u2 - u1 and the force F = k g, which
// acts only for a penetration (g < 0). Coincident nodes leave the axis
// undefined and stop the run.
void GapElement3D::CurrentGap(const ElementArguments& a) {
  const RealArray& X = a.elementCoordinates;
  const RealArray& U = a.elementDisplacements;
  for (int i = 1; i <= 3; ++i) d_[i - 1] = i <= a.ndm ? X(i, 2) - X(i, 1) : 0.0f;
  L_ = std::pow(d_[0] * d_[0] + d_[1] * d_[1] + d_[2] * d_[2], 0.5f);
  if (L_ == 0.0f) StopForElement(shared_, "COINCIDENT END NODES FOR ELEM");
  for (int i = 0; i < 3; ++i) v_[i] = d_[i] / L_;
  float u1 = 0.0f;
  float u2 = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    u1 += U(i, 1) * v_[i - 1];
    u2 += U(i, 2) * v_[i - 1];
  }
  k_ = a.propertyRow(1);
  const float g0 = a.propertyRow(2);
  g_ = g0 + u2 - u1;
  F_ = g_ < 0.0f ? k_ * g_ : 0.0f;
}

// Closed (g <= 0): B(i,j) = k v_i v_j in the node blocks, -B in the coupling
// blocks. Open: no stiffness.
void GapElement3D::FormStiffness(ElementArguments& a) {
  if (g_ > 0.0f) return;
  const int ndf = a.ndf;
  RealArray& S = a.elementMatrix;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const float B = k_ * v_[i - 1] * v_[j - 1];
      S(i, j) = B;
      S(ndf + i, ndf + j) = B;
      S(i, ndf + j) = -B;
      S(ndf + i, j) = -B;
    }
  }
}

// Minus the internal force, only for a penetration.
void GapElement3D::FormResidual(ElementArguments& a) {
  if (!(g_ < 0.0f)) return;
  const int ndf = a.ndf;
  RealArray& R = a.elementVector;
  for (int i = 1; i <= 3; ++i) {
    R(i) += v_[i - 1] * F_;
    R(ndf + i) -= v_[i - 1] * F_;
  }
}

// The n-th gap of the pass owns status n of the table. A counter beyond the
// table (a pass whose counter was not reset) has no entry to read or write:
// its old status shows as unknown and no change is counted, so the table and
// the change count stay intact.
void GapElement3D::UpdateStatus() {
  GapStatusTable& table = shared_.gapStatus;
  newStatus_ = g_ > 0.0f ? kOpen : kClosed;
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
void GapElement3D::ReportStresses() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .blanks(2).text("ELEM").blanks(6).text("PROP").blanks(4).text("TYPE").blanks(6).text("GAP")
                .blanks(10).text("FORCE").blanks(6).text("OLDSTAT").blanks(2).text("NEWSTAT"));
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
