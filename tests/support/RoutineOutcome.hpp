#pragma once
// What an element routine makes of one element, for telling the families
// apart: the stiffness, the residual and the listing and screen lines of
// each operation, or the stop that ends it.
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

}  // namespace fea::test
