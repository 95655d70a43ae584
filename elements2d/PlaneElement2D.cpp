#include "elements2d/PlaneElement2D.hpp"

namespace fea {

void PlaneElement2D::operator()(ElementArguments& a) {
  (void)a;
  (void)shared_;
}

}  // namespace fea
