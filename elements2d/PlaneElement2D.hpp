#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class PlaneElement2D {
 public:
  explicit PlaneElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
