#pragma once
// What an element routine makes of one element, for telling the families
// apart: the stiffness, the residual and the listing and screen lines of
// each operation, or the stop that ends it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea::test {

struct RoutineOutcome {
  std::vector<float> stiffness;  // ElementMatrix after FormStiffness
  std::vector<float> residual;   // ElementVector after FormResidual
  std::vector<std::string> lines;  // listing, then screen, of every operation
  std::vector<std::string> stops;  // the stop message of each operation that stopped

  bool operator==(const RoutineOutcome&) const = default;

  // Zero arrays, no lines, no stop: an element that contributes nothing.
  bool nothing() const {
    for (float v : stiffness) {
      if (v != 0.0f) return false;
    }
    for (float v : residual) {
      if (v != 0.0f) return false;
    }
    return lines.empty() && stops.empty();
  }
};

// A value no routine writes: arrays still holding it were not cleared.
inline constexpr float kUnwrittenMarker = 7.5f;

inline void MarkElementArrays(ElementBench& b) {
  for (int i = 1; i <= b.args.nst; ++i) {
    b.F(i) = kUnwrittenMarker;
    for (int j = 1; j <= b.args.nst; ++j) b.K(i, j) = kUnwrittenMarker;
  }
}

// The dofs per node, coordinates and nodes of a bench.
struct BenchShape {
  int ndf, ndm, nen;
};

// The outcome of a routine on the element that `setUp` lays on a fresh bench
// for each of the three operations. `Routine` is built on the bench's shared
// records; a dispatcher (`clearsArrays`) is handed arrays full of the marker,
// a family arrays cleared as its dispatcher would clear them.
template <class Routine, class SetUp>
RoutineOutcome OutcomeOf(BenchShape shape, SetUp setUp, bool clearsArrays) {
  RoutineOutcome outcome;
  for (ElementOperation operation : {FormStiffness, FormResidual, ReportStresses}) {
    ElementBench b(shape.ndf, shape.ndm, shape.nen);
    setUp(b);
    Routine routine(b.shared);
    try {
      if (clearsArrays) {
        MarkElementArrays(b);
        b.args.operation = operation;
        routine(b.args);
      } else {
        b.call(routine, operation);
      }
    } catch (const ProgramStop& stop) {
      outcome.stops.push_back(stop.message);
    }
    for (int i = 1; i <= b.args.nst; ++i) {
      if (operation == FormResidual) outcome.residual.push_back(b.F(i));
      for (int j = 1; j <= b.args.nst && operation == FormStiffness; ++j) outcome.stiffness.push_back(b.K(i, j));
    }
    outcome.lines.insert(outcome.lines.end(), b.listing.records.begin(), b.listing.records.end());
    outcome.lines.insert(outcome.lines.end(), b.screen.records.begin(), b.screen.records.end());
  }
  return outcome;
}

// Expects the dispatcher's outcome for a type to be the outcome of the
// type's family (zero arrays and no lines for a type of no family, `none`)
// and unlike that of every other family, so the case tells them apart.
template <class Family, class NameOf>
void ExpectTheOutcomeOfItsFamily(const RoutineOutcome& dispatched, Family family, Family none,
                                 const std::map<Family, RoutineOutcome>& families, NameOf name) {
  if (family == none) {
    EXPECT_TRUE(dispatched.nothing());
  } else {
    EXPECT_TRUE(families.at(family).stops.empty()) << "the element is one the family takes";
    EXPECT_TRUE(dispatched == families.at(family));
  }
  for (const auto& [other, outcome] : families) {
    if (other == family) continue;
    EXPECT_FALSE(dispatched == outcome) << "the case cannot tell " << name(other);
  }
}

// Only 1 to 100 are types: the numbers beyond either end stop the
// dispatcher with the type's line on the listing, before the arrays are
// cleared. `setUp(bench, type)` lays the element of the type on the bench.
template <class Dispatcher, class SetUp>
void ExpectNumbersOutsideOneToHundredStop(BenchShape shape, SetUp setUp) {
  const std::map<int, std::string> refused = {
      {0, "     ** ERROR ** ELEM TYPE NO.  0ENCOUNTERED"},
      {-1, "     ** ERROR ** ELEM TYPE NO. -1ENCOUNTERED"},
      {101, "     ** ERROR ** ELEM TYPE NO.101ENCOUNTERED"},
  };
  for (const auto& [type, line] : refused) {
    SCOPED_TRACE("type " + std::to_string(type));
    ElementBench b(shape.ndf, shape.ndm, shape.nen);
    setUp(b, type);
    Dispatcher dispatch(b.shared);
    MarkElementArrays(b);
    b.args.operation = FormStiffness;
    EXPECT_THROW(dispatch(b.args), ProgramStop);
    EXPECT_EQ(b.listing.records, std::vector<std::string>{line});
    EXPECT_EQ(b.K(1, 1), kUnwrittenMarker);
    EXPECT_EQ(b.F(b.args.nst), kUnwrittenMarker);
  }
}

}  // namespace fea::test
