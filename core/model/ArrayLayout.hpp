#pragma once
// The control counts of a model and the positions of the problem arrays in
// the working area.
#include <cstdint>

#include "core/model/WorkingArea.hpp"
#include "core/base/LineRecords.hpp"

namespace fea {

struct ModelControl {
  std::int32_t nodeCount = 0;              // NN
  std::int32_t elementCount = 0;           // NE
  std::int32_t materialCount = 0;          // NM
  std::int32_t propertySetCount = 0;       // NP
  std::int32_t dimensionCount = 0;         // ND
  std::int32_t dofPerNode = 0;             // NF
  std::int32_t nodesPerElement = 0;        // NEN
  std::int32_t extraElementDofs = 0;       // NEX
  std::int32_t nodeEntriesPerElement = 0;  // NENX, raised to NEN
  std::int32_t connectivityRowLength = 0;  // NEN1 = NENX + 3
  std::int32_t elementArraySize = 0;       // NST = NEN * NF + NEX
  std::int32_t equationCount = 0;          // NEQ
  std::int32_t profileLength = 0;          // ProfilePointers(NEQ), 0 without equations
};

struct ArrayLayout {
  std::int32_t elementDisplacements = 0;  // 1
  std::int32_t elementCoordinates = 0;    // 2
  std::int32_t elementTemperatures = 0;   // 3
  std::int32_t elementEquations = 0;      // 4
  std::int32_t elementVector = 0;         // 5
  std::int32_t elementMatrix = 0;         // 6
  std::int32_t propertyTable = 0;         // 7
  std::int32_t materialTable = 0;         // 8
  std::int32_t dofTable = 0;              // 9
  std::int32_t nodeCoordinates = 0;       // 10
  std::int32_t connectivityTable = 0;     // 11
  std::int32_t elementLoadFlags = 0;      // 12
  std::int32_t faceLoadTable = 0;         // 13
  std::int32_t nodalLoadTable = 0;        // 14
  std::int32_t nodalTemperatures = 0;     // 15
  std::int32_t profilePointers = 0;       // 16
  std::int32_t totalDisplacements = 0;    // 17
  std::int32_t forceVector = 0;           // 18
  std::int32_t firstFree = 0;
  std::int32_t profileMatrix = 0;
};

// Refuses control counts that the layout cannot hold (zero or below, or so
// large that a position would overflow 32 bits) with an input error; derives
// NENX, NEN1 and NST.
void CheckControlCounts(ModelControl& control);

// Bases 1 to 16; firstFree is the input requirement base(16) + NF*NN.
ArrayLayout LayoutInputArrays(const ModelControl& control);

// Screen report of the requirement against the limit; stops the run with the
// listing's INSUFFICIENT MEMORY lines when it does not fit. The requirement
// is taken in 64 bits, so that one beyond every 32-bit position is refused
// whatever the limit.
void CheckStorage(std::int64_t firstFree, std::int32_t limit, LineSink& screen, LineSink& listing);

// Bases 17 and 18 and the first free position, once NEQ is known.
void LayoutSolutionArrays(const ModelControl& control, ArrayLayout& layout);

// Places the profile matrix at the first free position and checks storage.
std::int32_t ReserveProfileMatrix(std::int32_t profileLength, std::int32_t& firstFree, std::int32_t limit,
                                  LineSink& screen, LineSink& listing);

}  // namespace fea
