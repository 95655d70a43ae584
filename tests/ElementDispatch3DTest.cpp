// The element routine of analysis3d: which family a type reaches, what an
// inert type does, and the codes that must leave the element arrays alone.
#include <gtest/gtest.h>

#include "elements3d/ElementDispatch3D.hpp"
#include "elements3d/GapElement3D.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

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

}  // namespace
}  // namespace fea
