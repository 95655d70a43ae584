#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class AxialElement2D {
 public:
  explicit AxialElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
