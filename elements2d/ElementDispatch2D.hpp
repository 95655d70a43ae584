#pragma once
// The element routine of analysis2d: checks the type against the program's
// table, clears the element arrays and hands the call to the family that
// owns the type.
#include "core/solution/ElementInterface.hpp"
#include "elements2d/AxialElement2D.hpp"
#include "elements2d/AxisymmetricElement2D.hpp"
#include "elements2d/BeamElement2D.hpp"
#include "elements2d/GapElement2D.hpp"
#include "elements2d/PlaneElement2D.hpp"

namespace fea {

class ElementDispatch2D : public ElementRoutine {
 public:
  explicit ElementDispatch2D(SharedRecords& shared)
      : shared_(shared), plane_(shared), axisymmetric_(shared), axial_(shared), beam_(shared), gap_(shared) {}
  void operator()(ElementArguments& a) override;

 private:
  SharedRecords& shared_;
  PlaneElement2D plane_;
  AxisymmetricElement2D axisymmetric_;
  AxialElement2D axial_;
  BeamElement2D beam_;
  GapElement2D gap_;
};

}  // namespace fea
