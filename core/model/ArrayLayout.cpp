#include "core/model/ArrayLayout.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/base/Stop.hpp"

namespace fea {
namespace {

constexpr long long kLargestPosition = std::numeric_limits<std::int32_t>::max();

// The base of a real array at or behind position p: every real array starts
// at an odd position, so that in double precision (two words a real, the pool
// 8-byte aligned) each real lies on its own 8-byte boundary. In single
// precision every position serves, and the layout is packed without gaps.
std::int32_t RealBase(std::int32_t p) { return kWordsPerReal == 1 || p % 2 == 1 ? p : p + 1; }

void RefuseCount(const char* name, long long value, const char* rule) {
  StopWithInputError("Input error in the control line of the model file: " + std::string(name) + " = " +
                     std::to_string(value) + ", " + rule + ".");
}

// Products and sums of the counts, each capped just above the largest
// position: the counts are not negative here, and with every term capped the
// sums of the layout cannot overflow 64 bits whatever the counts are.
constexpr long long kBeyond = kLargestPosition + 1;
long long Times(long long a, long long b) { return a != 0 && b > kLargestPosition / a ? kBeyond : std::min(a * b, kBeyond); }
long long Plus(long long a, long long b) { return std::min(a + b, kBeyond); }

// The whole input and solution layout in capped 64-bit arithmetic: the
// furthest position any array of the model can reach.
long long FurthestPosition(const ModelControl& c) {
  const long long nf = c.dofPerNode, nn = c.nodeCount, ne = c.elementCount, nd = c.dimensionCount;
  const long long nen = c.nodesPerElement, nenx = c.nodeEntriesPerElement;
  const long long nst = Plus(Times(nen, nf), c.extraElementDofs);
  const long long R = kWordsPerReal;
  const long long terms[] = {
      1, Times(R, Times(2, nst)), Times(R, Times(nd, nenx)), Times(R, nen), nst, Times(R, nst),  // element work arrays
      Times(R, Times(nst, nst)), Times(R, Times(10, c.propertySetCount)), Times(R, Times(10, c.materialCount)),
      Times(nf, nn), Times(R, Times(nd, nn)), Times(Plus(nenx, 3), ne), ne, Times(R, Times(6, ne)),
      Times(R, Times(nf, nn)), Times(R, nn),
      Times(1 + 2 * R, Times(nf, nn)),  // ProfilePointers, TotalDisplacements, ForceVector at their largest
      R == 1 ? 0 : 18,                  // the alignment words in front of the real arrays
  };
  long long p = 0;
  for (long long term : terms) p = Plus(p, term);
  return p;
}

}  // namespace

void CheckControlCounts(ModelControl& c) {
  const struct {
    const char* name;
    std::int32_t value;
  } positive[] = {{"nodeCount", c.nodeCount},         {"elementCount", c.elementCount},
                  {"materialCount", c.materialCount}, {"propertySetCount", c.propertySetCount},
                  {"dofPerNode", c.dofPerNode},       {"nodesPerElement", c.nodesPerElement}};
  for (const auto& count : positive) {
    if (count.value <= 0) RefuseCount(count.name, count.value, "must be at least 1");
  }
  if (c.extraElementDofs < 0) RefuseCount("extraElementDofs", c.extraElementDofs, "must not be negative");
  if (c.nodeEntriesPerElement < 0) RefuseCount("nodeEntriesPerElement", c.nodeEntriesPerElement, "must not be negative");
  if (c.nodeEntriesPerElement < c.nodesPerElement) c.nodeEntriesPerElement = c.nodesPerElement;
  if (FurthestPosition(c) > kLargestPosition) {
    StopWithInputError("Input error in the control line of the model file: the counts " + std::to_string(c.nodeCount) +
                       " nodes, " + std::to_string(c.elementCount) + " elements, " + std::to_string(c.dofPerNode) +
                       " dofs per node and " + std::to_string(c.nodesPerElement) +
                       " nodes per element need more words than a 32-bit position can address.");
  }
  c.connectivityRowLength = c.nodeEntriesPerElement + 3;
  c.elementArraySize = c.nodesPerElement * c.dofPerNode + c.extraElementDofs;
}

ArrayLayout LayoutInputArrays(const ModelControl& c) {
  const std::int32_t nst = c.elementArraySize, nf = c.dofPerNode, nn = c.nodeCount, ne = c.elementCount;
  constexpr std::int32_t R = kWordsPerReal;
  ArrayLayout a;
  a.elementDisplacements = 1;
  a.elementCoordinates = RealBase(a.elementDisplacements + R * 2 * nst);
  a.elementTemperatures = RealBase(a.elementCoordinates + R * c.dimensionCount * c.nodeEntriesPerElement);
  a.elementEquations = a.elementTemperatures + R * c.nodesPerElement;
  a.elementVector = RealBase(a.elementEquations + nst);
  a.elementMatrix = RealBase(a.elementVector + R * nst);
  a.propertyTable = RealBase(a.elementMatrix + R * nst * nst);
  a.materialTable = RealBase(a.propertyTable + R * 10 * c.propertySetCount);
  a.dofTable = a.materialTable + R * 10 * c.materialCount;
  a.nodeCoordinates = RealBase(a.dofTable + nf * nn);
  a.connectivityTable = a.nodeCoordinates + R * c.dimensionCount * nn;
  a.elementLoadFlags = a.connectivityTable + c.connectivityRowLength * ne;
  a.faceLoadTable = RealBase(a.elementLoadFlags + ne);
  a.nodalLoadTable = RealBase(a.faceLoadTable + R * 6 * ne);
  a.nodalTemperatures = RealBase(a.nodalLoadTable + R * nf * nn);
  a.profilePointers = a.nodalTemperatures + R * nn;
  a.firstFree = a.profilePointers + nf * nn;
  return a;
}

void CheckStorage(std::int64_t firstFree, std::int32_t limit, LineSink& screen, LineSink& listing) {
  screen.empty();
  screen.write(Line(' ').text("MEMORY REQD:").integer(firstFree, 8).blanks(4).text("MEMORY AVAIL:").integer(limit, 8));
  if (limit < firstFree) {
    listing.write(Line(' ').blanks(4).text("** ERROR ** INSUFFICIENT MEMORY"));
    listing.write(Line(' ').blanks(4).text("REQUIRED= ").integer(firstFree, 8));
    listing.write(Line(' ').blanks(4).text("AVAILABLE= ").integer(limit, 8));
    StopRun();
  }
}

void LayoutSolutionArrays(const ModelControl& c, ArrayLayout& a) {
  a.totalDisplacements = RealBase(a.profilePointers + c.equationCount);
  a.forceVector = a.totalDisplacements + kWordsPerReal * c.equationCount;
  a.firstFree = a.forceVector + kWordsPerReal * c.dofPerNode * c.nodeCount;
}

std::int32_t ReserveProfileMatrix(std::int32_t profileLength, std::int32_t& firstFree, std::int32_t limit,
                                  LineSink& screen, LineSink& listing) {
  const std::int32_t base = RealBase(firstFree);
  // Checked before it is narrowed: a profile that runs past the largest
  // position must not pass as the largest position under the largest limit.
  const std::int64_t next = static_cast<std::int64_t>(base) + std::int64_t{kWordsPerReal} * profileLength;
  CheckStorage(next, limit, screen, listing);
  firstFree = static_cast<std::int32_t>(next);
  return base;
}

}  // namespace fea
