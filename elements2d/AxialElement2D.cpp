#include "elements2d/AxialElement2D.hpp"

namespace fea {

void AxialElement2D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
