#include "elements2d/AxisymmetricElement2D.hpp"

namespace fea {

void AxisymmetricElement2D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
