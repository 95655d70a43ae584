// Plane gap (type 35): open and closed states, the direction given by the
// angle, the status table across stress passes and the result line.
#include "elements2d/GapElement2D.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;
constexpr double kPi = 3.14159265358979323846;

// Gap element `number`, property set 4: stiffness k, initial gap g0, angle theta.
void Gap(ElementBench& bench, int number, Real k, Real g0, Real theta) {
  bench.node(1, 0.0f, 0.0f);
  bench.node(2, 0.0f, 0.0f);  // the gap uses no coordinates
  bench.identity(number, 35, 1, 4, 2);
  bench.P(1) = k;
  bench.P(2) = g0;
  bench.P(3) = theta;
}

// Starts a stress pass as the solution commands do.
void StartPass(ElementBench& bench) {
  bench.shared.gapStatus.counter = 0;
  bench.shared.gapStatus.changes = 0;
}

struct DirectionCase {
  Real theta;
  int ndf;
};

// The gap line is the force direction m = (-sin theta, cos theta); node 2
// lies on the m side of node 1. Moving node 2 back toward node 1 by more than
// g0 closes the gap, and the closed gap pushes the two nodes apart again;
// moving it away or across the line leaves the gap open.
TEST(Gap2DDirection, ClosesWhenTheNodesApproachAlongItsLineAndPushesThemApart) {
  const DirectionCase cases[] = {{0.0f, 2}, {90.0f, 2}, {180.0f, 3}, {270.0f, 2}, {30.0f, 3}, {-45.0f, 2}};
  const Real k = 100.0f, g0 = 0.01f;
  for (const auto& c : cases) {
    SCOPED_TRACE("theta " + std::to_string(c.theta) + ", ndf " + std::to_string(c.ndf));
    const double theta = c.theta * kPi / 180.0;
    const double m[3] = {0.0, -std::sin(theta), std::cos(theta)};
    const int ndf = c.ndf;
    const auto row = [ndf](int a, int i) { return (a - 1) * ndf + i; };

    ElementBench bench(ndf, 2, 2);
    GapElement2D element(bench.shared);
    Gap(bench, 1, k, g0, c.theta);
    // Node 1 moves by (0.004, -0.002) and node 2 approaches it by 0.03 along the line.
    bench.U(1, 1) = 0.004f;
    bench.U(2, 1) = -0.002f;
    for (int i = 1; i <= 2; ++i) bench.U(i, 2) = bench.U(i, 1) - Real(0.03 * m[i]);
    if (ndf == 3) bench.U(3, 2) = 0.5f;  // rotations play no part

    bench.call(element, FormStiffness);
    for (int i = 1; i <= bench.args.nst; ++i) {
      for (int j = 1; j <= bench.args.nst; ++j) {
        double expected = 0.0;
        for (int a = 1; a <= 2; ++a) {
          for (int b = 1; b <= 2; ++b) {
            for (int p = 1; p <= 2; ++p) {
              for (int q = 1; q <= 2; ++q) {
                if (row(a, p) == i && row(b, q) == j) expected = (a == b ? k : -k) * m[p] * m[q];
              }
            }
          }
        }
        EXPECT_NEAR(bench.K(i, j), expected, 1e-4) << "entry (" << i << ", " << j << ")";
      }
    }

    // Penetration 0.02: force k g = -2; node 2 is pushed back along m, node 1 the other way.
    bench.call(element, FormResidual);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_NEAR(bench.F(row(1, i)), -2.0 * m[i], 1e-4) << "node 1, dof " << i;
      EXPECT_NEAR(bench.F(row(2, i)), 2.0 * m[i], 1e-4) << "node 2, dof " << i;
    }
    if (ndf == 3) {
      EXPECT_EQ(bench.F(3), 0.0f);
      EXPECT_EQ(bench.F(6), 0.0f);
    }

    // Moving node 2 away along the line, or across it, leaves the gap open.
    for (const double across : {0.0, 1.0}) {
      for (int i = 1; i <= 2; ++i) {
        const double n = i == 1 ? -m[2] : m[1];  // unit normal to the line
        bench.U(i, 2) = bench.U(i, 1) + Real(across == 0.0 ? 0.03 * m[i] : 0.5 * n);
      }
      bench.call(element, FormStiffness);
      bench.call(element, FormResidual);
      for (int i = 1; i <= bench.args.nst; ++i) {
        EXPECT_EQ(bench.F(i), 0.0f) << "row " << i;
        for (int j = 1; j <= bench.args.nst; ++j) EXPECT_EQ(bench.K(i, j), 0.0f);
      }
    }
  }
}

