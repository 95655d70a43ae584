// Compression-only gap of analysis3d (type 35), called one element at a
// time on hand-made element arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "elements3d/GapElement3D.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

constexpr Real kStiffness = 1000.0f;

// Gap element 5 (property set 2) from (0,0,0) to (0, 3, 4): axis (0, 0.6, 0.8),
// closed stiffness 1000 and initial gap g0.
void Gap(ElementBench& b, Real g0, int number = 5) {
  b.identity(number, 35, 1, 2, 2);
  b.node(1, 0.0f, 0.0f, 0.0f);
  b.node(2, 0.0f, 3.0f, 4.0f);
  b.P(1) = kStiffness;
  b.P(2) = g0;
}

// Moves node 2 by s along the axis (s < 0 closes the gap).
void Approach(ElementBench& b, Real s) {
  b.U(2, 2) = 0.6f * s;
  b.U(3, 2) = 0.8f * s;
}

// The gap pass as the solution commands start it.
void StartPass(ElementBench& b) {
  // The n-th gap reported after this reset uses status entry n. The entries themselves are kept,
  // because they supply the old status of the next pass.
  b.shared.gapStatus.counter = 0;
  b.shared.gapStatus.changes = 0;
}

struct GapCase {
  const char* what;
  Real g0;
  Real s;          // motion of node 2 along the axis
  bool closed;      // stiffness formed, status 2
  Real force;      // k g for g < 0, else 0
};

TEST(Gap3DResponse, StiffnessForceAndResidualFollowTheCurrentGap) {
  const Real v[3] = {0.0f, 0.6f, 0.8f};
  const GapCase cases[] = {
      {"open, no motion", 0.1f, 0.0f, false, 0.0f},
      {"open, narrowed", 0.5f, -0.25f, false, 0.0f},
      {"opened further", 0.0f, 0.25f, false, 0.0f},
      {"just touching: stiffness without force", 0.0f, 0.0f, true, 0.0f},
      {"closed by the motion", 0.25f, -0.75f, true, -500.0f},
      {"closed from the start", -0.125f, 0.0f, true, -125.0f},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (int ndf : {3, 6}) {
      SCOPED_TRACE("ndf " + std::to_string(ndf));
      ElementBench b(ndf, 3, 2);
      Gap(b, c.g0);
      Approach(b, c.s);
      GapElement3D element(b.shared);
      b.call(element, FormStiffness);
      for (int i = 1; i <= 2 * ndf; ++i) {
        for (int j = 1; j <= 2 * ndf; ++j) {
          const int ni = (i - 1) / ndf, di = (i - 1) % ndf + 1;
          const int nj = (j - 1) / ndf, dj = (j - 1) % ndf + 1;
          Real expected = 0.0f;
          if (c.closed && di <= 3 && dj <= 3) {
            expected = kStiffness * v[di - 1] * v[dj - 1] * (ni == nj ? 1.0f : -1.0f);
          }
          EXPECT_NEAR(b.K(i, j), expected, 1e-3f) << "entry (" << i << ", " << j << ")";
        }
      }
      b.call(element, FormResidual);
      for (int i = 1; i <= 2 * ndf; ++i) {
        const int n = (i - 1) / ndf, d = (i - 1) % ndf + 1;
        const Real expected = d <= 3 ? (n == 0 ? 1.0f : -1.0f) * v[d - 1] * c.force : 0.0f;
        EXPECT_NEAR(b.F(i), expected, 1e-3f) << "row " << i;
      }
    }
  }
}

TEST(Gap3DResponse, NoMaterialTemperatureLoadOrGravityEntersTheGap) {
  ElementBench b(3, 3, 2);
  // The gap is open and so adds nothing itself; a nonzero entry could only come from the loads and
  // material set below.
  Gap(b, 0.5f);
  b.material(200.0f, 0.3f, 7.0f, 0.01f);
  b.T(1) = 100.0f;
  b.T(2) = 300.0f;
  b.args.elementLoadFlag = 1;
  b.faceLoad(1) = 9.0f;
  b.shared.currentElement.gravityDirection = 2;
  b.shared.currentElement.gravityMagnitude = 10.0f;
  GapElement3D element(b.shared);
  b.call(element, FormResidual);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.F(i), 0.0f) << "row " << i;
  b.call(element, FormStiffness);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.K(i, i), 0.0f) << "row " << i;
}

