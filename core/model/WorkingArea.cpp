#include "core/model/WorkingArea.hpp"

namespace fea {

void WorkingArea::ClearReals(int base, int count) {
  for (int k = 0; k < count; ++k) at(base + k)->r = 0.0f;
}

void WorkingArea::ClearIntegers(int base, int count) {
  for (int k = 0; k < count; ++k) at(base + k)->i = 0;
}

}  // namespace fea