TEST(Gap2DStates, OpenGapWithoutDisplacementHasNothingAndReportsOpen) {
  ElementBench bench(2, 2, 2);
  GapElement2D element(bench.shared);
  Gap(bench, 3, 100.0f, 0.25f, 0.0f);
  bench.shared.gapStatus.at(1) = 1;
  bench.call(element, FormStiffness);
  bench.call(element, FormResidual);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(bench.F(i), 0.0f);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(bench.K(i, j), 0.0f);
  }
  StartPass(bench);
  bench.call(element, ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      "   ELEM      PROP    TYPE      GAP          FORCE      OLDSTAT  NEWSTAT",
      "      3        4       35    .2500        .0000E+00      OPEN     OPEN ",
  };
  EXPECT_EQ(bench.listing.records, expected);
  EXPECT_EQ(bench.shared.gapStatus.at(1), 1);
  EXPECT_EQ(bench.shared.gapStatus.changes, 0);
}

TEST(Gap2DStates, ExactlyClosedGapHasStiffnessButNoForce) {
  // theta 0, g0 0.01, node 2 down by 0.01 (both exact against each other): g = 0.
  ElementBench bench(2, 2, 2);
  GapElement2D element(bench.shared);
  Gap(bench, 1, 100.0f, 0.01f, 0.0f);
  bench.U(2, 2) = -0.01f;
  bench.call(element, FormStiffness);
  EXPECT_FLOAT_EQ(bench.K(2, 2), 100.0f);
  EXPECT_FLOAT_EQ(bench.K(2, 4), -100.0f);
  EXPECT_FLOAT_EQ(bench.K(4, 4), 100.0f);
  bench.call(element, FormResidual);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(bench.F(i), 0.0f) << "row " << i;
  bench.shared.gapStatus.at(1) = 1;
  StartPass(bench);
  bench.call(element, ReportStresses);
  EXPECT_EQ(bench.listing.records[3], "      1        4       35    .0000E+00    .0000E+00      OPEN    CLOSED");
  EXPECT_EQ(bench.shared.gapStatus.at(1), 2);
  EXPECT_EQ(bench.shared.gapStatus.changes, 1);
}

