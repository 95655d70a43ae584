#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class GapElement2D {
 public:
  explicit GapElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
