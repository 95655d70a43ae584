#pragma once
// The contract between the element loop and the element routines: the
// operation codes, the fourteen element arguments (one record, in their
// order), and the records shared by the whole run.
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/CoupledDofTable.hpp"
#include "core/model/WorkingArea.hpp"
#include "core/run/Console.hpp"
#include "core/run/LineRecords.hpp"

namespace fea {

class ElementResults;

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

struct CurrentElement {
  std::int32_t number = 0;
  std::int32_t type = 0;
  std::int32_t activeNodeCount = 0;
  std::int32_t material = 0;
  std::int32_t propertySet = 0;
  std::int32_t gravityDirection = 0;  // 0 = no gravity
  Real gravityMagnitude = FEA_R(0.0);
};

// Open (1) or closed (2) status of every gap element, in element order.
struct GapStatusTable {
  std::int32_t count = 0;    // number of type-35 elements
  std::int32_t counter = 0;  // running gap counter of the current pass
  std::int32_t changes = 0;  // status changes in the current pass
  std::vector<std::int32_t> status;  // capacity: one per element, so no pass can run past it

  // Status k (1-based) of the table.
  std::int32_t& at(std::int32_t k) { return status[static_cast<std::size_t>(k - 1)]; }
};

// The records shared by the whole run: element routines read the current
// element, update the gap statuses and print on the listing.
struct SharedRecords {
  CurrentElement currentElement;
  GapStatusTable gapStatus;
  CoupledDofTable coupledDofs;
  ClockRecord clock;
  Real loadFactor = FEA_R(1.0);
  Real analysisTime = FEA_R(0.0);
  Real strainEnergyIncrement = FEA_R(0.0);
  std::string title;  // the model file's first line, 80 characters
  LineSink* listing = nullptr;
  LineSink* screen = nullptr;
  // The listing file's name, beside which PLOT writes the result files;
  // empty for a run without a listing file (no result files are written).
  std::string listingPath;
  // Set only while PLOT collects element results: the families then record
  // theirs during ReportStresses (core/solution/ElementResults.hpp).
  ElementResults* results = nullptr;
};

// The single element routine of a program (its dispatcher).
class ElementRoutine {
 public:
  virtual ~ElementRoutine() = default;
  virtual void operator()(ElementArguments& arguments) = 0;
};

}  // namespace fea
