#pragma once
// Solution of the symmetric system K x = b with K in column-profile storage,
// factored in place as U^T D U and solved in place.
#include <cstdint>

#include "core/model/WorkingArea.hpp"

namespace fea {

// Sum of u(i) * v(i), i = 1..n, the running sum rounded to single precision
// after every term; 0.0 when n < 1. u and v point at the first terms.
Real DotProduct(const Word* u, const Word* v, std::int32_t n);

// a: the profile matrix (ProfilePointers(neq) words); b: the right-hand side
// (neq words), replaced by the solution when solving; P: ProfilePointers.
// Sets strainEnergyIncrement (0.0 unless solving).
void ProfileSolver(RealArray a, RealArray b, IntArray P, std::int32_t neq, bool factor, bool solve,
                   Real& strainEnergyIncrement);

}  // namespace fea
