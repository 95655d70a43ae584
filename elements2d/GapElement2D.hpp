#pragma once
// Plane gap (type 35): a two-node compression-only link between the x and y
// translations of two nodes, acting along a direction given by an angle in
// its property set. Open while the gap is positive, a spring once closed;
// records its status in the gap status table during the stress pass.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class GapElement2D {
 public:
  explicit GapElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  // The direction m from theta, the current gap g and the force F.
  void GapAndForce(const ElementArguments& a);
  void FormStiffness(ElementArguments& a);
  void FormResidual(ElementArguments& a);

  SharedRecords& shared_;
  // Derived on every call.
  Real k_ = FEA_R(0.0);
  Real m_[3] = {};  // m_[1], m_[2]: force and measuring direction
  Real g_ = FEA_R(0.0);
  Real F_ = FEA_R(0.0);
};

}  // namespace fea
