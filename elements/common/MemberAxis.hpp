#pragma once
// The axis of a straight two-node member.
#include "core/model/WorkingArea.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

// d = X(., 2) - X(., 1) over the first `components` coordinates (2 or 3;
// the others count as 0), L = (d . d) raised to the power 0.5 and the unit
// axis v = d / L. Coincident end nodes leave the axis undefined: the run
// stops with a screen message naming the element.
void MemberAxis(const SharedRecords& shared, const RealArray& X, int components, Real& L, Real v[3]);

}  // namespace fea
