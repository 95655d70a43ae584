// The element loop: what it gathers for each element, what it passes to the
// element routine, and how it assembles the routine's matrix and vector into
// the profile and the force vector.
#include "core/solution/ElementLoop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "tests/support/SolutionTestSupport.hpp"

namespace fea {
namespace {

using test::SolutionBench;

// What the routine saw in one call.
struct Seen {
  int number = 0, type = 0, activeNodeCount = 0, material = 0, propertySet = 0, operation = 0, loadFlag = 0;
  float materialE = 0.0f, propertyA = 0.0f;
  std::vector<float> coordinates;    // ND x NENX
  std::vector<float> temperatures;   // NEN
  std::vector<float> displacements;  // both blocks, 2 NF NEN
  std::vector<int> equations;        // NF x NEN
};

// Records every call and answers with known values: element n gives
// ElementMatrix(r, c) = 100 n + 10 min(r, c) + max(r, c) (symmetric) and
// ElementVector(r) = 10 n + r. It also writes into its copy of the load flag
// and into the face-load column, to show which of the two it gets in place.
class RecordingElement : public ElementRoutine {
 public:
  void operator()(ElementArguments& a) override {
    const CurrentElement& e = bench->shared.currentElement;
    const int nen = bench->run.control.nodesPerElement;
    const int nenx = bench->run.control.nodeEntriesPerElement;
    Seen s;
    s.number = e.number;
    s.type = e.type;
    s.activeNodeCount = e.activeNodeCount;
    s.material = e.material;
    s.propertySet = e.propertySet;
    s.operation = a.operation;
    s.loadFlag = a.elementLoadFlag;
    s.materialE = a.materialRow(1);
    s.propertyA = a.propertyRow(1);
    for (int i = 1; i <= a.ndm * nenx; ++i) s.coordinates.push_back(a.elementCoordinates(i));
    for (int i = 1; i <= nen; ++i) s.temperatures.push_back(a.elementTemperatures(i));
    for (int i = 1; i <= 2 * a.ndf * nen; ++i) s.displacements.push_back(a.elementDisplacements(i));
    for (int i = 1; i <= a.ndf * nen; ++i) s.equations.push_back(bench->run.arrays.elementEquations(i));
    seen.push_back(s);
    const float n = static_cast<float>(e.number);
    for (int c = 1; c <= a.nst; ++c) {
      a.elementVector(c) = 10.0f * n + static_cast<float>(c);
      for (int r = 1; r <= a.nst; ++r) {
        a.elementMatrix(r, c) =
            100.0f * n + 10.0f * static_cast<float>(std::min(r, c)) + static_cast<float>(std::max(r, c));
      }
    }
    a.elementLoadFlag = 99;
    a.elementFaceLoads(1) += 1.0f;
  }

  const SolutionBench* bench = nullptr;
  std::vector<Seen> seen;
};

struct LoopBench {
  explicit LoopBench(const SolutionBench::Counts& counts) : b(counts, routine) { routine.bench = &b; }
  ModelArrays& a() { return b.run.arrays; }
  void loop(ElementOperation op, LoopFlags flags) { ElementLoop(b.run, op, flags); }

