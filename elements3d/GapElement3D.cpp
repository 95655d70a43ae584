#include "elements3d/GapElement3D.hpp"

namespace fea {

void GapElement3D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
