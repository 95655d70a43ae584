#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class GapElement3D {
 public:
  explicit GapElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
