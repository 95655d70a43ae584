#include "elements3d/ElementDispatch3D.hpp"

#include "core/solution/ElementDispatch.hpp"
#include "elements3d/ElementTypes3D.hpp"

namespace fea {

void ElementDispatch3D::operator()(ElementArguments& a) {
  const ElementTypeRange& type = CheckElementType(shared_, ElementTypes3D());
  ClearElementArrays(a);
  switch (type.family) {
    case kAxial3D:
      axial_(a);
      break;
    case kBeam3D:
      beam_(a);
      break;
    case kSolid3D:
      solid_(a);
      break;
    case kGap3D:
      gap_(a);
      break;
    case kFlatShell3D:
      flatShell_(a);
      break;
    default:  // a type of no family contributes nothing
      break;
  }
}

}  // namespace fea
