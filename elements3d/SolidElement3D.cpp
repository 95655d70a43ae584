#include "elements3d/SolidElement3D.hpp"

namespace fea {

void SolidElement3D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
