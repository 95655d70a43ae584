#include "elements2d/PlaneElement2D.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementGeometry.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"

namespace fea {

void PlaneElement2D::operator()(ElementArguments& a) {
  const std::int32_t operation = a.operation;
  if (operation != ElementOperation::FormStiffness && operation != ElementOperation::ReportStresses &&
      operation != ElementOperation::FormResidual) {
    return;
  }
  CheckDataModel(a);
  MaterialConstants(a);
  if (operation == ElementOperation::FormStiffness) {
    FormStiffness(a);
  } else if (operation == ElementOperation::ReportStresses) {
    ReportStresses(a);
  } else {
    FormResidual(a);
  }
}

// The element's data model: three to nine local nodes, every corner present
// (node 4 is absent only on a triangle), two dofs per node at least.
void PlaneElement2D::CheckDataModel(const ElementArguments& args) {
  nel_ = shared_.currentElement.activeNodeCount;
  if (nel_ > 9) StopForElement(shared_, "MORE THAN NINE NODES FOR ELEM");
  if (nel_ < 3) StopForElement(shared_, "FEWER THAN THREE NODES FOR ELEM");
  for (int i = 1; i <= std::min(nel_, 4); ++i) {
    if (args.elementConnectivity(i) <= 0) StopForElement(shared_, "ABSENT CORNER NODE FOR ELEM");
  }
  if (args.ndf < 2) StopForElement(shared_, "FEWER THAN TWO DOFS PER NODE FOR ELEM");
  h_ = ElementSize(args);
}

// The largest coordinate spread of the element's present nodes: the scale
// against which its Jacobian is judged.
Real PlaneElement2D::ElementSize(const ElementArguments& args) const {
  Real h = FEA_R(0.0);
  for (int r = 1; r <= 2 && r <= args.ndm; ++r) {
    Real lo = args.elementCoordinates(r, 1), hi = lo;
    for (int a = 2; a <= nel_; ++a) {
      if (args.elementConnectivity(a) == 0) continue;
      lo = std::min(lo, args.elementCoordinates(r, a));
      hi = std::max(hi, args.elementCoordinates(r, a));
    }
    h = std::max(h, hi - lo);
  }
  return h;
}

// A folded, inverted or clockwise-numbered element, or one whose corners lie
// in a line, has no usable Jacobian: the run stops instead of printing NaN.
void PlaneElement2D::CheckJacobian() const {
  if (J_ <= FEA_R(1.0E-8) * (h_ * h_)) StopForElement(shared_, "NON-POSITIVE DETERMINATE FOR ELEM");
}


void PlaneElement2D::MaterialConstants(const ElementArguments& args) {
  const Material m(args);
  if (shared_.currentElement.type == kPlaneStrainType) {
    D11_ = m.isotropicD11();
    D12_ = m.isotropicD12();
  } else {
    D11_ = m.planeStressD11();
    D12_ = m.planeStressD12();
  }
  G_ = m.G();
}

void PlaneElement2D::UsePointSet(int n) {
  if (n * n != nPt_) GaussRule(n, nPt_, xi_, eta_, w_);
}

void PlaneElement2D::ShapeAt(const ElementArguments& args, int l) {
  QuadShape(xi_[l - 1], eta_[l - 1], args.elementCoordinates, SHP_, J_, args.ndm, nel_, args.elementConnectivity,
            false, ProgramVariant::Analysis2D);
  CheckJacobian();
}

// Integrates the four geometric integrals of every node pair a <= b, then
// turns them into the stiffness blocks with the constant material and
// mirrors each block below the diagonal.
void PlaneElement2D::FormStiffness(ElementArguments& args) {
  UsePointSet(Order(ContinuumProperties(args).stiffnessOrder()));
  const RealArray& S = args.elementMatrix;
  for (int l = 1; l <= nPt_; ++l) {
    ShapeAt(args, l);
    const Real dV = w_[l - 1] * J_;
    for (int b = 1; b <= nel_; ++b) {
      const int k = Row(args, b);
      const Real Nbx = SHP_[b - 1][0], Nby = SHP_[b - 1][1];
      for (int a = 1; a <= b; ++a) {
        const int r = Row(args, a);
        const Real Nax = SHP_[a - 1][0], Nay = SHP_[a - 1][1];
        S(r, k) += Nax * Nbx * dV;
        S(r, k + 1) += Nax * Nby * dV;
        S(r + 1, k) += Nay * Nbx * dV;
        S(r + 1, k + 1) += Nay * Nby * dV;
      }
    }
  }
  for (int b = 1; b <= nel_; ++b) {
    const int k = Row(args, b);
    for (int a = 1; a <= b; ++a) {
      const int r = Row(args, a);
      const Real Ixx = S(r, k), Ixy = S(r, k + 1), Iyx = S(r + 1, k), Iyy = S(r + 1, k + 1);
      S(r, k) = D11_ * Ixx + G_ * Iyy;
      S(r, k + 1) = D12_ * Ixy + G_ * Iyx;
      S(r + 1, k) = D12_ * Iyx + G_ * Ixy;
      S(r + 1, k + 1) = D11_ * Iyy + G_ * Ixx;
      S(k, r) = S(r, k);
      S(k, r + 1) = S(r + 1, k);
      S(k + 1, r) = S(r, k + 1);
      S(k + 1, r + 1) = S(r + 1, k + 1);
    }
  }
}

// Position, mechanical strains (total minus thermal) and stresses at the
// point whose shape functions SHP holds.
void PlaneElement2D::ComputePointValues(const ElementArguments& args) {
  const RealArray& X = args.elementCoordinates;
  const RealArray& U = args.elementDisplacements;
  p_ = PointValues{};
  for (int a = 1; a <= nel_; ++a) {
    const Real Nax = SHP_[a - 1][0], Nay = SHP_[a - 1][1], Na = SHP_[a - 1][2];
    p_.x += X(1, a) * Na;
    p_.y += X(2, a) * Na;
    const Real u = U(1, a), v = U(2, a);
    p_.exx += u * Nax;
    p_.gxy += v * Nax + u * Nay;
    p_.eyy += v * Nay;
  }
  // Mean temperature of the corner nodes only.
  const int m = std::min(nel_, 4);
  Real sum = FEA_R(0.0);
  for (int i = 1; i <= m; ++i) sum += args.elementTemperatures(i);
  const Real T = sum / static_cast<Real>(m);
  const Material material(args);
  const Real nu = material.nu();
  const Real ALPHA = material.alpha();
  const Real t = shared_.currentElement.type == kPlaneStressType ? ALPHA * T : (FEA_R(1.0) + nu) * ALPHA * T;
  p_.exx -= t;
  p_.eyy -= t;
  p_.sxx = D11_ * p_.exx + D12_ * p_.eyy;
  p_.syy = D12_ * p_.exx + D11_ * p_.eyy;
  p_.txy = G_ * p_.gxy;
  if (shared_.currentElement.type == kPlaneStrainType) p_.szz = nu * (p_.sxx + p_.syy) - material.E() * ALPHA * T;
}

// Prints the results at the points of the results order: the centre alone
// when PropertyRow(4) is 0.0 with the 3x3 order, otherwise every point.
void PlaneElement2D::ReportStresses(ElementArguments& args) {
  const ContinuumProperties p(args);
  const int n = Order(p.resultOrder());
  UsePointSet(n);
  const int first = (p.resultPoints() == FEA_R(0.0) && n == 3) ? 9 : 1;
  for (int l = first; l <= nPt_; ++l) {
    ShapeAt(args, l);
    ComputePointValues(args);
    WriteResultLines();
    RecordPoint();
  }
  RecordCentreStress(args);
  RecordNodeStresses(args);
}

// The position and stress of the point just printed, for the result files.
void PlaneElement2D::RecordPoint() const {
  if (shared_.results == nullptr) return;
  const Real x[3] = {p_.x, p_.y, FEA_R(0.0)};
  const Real stress[6] = {p_.sxx, p_.syy, p_.szz, p_.txy, FEA_R(0.0), FEA_R(0.0)};
  shared_.results->recordPoint(shared_.currentElement.number, x, stress);
}

// The stresses at the element's nodes, extrapolated bilinearly from the
// 2 x 2 Gauss points (a midside node takes the mean of its edge's corners, a
// triangle's third node the mean of the merged corners 3 and 4), for the
// nodal stresses of the result files.
void PlaneElement2D::RecordNodeStresses(const ElementArguments& args) {
  if (shared_.results == nullptr) return;
  static constexpr int kSign[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  static constexpr Real kNode[9][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0},
                                        {1, 0, 0},   {0, 1, 0},  {-1, 0, 0}, {0, 0, 0}};
  static constexpr Real kTriangleApex[3] = {0, 1, 0};
  const Real g = FEA_R(1.0) / std::sqrt(FEA_R(3.0));
  for (int p = 0; p < 4; ++p) {
    QuadShape(kSign[p][0] * g, kSign[p][1] * g, args.elementCoordinates, SHP_, J_, args.ndm, nel_,
              args.elementConnectivity, false, ProgramVariant::Analysis2D);
    CheckJacobian();
    ComputePointValues(args);
    const Real stress[6] = {p_.sxx, p_.syy, p_.szz, p_.txy, FEA_R(0.0), FEA_R(0.0)};
    for (int k = 0; k < 6; ++k) gaussStress_[p][k] = stress[k];
  }
  for (int i = 1; i <= std::min(nel_, 8); ++i) {
    if (args.elementConnectivity(i) <= 0) continue;
    const Real* natural = nel_ == 3 && i == 3 ? kTriangleApex : kNode[i - 1];
    Real value[6];
    ExtrapolateGaussStress(natural, gaussStress_, kSign, 2, value);
    shared_.results->recordNodeStress(shared_.currentElement.number, i, value);
  }
}

// The stresses at the element centre (0, 0), for the result files (only
// while they collect results); zz is the out-of-plane stress of plane strain.
void PlaneElement2D::RecordCentreStress(const ElementArguments& args) {
  if (shared_.results == nullptr) return;
  QuadShape(FEA_R(0.0), FEA_R(0.0), args.elementCoordinates, SHP_, J_, args.ndm, nel_, args.elementConnectivity, false,
            ProgramVariant::Analysis2D);
  CheckJacobian();
  ComputePointValues(args);
  const Real stress[6] = {p_.sxx, p_.syy, p_.szz, p_.txy, FEA_R(0.0), FEA_R(0.0)};
  shared_.results->recordStress(shared_.currentElement.number, stress);
}

// Two blank lines, the heading, and the two result lines of one point.
void PlaneElement2D::WriteResultLines() {
  const Real stress[3] = {p_.sxx, p_.txy, p_.syy};
  Real S1 = FEA_R(0.0), S2 = FEA_R(0.0), angle = FEA_R(0.0);
  PrincipalStress2D(stress, S1, S2, angle, ProgramVariant::Analysis2D);
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .text("ELEM MATL PROP TYPE")
                .blanks(6)
                .text("X-COORD")
                .blanks(6)
                .text("Y-COORD")
                .blanks(4)
                .text("XX-STRESS")
                .blanks(4)
                .text("XY-STRESS")
                .blanks(4)
                .text("YY-STRESS")
                .blanks(3)
                .text("1-STRESS")
                .blanks(5)
                .text("2-STRESS")
                .blanks(5)
                .text("ANGLE"));
  out.write(Line(' ').blanks(49).text("XX-STRAIN").blanks(4).text("XY-STRAIN").blanks(4).text("YY-STRAIN"));
  out.write(Line(' ')
                .integer(e.number, 4)
                .integer(e.material, 5)
                .integer(e.propertySet, 5)
                .integer(e.type, 5)
                .fixed(p_.x, 13, 4)
                .fixed(p_.y, 13, 4)
                .general(p_.sxx, 13, 4)
                .general(p_.txy, 13, 4)
                .general(p_.syy, 13, 4)
                .general(S1, 13, 4)
                .general(S2, 13, 4)
                .fixed(angle, 8, 2));
  out.write(Line(' ').blanks(45).general(p_.exx, 13, 4).general(p_.gxy, 13, 4).general(p_.eyy, 13, 4));
}