// --- status table ------------------------------------------------------------

TEST(Gap3DStatus, EachGapOfThePassOwnsItsEntryAndChangesAreCounted) {
  // Three gaps met in order: the first closes (1 -> 2), the second stays
  // closed (2 -> 2), the third opens (2 -> 1).
  ElementBench b(3, 3, 2);
  GapElement3D element(b.shared);
  auto& table = b.shared.gapStatus;
  table.at(1) = 1;
  table.at(2) = 2;
  table.at(3) = 2;
  const Real g0[3] = {0.1f, -0.1f, 0.1f};
  const Real s[3] = {-0.2f, 0.0f, 0.0f};
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    StartPass(b);
    for (int n = 0; n < 3; ++n) {
      Gap(b, g0[n], 5 + n);
      Approach(b, s[n]);
      b.call(element, ReportStresses);
    }
    EXPECT_EQ(table.counter, 3);
    EXPECT_EQ(table.changes, pass == 1 ? 2 : 0);  // the second pass finds nothing new
    EXPECT_EQ(table.at(1), 2);
    EXPECT_EQ(table.at(2), 2);
    EXPECT_EQ(table.at(3), 1);
    EXPECT_EQ(table.at(4), 0);
  }
}

TEST(Gap3DStatus, TouchingGapCountsAsClosed) {
  ElementBench b(3, 3, 2);
  Gap(b, 0.25f);
  // Direction (0, 0, 1) and the gap 0.25 are exact in binary. On the sloping axis, rounding could
  // leave a tiny positive gap and turn the result to open.
  b.node(2, 0.0f, 0.0f, 2.0f);  // along z, so that the gap closes exactly
  b.U(3, 2) = -0.25f;           // g = 0
  b.shared.gapStatus.at(1) = 1;
  StartPass(b);
  GapElement3D element(b.shared);
  b.call(element, ReportStresses);
  EXPECT_EQ(b.shared.gapStatus.at(1), 2);
  EXPECT_EQ(b.shared.gapStatus.changes, 1);
}

TEST(Gap3DStatus, CounterBeyondTheTableNeitherReadsNorWritesIt) {
  // A pass whose counter was not reset: the gap finds no entry of its own.
  ElementBench b(3, 3, 2);
  auto& table = b.shared.gapStatus;
  // All entries say open while the gap below is closed, so a stray write of the new status would
  // show.
  const std::vector<std::int32_t> before(table.status.size(), 1);
  table.status = before;
  // The next gap would need entry size + 1, one past the end.
  table.counter = static_cast<std::int32_t>(table.status.size());
  table.changes = 0;
  Gap(b, -0.1f);
  GapElement3D element(b.shared);
  b.call(element, ReportStresses);
  EXPECT_EQ(table.status, before);
  EXPECT_EQ(table.changes, 0);
  ASSERT_EQ(b.listing.records.size(), 4u);
  // The status columns start after 1 + 6 + 9 + 9 + 13 + 13 + 5 = 56 characters. Without an entry
  // the old status prints as unknown 0, while the new one still follows from the gap.
  EXPECT_EQ(b.listing.records[3].substr(56), "UNKN 0   CLOSED");
}

// --- result lines ----------------------------------------------------------

