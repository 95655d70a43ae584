#include "elements2d/GapElement2D.hpp"

namespace fea {

void GapElement2D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
