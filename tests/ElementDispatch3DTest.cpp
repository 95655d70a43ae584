// The element routine of analysis3d: which family every type number from 1
// to 100 reaches, the refusal of the numbers just outside, what an inert
// type does, and the codes that must leave the element arrays alone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "elements3d/ElementDispatch3D.hpp"
#include "elements3d/GapElement3D.hpp"
#include "tests/support/ElementBench.hpp"
#include "tests/support/RoutineOutcome.hpp"

namespace fea {
namespace {

using test::BenchShape;
using test::ElementBench;
using test::OutcomeOf;
using test::RoutineOutcome;

constexpr Real kMarker = 7.5f;

// A closed gap from (0,0,0) to (0,3,4) with stiffness 1000, as element 1 of type `type`.
void ClosedGap(ElementBench& b, int type) {
  b.identity(1, type, 1, 1, 2);
  b.node(1, 0.0f, 0.0f, 0.0f);
  b.node(2, 0.0f, 3.0f, 4.0f);
  b.P(1) = 1000.0f;
  b.P(2) = -0.1f;
  b.shared.gapStatus.count = 1;
  b.shared.gapStatus.status.assign(1, 2);
}

void Mark(ElementBench& b) {
  for (int i = 1; i <= b.args.nst; ++i) {
    b.F(i) = kMarker;
    for (int j = 1; j <= b.args.nst; ++j) b.K(i, j) = kMarker;
  }
}

bool AllEqual(ElementBench& b, Real value) {
  for (int i = 1; i <= b.args.nst; ++i) {
    if (b.F(i) != value) return false;
    for (int j = 1; j <= b.args.nst; ++j) {
      if (b.K(i, j) != value) return false;
    }
  }
  return true;
}

TEST(ElementDispatch3D, TypeThirtyFiveIsTheGapElement) {
  ElementBench direct(3, 3, 2), dispatched(3, 3, 2);
  ClosedGap(direct, 35);
  ClosedGap(dispatched, 35);
  GapElement3D gap(direct.shared);
  direct.call(gap, FormStiffness);
  ElementDispatch3D dispatch(dispatched.shared);
  Mark(dispatched);
  dispatched.args.operation = FormStiffness;
  dispatch(dispatched.args);
  bool anyStiffness = false;
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_EQ(dispatched.K(i, j), direct.K(i, j)) << i << "," << j;
      anyStiffness = anyStiffness || direct.K(i, j) != 0.0f;
    }
  }
  EXPECT_TRUE(anyStiffness) << "the closed gap has a stiffness";
}

// Types 1 to 9 and 54 to 100 belong to no family of analysis3d: their
// arrays are cleared for the codes 3, 4 and 6 and nothing is printed.
TEST(ElementDispatch3D, InertTypesLeaveClearedArraysAndPrintNothing) {
  for (int type : {1, 5, 9, 54, 77, 100}) {
    for (ElementOperation operation : {FormStiffness, ReportStresses, FormResidual}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", code " + std::to_string(operation));
      ElementBench b(3, 3, 2);
      ClosedGap(b, type);
      ElementDispatch3D dispatch(b.shared);
      Mark(b);
      b.args.operation = operation;
      dispatch(b.args);
      EXPECT_TRUE(AllEqual(b, 0.0f));
      EXPECT_TRUE(b.listing.records.empty());
      EXPECT_TRUE(b.screen.records.empty());
    }
  }
}

// Codes 1 and 2 are never issued; a dispatcher that got one would neither
// clear nor fill the arrays, whichever family owns the type.
TEST(ElementDispatch3D, CodesOneAndTwoLeaveTheArraysUntouched) {
  for (int type : {5, 10, 15, 20, 35, 40}) {
    for (int code : {1, 2}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", code " + std::to_string(code));
      ElementBench b(6, 3, 3);
      ClosedGap(b, type);
      b.node(3, 1.0f, 0.0f, 0.0f);
      b.material(1000.0f, 0.3f, 0.0f, 0.0f);
      ElementDispatch3D dispatch(b.shared);
      Mark(b);
      b.args.operation = code;
      dispatch(b.args);
      EXPECT_TRUE(AllEqual(b, kMarker));
      EXPECT_TRUE(b.listing.records.empty());
    }
  }
}

enum class Family { None, Axial, Beam, Solid, Gap, FlatShell };

