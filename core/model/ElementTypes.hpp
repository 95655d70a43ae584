#pragma once
// The element types of a program: for every type number it accepts, the
// family that owns the type and what the rest of the run needs to know of
// it. Each element library provides its program's table
// (elements3d/ElementTypes3D.cpp, elements2d/ElementTypes2D.cpp); the
// program profile hands it to the run, which keeps it in the shared records
// for the model reader, the element loop and the result files.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fea {

// The cell that stands for an element in the result files
// (core/output/ResultCells.hpp).
enum class CellShape : std::uint8_t {
  Points,         // no shape: a vertex or poly-vertex of the element's nodes
  Line,           // nodes 1 and 2
  Triangle,       // nodes 1, 2 and 3
  Hexahedron,     // nodes 1 to 8
  Corners,        // a triangle of 3 nodes, else the quad of corners 1 to 4
  Isoparametric,  // a triangle, quad, quadratic or biquadratic quad, by the nodes present
};

// What the run treats apart in some types, beyond their family.
enum ElementTypeTrait : std::uint8_t {
  // Node entry 3 holds a reference node, which the model reader stores
  // negated and the element loop gathers as coordinate column 3.
  kReferenceNode = 1,
  // A gap: each element of the type has a status in the GapStatusTable.
  kGapStatus = 2,
  // An axisymmetric ring: its loads and reactions are per radian.
  kPerRadian = 4,
};

// A range of type numbers owned by one family.
struct ElementTypeRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  // The element library's code of the family; kNoFamily: the element
  // contributes nothing (zero arrays, no printed lines).
  std::int32_t family = 0;
  // What the types are, in one word; the mesh import names the families it
  // writes by these words (tests/ElementTypesTest.cpp checks that they agree).
  const char* name = "";
  // The element nodes the family takes (a space beam's reference node not counted).
  std::int32_t minNodes = 0;
  std::int32_t maxNodes = 0;
  CellShape cell = CellShape::Points;
  std::uint8_t traits = 0;  // ElementTypeTrait flags

  bool has(ElementTypeTrait trait) const { return (traits & trait) != 0; }
};

class ElementTypeTable {
 public:
  static constexpr std::int32_t kNoFamily = 0;

  // The ranges in ascending order, none overlapping another.
  ElementTypeTable(std::initializer_list<ElementTypeRange> ranges);

  // The range that holds the type; nullptr for a type the program refuses.
  const ElementTypeRange* find(std::int32_t type) const {
    if (type < 0 || type >= static_cast<std::int32_t>(rangeOfType_.size())) return nullptr;
    const std::int32_t k = rangeOfType_[static_cast<std::size_t>(type)];
    return k < 0 ? nullptr : &ranges_[static_cast<std::size_t>(k)];
  }
  CellShape cell(std::int32_t type) const {
    const ElementTypeRange* range = find(type);
    return range == nullptr ? CellShape::Points : range->cell;
  }
  // Whether the program accepts the type and the type has the trait.
  bool has(std::int32_t type, ElementTypeTrait trait) const {
    const ElementTypeRange* range = find(type);
    return range != nullptr && range->has(trait);
  }

 private:
  std::vector<ElementTypeRange> ranges_;
  std::vector<std::int32_t> rangeOfType_;  // index into ranges_ by type number, -1 for none
};

}  // namespace fea
