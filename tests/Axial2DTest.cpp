// Plane truss (type 10) and axial spring (types 11 to 19), one element at a
// time on the element bench.
#include "elements2d/AxialElement2D.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

// A two-node member from (0, 0) to (dx, dy) as element 7, material 2, property set 3.
void Member(ElementBench& bench, int type, Real dx, Real dy) {
  bench.node(1, 0.0f, 0.0f);
  bench.node(2, dx, dy);
  bench.identity(7, type, 2, 3, 2);
}

// Row or column of the element arrays for dof i (1 or 2) of end node a.
int Row(int ndf, int a, int i) { return (a - 1) * ndf + i; }

struct StiffnessCase {
  const char* name;
  int type;
  int ndf;
  Real dx, dy;
  Real E, areaOrRate;
  double kAx;  // expected axial stiffness
  // Direction cosines from node 1 to node 2. They enter the stiffness only as products of two, so
  // swapping the end nodes would leave the expected matrix unchanged.
  double cx, cy;
};

TEST(Axial2DStiffness, BlocksOfTheAxisAtBothNodesAndNothingElse) {
  const StiffnessCase cases[] = {
      // truss: E A / L
      {"truss along x", 10, 2, 2.0f, 0.0f, 200.0f, 3.0f, 300.0, 1.0, 0.0},
      {"truss along x, ndf 3", 10, 3, 2.0f, 0.0f, 200.0f, 3.0f, 300.0, 1.0, 0.0},
      {"truss along -y, ndf 3", 10, 3, 0.0f, -4.0f, 100.0f, 2.0f, 50.0, 0.0, -1.0},
      {"truss 3-4-5", 10, 2, 3.0f, 4.0f, 1000.0f, 0.5f, 100.0, 0.6, 0.8},
      // spring: the rate itself, whatever E and the length
      {"spring 3-4-5", 11, 2, 3.0f, 4.0f, 1000.0f, 40.0f, 40.0, 0.6, 0.8},
      {"spring along x, ndf 3", 19, 3, 10.0f, 0.0f, 7.0f, 25.0f, 25.0, 1.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElementBench bench(c.ndf, 2, 2);
    AxialElement2D element(bench.shared);
    Member(bench, c.type, c.dx, c.dy);
    bench.material(c.E, 0.3f, 0.0f, 0.0f);
    bench.P(1) = c.areaOrRate;
    bench.call(element, FormStiffness);

    // The full nst by nst matrix starts at zero and only the translation blocks are filled in, so
    // a stray entry in the row or column of a third dof fails the comparison.
    std::vector<double> expected(static_cast<std::size_t>(bench.args.nst * bench.args.nst), 0.0);
    auto at = [&](int i, int j) -> double& {
      // Column by column with indices from 1: with nst 6, entry (4, 1) is at offset 3 and entry
      // (1, 4) at offset 18.
      return expected[static_cast<std::size_t>((j - 1) * bench.args.nst + i - 1)];
    };
    // The leading zero is padding that lets i and j count from 1.
    const double axis[3] = {0.0, c.cx, c.cy};
    for (int a = 1; a <= 2; ++a) {
      for (int b = 1; b <= 2; ++b) {
        // Plus for the two blocks on the diagonal, minus for the two coupling the ends, so a rigid
        // translation of the member gives no force.
        const double sign = a == b ? 1.0 : -1.0;
        for (int i = 1; i <= 2; ++i) {
          // Row places node 2 right after the dofs of node 1: its first row is 3 with ndf 2 and 4
          // with ndf 3.
          for (int j = 1; j <= 2; ++j) at(Row(c.ndf, a, i), Row(c.ndf, b, j)) = sign * c.kAx * axis[i] * axis[j];
        }
      }
    }
    for (int i = 1; i <= bench.args.nst; ++i) {
      for (int j = 1; j <= bench.args.nst; ++j) {
        // The tolerance scales with the axial stiffness, for example 0.003 for 300, and also
        // bounds the entries that should be zero.
        EXPECT_NEAR(bench.K(i, j), at(i, j), 1e-5 * c.kAx) << "entry (" << i << ", " << j << ")";
      }
    }
  }
}

// Without temperature, initial strain or gravity the residual is minus the
// stiffness times the displacements.
TEST(Axial2DResidual, IsMinusStiffnessTimesDisplacements) {
  for (int type : {10, 14}) {
    for (int ndf : {2, 3}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", ndf " + std::to_string(ndf));
      ElementBench bench(ndf, 2, 2);
      AxialElement2D element(bench.shared);
      bench.node(1, 1.0f, -1.0f);
      bench.node(2, -2.0f, 3.0f);
      bench.identity(1, type, 1, 1, 2);
      bench.material(500.0f, 0.3f, 0.0f, 0.0f);
      bench.P(1) = 2.0f;
      const Real u[2][3] = {{0.01f, -0.02f, 0.5f}, {0.03f, 0.015f, -0.7f}};
      for (int a = 1; a <= 2; ++a) {
        for (int i = 1; i <= ndf; ++i) bench.U(i, a) = u[a - 1][i - 1];
      }
      bench.call(element, FormStiffness);
      std::vector<double> Ku(static_cast<std::size_t>(bench.args.nst + 1), 0.0);
      for (int i = 1; i <= bench.args.nst; ++i) {
        for (int a = 1; a <= 2; ++a) {
          for (int j = 1; j <= ndf; ++j) Ku[i] += double(bench.K(i, Row(ndf, a, j))) * bench.U(j, a);
        }
      }
      bench.call(element, FormResidual);
      for (int i = 1; i <= bench.args.nst; ++i) EXPECT_NEAR(bench.F(i), -Ku[i], 1e-5) << "row " << i;
    }
  }
}

