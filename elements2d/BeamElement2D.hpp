#pragma once
// Plane frame beam (types 20 to 29): a straight two-node Euler-Bernoulli
// member in the x-y plane with x and y translation and rotation about z at
// each node; axial and bending stiffness, thermal and initial axial strain,
// uniform transverse and axial member loads, gravity.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class BeamElement2D {
 public:
  explicit BeamElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  // Member end forces in the member's own axes.
  struct EndForces {
    Real FX1 = FEA_R(0.0), FY1 = FEA_R(0.0), MZ1 = FEA_R(0.0);
    Real FX2 = FEA_R(0.0), FY2 = FEA_R(0.0), MZ2 = FEA_R(0.0);
  };

  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  // L, the axis (cx, cy), k3 and beta.
  void MemberAxis(const ElementArguments& a);
  void StiffnessCoefficients();
  void FormStiffness(ElementArguments& a);
  // Steps 1 to 5 of the end forces.
  void ElasticEndForces(const ElementArguments& a);
  void ThermalAndInitialStrain(const ElementArguments& a);
  void MemberLoads(const ElementArguments& a);
  void GravityLoad(const ElementArguments& a);
  void FormResidual(ElementArguments& a);
  void ReportStresses();

  // Entry (i, j) of the element matrix is K_t for t > 0 and -K_(-t) for t < 0.
  static constexpr int kIndexTable[6][6] = {
      {1, 2, 4, -1, -2, 4},    //
      {2, 3, 5, -2, -3, 5},    //
      {4, 5, 6, -4, -5, 7},    //
      {-1, -2, -4, 1, 2, -4},  //
      {-2, -3, -5, 2, 3, -5},  //
      {4, 5, 7, -4, -5, 6},    //
  };

  SharedRecords& shared_;
  // Derived on every call.
  Real L_ = FEA_R(0.0);
  Real cx_ = FEA_R(0.0);
  Real cy_ = FEA_R(0.0);
  Real k3_ = FEA_R(0.0);
  Real beta_ = FEA_R(0.0);
  Real K_[8] = {};  // K_[1] .. K_[7]
  EndForces f_;
};

}  // namespace fea
