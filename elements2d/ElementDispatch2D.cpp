/*
 * Routes an element call by its type number, after the type check and clearing; types 30 to 34
 * return with nothing added, and unlisted types fall to plane_.
 */
#include "elements2d/ElementDispatch2D.hpp"

#include "core/solution/ElementDispatch.hpp"

namespace fea {

void ElementDispatch2D::operator()(ElementArguments& a) {
  CheckElementType(shared_);
  ClearElementArrays(a);
  const std::int32_t type = shared_.currentElement.type;
  if (type >= 3 && type <= 5) {
    axisymmetric_(a);
  } else if (type >= 10 && type <= 19) {
    axial_(a);
  } else if (type >= 20 && type <= 29) {
    beam_(a);
  } else if (type == 35) {
    gap_(a);
  } else if (type >= 30 && type <= 34) {
    return;
  } else {
    plane_(a);
  }
}

}  // namespace fea
