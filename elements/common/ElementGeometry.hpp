#pragma once
// Geometry and stress utilities shared by the element families of both
// programs: local frames, Gauss points on the square, four-node shape
// functions (with the midside extension of the plane element) and in-plane
// principal stresses.
#include "core/model/WorkingArea.hpp"

namespace fea {

// Which program's form of a shared routine is wanted.
enum class ProgramVariant { Analysis3D, Analysis2D };

// Direction cosines T (rows: local x, y, z in global components) and length L
// of the member from node i to node j, with the reference point V on the
// positive local-y side. X holds ndm rows per node column.
void LocalFrame(const RealArray& X, Real T[3][3], Real& L, int i, int j, int ndm, const Real V[3]);

// Gauss points of the l x l rule on the square (l = 1, 2, 3), in their fixed order.
void GaussRule(int l, int& totalPoints, Real SG[9], Real TG[9], Real WG[9]);

// Shape functions at (xi, eta): SHP(1..3, node) = dN/dx, dN/dy, N (or the
// natural derivatives when naturalOnly). SHP is a 3 x 9 array, column-major.
// Analysis3D merges node 4 into node 3 for every nodeCount other than 4;
// Analysis2D merges only below 4 and adds the midside nodes above 4. A merged
// element is a triangle: nodes 1 to 3 alone enter the Jacobian.
void QuadShape(Real xi, Real eta, const RealArray& X, Real SHP[9][3], Real& detJ, int ndm, int nodeCount,
               const IntArray& connectivity, bool naturalOnly, ProgramVariant variant);

// Completes SHP (natural derivatives) for the midside nodes 5 to 8 and the
// centre node 9 that are present in the connectivity, and corrects the corners.
void QuadShapeMidside(Real xi, Real eta, Real SHP[9][3], const IntArray& connectivity, int nodeCount);

// Principal stresses and the angle (degrees) of S1 from the x axis. The
// triple is (sx, sy, txy) in analysis3d and (sx, txy, sy) in analysis2d.
void PrincipalStress2D(const Real stress[3], Real& S1, Real& S2, Real& angle, ProgramVariant variant);

}  // namespace fea
