// The mesh import (scripts/import-mesh.py) and the element tables of the two
// programs agree: every element the import writes has a type the program
// accepts, of the family the import meant, with a node count that family
// takes and the result cell of the mesh cell it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/output/ResultCells.hpp"
#include "elements2d/ElementTypes2D.hpp"
#include "elements3d/ElementTypes3D.hpp"

namespace fea {
namespace {

// One element the import writes (tests/import/import_types.py).
struct Written {
  int dimension = 0;
  std::string family;
  std::string cell;  // the mesh cell type it came from
  std::int32_t type = 0;
  std::vector<std::int32_t> entries;  // 1.. for the cell's nodes, negative for a reference node
};

// Every element the import writes, for each study family and mesh cell type
// of each program, through the import's own mapping.
std::vector<Written> ImportedElements() {
  const std::string command = std::string(IMPORT_PYTHON) + " " + IMPORT_CHECKS_DIR + "/import_types.py " +
                              SCRIPTS_DIR + "/import-mesh.py 2>&1";
  std::vector<Written> elements;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << command;
    return elements;
  }
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    Written w;
    fields >> w.dimension >> w.family >> w.cell >> w.type;
    for (std::int32_t entry; fields >> entry;) w.entries.push_back(entry);
    elements.push_back(w);
  }
  return elements;
}

// The VTK cell of a mesh cell type (the mesh reader names its cells as VTK does).
std::uint8_t VtkCellOf(const std::string& cell) {
  if (cell == "line") return kVtkLine;
  if (cell == "triangle") return kVtkTriangle;
  if (cell == "quad") return kVtkQuad;
  if (cell == "quad8") return kVtkQuadraticQuad;
  if (cell == "quad9") return kVtkBiquadraticQuad;
  if (cell == "hexahedron") return kVtkHexahedron;
  return kVtkEmptyCell;
}

TEST(ElementTypes, EveryElementTheMeshImportWritesIsOfTheFamilyItNames) {
  std::set<std::pair<int, std::string>> families;
  for (const Written& w : ImportedElements()) {
    SCOPED_TRACE(std::to_string(w.dimension) + "D " + w.family + " from a " + w.cell + ", type " +
                 std::to_string(w.type));
    const ElementTypeTable& table = w.dimension == 3 ? ElementTypes3D() : ElementTypes2D();
    const ElementTypeRange* range = table.find(w.type);
    ASSERT_NE(range, nullptr) << "the program refuses the type";
    EXPECT_EQ(range->name, w.family);
    const auto nodes = std::count_if(w.entries.begin(), w.entries.end(), [](std::int32_t e) { return e > 0; });
    EXPECT_GE(nodes, range->minNodes);
    EXPECT_LE(nodes, range->maxNodes);
    // A reference node goes into node entry 3, where the program looks for one.
    const bool reference = std::any_of(w.entries.begin(), w.entries.end(), [](std::int32_t e) { return e < 0; });
    EXPECT_EQ(reference, range->has(kReferenceNode));
    if (reference) {
      EXPECT_TRUE(w.entries.size() == 3 && w.entries[2] < 0);
    }
    // The program draws the element as the mesh cell it came from, with all its nodes.
    const ResultCell cell = ElementCell(range->cell, w.entries);
    EXPECT_EQ(cell.type, VtkCellOf(w.cell));
    std::vector<std::int32_t> drawn = cell.nodes;
    std::sort(drawn.begin(), drawn.end());
    std::vector<std::int32_t> all(static_cast<std::size_t>(nodes));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i) + 1;
    EXPECT_EQ(drawn, all);
    families.insert({w.dimension, w.family});
  }
  // The families the import's study files name (docs/model-file.md, "Importing a mesh").
  const std::set<std::pair<int, std::string>> expected = {
      {2, "plane-stress"}, {2, "plane-strain"}, {2, "axisymmetric"}, {2, "truss"}, {2, "spring"}, {2, "beam"},
      {3, "truss"},        {3, "spring"},       {3, "beam"},         {3, "solid"}, {3, "shell"}};
  EXPECT_EQ(families, expected);
}

}  // namespace
}  // namespace fea