const char* Name(Family f) {
  switch (f) {
    case Family::Axial: return "axial";
    case Family::Beam: return "beam";
    case Family::Solid: return "solid";
    case Family::Gap: return "gap";
    case Family::FlatShell: return "flat shell";
    case Family::None: break;
  }
  return "none";
}

// The type numbers of analysis3d and the family of each: nothing, the truss
// and springs, the space beam, the solid (but 35), the gap, the flat shell,
// nothing up to 100.
struct TypeRange {
  int first, last;
  Family family;
};
constexpr TypeRange kTypes[] = {
    {1, 9, Family::None},   {10, 19, Family::Axial}, {20, 29, Family::Beam},      {30, 34, Family::Solid},
    {35, 35, Family::Gap},  {36, 39, Family::Solid}, {40, 53, Family::FlatShell}, {54, 100, Family::None},
};

// Six dofs per node (the beam and the shell need them) and eight nodes.
constexpr BenchShape kShape{6, 3, 8};

// Element 1 of the type: the unit cube in the solid's node order, its
// nodes 1 and 2 along -x for the two-node families, node 3 the beam's
// reference point, nodes 1 to 3 the shell's corners (a shell has those
// three only), with displacements, temperatures, gravity along -z and a
// property set that every family reads something of: 2 (area, rate,
// thickness, gap stiffness), 2 (inertia Iz, integration order, initial gap),
// 2 (result order), 1 (inertia Iy, every result point), 1.5 (torsion).
void Cube(ElementBench& b, int type, bool shell) {
  b.identity(1, type, 1, 1, shell ? 3 : 8);
  const float corner[8][3] = {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
  for (int a = 1; a <= 8; ++a) b.node(a, corner[a - 1][0], corner[a - 1][1], corner[a - 1][2]);
  b.material(1000.0f, 0.3f, 0.5f, 0.001f);
  b.P(1) = 2.0f;
  b.P(2) = 2.0f;
  b.P(3) = 2.0f;
  b.P(4) = 1.0f;
  b.P(6) = 1.5f;
  b.U(1, 2) = 0.01f;
  b.U(2, 3) = -0.02f;
  b.U(3, 5) = 0.004f;
  b.U(4, 2) = 0.003f;
  b.U(1, 7) = 0.005f;
  for (int a = 1; a <= 8; ++a) b.T(a) = 10.0f * static_cast<float>(a);
  b.shared.currentElement.gravityDirection = 3;
  b.shared.currentElement.gravityMagnitude = 10.0f;
}

template <class Routine>
RoutineOutcome Outcome(int type, bool shell, bool dispatcher = false) {
  return OutcomeOf<Routine>(kShape, [type, shell](ElementBench& b) { Cube(b, type, shell); }, dispatcher);
}

// Every type reaches the family of its range: the dispatcher's stiffness,
// residual and result lines are the family's own for that type, which no
// other family would give; a type of no family gives zero arrays and no
// lines, which every family would not.
TEST(ElementDispatch3D, EveryTypeReachesTheFamilyOfItsRange) {
  for (const TypeRange& range : kTypes) {
    for (int type = range.first; type <= range.last; ++type) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + Name(range.family));
      const bool shell = range.family == Family::FlatShell;
      const std::map<Family, RoutineOutcome> families = {
          {Family::Axial, Outcome<AxialElement3D>(type, shell)},
          {Family::Beam, Outcome<BeamElement3D>(type, shell)},
          {Family::Solid, Outcome<SolidElement3D>(type, shell)},
          {Family::Gap, Outcome<GapElement3D>(type, shell)},
          {Family::FlatShell, Outcome<FlatShellElement3D>(type, shell)},
      };
      const RoutineOutcome dispatched = Outcome<ElementDispatch3D>(type, shell, true);
      test::ExpectTheOutcomeOfItsFamily(dispatched, range.family, Family::None, families, Name);
    }
  }
}

// Only 1 to 100 are types: the numbers beyond either end stop the run with
// the type's line on the listing, before the arrays are cleared.
TEST(ElementDispatch3D, NumbersOutsideOneToHundredStopTheRun) {
  test::ExpectNumbersOutsideOneToHundredStop<ElementDispatch3D>(kShape, [](ElementBench& b, int type) { Cube(b, type, false); });
}

}  // namespace
}  // namespace fea
