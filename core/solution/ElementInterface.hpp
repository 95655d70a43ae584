#pragma once
// The contract between the element loop and the element routines: the
// operation codes and the fourteen element arguments (one record, in their
// order); the records shared by the whole run are the model's
// (core/model/SharedRecords.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Real.hpp"
#include "core/model/SharedRecords.hpp"
#include "core/model/WorkingArea.hpp"

namespace fea {

// Only 3, 4 and 6 are ever issued; routines return at once for 1, 2 and 5.
enum ElementOperation : std::int32_t {
  FormStiffness = 3,
  ReportStresses = 4,
  FormResidual = 6,
};

// The fourteen element arguments.
struct ElementArguments {
  RealArray materialRow;           // 1: 10 reals, column of MaterialTable
  RealArray propertyRow;           // 2: 10 reals, column of PropertyTable
  RealArray elementDisplacements;  // 3: ndf x NEN (+ reserved block), leading dimension ndf
  RealArray elementCoordinates;    // 4: ndm x NENX
  IntArray elementConnectivity;    // 5: NEN1 = node entries 1..NENX, material, property set, type
  RealArray elementTemperatures;   // 6: NEN
  RealArray elementMatrix;         // 7: nst x nst
  RealArray elementVector;         // 8: nst
  std::int32_t ndf = 0;            // 9
  std::int32_t ndm = 0;            // 10
  std::int32_t nst = 0;            // 11
  std::int32_t operation = 0;      // 12: an ElementOperation code
  std::int32_t elementLoadFlag = 0;  // 13: copy of the element's ElementLoadFlags entry
  RealArray elementFaceLoads;      // 14: 6 reals, column of FaceLoadTable
};

// The single element routine of a program (its dispatcher).
class ElementRoutine {
 public:
  virtual ~ElementRoutine() = default;
  virtual void operator()(ElementArguments& arguments) = 0;
};

}  // namespace fea
