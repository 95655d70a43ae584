#pragma once
// Truss (type 10) and axial spring (types 11 to 19) of analysis3d: straight
// two-node members carrying axial force only, connecting the three
// translations of their end nodes.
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
  float v_[3] = {};   // unit axis: direction cosines
  float L_ = 0.0f;    // length
  float kAx_ = 0.0f;  // axial stiffness
  float strain_ = 0.0f;
  float stress_ = 0.0f;   // truss
  float stretch_ = 0.0f;  // spring
  float force_ = 0.0f;
};

}  // namespace fea
