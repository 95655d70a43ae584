#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class BeamElement2D {
 public:
  explicit BeamElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
