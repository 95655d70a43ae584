#pragma once
// Helpers of the solution tests: an analysis laid out on a working area
// without the model reader (tables filled by the test), model texts with a
// command program behind a mesh, and readers of the nodal result sections of
// a listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/ArrayLayout.hpp"
#include "core/model/ModelArrays.hpp"
#include "core/base/PageHeader.hpp"
#include "core/solution/AnalysisRun.hpp"
#include "core/solution/EquationNumbering.hpp"
#include "core/run/SolutionCommands.hpp"
#include "core/solution/SolutionSteps.hpp"
#include "elements2d/ElementTypes2D.hpp"
#include "elements3d/ElementTypes3D.hpp"
#include "tests/support/RunHarness.hpp"

namespace fea::test {

// An element routine that does nothing.
class NoElement : public ElementRoutine {
 public:
  void operator()(ElementArguments&) override {}
};

// The arrays of one analysis in a working area, laid out as the run sequence
// does; the test fills the tables the model reader would fill.
class SolutionBench {
 public:
  struct Counts {
    int nodes, elements, dimensions, dofs, nodesPerElement, nodeEntries = 0, materials = 1, propertySets = 1;
  };

  SolutionBench(const Counts& n, ElementRoutine& routine)
      : area_(kDefaultStorageLimit), run{file, listing, screen, shared, routine, area_, Control(n), {}, {}} {
    shared.elementTypes = n.dimensions == 2 ? &ElementTypes2D() : &ElementTypes3D();
    shared.listing = &listing;
    shared.screen = &screen;
    shared.title = Padded("SOLUTION BENCH", 80);
    shared.gapStatus.status.assign(static_cast<std::size_t>(n.elements), 0);
    CheckControlCounts(run.control);
    run.layout = LayoutInputArrays(run.control);
    area_.ClearReals(1, run.layout.profilePointers);
    ViewInputArrays(area_, run.layout, run.control, run.arrays);
  }
  // The run refers to the bench's own members.
  SolutionBench(const SolutionBench&) = delete;
  SolutionBench& operator=(const SolutionBench&) = delete;

  // Element e: its node entries (the rest 0), material, property set and type.
  void element(int e, const std::vector<int>& nodes, int type, int material = 1, int propertySet = 1) {
    const IntArray column = run.arrays.connectivityTable.column(e);
    int k = 1;
    for (int node : nodes) column(k++) = node;
    const int nen1 = run.control.connectivityRowLength;
    column(nen1 - 2) = material;
    column(nen1 - 1) = propertySet;
    column(nen1) = type;
  }
  // Boundary code and specified value of a dof, as BOUN stores them.
  void restrain(int node, int dof, float value = 0.0f) {
    run.arrays.dofTable(dof, node) = 1;
    run.arrays.nodalLoadTable(dof, node) = value;
  }
  void coupledSet(const std::vector<int>& entries) {
    CoupledDofTable& table = shared.coupledDofs;
    int k = 0;
    for (int v : entries) table.sets[table.count][k++] = v;
    ++table.count;
  }

  // Equation numbering, the solution arrays and (optionally) the profile.
  void number() {
    EquationNumbering(run.arrays, shared.coupledDofs, run.control);
    LayoutSolutionArrays(run.control, run.layout);
    ViewSolutionArrays(area_, run.layout, run.arrays);
  }
  // The interpreter state at the start of the command program.
  void startCommands() {
    state.firstFree = run.layout.firstFree;
    state.nodalDofCount = run.control.dofPerNode * run.control.nodeCount;
  }
  void placeProfile() {
    startCommands();
    PlaceProfile(run, state);
    for (int k = 1; k <= run.control.profileLength; ++k) run.arrays.profileMatrix(k) = 0.0f;
  }

  ModelFile file;
  MemorySink listing;
  MemorySink screen;
  SharedRecords shared;
  SolutionState state;

 private:
  static ModelControl Control(const Counts& n) {
    ModelControl c;
    c.nodeCount = n.nodes;
    c.elementCount = n.elements;
    c.materialCount = n.materials;
    c.propertySetCount = n.propertySets;
    c.dimensionCount = n.dimensions;
    c.dofPerNode = n.dofs;
    c.nodesPerElement = n.nodesPerElement;
    c.nodeEntriesPerElement = n.nodeEntries;
    return c;
  }
  WorkingArea area_;

