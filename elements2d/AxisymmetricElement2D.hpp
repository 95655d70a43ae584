#pragma once
// Element types 3, 4 and 5 of analysis2d: a four-node bilinear quadrilateral
// (a triangle when node 4 is absent) with two translations per node,
// reporting the out-of-plane (ZZ) stress and strain as well.
//   type 3  axisymmetric (x = radius, y = axis), volume factor r per radian
//   type 4  plane strain, unit thickness
//   type 5  plane stress, thickness PropertyRow(1) (0.0 means 1.0)
#include <cstdint>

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
  void QuadStrainMatrix(const RealArray& xl, float xi, float eta, std::int32_t element, std::int32_t kind,
                        std::int32_t nel);
  // The results of the last QuadStrainMatrix call.
  float B(int k, int i) const { return B_[k][i]; }
  float N(int a) const { return N_[a]; }
  float det() const { return det_; }
  float r() const { return r_; }

 private:
  void CheckDataModel(const ElementArguments& a) const;
  void SetUp(const ElementArguments& a);
  void GaussRule(int n);
  int RowOf(int i) const;
  float VolumeFactor() const;
  float ElementTemperature(const ElementArguments& a) const;

  void FormStiffnessMatrix(ElementArguments& a);
  void FormResidualVector(ElementArguments& a);
  void ReportPointStresses(ElementArguments& a);
  void PointValues(const ElementArguments& a);
  void FaceLoads(ElementArguments& a);
  void WriteHeading() const;
  void WriteResults(float sigmaMax, float sigmaMin, float angle) const;
  void RecordCentreStress(const ElementArguments& a);
  void RecordPoint(const ElementArguments& a) const;
  void RecordNodeStresses(const ElementArguments& a);

  SharedRecords& shared_;

  // Gauss-Legendre abscissae and weights for 2, 3 and 4 points, in
  // increasing order of the abscissa.
  static constexpr float kPoints[3][4] = {{-0.577350269f, 0.577350269f, 0.0f, 0.0f},
                                          {-0.774596691f, 0.0f, 0.774596691f, 0.0f},
                                          {-0.861136312f, -0.339981044f, 0.339981044f, 0.861136312f}};
  static constexpr float kWeights[3][4] = {{1.0f, 1.0f, 0.0f, 0.0f},
                                           {0.555555582f, 0.888888896f, 0.555555582f, 0.0f},
                                           {0.347854845f, 0.652145155f, 0.652145155f, 0.347854845f}};

  // Scratch reused from call to call. Index 0 is unused so that every index
  // reads as in the formulas: D(k, m), B(k, i), N(a), p(i), w(i).
  std::int32_t kind_ = 0;  // element type 3, 4 or 5
  std::int32_t nel_ = 0;   // local nodes, 3 or 4
  std::int32_t ns_ = 0;    // strain components, 4 for type 3, 3 otherwise
  std::int32_t ndf_ = 0;
  std::int32_t n_ = 0;  // points per direction of the current rule
  float t_ = 1.0f;      // thickness of type 5
  float T_ = 0.0f;      // mean element temperature
  float D_[5][5] = {};
  float B_[5][9] = {};
  float N_[5] = {};
  float Nxi_[5] = {};
  float Neta_[5] = {};
  float DB_[5] = {};
  float eps_[5] = {};
  float sig_[5] = {};
  float p_[5] = {};
  float w_[5] = {};
  float det_ = 0.0f;
  float r_ = 0.0f;
  float gaussStress_[4][6] = {};  // stresses of the 2 x 2 points, for the node stresses
};

}  // namespace fea
