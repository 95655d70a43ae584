#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class AxisymmetricElement2D {
 public:
  explicit AxisymmetricElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
