#include "elements3d/AxialElement3D.hpp"

namespace fea {

void AxialElement3D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
