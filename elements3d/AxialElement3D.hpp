#pragma once
// Truss (type 10) and axial spring (types 11 to 19) of analysis3d: straight
// two-node members carrying axial force only, connecting the three
// translations of their end nodes.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class AxialElement3D {
 public:
  explicit AxialElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  bool isTruss() const { return shared_.currentElement.type == 10; }
  void CheckArraySizes(const ElementArguments& a) const;
  void MemberAxis(const ElementArguments& a);
  void FormStiffness(ElementArguments& a);
  void AxialResponse(const ElementArguments& a);
  void FormResidual(ElementArguments& a);
  void GravityLoad(ElementArguments& a);
  void ReportStresses();

  SharedRecords& shared_;
  // Scratch of the current call.
  Real v_[3] = {};   // unit axis: direction cosines
  Real L_ = FEA_R(0.0);    // length
  Real kAx_ = FEA_R(0.0);  // axial stiffness
  Real strain_ = FEA_R(0.0);
  Real stress_ = FEA_R(0.0);   // truss
  Real stretch_ = FEA_R(0.0);  // spring
  Real force_ = FEA_R(0.0);
};

}  // namespace fea