TEST(Gap3DReport, ResultLinesOfAClosedAndAnOpenGap) {
  ElementBench b(3, 3, 2);
  GapElement3D element(b.shared);
  b.shared.gapStatus.at(1) = 1;
  b.shared.gapStatus.at(2) = 2;
  StartPass(b);
  // Closed: g = 0.1 - 0.3 = -0.2, F = 1000 g = -200.
  Gap(b, 0.1f, 5);
  Approach(b, -0.3f);
  b.call(element, ReportStresses);
  // Open: g0 = 0.5 untouched, F = 0.
  Gap(b, 0.5f, 1234);
  // Clears the motion left by the first gap; otherwise this line would report 0.5 - 0.3 = 0.2.
  Approach(b, 0.0f);
  b.call(element, ReportStresses);
  const std::string heading = "   ELEM      PROP    TYPE      GAP          FORCE      OLDSTAT  NEWSTAT";
  // control, I6 element, I9 property set, I9 type, G13.4 gap, G13.4 force,
  // 5 blanks, old status, 3 blanks, new status
  const std::string closed = std::string(" ") + "     5" + "        2" + "       35" + "   -.2000    " +
                             "   -200.0    " + "     " + " OPEN " + "   " + "CLOSED";
  const std::string open = std::string(" ") + "  1234" + "        2" + "       35" + "    .5000    " +
                           "    .0000E+00" + "     " + "CLOSED" + "   " + " OPEN ";
  // Each report writes its own two blank records and heading, so every gap takes four records.
  const std::vector<std::string> expected = {"", "", heading, closed, "", "", heading, open};
  EXPECT_EQ(b.listing.records, expected);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.F(i), 0.0f) << "no vector during the report";
}

// --- operations without work and error stops -------------------------------

TEST(Gap3DOperations, CodesOneTwoAndFiveDoNothing) {
  for (int code : {1, 2, 5}) {
    SCOPED_TRACE("code " + std::to_string(code));
    ElementBench b(3, 3, 2);
    Gap(b, -1.0f);
    // Marker values show that these codes neither clear nor overwrite the arrays, even for a
    // closed gap.
    b.K(1, 1) = 9.0f;
    b.F(1) = 9.0f;
    b.args.operation = code;
    GapElement3D element(b.shared);
    EXPECT_NO_THROW(element(b.args));
    EXPECT_EQ(b.K(1, 1), 9.0f);
    EXPECT_EQ(b.F(1), 9.0f);
    EXPECT_EQ(b.shared.gapStatus.counter, 0);
    EXPECT_TRUE(b.listing.records.empty());
  }
}

TEST(Gap3DErrors, CoincidentNodesStopTheRunNamingTheElement) {
  for (ElementOperation op : {FormStiffness, FormResidual, ReportStresses}) {
    SCOPED_TRACE("operation " + std::to_string(op));
    ElementBench b(3, 3, 2);
    Gap(b, 0.0f, 42);
    // Moves node 2 onto node 1, which leaves no axis direction to compute.
    b.node(2, 0.0f, 0.0f, 0.0f);
    StartPass(b);
    GapElement3D element(b.shared);
    EXPECT_THROW(b.call(element, op), ProgramStop);
    const std::vector<std::string> screen = {"", "  COINCIDENT END NODES FOR ELEM   42"};
    EXPECT_EQ(b.screen.records, screen);
    // The stop has to come before the heading is written.
    EXPECT_TRUE(b.listing.records.empty());
    EXPECT_EQ(b.shared.gapStatus.changes, 0);
  }
}

TEST(Gap3DErrors, TooFewDofsPerNodeStopTheRun) {
  // Two unknowns per node give a 4 by 4 matrix, too small for three translations at each node.
  ElementBench b(2, 3, 2);
  Gap(b, -1.0f);
  GapElement3D element(b.shared);
  try {
    b.call(element, FormStiffness);
    // Reached only if the call returns; FAIL leaves the test at once, so the checks below run only
    // after a stop.
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  const std::vector<std::string> screen = {"", "  GAP ELEMENT NEEDS NDF >= 3, NST >= NDF+3 FOR ELEM    5"};
  EXPECT_EQ(b.screen.records, screen);
  // The gap is closed, so zeros here show that the stop precedes any stiffness term.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(b.K(i, i), 0.0f);
}

}  // namespace
}  // namespace fea
