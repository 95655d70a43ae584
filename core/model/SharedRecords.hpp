#pragma once
// The records shared by the whole run: the model reader fills them (gravity,
// gap statuses, coupled dofs, title), the element routines read the current
// element, update the gap statuses and print on the listing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Console.hpp"
#include "core/base/LineRecords.hpp"
#include "core/base/Real.hpp"
#include "core/model/CoupledDofTable.hpp"
#include "core/model/ElementTypes.hpp"

namespace fea {

// What PLOT collects from the families (core/solution/ElementResults.hpp);
// the records only carry a pointer to it.
class ElementResults;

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
  // The program's element types (set by the run from the program profile).
  const ElementTypeTable* elementTypes = nullptr;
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

}  // namespace fea
