#pragma once
// The element routine of analysis3d: checks the type against the program's
// table, clears the element arrays and hands the call to the family that
// owns the type.
#include "core/solution/ElementInterface.hpp"
#include "elements3d/AxialElement3D.hpp"
#include "elements3d/BeamElement3D.hpp"
#include "elements3d/FlatShellElement3D.hpp"
#include "elements3d/GapElement3D.hpp"
#include "elements3d/SolidElement3D.hpp"

namespace fea {

class ElementDispatch3D : public ElementRoutine {
 public:
  explicit ElementDispatch3D(SharedRecords& shared)
      : shared_(shared), axial_(shared), beam_(shared), solid_(shared), gap_(shared), flatShell_(shared) {}
  void operator()(ElementArguments& a) override;

 private:
  SharedRecords& shared_;
  AxialElement3D axial_;
  BeamElement3D beam_;
  SolidElement3D solid_;
  GapElement3D gap_;
  FlatShellElement3D flatShell_;
};

}  // namespace fea
