// The element routine of analysis2d: which family every type number from 1
// to 100 reaches, the refusal of the numbers just outside, the types of no
// family, and the codes that must leave the element arrays alone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "elements2d/ElementDispatch2D.hpp"
#include "tests/support/ElementBench.hpp"
#include "tests/support/RoutineOutcome.hpp"

namespace fea {
namespace {

using test::BenchShape;
using test::ElementBench;
using test::OutcomeOf;
using test::RoutineOutcome;

enum class Family { None, Plane, Axisymmetric, Axial, Beam, Gap };

const char* Name(Family f) {
  switch (f) {
    case Family::Plane: return "plane";
    case Family::Axisymmetric: return "axisymmetric";
    case Family::Axial: return "axial";
    case Family::Beam: return "beam";
    case Family::Gap: return "gap";
    case Family::None: break;
  }
  return "none";
}

// The type numbers of analysis2d and the family of each: plane stress and
// strain, the axisymmetric element with its plane strain and stress
// variants, more plane elements, the truss and springs, the plane beam,
// nothing, the gap, and plane elements up to 100.
struct TypeRange {
  int first, last;
  Family family;
};
constexpr TypeRange kTypes[] = {
    {1, 2, Family::Plane},    {3, 5, Family::Axisymmetric}, {6, 9, Family::Plane}, {10, 19, Family::Axial},
    {20, 29, Family::Beam},   {30, 34, Family::None},       {35, 35, Family::Gap}, {36, 100, Family::Plane},
};

// Three dofs per node (the beam needs them) and four nodes.
constexpr BenchShape kShape{3, 2, 4};

// Element 1 of the type: the unit square, nodes 1 and 2 along x for the
// two-node families, with displacements, temperatures, gravity along -y and
// a property set that every family reads something of: 2 (area, rate,
// thickness of type 5, gap stiffness), 2 (integration order, inertia, initial
// gap), 30 (result order, gap angle in degrees), 1 (every result point).
void Square(ElementBench& b, int type) {
  b.identity(1, type, 1, 1, 4);
  b.node(1, 0.0f, 0.0f);
  b.node(2, 1.0f, 0.0f);
  b.node(3, 1.0f, 1.0f);
  b.node(4, 0.0f, 1.0f);
  b.material(1000.0f, 0.3f, 0.5f, 0.001f);
  b.P(1) = 2.0f;
  b.P(2) = 2.0f;
  b.P(3) = 30.0f;
  b.P(4) = 1.0f;
  b.U(1, 2) = 0.01f;
  b.U(2, 3) = -0.02f;
  b.U(3, 2) = 0.003f;
  b.U(1, 4) = 0.005f;
  for (int a = 1; a <= 4; ++a) b.T(a) = 10.0f * static_cast<float>(a);
  b.shared.currentElement.gravityDirection = 2;
  b.shared.currentElement.gravityMagnitude = 10.0f;
}

template <class Routine>
RoutineOutcome Outcome(int type, bool dispatcher = false) {
  return OutcomeOf<Routine>(kShape, [type](ElementBench& b) { Square(b, type); }, dispatcher);
}

// Every type reaches the family of its range: the dispatcher's stiffness,
// residual and result lines are the family's own for that type, which no
// other family would give; a type of no family gives zero arrays and no
// lines, which every family would not.
TEST(ElementDispatch2D, EveryTypeReachesTheFamilyOfItsRange) {
  for (const TypeRange& range : kTypes) {
    for (int type = range.first; type <= range.last; ++type) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + Name(range.family));
      const std::map<Family, RoutineOutcome> families = {
          {Family::Plane, Outcome<PlaneElement2D>(type)},
          {Family::Axisymmetric, Outcome<AxisymmetricElement2D>(type)},
          {Family::Axial, Outcome<AxialElement2D>(type)},
          {Family::Beam, Outcome<BeamElement2D>(type)},
          {Family::Gap, Outcome<GapElement2D>(type)},
      };
      const RoutineOutcome dispatched = Outcome<ElementDispatch2D>(type, true);
      test::ExpectTheOutcomeOfItsFamily(dispatched, range.family, Family::None, families, Name);
    }
  }
}

// Only 1 to 100 are types: the numbers beyond either end stop the run with
// the type's line on the listing, before the arrays are cleared.
TEST(ElementDispatch2D, NumbersOutsideOneToHundredStopTheRun) {
  test::ExpectNumbersOutsideOneToHundredStop<ElementDispatch2D>(kShape, [](ElementBench& b, int type) { Square(b, type); });
}

// Codes 1 and 2 are never issued; a dispatcher that got one would neither
// clear nor fill the arrays, whichever family owns the type.
TEST(ElementDispatch2D, CodesOneAndTwoLeaveTheArraysUntouched) {
  for (int type : {1, 3, 10, 20, 32, 35, 100}) {
    for (int code : {1, 2}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", code " + std::to_string(code));
      ElementBench b(kShape.ndf, kShape.ndm, kShape.nen);
      Square(b, type);
      ElementDispatch2D dispatch(b.shared);
      test::MarkElementArrays(b);
      b.args.operation = code;
      dispatch(b.args);
      for (int i = 1; i <= b.args.nst; ++i) {
        EXPECT_EQ(b.F(i), test::kUnwrittenMarker);
        for (int j = 1; j <= b.args.nst; ++j) EXPECT_EQ(b.K(i, j), test::kUnwrittenMarker);
      }
      EXPECT_TRUE(b.listing.records.empty());
    }
  }
}

}  // namespace
}  // namespace fea
