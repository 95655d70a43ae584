#include "elements3d/BeamElement3D.hpp"

namespace fea {

void BeamElement3D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
