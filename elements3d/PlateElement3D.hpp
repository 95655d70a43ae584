#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class PlateElement3D {
 public:
  explicit PlateElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
