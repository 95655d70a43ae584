#include "core/output/ResultCells.hpp"

#include <initializer_list>

namespace fea {
namespace {

// Read-only view of an element's node entries, counted from 1. It keeps a reference, so the vector
// must outlive it.
class Entries {
 public:
  explicit Entries(const std::vector<std::int32_t>& entries) : entries_(entries) {}

  bool present(int i) const {
    return i >= 1 && i <= static_cast<int>(entries_.size()) && entries_[static_cast<std::size_t>(i - 1)] > 0;
  }

  // Index of the last entry holding a node, 0 without any.
  int last() const {
    for (int i = static_cast<int>(entries_.size()); i >= 1; --i) {
      if (present(i)) return i;
    }
    return 0;
  }

  // The cell of the entries in the given order, when all of them hold a node.
  bool take(std::initializer_list<int> order, std::uint8_t type, ResultCell& cell) const {
    // All entries are tested before the cell is changed, so after a failure the caller can try
    // another shape with the same cell.
    for (const int i : order) {
      if (!present(i)) return false;
    }
    cell.type = type;
    cell.nodes.clear();
    for (const int i : order) cell.nodes.push_back(entries_[static_cast<std::size_t>(i - 1)]);
    return true;
  }

  ResultCell points() const {
    ResultCell cell;
    for (const std::int32_t node : entries_) {
      if (node > 0) cell.nodes.push_back(node);
    }
    if (cell.nodes.size() == 1) {
      cell.type = kVtkVertex;
    } else if (!cell.nodes.empty()) {
      cell.type = kVtkPolyVertex;
    }
    return cell;
  }

 private:
  const std::vector<std::int32_t>& entries_;
};

// The last used entry picks the shape, from the richest down. Eight entries with the sixth empty
// fail the quadratic quad and fall back to the quad of corners 1-4. Fewer than three nodes give no
// shape.
bool PlaneCell(const Entries& e, ResultCell& cell) {
  const int n = e.last();
  if (n == 3) return e.take({1, 2, 3}, kVtkTriangle, cell);
  if (n == 9 && e.take({1, 2, 3, 4, 5, 6, 7, 8, 9}, kVtkBiquadraticQuad, cell)) return true;
  if (n == 8 && e.take({1, 2, 3, 4, 5, 6, 7, 8}, kVtkQuadraticQuad, cell)) return true;
  if (n >= 4) return e.take({1, 2, 3, 4}, kVtkQuad, cell);
  return false;
}

}  // namespace

ResultCell ElementCell(CellShape shape, const std::vector<std::int32_t>& nodeEntries) {
  const Entries e(nodeEntries);
  ResultCell cell;
  bool shaped = false;
  switch (shape) {
    case CellShape::Line:
      shaped = e.take({1, 2}, kVtkLine, cell);
      break;
    case CellShape::Triangle:
      shaped = e.take({1, 2, 3}, kVtkTriangle, cell);
      break;
    case CellShape::Hexahedron:
      // Nodes 5-8 (zeta = -1) run counter-clockwise about +zeta, as VTK's
      // first face does about the direction to its second face, nodes 1-4.
      shaped = e.take({5, 6, 7, 8, 1, 2, 3, 4}, kVtkHexahedron, cell);
      break;
    case CellShape::Corners:
      shaped = e.last() == 3 ? e.take({1, 2, 3}, kVtkTriangle, cell) : e.take({1, 2, 3, 4}, kVtkQuad, cell);
      break;
    case CellShape::Isoparametric:
      shaped = PlaneCell(e, cell);
      break;
    case CellShape::Points:
      break;
  }
  return shaped ? cell : e.points();
}

}  // namespace fea
