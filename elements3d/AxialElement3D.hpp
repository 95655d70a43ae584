#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class AxialElement3D {
 public:
  explicit AxialElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
