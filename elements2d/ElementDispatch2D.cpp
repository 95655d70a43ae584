#include "elements2d/ElementDispatch2D.hpp"

#include "core/solution/ElementDispatch.hpp"
#include "elements2d/ElementTypes2D.hpp"

namespace fea {

void ElementDispatch2D::operator()(ElementArguments& a) {
  const ElementTypeRange& type = CheckElementType(shared_, ElementTypes2D());
  ClearElementArrays(a);
  switch (type.family) {
    case kPlane2D:
      plane_(a);
      break;
    case kAxisymmetric2D:
      axisymmetric_(a);
      break;
    case kAxial2D:
      axial_(a);
      break;
    case kBeam2D:
      beam_(a);
      break;
    case kGap2D:
      gap_(a);
      break;
    default:  // a type of no family contributes nothing
      break;
  }
}

}  // namespace fea
