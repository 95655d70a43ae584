#pragma once
// The VTK XML unstructured grid (.vtu, ASCII) of a result model: one point
// per node, one cell per element.
#include <ostream>

#include "core/output/ResultModel.hpp"

namespace fea {

// Point data: Displacement (3 components), Rotation (3, when the model has
// rotations), Reaction (3) and ReactionMoment (3, with rotations). Cell
// data: ElementNumber, ElementType, Material, PropertySet, and for the
// families present AxialForce, EndForcesA and EndForcesB (6 each), Stress
// (6: xx, yy, zz, xy, yz, xz) and GapStatus, Gap, GapForce. Field data:
// LoadFactor. Reals are written with nine significant digits.
void WriteVtu(std::ostream& out, const ResultModel& model);

}  // namespace fea
