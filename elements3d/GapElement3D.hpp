#pragma once
// Gap of analysis3d (type 35): a two-node, compression-only link between the
// translations of two nodes. Open (no stiffness, no force) while the signed
// gap is positive, an axial spring once it has closed. The stress pass
// records each gap's status in the shared GapStatusTable and counts changes.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class GapElement3D {
 public:
  explicit GapElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  // The unit axis v, the current gap g and the force F.
  void GapAndForce(const ElementArguments& a);
  void FormStiffness(ElementArguments& a);
  void FormResidual(ElementArguments& a);

  SharedRecords& shared_;
  // Scratch of the current call.
  Real v_[3] = {};  // unit axis
  Real L_ = FEA_R(0.0);
  Real k_ = FEA_R(0.0);   // stiffness of the closed gap
  Real g_ = FEA_R(0.0);   // current gap, negative = penetration
  Real F_ = FEA_R(0.0);   // force, zero or negative
};

}  // namespace fea
