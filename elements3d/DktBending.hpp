#pragma once
// Bending stiffness of the Discrete Kirchhoff Triangle (DKT) of Batoz, Bathe
// and Ho, in the explicit closed form of Batoz, for the flat shell triangle.
#include "core/base/Real.hpp"

namespace fea {

// DKT bending stiffness in the element's local axes. Corners 1, 2, 3 lie at
// (x1, y1), (x2, y2), (x3, y3); the nine corner values are ordered
// (w, thx, thy) at corner 1, then corner 2, then corner 3, with the rotations
// thx = dw/dy and thy = -dw/dx at the corners.
//
// DB is the 3 x 3 bending rigidity, DB[i][j] = DB(i+1, j+1).
// Kb[i][j] = K_b(i+1, j+1), the 9 x 9 stiffness alpha^T DQ alpha.
// alpha[r][d] = alpha(r+1, d+1): rows 3n-2, 3n-1, 3n of component n
// (kx, ky, kxy) hold the constant, xi and eta coefficients of the curvature,
// kappa_n(xi, eta) = (row 3n-2 + xi row 3n-1 + eta row 3n) u / (2A), with xi
// the area coordinate towards corner 2 and eta towards corner 3.
// A48 = 48 A, A the area (positive for corners running counter-clockwise).
void DktBending(Real x1, Real x2, Real x3, Real y1, Real y2, Real y3, const Real DB[3][3], Real Kb[9][9],
                Real alpha[9][9], Real& A48);

}  // namespace fea