TEST(Axial2DResidual, TrussPullsItsEndsTogetherWhenStretched) {
  // 3-4-5 member stretched by 0.005 along its axis: strain 0.001, F = E A 0.001 = 5.
  ElementBench bench(2, 2, 2);
  AxialElement2D element(bench.shared);
  Member(bench, 10, 3.0f, 4.0f);
  bench.material(1000.0f, 0.3f, 0.0f, 0.0f);
  bench.P(1) = 5.0f;
  bench.U(1, 2) = 0.003f;
  bench.U(2, 2) = 0.004f;
  bench.call(element, FormResidual);
  // The residual holds the member's pull on its nodes, not the load that stretches it: node 1 is
  // drawn towards node 2 along (0.6, 0.8), node 2 the opposite way.
  EXPECT_NEAR(bench.F(1), 0.6f * 5.0f, 1e-4);
  EXPECT_NEAR(bench.F(2), 0.8f * 5.0f, 1e-4);
  EXPECT_NEAR(bench.F(3), -0.6f * 5.0f, 1e-4);
  EXPECT_NEAR(bench.F(4), -0.8f * 5.0f, 1e-4);
}

TEST(Axial2DThermal, FreeExpansionGivesNoStressAndRestrainedExpansionPushesTheEndsOut) {
  // Vertical truss of length 4, ALPHA T = 1/32 (exact in binary): free
  // expansion 0.125.
  const Real E = 2000.0f, A = 0.25f, ALPHA = 1.0f / 1024.0f, T = 32.0f;
  ElementBench bench(2, 2, 2);
  AxialElement2D element(bench.shared);
  Member(bench, 10, 0.0f, 4.0f);
  bench.material(E, 0.3f, 0.0f, ALPHA);
  bench.P(1) = A;
  bench.T(1) = T;
  bench.T(2) = T;

  // Both ends fixed: compression E A ALPHA T pushes node 1 down and node 2 up.
  bench.call(element, FormResidual);
  const Real push = E * A * ALPHA * T;
  EXPECT_FLOAT_EQ(bench.F(1), 0.0f);
  EXPECT_FLOAT_EQ(bench.F(2), -push);
  EXPECT_FLOAT_EQ(bench.F(3), 0.0f);
  EXPECT_FLOAT_EQ(bench.F(4), push);

  // Free: the ends move apart by ALPHA T L; nothing is left.
  bench.U(2, 2) = 0.125f;
  bench.call(element, FormResidual);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(bench.F(i), 0.0f) << "row " << i;
  bench.call(element, ReportStresses);
  ASSERT_EQ(bench.listing.records.size(), 4u);
  EXPECT_EQ(bench.listing.records[3].substr(40), "    .0000E+00    .0000E+00    .0000E+00");
}

