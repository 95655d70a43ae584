#pragma once
// Truss (type 10) and axial spring (types 11 to 19) of analysis3d: straight
// two-node members carrying axial force only, connecting the three
// translations of their end nodes.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"
#include "elements/common/AxialTypes.hpp"

namespace fea {

class AxialElement3D {
 public:
  explicit AxialElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  bool IsTruss() const { return shared_.currentElement.type == kTrussType; }
  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  // L, the unit axis v and the axial stiffness k_ax.
  void MemberAxis(const ElementArguments& a);
  void FormStiffness(ElementArguments& a);
  // Strain, stress or stretch, and the axial force F.
  void AxialResponse(const ElementArguments& a);
  void FormResidual(ElementArguments& a);
  void GravityLoad(ElementArguments& a);
  void ReportStresses();

  SharedRecords& shared_;
  // Scratch of the current call.
  Real v_[3] = {};   // unit axis: direction cosines
  Real L_ = FEA_R(0.0);    // length
  Real kAx_ = FEA_R(0.0);  // axial stiffness
  Real epsilon_ = FEA_R(0.0);
  Real sigma_ = FEA_R(0.0);  // truss: stress
  Real delta_ = FEA_R(0.0);  // spring: stretch
  Real F_ = FEA_R(0.0);
};

}  // namespace fea
