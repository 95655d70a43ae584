#pragma once
// Turns the boundary codes of the DofTable into equation numbers, shares the
// equation of a master among its coupled dofs, and sizes the column profile
// of the stiffness matrix.
#include "core/model/ArrayLayout.hpp"
#include "core/model/ModelArrays.hpp"
#include "core/model/CoupledDofTable.hpp"

namespace fea {

// Sets control.equationCount and control.profileLength and fills
// ProfilePointers(1..NEQ). A profile longer than a 32-bit position can
// address is reported as the largest length, which no working area holds.
void EquationNumbering(ModelArrays& arrays, const CoupledDofTable& coupled, ModelControl& control);

}  // namespace fea
