#pragma once
// Plane truss (type 10) and axial spring (types 11 to 19): straight two-node
// members in the x-y plane that carry axial force only and connect the x and
// y translations of their end nodes.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"
#include "elements/common/AxialTypes.hpp"

namespace fea {

class AxialElement2D {
 public:
  explicit AxialElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  bool IsTruss() const { return shared_.currentElement.type == kTrussType; }
  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  // L, the axis (cx, cy) and the axial stiffness k_ax.
  void MemberAxis(const ElementArguments& a);
  void FormStiffness(ElementArguments& a);
  // Strain, stress or stretch, and the axial force F.
  void AxialResponse(const ElementArguments& a);
  void FormResidual(ElementArguments& a);
  void GravityLoad(ElementArguments& a);
  void ReportStresses();

  SharedRecords& shared_;
  // Derived on every call.
  Real L_ = FEA_R(0.0);
  Real cx_ = FEA_R(0.0);
  Real cy_ = FEA_R(0.0);
  Real c_[3] = {};  // c_[1] = cx, c_[2] = cy
  Real kAx_ = FEA_R(0.0);
  // Axial response.
  Real epsilon_ = FEA_R(0.0);
  Real sigma_ = FEA_R(0.0);  // truss: stress
  Real delta_ = FEA_R(0.0);  // spring: stretch
  Real F_ = FEA_R(0.0);
};

}  // namespace fea