// External loads (gravity, face pressures, the thermal strain through the
// stresses) minus the internal forces at the current displacements.
void PlaneElement2D::FormResidual(ElementArguments& args) {
  UsePointSet(Order(ContinuumProperties(args).resultOrder()));
  const RealArray& R = args.elementVector;  // the ElementVector
  const Real DENS = Material(args).density();
  const int gd = shared_.currentElement.gravityDirection;
  const Real g = shared_.currentElement.gravityMagnitude;
  for (int l = 1; l <= nPt_; ++l) {
    ShapeAt(args, l);
    ComputePointValues(args);
    const Real dV = w_[l - 1] * J_;
    for (int a = 1; a <= nel_; ++a) {
      const int r = Row(args, a);
      const Real Nax = SHP_[a - 1][0], Nay = SHP_[a - 1][1], Na = SHP_[a - 1][2];
      R(r) -= (Nax * p_.sxx + Nay * p_.txy) * dV;
      R(r + 1) -= (Nax * p_.txy + Nay * p_.syy) * dV;
      if (gd == 1 || gd == 2) R(r + gd - 1) -= DENS * Na * g * dV;
    }
  }
  if (args.elementLoadFlag != 0) AddFaceLoads(args);
}

// Pressure q on face m, from node m to the next node, acting to the left of
// that direction: q L/2 on each end of a straight face; q L/6 on each end and
// 2 q L/3 on the midside node of a quadratic one.
void PlaneElement2D::AddFaceLoads(ElementArguments& args) {
  const RealArray& X = args.elementCoordinates;
  const RealArray& R = args.elementVector;  // the ElementVector
  const bool triangle = nel_ < 4;
  for (int m = 1; m <= 4; ++m) {
    const Real q = args.elementFaceLoads(m);
    if (q == FEA_R(0.0)) continue;
    // A triangle has three faces; its face 3 closes on node 1.
    if (m == 4 && triangle) StopForElement(shared_, "LOAD ON FACE 4 OF TRIANGLE ELEM");
    const int next = (m == 4 || (m == 3 && triangle)) ? 1 : m + 1;
    const Real dx = X(1, next) - X(1, m);
    const Real dy = X(2, next) - X(2, m);
    const Real L = std::pow(dx * dx + dy * dy, FEA_R(0.5));
    if (L == FEA_R(0.0)) StopForElement(shared_, "ZERO-LENGTH LOADED FACE FOR ELEM");
    const Real cx = dx / L, cy = dy / L;
    Real F = q * L * FEA_R(0.5);
    const bool quadratic = m + 4 <= nel_ && args.elementConnectivity(m + 4) != 0;
    if (quadratic) F = F / FEA_R(3.0);
    for (const int e : {m, next}) {
      const int r = Row(args, e);
      R(r) -= cy * F;
      R(r + 1) += cx * F;
    }
    if (quadratic) {
      const int r = Row(args, m + 4);
      R(r) -= FEA_R(4.0) * cy * F;
      R(r + 1) += FEA_R(4.0) * cx * F;
    }
  }
}

}  // namespace fea