 public:
  AnalysisRun run;
};

// A solution command line: the keyword in columns 1-4, then each field
// right-justified in its 8 columns from column 11.
inline std::string Command(const std::string& keyword, std::initializer_list<std::string> fields = {}) {
  std::string line = keyword;
  line.resize(10, ' ');
  for (const std::string& f : fields) line += std::string(f.size() < 8 ? 8 - f.size() : 0, ' ') + f;
  return line;
}

// The text of a model file of the test models directory.
inline std::string ModelText(const std::string& name) {
  std::ifstream in(std::string(TEST_MODELS_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << "model file " << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A mesh file (ending with END) followed by a command program.
inline std::string WithCommands(const std::string& meshFile, const std::vector<std::string>& commands) {
  return ModelText(meshFile) + Lines(commands);
}

// Whitespace-separated numbers of a result line (the node number first).
inline std::vector<double> Numbers(const std::string& record) {
  std::vector<double> values;
  std::istringstream in(record.substr(record.empty() ? 0 : 1));
  std::string token;
  while (in >> token) values.push_back(std::strtod(token.c_str(), nullptr));
  return values;
}

// The node lines of the result sections of a listing, section by section:
// each section starts at a record equal to `sectionLine`, its first node line
// lies `firstOffset` records behind it, and a page break inside the section
// repeats `pageRecords` records (page header, section line, headings) before
// the next node line. Each node line gives the node number, then its numbers.
inline std::vector<std::vector<std::vector<double>>> Sections(const AnalysisResult& r, const std::string& sectionLine,
                                                              int firstOffset, int pageRecords, int nodeCount) {
  std::vector<std::vector<std::vector<double>>> sections;
  const int size = static_cast<int>(r.listing.size());
  for (int at = r.find(sectionLine); at >= 0; at = r.find(sectionLine, at + 1)) {
    std::vector<std::vector<double>> nodes;
    int k = at + firstOffset;
    while (static_cast<int>(nodes.size()) < nodeCount && k < size) {
      const std::string& record = r.listing[static_cast<std::size_t>(k)];
      if (!record.empty() && record[0] == '1') {
        at = k + 3;  // the section line of the new page
        k += pageRecords;
        continue;
      }
      nodes.push_back(Numbers(record));
      ++k;
    }
    sections.push_back(nodes);
  }
  return sections;
}

// The displacement section line of the listing for an iteration (as
// DisplacementListing writes it: AnalysisTime is always 0.0).
inline std::string DisplacementSectionLine(int iteration) {
  std::string line = " " + std::string(4, ' ') + "NODAL DISPLACEMENT SOLUTION" + std::string(5, ' ') + "TIME" +
                     "   .00000E+00" + std::string(3, ' ') + "LOAD STEP  1   ITERATION";
  const std::string number = std::to_string(iteration);
  return line + std::string(4 - number.size(), ' ') + number;
}

// Displacement sections: node lines 5 records behind the section line (two
// empty records, the column heading, one empty record); a new page repeats 8.
inline std::vector<std::vector<std::vector<double>>> DisplacementSections(const AnalysisResult& r, int nodeCount,
                                                                          int iteration = 1) {
  return Sections(r, DisplacementSectionLine(iteration), 5, 8, nodeCount);
}

// Reaction sections: node lines 3 records behind the section line (an empty
// record and the dof labels); a new page repeats 6.
inline std::vector<std::vector<std::vector<double>>> ReactionSections(const AnalysisResult& r, int nodeCount) {
  return Sections(r, " " + std::string(4, ' ') + "NODAL REACTIONS", 3, 6, nodeCount);
}

// Timing lines of the screen, in order: each as its step label without the
// leading blanks, a blank and the iteration ("STIFFNESS MATRIX CALC 1").
inline std::vector<std::string> TimingSteps(const AnalysisResult& r) {
  std::vector<std::string> steps;
  for (const std::string& record : r.screen) {
    const std::size_t at = record.find(" FOR ITER ");
    if (at == std::string::npos || record.find("TIME:") == std::string::npos) continue;
    std::istringstream tail(record.substr(at + 10));
    int iteration = 0;
    tail >> iteration;
    std::string label = record.substr(1, at - 1);
    label.erase(0, label.find_first_not_of(' '));
    steps.push_back(label + " " + std::to_string(iteration));
  }
  return steps;
}

}  // namespace fea::test
