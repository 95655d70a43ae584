#pragma once
// Element types 3, 4 and 5 of analysis2d: a four-node bilinear quadrilateral
// (a triangle when node 4 is absent) with two translations per node,
// reporting the out-of-plane (ZZ) stress and strain as well.
//   type 3  axisymmetric (x = radius, y = axis), volume factor r per radian
//   type 4  plane strain, unit thickness
//   type 5  plane stress, thickness PropertyRow(1) (0.0 means 1.0)
#include <cstdint>

#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class AxisymmetricElement2D {
 public:
  explicit AxisymmetricElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

  // Shape functions N, Jacobian determinant det, strain-displacement matrix B
  // (rows 1 to 3, and row 4 for type 3) and, for type 3, the radius r at
  // (xi, eta) of the element with nodal coordinates xl and nel nodes (3 or 4).
  // Stops the run, naming `element`, when det is not positive relative to
  // the element's size.
  void QuadStrainMatrix(const RealArray& xl, Real xi, Real eta, std::int32_t element, std::int32_t kind,
                        std::int32_t nel);
  // The results of the last QuadStrainMatrix call.
  Real B(int k, int i) const { return B_[k][i]; }
  Real N(int a) const { return N_[a]; }
  Real det() const { return det_; }
  Real r() const { return r_; }

 private:
  // The types of the family, each its own kind.
  static constexpr std::int32_t kAxisymmetricType = 3;
  static constexpr std::int32_t kPlaneStrainType = 4;
  static constexpr std::int32_t kPlaneStressType = 5;

  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  void SetUp(const ElementArguments& a);
  void GaussRule(int n);
  int RowOf(int i) const;
  Real VolumeFactor() const;
  Real ElementTemperature(const ElementArguments& a) const;

  void FormStiffness(ElementArguments& a);
  void FormResidual(ElementArguments& a);
  void ReportStresses(ElementArguments& a);
  void ComputePointValues(const ElementArguments& a);
  void AddFaceLoads(ElementArguments& a);
  void WriteHeading() const;
  void WriteResults(Real sigmaMax, Real sigmaMin, Real angle) const;
  void RecordCentreStress(const ElementArguments& a);
  void RecordPoint(const ElementArguments& a) const;
  void RecordNodeStresses(const ElementArguments& a);

  SharedRecords& shared_;

  // Gauss-Legendre abscissae and weights for 2, 3 and 4 points, in
  // increasing order of the abscissa.
  static constexpr Real kPoints[3][4] = {{-FEA_R(0.577350269), FEA_R(0.577350269), FEA_R(0.0), FEA_R(0.0)},
                                          {-FEA_R(0.774596691), FEA_R(0.0), FEA_R(0.774596691), FEA_R(0.0)},
                                          {-FEA_R(0.861136312), -FEA_R(0.339981044), FEA_R(0.339981044), FEA_R(0.861136312)}};
  static constexpr Real kWeights[3][4] = {{FEA_R(1.0), FEA_R(1.0), FEA_R(0.0), FEA_R(0.0)},
                                           {FEA_R(0.555555582), FEA_R(0.888888896), FEA_R(0.555555582), FEA_R(0.0)},
                                           {FEA_R(0.347854845), FEA_R(0.652145155), FEA_R(0.652145155), FEA_R(0.347854845)}};

  // Scratch reused from call to call. Index 0 is unused so that every index
  // reads as in the formulas: D(k, m), B(k, i), N(a), p(i), w(i).
  std::int32_t kind_ = 0;  // element type 3, 4 or 5
  std::int32_t nel_ = 0;   // local nodes, 3 or 4
  std::int32_t ns_ = 0;    // strain components, 4 for type 3, 3 otherwise
  std::int32_t ndf_ = 0;
  std::int32_t n_ = 0;  // points per direction of the current rule
  Real t_ = FEA_R(1.0);      // thickness of type 5
  Real T_ = FEA_R(0.0);      // mean element temperature
  Real D_[5][5] = {};
  Real B_[5][9] = {};
  Real N_[5] = {};
  Real Nxi_[5] = {};
  Real Neta_[5] = {};
  Real DB_[5] = {};
  Real eps_[5] = {};
  Real sig_[5] = {};
  Real p_[5] = {};
  Real w_[5] = {};
  Real det_ = FEA_R(0.0);
  Real r_ = FEA_R(0.0);
  Real gaussStress_[4][6] = {};  // stresses of the 2 x 2 points, for the node stresses
};

}  // namespace fea
