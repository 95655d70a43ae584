#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class BeamElement3D {
 public:
  explicit BeamElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