TEST(Gap2DStates, ClosedGapReportsItsPenetrationAndForce) {
  // theta 0, g0 0.01, node 2 down by 0.03: g = -0.02, F = k g = -2.
  ElementBench bench(2, 2, 2);
  GapElement2D element(bench.shared);
  Gap(bench, 5, 100.0f, 0.01f, 0.0f);
  bench.U(2, 2) = -0.03f;
  bench.shared.gapStatus.at(1) = 2;
  StartPass(bench);
  bench.call(element, ReportStresses);
  EXPECT_EQ(bench.listing.records[3], "      5        4       35   -.2000E-01   -2.000         CLOSED   CLOSED");
  EXPECT_EQ(bench.shared.gapStatus.changes, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(bench.F(i), 0.0f) << "the report leaves the vector alone";
}

// Two gaps over three passes; the n-th gap of a pass uses the n-th status.
TEST(Gap2DStatusTable, EachPassCountsTheGapsThatChanged) {
  struct Pass {
    Real drop1, drop2;  // downward move of node 2 of gaps 1 and 2 (theta 0, g0 0.01)
    int status1, status2;
    int changes;
  };
  const Pass passes[] = {
      {0.02f, 0.0f, 2, 1, 1},   // gap 1 closes
      {0.02f, 0.05f, 2, 2, 1},  // gap 1 stays closed, gap 2 closes
      {0.03f, 0.04f, 2, 2, 0},  // nothing changes
      {0.0f, 0.04f, 1, 2, 1},   // gap 1 opens again
  };
  ElementBench bench(2, 2, 2);
  GapElement2D element(bench.shared);
  bench.shared.gapStatus.at(1) = 1;
  bench.shared.gapStatus.at(2) = 1;
  bench.shared.gapStatus.at(3) = 1;
  for (const auto& pass : passes) {
    StartPass(bench);
    Gap(bench, 1, 100.0f, 0.01f, 0.0f);
    bench.U(2, 2) = -pass.drop1;
    bench.call(element, ReportStresses);
    Gap(bench, 2, 100.0f, 0.01f, 0.0f);
    bench.U(2, 2) = -pass.drop2;
    bench.call(element, ReportStresses);
    EXPECT_EQ(bench.shared.gapStatus.counter, 2);
    EXPECT_EQ(bench.shared.gapStatus.at(1), pass.status1);
    EXPECT_EQ(bench.shared.gapStatus.at(2), pass.status2);
    EXPECT_EQ(bench.shared.gapStatus.at(3), 1) << "a third status is not touched";
    EXPECT_EQ(bench.shared.gapStatus.changes, pass.changes);
  }
  // The last pass's lines: gap 1 went from closed to open, gap 2 stayed closed.
  const auto& r = bench.listing.records;
  ASSERT_GE(r.size(), 8u);
  EXPECT_EQ(r[r.size() - 5].substr(56), "CLOSED    OPEN ");
  EXPECT_EQ(r[r.size() - 1].substr(56), "CLOSED   CLOSED");
}

TEST(Gap2DStatusTable, AStoredStatusOutsideOneAndTwoPrintsAsUnknownAndCountsAsAChange) {
  ElementBench bench(2, 2, 2);
  GapElement2D element(bench.shared);
  Gap(bench, 1, 100.0f, 0.5f, 0.0f);
  bench.shared.gapStatus.at(1) = 7;
  StartPass(bench);
  bench.call(element, ReportStresses);
  EXPECT_EQ(bench.listing.records[3].substr(56), "UNKN 7    OPEN ");
  EXPECT_EQ(bench.shared.gapStatus.at(1), 1);
  EXPECT_EQ(bench.shared.gapStatus.changes, 1);
}

TEST(Gap2DStatusTable, ACounterPastTheTableNeitherReadsNorWritesBeyondIt) {
  ElementBench bench(2, 2, 2);
  GapElement2D element(bench.shared);
  bench.shared.gapStatus.status.assign(2, 1);
  bench.shared.gapStatus.count = 2;
  bench.shared.gapStatus.counter = 2;  // a pass that was not started
  Gap(bench, 9, 100.0f, -0.5f, 0.0f);  // closed
  bench.call(element, ReportStresses);
  EXPECT_EQ(bench.shared.gapStatus.counter, 3);
  EXPECT_EQ(bench.shared.gapStatus.status, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(bench.shared.gapStatus.changes, 0);
  ASSERT_EQ(bench.listing.records.size(), 4u);
  EXPECT_EQ(bench.listing.records[3].substr(56), "UNKN 0   CLOSED");
}

TEST(Gap2DOperations, CodesOtherThan3_4_6DoNothing) {
  ElementBench bench(2, 2, 2);
  GapElement2D element(bench.shared);
  Gap(bench, 1, 100.0f, -1.0f, 0.0f);  // closed and penetrating
  bench.K(2, 2) = 7.0f;
  bench.F(2) = 8.0f;
  for (int code : {1, 2, 5}) {
    bench.args.operation = code;
    element(bench.args);
  }
  EXPECT_EQ(bench.K(2, 2), 7.0f);
  EXPECT_EQ(bench.F(2), 8.0f);
  EXPECT_EQ(bench.shared.gapStatus.counter, 0);
  EXPECT_TRUE(bench.listing.records.empty());
}

TEST(Gap2DErrors, ArraysTooSmallForTheTwoNodesStopTheRunNamingTheElement) {
  struct Case {
    int ndf, nen, nst;
  };
  for (const Case c : {Case{1, 2, 4}, Case{2, 1, 0}, Case{3, 1, 4}}) {
    for (ElementOperation operation : {FormStiffness, ReportStresses, FormResidual}) {
      SCOPED_TRACE("ndf " + std::to_string(c.ndf) + ", nen " + std::to_string(c.nen) + ", code " +
                   std::to_string(operation));
      ElementBench bench(c.ndf, 2, c.nen, 0, c.nst);
      GapElement2D element(bench.shared);
      bench.identity(12, 35, 1, 4, c.nen);
      bench.P(1) = 100.0f;
      bench.P(2) = -0.5f;
      EXPECT_THROW(bench.call(element, operation), ProgramStop);
      EXPECT_EQ(bench.screen.records,
                (std::vector<std::string>{"", "  GAP ELEMENT NEEDS NDF >= 2, NST >= NDF+2 FOR ELEM   12"}));
      EXPECT_EQ(bench.shared.gapStatus.counter, 0);
      EXPECT_TRUE(bench.listing.records.empty());
    }
  }
}

}  // namespace
}  // namespace fea