TEST(Axial2DThermal, InitialStrainActsLikeAStretchOfTheTruss) {
  // eps0 = 0.001 on a 2-long truss along x, E A = 500: tension 0.5 at zero displacement.
  ElementBench bench(2, 2, 2);
  AxialElement2D element(bench.shared);
  Member(bench, 10, 2.0f, 0.0f);
  bench.material(1000.0f, 0.3f, 0.0f, 0.0f);
  bench.P(1) = 0.5f;
  // Property 7 is the initial strain. It adds to the strain, whereas a temperature rise takes away
  // from it, so the ends are pulled together.
  bench.P(7) = 0.001f;
  bench.call(element, FormResidual);
  EXPECT_NEAR(bench.F(1), 0.5f, 1e-6);
  EXPECT_NEAR(bench.F(3), -0.5f, 1e-6);
}

TEST(Axial2DSpring, ForceFollowsTheStretchAloneWhileTheStrainCarriesEps0) {
  // Spring along x, L = 2, rate 100, node 2 moved by 0.01: stretch 0.01,
  // strain 0.001 + 0.01 / 2 = 0.006, force 1. E, ALPHA and the temperatures
  // play no part.
  ElementBench bench(2, 2, 2);
  AxialElement2D element(bench.shared);
  Member(bench, 12, 2.0f, 0.0f);
  bench.material(5.0e6f, 0.3f, 0.0f, 0.01f);
  bench.P(1) = 100.0f;
  bench.P(7) = 0.001f;
  bench.T(1) = 300.0f;
  bench.T(2) = 100.0f;
  bench.U(1, 2) = 0.01f;
  bench.call(element, FormResidual);
  // Were eps0 part of the force, it would be 100 * (0.01 + 0.001 * 2) = 1.2 instead of 1.
  EXPECT_NEAR(bench.F(1), 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(bench.F(2), 0.0f);
  EXPECT_NEAR(bench.F(3), -1.0f, 1e-5);
  EXPECT_FLOAT_EQ(bench.F(4), 0.0f);

  bench.call(element, ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      "      ELEM       MATL       PROP    TYPE    STRAIN       STRETCH       FORCE",
      "         7         2         3        12    .6000E-02    .1000E-01    1.000    ",
  };
  // The trailing blanks count: 1 is printed in fixed form, with four blanks where the exponent
  // would stand.
  EXPECT_EQ(bench.listing.records, expected);
}

TEST(Axial2DReport, TrussLineShowsStrainStressAndForce) {
  // Truss along x, L = 2, E = 1000, A = 0.5, node 2 moved by 0.004:
  // strain 0.002, stress 2, force 1.
  ElementBench bench(2, 2, 2);
  AxialElement2D element(bench.shared);
  Member(bench, 10, 2.0f, 0.0f);
  bench.material(1000.0f, 0.3f, 0.0f, 0.0f);
  bench.P(1) = 0.5f;
  bench.U(1, 2) = 0.004f;
  bench.call(element, ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      "      ELEM       MATL       PROP    TYPE    STRAIN       STRESS       FORCE",
      "         7         2         3        10    .2000E-02    2.000        1.000    ",
  };
  EXPECT_EQ(bench.listing.records, expected);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(bench.F(i), 0.0f) << "the report leaves the vector alone";
}

struct GravityCase {
  int type;
  int ndf;
  // Direction 0 loads nothing, and neither does 3, even where the node has a third dof.
  int gd;
  bool loaded;
};

TEST(Axial2DGravity, HalfTheWeightAtEachEndInTheGravityRowsExceptType15) {
  // 3-4-5 member, DENS 2, PropertyRow(1) 3, g 10: weight 300, half at each end.
  const GravityCase cases[] = {
      {10, 2, 2, true},  {10, 3, 1, true},  {13, 2, 1, true},  {19, 3, 2, true},
      {15, 2, 2, false}, {15, 3, 1, false}, {10, 2, 0, false}, {10, 3, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", ndf " + std::to_string(c.ndf) + ", gd " + std::to_string(c.gd));
    ElementBench bench(c.ndf, 2, 2);
    AxialElement2D element(bench.shared);
    Member(bench, c.type, 3.0f, 4.0f);
    bench.material(1.0e4f, 0.3f, 2.0f, 0.0f);
    // The springs of types 13 and 19 are expected to weigh the same as the truss, so their rate
    // takes the place of the area in DENS * PropertyRow(1) * L * g = 2 * 3 * 5 * 10.
    bench.P(1) = 3.0f;
    bench.shared.currentElement.gravityDirection = c.gd;
    bench.shared.currentElement.gravityMagnitude = 10.0f;
    bench.call(element, FormResidual);
    for (int i = 1; i <= bench.args.nst; ++i) {
      // With ndf 3 and direction 1 the loaded rows are 1 and 4.
      const bool gravityRow = c.loaded && (i == c.gd || i == c.ndf + c.gd);
      // All displacements are zero, so gravity is the only contribution, and a positive magnitude
      // acts against the positive axis.
      EXPECT_NEAR(bench.F(i), gravityRow ? -150.0f : 0.0f, 1e-4) << "row " << i;
    }
  }
}

TEST(Axial2DOperations, CodesOtherThan3_4_6DoNothing) {
  ElementBench bench(2, 2, 2);
  AxialElement2D element(bench.shared);
  Member(bench, 10, 0.0f, 0.0f);  // even coincident nodes pass unnoticed
  bench.K(1, 1) = 7.0f;
  bench.F(1) = 8.0f;
  for (int code : {1, 2, 5}) {
    bench.args.operation = code;
    // The same nodes stop the run in the three working operations, so returning normally here also
    // shows that the geometry is not looked at.
    element(bench.args);
  }
  EXPECT_EQ(bench.K(1, 1), 7.0f);
  EXPECT_EQ(bench.F(1), 8.0f);
  EXPECT_TRUE(bench.listing.records.empty());
  EXPECT_TRUE(bench.screen.records.empty());
}

// Runs one operation that must stop the run; returns the screen records.
std::vector<std::string> StoppedRun(ElementBench& bench, AxialElement2D& element, ElementOperation operation) {
  try {
    bench.call(element, operation);
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.message, kGeneralStopMessage);
    return bench.screen.records;
  }
  // Recorded as a non-fatal failure, since the fatal ASSERT macros cannot be used in a function
  // that returns a value.
  ADD_FAILURE() << "the run went on";
  return {};
}

