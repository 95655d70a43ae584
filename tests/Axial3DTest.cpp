// Truss and axial spring elements of analysis3d (types 10 to 19), called
// one at a time on hand-made element arguments.
#include <gtest/gtest.h>

#include <string>

#include "core/base/Stop.hpp"
#include "elements3d/AxialElement3D.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

// Element 7 (material 2, property set 3) of the given type from (0,0,0) to
// (x2, y2, z2); truss data E = 200, A = 3, or a spring rate of 3.
void Member(ElementBench& b, int type, Real x2, Real y2, Real z2) {
  b.identity(7, type, 2, 3, 2);
  b.node(1, 0.0f, 0.0f, 0.0f);
  b.node(2, x2, y2, z2);
  b.material(200.0f, 0.3f, 0.0f, 0.0f);
  b.P(1) = 3.0f;
}

// Position in the element arrays of translation i (1..3) of node n (1, 2).
int Dof(const ElementBench& b, int n, int i) { return (n - 1) * b.args.ndf + i; }

// --- stiffness -------------------------------------------------------------

struct AxisCase {
  int type;
  int ndf;
  int axis;    // global axis of the member, 1..3
  Real kAx;   // expected axial stiffness
};

TEST(Axial3DStiffness, MemberAlongAGlobalAxisCouplesOnlyThatAxis) {
  // Truss: E A / L = 200 * 3 / 2 = 300; spring: its rate 3, whatever E is.
  const AxisCase cases[] = {
      {10, 3, 1, 300.0f}, {10, 3, 2, 300.0f}, {10, 6, 3, 300.0f}, {10, 6, 1, 300.0f},
      {11, 3, 2, 3.0f},   {15, 6, 3, 3.0f},   {19, 6, 1, 3.0f},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", ndf " + std::to_string(c.ndf) + ", axis " +
                 std::to_string(c.axis));
    ElementBench b(c.ndf, 3, 2);
    Member(b, c.type, c.axis == 1 ? 2.0f : 0.0f, c.axis == 2 ? 2.0f : 0.0f, c.axis == 3 ? 2.0f : 0.0f);
    AxialElement3D element(b.shared);
    b.call(element, FormStiffness);
    const int p = c.axis, q = c.ndf + c.axis;
    for (int i = 1; i <= b.args.nst; ++i) {
      for (int j = 1; j <= b.args.nst; ++j) {
        Real expected = 0.0f;
        if ((i == p || i == q) && (j == p || j == q)) expected = i == j ? c.kAx : -c.kAx;
        EXPECT_FLOAT_EQ(b.K(i, j), expected) << "entry (" << i << ", " << j << ")";
      }
    }
  }
}

TEST(Axial3DStiffness, InclinedTrussIsAxialStiffnessTimesDirectionCosines) {
  // Axis (1, 2, 2) / 3, L = 3: k_ax = 200 * 3 / 3 = 200, B(i,j) = 200 v_i v_j.
  ElementBench b(6, 3, 2);
  Member(b, 10, 1.0f, 2.0f, 2.0f);
  AxialElement3D element(b.shared);
  b.call(element, FormStiffness);
  const double v[3] = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const double B = 200.0 * v[i - 1] * v[j - 1];
      EXPECT_NEAR(b.K(i, j), B, 1e-4);
      EXPECT_NEAR(b.K(6 + i, 6 + j), B, 1e-4);
      EXPECT_NEAR(b.K(i, 6 + j), -B, 1e-4);
      EXPECT_NEAR(b.K(6 + i, j), -B, 1e-4);
    }
  }
  // The rotational rows and columns of both nodes stay empty.
  for (int r : {4, 5, 6, 10, 11, 12}) {
    for (int j = 1; j <= 12; ++j) {
      EXPECT_EQ(b.K(r, j), 0.0f);
      EXPECT_EQ(b.K(j, r), 0.0f);
    }
  }
}

// --- axial force and residual --------------------------------------------

struct ForceCase {
  const char* what;
  int type;
  Real stretch;   // u2 - u1 along the axis
  Real T1, T2;    // nodal temperatures
  Real alpha;
  Real eps0;
  Real force;     // expected axial force (tension positive)
};

