#include "elements2d/AxisymmetricElement2D.hpp"

#include <algorithm>
#include <cmath>

#include "core/base/LineRecords.hpp"
#include "core/base/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementProperties.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/ResultLines.hpp"

namespace fea {

void AxisymmetricElement2D::operator()(ElementArguments& a) {
  using Op = ElementOperation;
  if (a.operation != Op::FormStiffness && a.operation != Op::ReportStresses && a.operation != Op::FormResidual) return;
  CheckDataModel(a);
  SetUp(a);
  switch (a.operation) {
    case Op::FormStiffness:
      FormStiffness(a);
      break;
    case Op::ReportStresses:
      ReportStresses(a);
      break;
    default:
      FormResidual(a);
      break;
  }
}


// The element holds at most four nodes, needs three, and maps its dofs for
// two or three dofs per node only.
void AxisymmetricElement2D::CheckDataModel(const ElementArguments& a) const {
  const CurrentElement& e = shared_.currentElement;
  if (a.ndf != 2 && a.ndf != 3) StopForElement(shared_, "DOFS PER NODE NOT 2 OR 3 FOR ELEM");
  if (e.activeNodeCount > 4) StopForElement(shared_, "MORE THAN FOUR NODES FOR AXISYMMETRIC ELEM");
  if (e.activeNodeCount < 3) StopForElement(shared_, "FEWER THAN THREE NODES FOR AXISYMMETRIC ELEM");
}

// Kind, node count, strain components, thickness, material matrix D and the
// mean temperature of the element.
void AxisymmetricElement2D::SetUp(const ElementArguments& a) {
  kind_ = shared_.currentElement.type;
  nel_ = shared_.currentElement.activeNodeCount;
  ns_ = kind_ == kAxisymmetricType ? 4 : 3;
  ndf_ = a.ndf;
  const Real t = ContinuumProperties(a).thickness();
  t_ = t == FEA_R(0.0) ? FEA_R(1.0) : t;

  const Material material(a);
  for (int k = 1; k <= 4; ++k) {
    for (int m = 1; m <= 4; ++m) D_[k][m] = FEA_R(0.0);
  }
  if (kind_ == kPlaneStressType) {
    D_[1][1] = D_[2][2] = material.planeStressD11();
    D_[1][2] = D_[2][1] = material.planeStressD12();
  } else {
    D_[1][1] = D_[2][2] = material.isotropicD11();
    D_[1][2] = D_[2][1] = material.isotropicD12();
  }
  D_[3][3] = material.G();
  if (kind_ == kAxisymmetricType) {
    D_[1][4] = D_[2][4] = D_[4][1] = D_[4][2] = material.isotropicD12();
    D_[4][4] = material.isotropicD11();
  }
  T_ = ElementTemperature(a);
}

void AxisymmetricElement2D::GaussRule(int n) {
  n_ = n;
  for (int i = 1; i <= n; ++i) {
    p_[i] = kPoints[n - 2][i - 1];
    w_[i] = kWeights[n - 2][i - 1];
  }
}

// Row and column m(i) of ElementMatrix and ElementVector for column i of B:
// with three dofs per node the third one of every node is skipped.
int AxisymmetricElement2D::RowOf(int i) const { return ndf_ == 2 ? i : i + (i - 1) / 2; }

// f: r at the point for type 3 (per radian), 1.0 for type 4, t for type 5.
Real AxisymmetricElement2D::VolumeFactor() const {
  if (kind_ == kAxisymmetricType) return r_;
  if (kind_ == kPlaneStrainType) return FEA_R(1.0);
  return t_;
}

// Mean of the nodal temperatures over the local nodes present.
Real AxisymmetricElement2D::ElementTemperature(const ElementArguments& a) const {
  Real sum = FEA_R(0.0);
  int count = 0;
  for (int n = 1; n <= nel_; ++n) {
    if (a.elementConnectivity(n) == 0) continue;
    sum += a.elementTemperatures(n);
    ++count;
  }
  return count > 0 ? sum / static_cast<Real>(count) : FEA_R(0.0);
}

void AxisymmetricElement2D::QuadStrainMatrix(const RealArray& xl, Real xi, Real eta, std::int32_t element,
                                             std::int32_t kind, std::int32_t nel) {
  // 1. Shape functions and their natural derivatives; a triangle merges node 4 into node 3.
  N_[1] = (FEA_R(1.0) + xi) * (FEA_R(1.0) + eta) / FEA_R(4.0);
  N_[2] = (FEA_R(1.0) - xi) * (FEA_R(1.0) + eta) / FEA_R(4.0);
  N_[3] = (FEA_R(1.0) - xi) * (FEA_R(1.0) - eta) / FEA_R(4.0);
  N_[4] = (FEA_R(1.0) + xi) * (FEA_R(1.0) - eta) / FEA_R(4.0);
  Nxi_[1] = (FEA_R(1.0) + eta) / FEA_R(4.0);
  Nxi_[2] = -(FEA_R(1.0) + eta) / FEA_R(4.0);
  Nxi_[3] = -(FEA_R(1.0) - eta) / FEA_R(4.0);
  Nxi_[4] = (FEA_R(1.0) - eta) / FEA_R(4.0);
  Neta_[1] = (FEA_R(1.0) + xi) / FEA_R(4.0);
  Neta_[2] = (FEA_R(1.0) - xi) / FEA_R(4.0);
  Neta_[3] = -(FEA_R(1.0) - xi) / FEA_R(4.0);
  Neta_[4] = -(FEA_R(1.0) + xi) / FEA_R(4.0);
  if (nel == 3) {
    N_[3] += N_[4];
    Nxi_[3] += Nxi_[4];
    Neta_[3] += Neta_[4];
  }

  // 2. Jacobian.
  Real xXi = FEA_R(0.0), yXi = FEA_R(0.0), xEta = FEA_R(0.0), yEta = FEA_R(0.0);
  for (int n = 1; n <= nel; ++n) {
    xXi += xl(1, n) * Nxi_[n];
    yXi += xl(2, n) * Nxi_[n];
    xEta += xl(1, n) * Neta_[n];
    yEta += xl(2, n) * Neta_[n];
  }
  det_ = xXi * yEta - xEta * yXi;

  // 3. The determinant is measured against the square of the element's
  // largest coordinate spread h, so the test does not depend on the units.
  Real xMin = xl(1, 1), xMax = xl(1, 1), yMin = xl(2, 1), yMax = xl(2, 1);
  for (int n = 2; n <= nel; ++n) {
    xMin = std::min(xMin, xl(1, n));
    xMax = std::max(xMax, xl(1, n));
    yMin = std::min(yMin, xl(2, n));
    yMax = std::max(yMax, xl(2, n));
  }
  const Real h = std::max(xMax - xMin, yMax - yMin);
  if (det_ <= FEA_R(1.0E-8) * (h * h)) StopForElement(*shared_.screen, "NON-POSITIVE DETERMINATE FOR ELEM", element);

  // 4. Cartesian derivatives and rows 1 to 3 of B.
  for (int n = 1; n <= nel; ++n) {
    const Real nx = (Nxi_[n] * yEta - Neta_[n] * yXi) / det_;
    const Real ny = (Neta_[n] * xXi - Nxi_[n] * xEta) / det_;
    B_[1][2 * n - 1] = nx;
    B_[1][2 * n] = FEA_R(0.0);
    B_[2][2 * n - 1] = FEA_R(0.0);
    B_[2][2 * n] = ny;
    B_[3][2 * n - 1] = ny;
    B_[3][2 * n] = nx;
  }

  // 5. Type 3: the radius and the hoop row; on the axis the hoop row repeats the radial one.
  if (kind != kAxisymmetricType) return;
  r_ = FEA_R(0.0);
  for (int n = 1; n <= nel; ++n) r_ += xl(1, n) * N_[n];
  for (int n = 1; n <= nel; ++n) {
    if (r_ <= FEA_R(1.0E-7)) {
      B_[4][2 * n - 1] = B_[1][2 * n - 1];
      B_[4][2 * n] = B_[1][2 * n];
    } else {
      B_[4][2 * n - 1] = N_[n] / r_;
      B_[4][2 * n] = FEA_R(0.0);
    }
  }
}

// n x n points: PropertyRow(2) = 2.0 gives 2, 4.0 gives 4, anything else 3.
void AxisymmetricElement2D::FormStiffness(ElementArguments& a) {
  const Real order = ContinuumProperties(a).stiffnessOrder();
  GaussRule(order == FEA_R(2.0) ? 2 : order == FEA_R(4.0) ? 4 : 3);
  const int columns = 2 * nel_;
  for (int i = 1; i <= n_; ++i) {
    for (int j = 1; j <= n_; ++j) {
      QuadStrainMatrix(a.elementCoordinates, p_[i], p_[j], shared_.currentElement.number, kind_, nel_);
      const Real W = w_[i] * w_[j] * VolumeFactor() * det_;
      for (int h = 1; h <= columns; ++h) {
        for (int k = 1; k <= ns_; ++k) {
          DB_[k] = FEA_R(0.0);
          for (int m = 1; m <= ns_; ++m) DB_[k] += D_[k][m] * B_[m][h];
        }
        for (int ii = h; ii <= columns; ++ii) {
          Real BtDB = FEA_R(0.0);
          for (int k = 1; k <= ns_; ++k) BtDB += B_[k][ii] * DB_[k];
          a.elementMatrix(RowOf(ii), RowOf(h)) += BtDB * W;
        }
      }
    }
  }
  // The lower triangle is copied to the upper.
  const int size = ndf_ * nel_;
  for (int i = 1; i <= size; ++i) {
    for (int j = 1; j < i; ++j) a.elementMatrix(j, i) = a.elementMatrix(i, j);
  }
}

// Strains and stresses at the point of the last QuadStrainMatrix call. The
// strains kept are the mechanical ones (thermal strain removed).
void AxisymmetricElement2D::ComputePointValues(const ElementArguments& a) {
  const RealArray& u = a.elementDisplacements;
  for (int k = 1; k <= ns_; ++k) {
    eps_[k] = FEA_R(0.0);
    for (int n = 1; n <= nel_; ++n) eps_[k] += u(1, n) * B_[k][2 * n - 1] + u(2, n) * B_[k][2 * n];
  }
  if (kind_ != kAxisymmetricType) eps_[4] = FEA_R(0.0);

  const Material material(a);
  const Real nu = material.nu();
  const Real alpha = material.alpha();
  if (kind_ == kAxisymmetricType) {
    eps_[1] -= alpha * T_;
    eps_[2] -= alpha * T_;
    eps_[4] -= alpha * T_;
  } else if (kind_ == kPlaneStressType) {
    eps_[1] -= alpha * T_;
    eps_[2] -= alpha * T_;
    eps_[4] = -nu / (FEA_R(1.0) - nu) * (eps_[1] + eps_[2]);
  } else {
    eps_[1] -= (FEA_R(1.0) + nu) * alpha * T_;
    eps_[2] -= (FEA_R(1.0) + nu) * alpha * T_;
  }

  for (int k = 1; k <= ns_; ++k) {
    sig_[k] = FEA_R(0.0);
    for (int m = 1; m <= ns_; ++m) sig_[k] += D_[k][m] * eps_[m];
  }
  if (kind_ == kPlaneStressType) sig_[4] = FEA_R(0.0);
  if (kind_ == kPlaneStrainType) sig_[4] = nu * (sig_[1] + sig_[2]) - material.E() * alpha * T_;
}

// Points of PropertyRow(3) (2.0: 2 x 2, otherwise 3 x 3), i outer and j
// inner; the centre only when PropertyRow(4) is 0.0 with the 3 x 3 rule.
void AxisymmetricElement2D::ReportStresses(ElementArguments& a) {
  const ContinuumProperties p(a);
  GaussRule(p.resultOrder() == FEA_R(2.0) ? 2 : 3);
  const bool centreOnly = p.resultPoints() == FEA_R(0.0) && n_ == 3;
  for (int i = 1; i <= n_; ++i) {
    for (int j = 1; j <= n_; ++j) {
      if (centreOnly && (i != 2 || j != 2)) continue;
      QuadStrainMatrix(a.elementCoordinates, p_[i], p_[j], shared_.currentElement.number, kind_, nel_);
      ComputePointValues(a);
      // Principal values in the x-y plane and the direction of the larger one.
      const Real A = (sig_[1] + sig_[2]) / FEA_R(2.0);
      const Real Bp = (sig_[1] - sig_[2]) / FEA_R(2.0);
      const Real R = std::pow(sig_[3] * sig_[3] + Bp * Bp, FEA_R(0.5));
      const Real sigmaMax = A + R;
      const Real sigmaMin = A - R;
      Real angle = FEA_R(45.0);
      if (Bp != FEA_R(0.0)) angle = FEA_R(22.5) * std::atan2(sig_[3], Bp) / std::atan(FEA_R(1.0));
      WriteHeading();
      WriteResults(sigmaMax, sigmaMin, angle);
      RecordPoint(a);
    }
  }
  RecordCentreStress(a);
  RecordNodeStresses(a);
}

// The position and stress of the point just printed (sig_ holds xx, yy, xy,
// zz), for the result files.
void AxisymmetricElement2D::RecordPoint(const ElementArguments& a) const {
  if (shared_.results == nullptr) return;
  Real x[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
  for (int n = 1; n <= nel_; ++n) {
    x[0] += N_[n] * a.elementCoordinates(1, n);
    x[1] += N_[n] * a.elementCoordinates(2, n);
  }
  const Real stress[6] = {sig_[1], sig_[2], sig_[4], sig_[3], FEA_R(0.0), FEA_R(0.0)};
  shared_.results->recordPoint(shared_.currentElement.number, x, stress);
}

// The stresses at the corners, extrapolated bilinearly from the 2 x 2 Gauss
// points (a triangle's third node takes the mean of the merged corners 3
// and 4), for the nodal stresses of the result files.
void AxisymmetricElement2D::RecordNodeStresses(const ElementArguments& a) {
  if (shared_.results == nullptr) return;
  static constexpr int kSign[4][3] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
  static constexpr Real kNode[4][3] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
  static constexpr Real kTriangleThird[3] = {0, -1, 0};
  const Real g = FEA_R(1.0) / std::sqrt(FEA_R(3.0));
  for (int p = 0; p < 4; ++p) {
    QuadStrainMatrix(a.elementCoordinates, kSign[p][0] * g, kSign[p][1] * g, shared_.currentElement.number, kind_, nel_);
    ComputePointValues(a);
    const Real stress[6] = {sig_[1], sig_[2], sig_[4], sig_[3], FEA_R(0.0), FEA_R(0.0)};
    for (int k = 0; k < 6; ++k) gaussStress_[p][k] = stress[k];
  }
  for (int i = 1; i <= std::min(nel_, 4); ++i) {
    const Real* natural = nel_ == 3 && i == 3 ? kTriangleThird : kNode[i - 1];
    Real value[6];
    ExtrapolateGaussStress(natural, gaussStress_, kSign, 2, value);
    shared_.results->recordNodeStress(shared_.currentElement.number, i, value);
  }
}

// The stresses at the element centre (0, 0), for the result files (only
// while they collect results): sig_ holds xx, yy, xy, zz.
void AxisymmetricElement2D::RecordCentreStress(const ElementArguments& a) {
  if (shared_.results == nullptr) return;
  QuadStrainMatrix(a.elementCoordinates, FEA_R(0.0), FEA_R(0.0), shared_.currentElement.number, kind_, nel_);
  ComputePointValues(a);
  const Real stress[6] = {sig_[1], sig_[2], sig_[4], sig_[3], FEA_R(0.0), FEA_R(0.0)};
  shared_.results->recordStress(shared_.currentElement.number, stress);
}

void AxisymmetricElement2D::WriteHeading() const {
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  // clang-format off
  out.write(Line(' ')
                .blanks(2).text("ELEM")
                .blanks(3).text("MATL")
                .blanks(3).text("PROP")
                .blanks(3).text("TYPE")
                .blanks(6).text("XX-STRESS")
                .blanks(4).text("YY-STRESS")
                .blanks(4).text("XY-STRESS")
                .blanks(4).text("ZZ-STRESS")
                .blanks(3).text("1-STRESS")
                .blanks(5).text("2-STRESS")
                .blanks(5).text("ANGLE"));
  out.write(Line(' ')
                .blanks(33).text("XX-STRAIN")
                .blanks(4).text("YY-STRAIN")
                .blanks(4).text("XY-STRAIN")
                .blanks(4).text("ZZ-STRAIN"));
  // clang-format on
}

void AxisymmetricElement2D::WriteResults(Real sigmaMax, Real sigmaMin, Real angle) const {
  const CurrentElement& e = shared_.currentElement;
  Line stresses(' ');
  ElementIdentity(stresses.blanks(2), e)
      .blanks(2);
  for (const Real v : {sig_[1], sig_[2], sig_[3], sig_[4], sigmaMax, sigmaMin, angle}) {
    stresses.blanks(1).general(v, 12, 5);
  }
  shared_.listing->write(stresses);
  Line strains(' ');
  strains.blanks(29);
  for (int k = 1; k <= 4; ++k) strains.blanks(1).general(eps_[k], 12, 5);
  shared_.listing->write(strains);
}

// External loads minus internal forces: PropertyRow(3) selects 2 x 2 (2.0)
// or 3 x 3 points; gravity at every point; face loads after the last point.
void AxisymmetricElement2D::FormResidual(ElementArguments& a) {
  GaussRule(ContinuumProperties(a).resultOrder() == FEA_R(2.0) ? 2 : 3);
  const std::int32_t gd = shared_.currentElement.gravityDirection;
  const Real g = shared_.currentElement.gravityMagnitude;
  const Real dens = Material(a).density();
  const int columns = 2 * nel_;
  for (int i = 1; i <= n_; ++i) {
    for (int j = 1; j <= n_; ++j) {
      QuadStrainMatrix(a.elementCoordinates, p_[i], p_[j], shared_.currentElement.number, kind_, nel_);
      ComputePointValues(a);
      const Real W = w_[i] * w_[j] * det_ * VolumeFactor();
      for (int ii = 1; ii <= columns; ++ii) {
        Real Bsig = FEA_R(0.0);
        for (int k = 1; k <= ns_; ++k) Bsig += B_[k][ii] * sig_[k];
        a.elementVector(RowOf(ii)) -= Bsig * W;
      }
      // Gravity acts in the negative gd direction for a positive g.
      if (gd == 1 || gd == 2) {
        for (int n = 1; n <= nel_; ++n) a.elementVector((n - 1) * ndf_ + gd) -= N_[n] * dens * g * W;
      }
    }
  }
  if (a.elementLoadFlag != 0) AddFaceLoads(a);
}

// Uniform pressure q on the straight faces 1 to 4 (node m to the next node),
// acting to the left of the face direction: a positive q presses on the face
// of a counter-clockwise element.
void AxisymmetricElement2D::AddFaceLoads(ElementArguments& a) {
  const RealArray& xl = a.elementCoordinates;
  for (int m = 1; m <= 4; ++m) {
    const Real q = a.elementFaceLoads(m);
    if (q == FEA_R(0.0)) continue;
    // A triangle has three faces; its third one closes back to node 1.
    if (m == 4 && nel_ == 3) StopForElement(shared_, "LOAD ON FACE 4 OF TRIANGULAR ELEM");
    const int next = (m == 4 || (m == 3 && nel_ == 3)) ? 1 : m + 1;
    const Real dx = xl(1, next) - xl(1, m);
    const Real dy = xl(2, next) - xl(2, m);
    const Real L = std::pow(dx * dx + dy * dy, FEA_R(0.5));
    if (L == FEA_R(0.0)) StopForElement(shared_, "ZERO-LENGTH LOADED FACE FOR ELEM");
    const Real cx = dx / L;
    const Real cy = dy / L;
    const int rowM = (m - 1) * ndf_;
    const int rowNext = (next - 1) * ndf_;
    if (kind_ == kAxisymmetricType) {
      // Consistent load of a body of revolution, per radian.
      const Real F = q * L / FEA_R(2.0);
      const Real r1 = xl(1, m) + dx / FEA_R(3.0);
      const Real r2 = xl(1, m) + FEA_R(2.0) * dx / FEA_R(3.0);
      a.elementVector(rowM + 1) += -cy * F * r1;
      a.elementVector(rowM + 2) += cx * F * r1;
      a.elementVector(rowNext + 1) += -cy * F * r2;
      a.elementVector(rowNext + 2) += cx * F * r2;
    } else {
      const Real F = q * L * VolumeFactor() / FEA_R(2.0);
      a.elementVector(rowM + 1) += -cy * F;
      a.elementVector(rowM + 2) += cx * F;
      a.elementVector(rowNext + 1) += -cy * F;
      a.elementVector(rowNext + 2) += cx * F;
    }
  }
}

}  // namespace fea