  RecordingElement routine;
  SolutionBench b;
};

std::vector<float> Profile(const ModelArrays& a, int length) {
  std::vector<float> v;
  for (int k = 1; k <= length; ++k) v.push_back(a.profileMatrix(k));
  return v;
}

std::vector<float> Forces(const ModelArrays& a, int count) {
  std::vector<float> v;
  for (int k = 1; k <= count; ++k) v.push_back(a.forceVector(k));
  return v;
}

// Three nodes with two dofs, elements 1-2 and 2-3 sharing node 2, and node 1
// restrained in dof 1. Equations: node 1 (0, 1), node 2 (2, 3), node 3 (4, 5);
// column heights 0 1 2 2 3, so ProfilePointers = 1 3 6 9 13.
constexpr SolutionBench::Counts kSharedNode = {3, 2, 2, 2, 2};
void SharedNodeMesh(LoopBench& l) {
  l.b.element(1, {1, 2}, 1);
  l.b.element(2, {2, 3}, 1);
  l.b.restrain(1, 1, 0.02f);
  l.b.number();
  l.b.placeProfile();
}

TEST(ElementLoopAssembly, TwoElementsSharingANodeAddIntoTheSameEntries) {
  LoopBench l(kSharedNode);
  SharedNodeMesh(l);
  ASSERT_EQ(l.b.run.control.profileLength, 13);
  for (int k = 1; k <= 6; ++k) l.a().forceVector(k) = -1.0f;

  l.loop(FormStiffness, {true, false, false});
  // Entry (m, k) of column k lies at ProfilePointers(k) - (k - m). Element 1
  // has equations 0 1 2 3, element 2 has 2 3 4 5; each global entry gets
  // ElementMatrix(j, i) of the element dofs j, i that carry m and k.
  const std::vector<float> profile = {
      122,              // (1,1): element 1 (2,2)
      123, 133 + 211,   // (1,2); (2,2): element 1 (3,3) + element 2 (1,1)
      124, 134 + 212,   // (1,3); (2,3)
      144 + 222,        // (3,3)
      213, 223, 233,    // (2,4) (3,4) (4,4): element 2 only
      214, 224, 234, 244};
  EXPECT_EQ(Profile(l.a(), 13), profile);
  EXPECT_EQ(Forces(l.a(), 6), std::vector<float>(6, -1.0f)) << "a matrix pass leaves the force vector alone";

  for (int k = 1; k <= 6; ++k) l.a().forceVector(k) = 0.0f;
  l.loop(FormResidual, {false, true, false});
  // By equation numbers: element 1 adds 12 13 14 to equations 1 2 3, element 2
  // adds 21 22 23 24 to 2 3 4 5; the restrained dof (element 1, entry 1) is not
  // assembled, and entry 6 of the force vector is not an equation.
  EXPECT_EQ(Forces(l.a(), 6), (std::vector<float>{12, 13 + 21, 14 + 22, 23, 24, 0}));
  EXPECT_EQ(Profile(l.a(), 13), profile) << "a vector pass leaves the profile alone";

  for (int k = 1; k <= 6; ++k) l.a().forceVector(k) = 0.0f;
  l.loop(FormResidual, {false, true, true});
  // By global dof numbers (node - 1) * NF + dof: the restrained dof too.
  EXPECT_EQ(Forces(l.a(), 6), (std::vector<float>{11, 12, 13 + 21, 14 + 22, 23, 24}));

  // Elements strictly in number order, with the code the loop was given.
  ASSERT_EQ(l.routine.seen.size(), 6u);
  const int operations[] = {FormStiffness, FormStiffness, FormResidual, FormResidual, FormResidual, FormResidual};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(l.routine.seen[k].number, static_cast<int>(k % 2) + 1);
    EXPECT_EQ(l.routine.seen[k].operation, operations[k]);
  }
}

TEST(ElementLoopAssembly, StressPassAssemblesNothing) {
  LoopBench l(kSharedNode);
  SharedNodeMesh(l);
  for (int k = 1; k <= 13; ++k) l.a().profileMatrix(k) = 5.0f;
  for (int k = 1; k <= 6; ++k) l.a().forceVector(k) = 7.0f;
  l.loop(ReportStresses, {});
  EXPECT_EQ(Profile(l.a(), 13), std::vector<float>(13, 5.0f));
  EXPECT_EQ(Forces(l.a(), 6), std::vector<float>(6, 7.0f));
  EXPECT_EQ(l.routine.seen.size(), 2u);
}

// The restrained dof's element displacement is its specified value times the
// load factor; free dofs take their TotalDisplacements entry.
TEST(ElementLoopGather, DisplacementsEquationsCoordinatesAndTemperatures) {
  struct Case {
    float loadFactor;
    bool globalNumbering;
    float restrainedDisplacement;  // 0.02 times the factor
    std::vector<int> equations1, equations2;
  };
  const Case cases[] = {
      {0.5f, false, 0.01f, {0, 1, 2, 3}, {2, 3, 4, 5}},
      {1.0f, false, 0.02f, {0, 1, 2, 3}, {2, 3, 4, 5}},
      {0.0f, false, 0.0f, {0, 1, 2, 3}, {2, 3, 4, 5}},
      {0.5f, true, 0.01f, {1, 2, 3, 4}, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("load factor " + std::to_string(c.loadFactor) + (c.globalNumbering ? ", global numbering" : ""));
    LoopBench l(kSharedNode);
  SharedNodeMesh(l);
    const float xy[3][2] = {{0.5f, 1.5f}, {2.0f, 3.0f}, {4.0f, 5.0f}};
    for (int n = 1; n <= 3; ++n) {
      l.a().nodeCoordinates(1, n) = xy[n - 1][0];
      l.a().nodeCoordinates(2, n) = xy[n - 1][1];
      l.a().nodalTemperatures(n) = 10.0f * static_cast<float>(n);
    }
    for (int k = 1; k <= 5; ++k) l.a().totalDisplacements(k) = 0.125f * static_cast<float>(k);
    l.b.shared.loadFactor = c.loadFactor;
    l.loop(FormResidual, {false, true, c.globalNumbering});

    ASSERT_EQ(l.routine.seen.size(), 2u);
    const Seen& e1 = l.routine.seen[0];
    const Seen& e2 = l.routine.seen[1];
    EXPECT_EQ(e1.coordinates, (std::vector<float>{0.5f, 1.5f, 2.0f, 3.0f}));
    EXPECT_EQ(e2.coordinates, (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(e1.temperatures, (std::vector<float>{10.0f, 20.0f}));
    EXPECT_EQ(e2.temperatures, (std::vector<float>{20.0f, 30.0f}));
    // First block: node columns of NF values; the reserved second block stays zero.
    EXPECT_EQ(e1.displacements, (std::vector<float>{c.restrainedDisplacement, 0.125f, 0.25f, 0.375f, 0, 0, 0, 0}));
    EXPECT_EQ(e2.displacements, (std::vector<float>{0.25f, 0.375f, 0.5f, 0.625f, 0, 0, 0, 0}));
    EXPECT_EQ(e1.equations, c.equations1);
    EXPECT_EQ(e2.equations, c.equations2);
    EXPECT_EQ(e1.activeNodeCount, 2);
  }
}

TEST(ElementLoopGather, IdentityMaterialPropertyAndLoadArguments) {
  LoopBench l({3, 2, 2, 2, 2, 0, 2, 3});
  l.b.element(1, {1, 2}, 17, 2, 3);
  l.b.element(2, {2, 3}, 5, 1, 2);
  for (int m = 1; m <= 2; ++m) l.a().materialTable(1, m) = 1000.0f * static_cast<float>(m);
  for (int p = 1; p <= 3; ++p) l.a().propertyTable(1, p) = 10.0f * static_cast<float>(p);
  l.a().elementLoadFlags(2) = 3;
  l.b.number();
  l.loop(ReportStresses, {});

  ASSERT_EQ(l.routine.seen.size(), 2u);
  const Seen& e1 = l.routine.seen[0];
  const Seen& e2 = l.routine.seen[1];
  EXPECT_EQ(e1.type, 17);
  EXPECT_EQ(e1.material, 2);
  EXPECT_EQ(e1.propertySet, 3);
  EXPECT_EQ(e1.materialE, 2000.0f);
  EXPECT_EQ(e1.propertyA, 30.0f);
  EXPECT_EQ(e1.loadFlag, 0);
  EXPECT_EQ(e2.type, 5);
  EXPECT_EQ(e2.material, 1);
  EXPECT_EQ(e2.propertySet, 2);
  EXPECT_EQ(e2.materialE, 1000.0f);
  EXPECT_EQ(e2.propertyA, 20.0f);
  EXPECT_EQ(e2.loadFlag, 3);
  // The flag is a copy (the routine's write is lost); the face loads are the
  // element's own column.
  EXPECT_EQ(l.a().elementLoadFlags(1), 0);
  EXPECT_EQ(l.a().elementLoadFlags(2), 3);
  EXPECT_EQ(l.a().faceLoadTable(1, 1), 1.0f);
  EXPECT_EQ(l.a().faceLoadTable(1, 2), 1.0f);
  EXPECT_EQ(l.a().faceLoadTable(2, 1), 0.0f);
}

// Zero node entries give zero coordinates, temperatures, displacements and
// equations, also where the previous element left values; the active node
// count is the last positive entry and an element without one keeps the
// previous count but assembles nothing.
TEST(ElementLoopGather, ZeroNodeEntriesAndTheActiveNodeCount) {
  LoopBench l({3, 4, 2, 1, 3});
  l.b.element(1, {1, 2, 3}, 1);
  l.b.element(2, {2, 0, 0}, 1);
  l.b.element(3, {0, 0, 0}, 1);
  l.b.element(4, {0, 3, 0}, 1);
  for (int n = 1; n <= 3; ++n) {
    l.a().nodeCoordinates(1, n) = static_cast<float>(n);
    l.a().nodeCoordinates(2, n) = -static_cast<float>(n);
    l.a().nodalTemperatures(n) = 100.0f * static_cast<float>(n);
  }
  l.b.number();
  for (int k = 1; k <= 3; ++k) l.a().totalDisplacements(k) = static_cast<float>(k);
  for (int k = 1; k <= 3; ++k) l.a().forceVector(k) = 0.0f;
  l.loop(FormResidual, {false, true, false});

  ASSERT_EQ(l.routine.seen.size(), 4u);
  const auto& s = l.routine.seen;
  EXPECT_EQ(s[0].activeNodeCount, 3);
  EXPECT_EQ(s[1].activeNodeCount, 1);
  EXPECT_EQ(s[2].activeNodeCount, 1) << "an element without nodes keeps the previous count";
  EXPECT_EQ(s[3].activeNodeCount, 2);
  EXPECT_EQ(s[1].coordinates, (std::vector<float>{2, -2, 0, 0, 0, 0}));
  EXPECT_EQ(s[1].temperatures, (std::vector<float>{200, 0, 0}));
  EXPECT_EQ(s[1].displacements, (std::vector<float>{2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s[1].equations, (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(s[2].equations, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(s[3].coordinates, (std::vector<float>{0, 0, 3, -3, 0, 0}));
  EXPECT_EQ(s[3].equations, (std::vector<int>{0, 3, 0}));
  // Element n adds 10 n + r at its dof r: element 1 to equations 1 2 3,
  // element 2 its first dof to equation 2, element 4 its second to equation 3.
  EXPECT_EQ(Forces(l.a(), 3), (std::vector<float>{11, 12 + 21, 13 + 42}));
}

// A space beam (ND = 3, type 20) takes the coordinates of its reference node
// -entry 3 into column 3; the entry itself gives no equations and no active node.
TEST(ElementLoopGather, ReferenceNodeOfTheSpaceBeam) {
  struct Case {
    const char* name;
    int dimensions, nodesPerElement, nodeEntries, type;
    std::vector<float> column3;
  };
  const Case cases[] = {
      {"two-node beam with a third node entry", 3, 2, 3, 20, {7, 8, 9}},
      {"three node entries, the third the reference", 3, 3, 3, 20, {7, 8, 9}},
      {"type 20 in a two-dimensional model: no reference", 2, 3, 3, 20, {0, 0}},
      {"another type: a negative entry is no node", 3, 3, 3, 21, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopBench l({4, 1, c.dimensions, 1, c.nodesPerElement, c.nodeEntries});
    l.b.element(1, {1, 2, -4}, c.type);
    for (int n = 1; n <= 4; ++n) {
      for (int i = 1; i <= c.dimensions; ++i) l.a().nodeCoordinates(i, n) = static_cast<float>(3 * n + i - 6);
    }
    l.b.number();
    l.b.placeProfile();
    l.loop(FormStiffness, {true, false, false});
    ASSERT_EQ(l.routine.seen.size(), 1u);
    const Seen& s = l.routine.seen[0];
    const std::vector<float> column3(s.coordinates.begin() + 2 * c.dimensions, s.coordinates.end());
    EXPECT_EQ(column3, c.column3);
    EXPECT_EQ(s.activeNodeCount, 2);
    std::vector<int> equations = {1, 2};
    if (c.nodesPerElement == 3) equations.push_back(0);
    EXPECT_EQ(s.equations, equations);
    // Equations 1 and 2 only: column 2 has height 1; equation 4 (node 4) gets nothing.
    EXPECT_EQ(Profile(l.a(), 5), (std::vector<float>{111, 112, 122, 0, 0}));
  }
}

// A space beam whose third entry is not a reference node (0, or positive
// when the model file gave it negated) stops the run before the routine is
// called for it, with a screen line naming the element.
TEST(ElementLoopGather, SpaceBeamWithoutReferenceNodeStops) {
  for (int entry : {0, 3}) {
    SCOPED_TRACE("third entry " + std::to_string(entry));
    LoopBench l({3, 2, 3, 1, 2, 3});
    l.b.element(1, {1, 2, -3}, 20);
    l.b.element(2, {2, 3, entry}, 20);
    l.b.number();
    l.b.placeProfile();
    try {
      l.loop(FormStiffness, {true, false, false});
      FAIL() << "the run went on";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(l.routine.seen.size(), 1u);
    ASSERT_FALSE(l.b.screen.records.empty());
    const std::string& message = l.b.screen.records.back();
    EXPECT_NE(message.find("REFERENCE NODE"), std::string::npos) << message;
    EXPECT_EQ(message.substr(message.size() - 4), "   2") << message;
  }
}

// The same through a whole analysis3d run.
TEST(ElementLoopGather, SpaceBeamWithoutReferenceNodeStopsTheProgram) {
  const test::AnalysisResult r =
      test::Analyse(3, test::WithCommands("beam_without_reference_node.dat", {test::Command("STAT"), "END"}));
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.toStandardError);
  ASSERT_FALSE(r.screen.empty());
  const std::string& message = r.screen.back();
  EXPECT_NE(message.find("REFERENCE NODE"), std::string::npos) << message;
  EXPECT_EQ(message.substr(message.size() - 4), "   1") << message;
}

}  // namespace
}  // namespace fea