TEST(Axial2DErrors, CoincidentEndNodesStopTheRunNamingTheElement) {
  for (int type : {10, 11}) {
    for (ElementOperation operation : {FormStiffness, ReportStresses, FormResidual}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", code " + std::to_string(operation));
      ElementBench bench(2, 2, 2);
      AxialElement2D element(bench.shared);
      // Coincidence away from the origin: it is the distance between the nodes that counts, not
      // zero coordinates.
      bench.node(1, 1.5f, 2.5f);
      bench.node(2, 1.5f, 2.5f);
      bench.identity(7, type, 1, 1, 2);
      bench.material(1000.0f, 0.3f, 0.0f, 0.0f);
      bench.P(1) = 1.0f;
      EXPECT_EQ(StoppedRun(bench, element, operation),
                (std::vector<std::string>{"", "  COINCIDENT END NODES FOR ELEM    7"}));
      // The refusal comes before the report writes its heading, so the listing stays empty.
      EXPECT_TRUE(bench.listing.records.empty());
    }
  }
  ElementBench bench(2, 2, 2);
  AxialElement2D element(bench.shared);
  Member(bench, 10, 0.0f, 0.0f);
  EXPECT_THROW(bench.call(element, FormStiffness), ProgramStop);
}

TEST(Axial2DErrors, ArraysTooSmallForTheTwoNodesStopTheRun) {
  struct Case {
    int ndf, nen, nst;
  };
  // NDF + 2 is the row of the second translation of node 2. The first case fails on ndf alone, as
  // its nst of 4 exceeds 3; the last has enough dofs per node, but its nst of 4 is short of 5.
  for (const Case c : {Case{1, 2, 4}, Case{2, 1, 0}, Case{3, 1, 4}}) {
    SCOPED_TRACE("ndf " + std::to_string(c.ndf) + ", nen " + std::to_string(c.nen));
    ElementBench bench(c.ndf, 2, c.nen, 0, c.nst);
    AxialElement2D element(bench.shared);
    // No coordinates, material or properties are set, so the size check has to come before the
    // element works with them.
    bench.identity(7, 10, 1, 1, c.nen);
    EXPECT_EQ(StoppedRun(bench, element, FormStiffness),
              (std::vector<std::string>{"", "  AXIAL ELEMENT NEEDS NDF >= 2, NST >= NDF+2 FOR ELEM    7"}));
  }
}

}  // namespace
}  // namespace fea
