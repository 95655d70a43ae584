#include "elements3d/PlateElement3D.hpp"

namespace fea {

void PlateElement3D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
