#include "elements2d/BeamElement2D.hpp"

namespace fea {

void BeamElement2D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
