#pragma once
#include "core/solution/ElementInterface.hpp"

namespace fea {

class SolidElement3D {
 public:
  explicit SolidElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  SharedRecords& shared_;
};

}  // namespace fea
