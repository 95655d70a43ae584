// Equation numbering and the column profile: boundary codes become
// equation numbers in node-major order, coupled dofs share their master's
// equation, and the column heights follow the element connectivity.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/SolutionTestSupport.hpp"

namespace fea {
namespace {

using test::NoElement;
using test::SolutionBench;

struct NumberingCase {
  const char* name;
  int dimensions, dofs, nodesPerElement, nodes;
  std::vector<std::pair<int, int>> restrained;  // (node, dof)
  std::vector<std::vector<int>> elements;       // node entries
  int type;                                     // of every element
  std::vector<std::vector<int>> coupled;        // CDOF sets: master pair, then slave pairs
  std::vector<int> dofTable;                    // expected, node-major
  int equationCount;
  std::vector<int> pointers;                    // expected ProfilePointers(1..NEQ)
  int profileLength;
};

// Every expectation is worked out by hand from the boundary codes, the
// couplings and the connectivity: equation numbers first, then each
// column's height (the largest |e1 - e2| over the dof pairs that an element
// couples, k = max(e1, e2)), then the running sum of height + 1.
const NumberingCase kCases[] = {
    {"every dof free: equations 1..NF*NN in node-major order", 2, 2, 2, 3,
     {}, {{1, 2}, {2, 3}}, 1, {},
     {1, 2, 3, 4, 5, 6}, 6,
     // heights 0 1 2 3 2 3
     {1, 3, 6, 10, 13, 17}, 17},
    {"restrained dofs get 0 and the free ones keep counting", 2, 2, 2, 3,
     {{1, 1}, {1, 2}, {2, 2}}, {{1, 2}, {2, 3}}, 1, {},
     {0, 0, 1, 0, 2, 3}, 3,
     // heights 0 1 2
     {1, 3, 6}, 6},
    {"a slave of a restrained master becomes restrained", 2, 1, 2, 2,
     {{1, 1}}, {{1, 2}}, 1, {{1, 1, 2, 1}},
     // node 2 was numbered 1 before the coupling took it away
     {0, 0}, 1,
     {1}, 1},
    {"a restrained slave takes the equation of its free master", 2, 1, 2, 2,
     {{2, 1}}, {{1, 2}}, 1, {{1, 1, 2, 1}},
     {1, 1}, 1,
     {1}, 1},
    {"coupled slaves share the master's equation and leave unused single-word columns", 2, 1, 2, 4,
     {}, {{1, 2}, {2, 3}, {3, 4}}, 1, {{1, 1, 3, 1, 4, 1}},
     // equations 3 and 4 are counted but no dof refers to them: height 0
     {1, 2, 1, 1}, 4,
     {1, 3, 4, 5}, 5},
    {"the first slave pair with node 0 ends the set", 2, 1, 2, 3,
     {}, {{1, 2}, {2, 3}}, 1, {{1, 1, 0, 0, 3, 1}},
     {1, 2, 3}, 3,
     {1, 3, 5}, 5},
    {"a coupled dof carries its master's equation into the profile", 2, 1, 2, 3,
     {}, {{1, 2}}, 1, {{3, 1, 1, 1}},
     // element 1 couples equations 3 and 2: column 3 gets height 1
     {3, 2, 3}, 3,
     {1, 2, 4}, 4},
    {"sets apply in order, with restrained and free masters", 2, 2, 2, 4,
     {{1, 1}, {1, 2}, {3, 2}}, {{1, 2}, {2, 3}, {3, 4}}, 1,
     {{3, 2, 4, 2}, {2, 1, 4, 1, 3, 1}},
     // step 1: node 2 -> 1 2, node 3 -> 3 0, node 4 -> 4 5; then (4,2) -> 0, (4,1) and (3,1) -> 1
     {0, 0, 1, 2, 1, 0, 1, 0}, 5,
     {1, 3, 4, 5, 6}, 6},
    {"a node in no element gets equations but height 0", 2, 2, 2, 3,
     {}, {{1, 2}}, 1, {},
     {1, 2, 3, 4, 5, 6}, 6,
     // heights 0 1 2 3 0 0
     {1, 3, 6, 10, 11, 12}, 12},
    {"zero node entries are not nodes", 2, 1, 3, 3,
     {}, {{2, 0, 0}, {1, 0, 3}}, 1, {},
     {1, 2, 3}, 3,
     // heights 0 0 2
     {1, 2, 5}, 5},
    {"negative node entries are not nodes either", 2, 1, 3, 3,
     {}, {{-3, 2, 0}, {1, 2, 0}}, 1, {},
     // node 3 taken as an element node would give column 3 height 1
     {1, 2, 3}, 3,
     {1, 3, 4}, 4},
    {"the negative reference entry of a space beam adds nothing", 3, 1, 3, 3,
     {}, {{1, 2, -3}}, 20, {},
     // node 3 taken as an element node would give column 3 height 2
     {1, 2, 3}, 3,
     {1, 3, 4}, 4},
    {"NEQ = 1 gives a profile length of 1", 2, 1, 2, 2,
     {{1, 1}}, {{1, 2}}, 1, {},
     {0, 1}, 1,
     {1}, 1},
    {"no free dof: no equations and a profile length of 0", 2, 1, 2, 2,
     {{1, 1}, {2, 1}}, {{1, 2}}, 1, {},
     {0, 0}, 0,
     {}, 0},
};

TEST(EquationNumbering, NumbersCouplesAndSizesTheProfile) {
  for (const NumberingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    NoElement none;
    SolutionBench b({c.nodes, static_cast<int>(c.elements.size()), c.dimensions, c.dofs, c.nodesPerElement}, none);
    for (const auto& [node, dof] : c.restrained) b.restrain(node, dof);
    for (std::size_t e = 0; e < c.elements.size(); ++e) b.element(static_cast<int>(e) + 1, c.elements[e], c.type);
    for (const std::vector<int>& set : c.coupled) b.coupledSet(set);
    b.number();

    const ModelArrays& a = b.run.arrays;
    std::vector<int> dofTable;
    for (int i = 1; i <= c.dofs * c.nodes; ++i) dofTable.push_back(a.dofTable(i));
    EXPECT_EQ(dofTable, c.dofTable);
    EXPECT_EQ(b.run.control.equationCount, c.equationCount);
    std::vector<int> pointers;
    for (int k = 1; k <= b.run.control.equationCount; ++k) pointers.push_back(a.profilePointers(k));
    EXPECT_EQ(pointers, c.pointers);
    EXPECT_EQ(b.run.control.profileLength, c.profileLength);
  }
}

// The profile contains every pair an element couples: each element dof pair
// (m, k), m <= k, lies inside column k, i.e. k - m <= height(k).
TEST(EquationNumbering, ProfileHoldsEveryCoupledPairOfAMixedMesh) {
  NoElement none;
  // Five nodes, three dofs, elements of up to three nodes in a deliberately
  // poor order, some restraints and a coupling.
  SolutionBench b({5, 4, 3, 3, 3}, none);
  const std::vector<std::vector<int>> elements = {{5, 1, 0}, {2, 4, 3}, {1, 3, 0}, {4, 0, 5}};
  for (std::size_t e = 0; e < elements.size(); ++e) b.element(static_cast<int>(e) + 1, elements[e], 10);
  b.restrain(1, 1);
  b.restrain(1, 3);
  b.restrain(4, 2);
  b.coupledSet({2, 3, 5, 1});
  b.number();
  const ModelArrays& a = b.run.arrays;
  auto height = [&](int k) { return a.profilePointers(k) - (k == 1 ? 0 : a.profilePointers(k - 1)) - 1; };
  for (const std::vector<int>& nodes : elements) {
    std::vector<int> eqs;
    for (int node : nodes) {
      if (node <= 0) continue;
      for (int j = 1; j <= 3; ++j) {
        if (a.dofTable(j, node) != 0) eqs.push_back(a.dofTable(j, node));
      }
    }
    for (int e1 : eqs) {
      for (int e2 : eqs) {
        const int k = std::max(e1, e2), m = std::min(e1, e2);
        EXPECT_LE(k - m, height(k)) << "pair (" << m << ", " << k << ")";
      }
    }
  }
}

}  // namespace
}  // namespace fea
