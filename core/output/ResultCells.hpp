#pragma once
// The cell that stands for an element in the result files: its VTK cell
// type and its nodes in VTK's order.
#include <cstdint>
#include <vector>

#include "core/model/ElementTypes.hpp"

namespace fea {

// The VTK cell type numbers written.
enum VtkCellType : std::uint8_t {
  kVtkEmptyCell = 0,
  kVtkVertex = 1,
  kVtkPolyVertex = 2,
  kVtkLine = 3,
  kVtkTriangle = 5,
  kVtkQuad = 9,
  kVtkHexahedron = 12,
  kVtkQuadraticQuad = 23,
  kVtkBiquadraticQuad = 28,
};

struct ResultCell {
  std::uint8_t type = kVtkEmptyCell;
  std::vector<std::int32_t> nodes;  // node numbers (1-based), in VTK's order
};

// The cell of an element of the given shape (its type's, from the program's
// element types), from its node entries 1..NEN (an entry of 0 or below holds
// no node):
//   Line            line of nodes 1, 2 (members, beams and gaps)
//   Hexahedron      hexahedron; VTK order 5 6 7 8 1 2 3 4 (the solid)
//   Triangle        triangle of nodes 1, 2, 3 (the flat shell)
//   Corners         triangle (3 nodes) or quad (4 nodes)
//   Isoparametric   triangle (3 nodes), quad (4 nodes), quadratic quad
//                   (8 nodes), biquadratic quad (9 nodes), else its corner quad
// Points (types of no family), and elements whose nodes do not form their
// shape, become a vertex (one node) or poly-vertex of their nodes, or an
// empty cell without any.
ResultCell ElementCell(CellShape shape, const std::vector<std::int32_t>& nodeEntries);

}  // namespace fea
