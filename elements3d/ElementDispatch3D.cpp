/*
 * Routes each element call by type range, clearing the arrays first because the families
 * accumulate residuals.
 */
#include "elements3d/ElementDispatch3D.hpp"

#include "core/solution/ElementDispatch.hpp"

namespace fea {

void ElementDispatch3D::operator()(ElementArguments& a) {
  CheckElementType(shared_);
  ClearElementArrays(a);
  const std::int32_t type = shared_.currentElement.type;
  if (type >= 10 && type <= 19) {
    axial_(a);
  } else if (type >= 20 && type <= 29) {
    beam_(a);
  } else if (type == 35) {
    // Tested before the 30 to 39 range, which would also match 35.
    gap_(a);
  } else if (type >= 30 && type <= 39) {
    solid_(a);
  } else if (type >= 40 && type <= 53) {
    plate_(a);
  }
}

}  // namespace fea