TEST(Axial3DResidual, AxialForceActsAlongTheAxisWithOppositeSignsAtTheEnds) {
  // Axis (0, 3, 4) / 5, L = 5. Truss: F = A E eps, eps = stretch/L - ALPHA T_avg + eps0.
  // Spring: F = k stretch; ALPHA, temperatures and eps0 do not enter the force.
  const ForceCase cases[] = {
      {"stretched truss", 10, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f * 200.0f * 0.01f},
      {"truss with initial strain", 10, 0.0f, 0.0f, 0.0f, 0.0f, 0.002f, 3.0f * 200.0f * 0.002f},
      {"restrained heated truss, mean temperature", 10, 0.0f, 20.0f, 60.0f, 0.001f, 0.0f,
       -3.0f * 200.0f * 0.001f * 40.0f},
      {"spring ignores heat and initial strain", 13, 0.5f, 20.0f, 60.0f, 0.001f, 0.002f, 3.0f * 0.5f},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ElementBench b(3, 3, 2);
    Member(b, c.type, 0.0f, 3.0f, 4.0f);
    b.E(4) = c.alpha;
    b.P(7) = c.eps0;
    b.T(1) = c.T1;
    b.T(2) = c.T2;
    // Node 1 moves off the axis (no effect) and node 2 along it by the stretch.
    b.U(1, 1) = 0.7f;
    b.U(2, 2) = 0.6f * c.stretch;
    b.U(3, 2) = 0.8f * c.stretch;
    AxialElement3D element(b.shared);
    b.call(element, FormResidual);
    const Real v[3] = {0.0f, 0.6f, 0.8f};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(b.F(Dof(b, 1, i)), v[i - 1] * c.force, 1e-4f) << "node 1, dof " << i;
      EXPECT_NEAR(b.F(Dof(b, 2, i)), -v[i - 1] * c.force, 1e-4f) << "node 2, dof " << i;
    }
  }
}

TEST(Axial3DResidual, FreeThermalExpansionLeavesTheTrussUnstressed) {
  // ALPHA T = 1/16 on L = 2: the end displacement 1/8 along the axis is the free expansion.
  ElementBench b(3, 3, 2);
  Member(b, 10, 2.0f, 0.0f, 0.0f);
  b.E(4) = 1.0f / 1024.0f;
  b.T(1) = 64.0f;
  b.T(2) = 64.0f;
  b.U(1, 2) = 0.125f;
  AxialElement3D element(b.shared);
  b.call(element, FormResidual);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.F(i), 0.0f) << "dof " << i;
  b.call(element, ReportStresses);
  ASSERT_EQ(b.listing.records.size(), 4u);
  // strain, stress and force all zero
  EXPECT_EQ(b.listing.records[3].substr(28), "    .0000E+00    .0000E+00    .0000E+00");
}

struct GravityCase {
  int type;
  int direction;
  bool loaded;
};

TEST(Axial3DResidual, GravityPutsHalfTheWeightOnEachEndExceptForType15) {
  // DENS 2, PropertyRow(1) 3, g 10, L 5: W = 2 * 3 * 10 * 5 * 0.5 = 150 per end,
  // in the negative global direction whatever the member's inclination.
  const GravityCase cases[] = {
      {10, 1, true}, {10, 2, true}, {10, 3, true}, {11, 3, true}, {14, 2, true}, {16, 1, true}, {19, 3, true},
      {15, 1, false}, {15, 2, false}, {15, 3, false}, {10, 0, false}, {10, 4, false}, {12, -1, false},
  };
  for (const GravityCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", direction " + std::to_string(c.direction));
    ElementBench b(6, 3, 2);
    Member(b, c.type, 0.0f, 3.0f, 4.0f);
    b.E(3) = 2.0f;
    b.shared.currentElement.gravityDirection = c.direction;
    b.shared.currentElement.gravityMagnitude = 10.0f;
    AxialElement3D element(b.shared);
    b.call(element, FormResidual);
    for (int i = 1; i <= 12; ++i) {
      const bool gravityRow = c.loaded && (i == c.direction || i == 6 + c.direction);
      EXPECT_FLOAT_EQ(b.F(i), gravityRow ? -150.0f : 0.0f) << "row " << i;
    }
  }
}

// --- result lines ----------------------------------------------------------

TEST(Axial3DReport, TrussLineShowsStrainStressAndForce) {
  // L = 2, stretch 0.01: eps = 0.005, sigma = 200 eps = 1, F = 3.
  ElementBench b(3, 3, 2);
  Member(b, 10, 2.0f, 0.0f, 0.0f);
  b.U(1, 2) = 0.01f;
  AxialElement3D element(b.shared);
  b.call(element, ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      "   ELEM   MATL   PROP   TYPE    STRAIN       STRESS       FORCE",
      "      7      2      3     10    .5000E-02    .1000E+01    .3000E+01",
  };
  EXPECT_EQ(b.listing.records, expected);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.F(i), 0.0f) << "no vector during the report";
}

TEST(Axial3DReport, SpringLineShowsStrainWithInitialStrainStretchAndForce) {
  // L = 2, stretch 0.2, eps0 0.01: strain 0.2/2 + 0.01 = 0.11; force 3 * 0.2 = 0.6.
  ElementBench b(3, 3, 2);
  Member(b, 12, 2.0f, 0.0f, 0.0f);
  b.P(7) = 0.01f;
  b.U(1, 1) = 0.1f;
  b.U(1, 2) = 0.3f;
  AxialElement3D element(b.shared);
  b.call(element, ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      "   ELEM    MATL    PROP    TYPE    STRAIN       STRETCH       FORCE",
      "      7      2      3     12    .1100E+00    .2000E+00    .6000E+00",
  };
  EXPECT_EQ(b.listing.records, expected);
}

// --- operations without work and error stops -------------------------------

TEST(Axial3DOperations, CodesOneTwoAndFiveDoNothing) {
  for (int code : {1, 2, 5}) {
    SCOPED_TRACE("code " + std::to_string(code));
    ElementBench b(3, 3, 2);
    Member(b, 10, 0.0f, 0.0f, 0.0f);  // even coincident nodes are not looked at
    b.K(1, 1) = 9.0f;
    b.F(1) = 9.0f;
    b.args.operation = code;
    AxialElement3D element(b.shared);
    EXPECT_NO_THROW(element(b.args));
    EXPECT_EQ(b.K(1, 1), 9.0f);
    EXPECT_EQ(b.F(1), 9.0f);
    EXPECT_TRUE(b.listing.records.empty());
  }
}

TEST(Axial3DErrors, CoincidentEndNodesStopTheRunNamingTheElement) {
  for (ElementOperation op : {FormStiffness, FormResidual, ReportStresses}) {
    for (int type : {10, 17}) {
      SCOPED_TRACE("operation " + std::to_string(op) + ", type " + std::to_string(type));
      ElementBench b(3, 3, 2);
      Member(b, type, 0.0f, 0.0f, 0.0f);
      b.node(1, 1.5f, -2.0f, 4.0f);
      b.node(2, 1.5f, -2.0f, 4.0f);
      AxialElement3D element(b.shared);
      EXPECT_THROW(b.call(element, op), ProgramStop);
      const std::vector<std::string> screen = {"", "  COINCIDENT END NODES FOR ELEM    7"};
      EXPECT_EQ(b.screen.records, screen);
      EXPECT_TRUE(b.listing.records.empty());
    }
  }
}

TEST(Axial3DErrors, TooFewDofsPerNodeStopTheRunBeforeWriting) {
  ElementBench b(2, 3, 2);
  Member(b, 10, 2.0f, 0.0f, 0.0f);
  AxialElement3D element(b.shared);
  try {
    b.call(element, FormStiffness);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  const std::vector<std::string> screen = {"", "  AXIAL ELEMENT NEEDS NDF >= 3, NST >= NDF+3 FOR ELEM    7"};
  EXPECT_EQ(b.screen.records, screen);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(b.F(i), 0.0f);
}

}  // namespace
}  // namespace fea
