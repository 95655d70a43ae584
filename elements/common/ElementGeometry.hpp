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
void LocalFrame(const RealArray& X, float T[3][3], float& L, int i, int j, int ndm, const float V[3]);

// Gauss points of the l x l rule on the square (l = 1, 2, 3), in their fixed order.
void GaussRule(int l, int& totalPoints, float SG[9], float TG[9], float WG[9]);

// Shape functions at (xi, eta): SHP(1..3, node) = dN/dx, dN/dy, N (or the
// natural derivatives when naturalOnly). SHP is a 3 x 9 array, column-major.
// Analysis3D merges node 4 into node 3 for every nodeCount other than 4;
// Analysis2D merges only below 4 and adds the midside nodes above 4. A merged
// element is a triangle: nodes 1 to 3 alone enter the Jacobian.
void QuadShape(float xi, float eta, const RealArray& X, float SHP[9][3], float& detJ, int ndm, int nodeCount,
               const IntArray& connectivity, bool naturalOnly, ProgramVariant variant);

// Completes SHP (natural derivatives) for the midside nodes 5 to 8 and the
// centre node 9 that are present in the connectivity, and corrects the corners.
void QuadShapeMidside(float xi, float eta, float SHP[9][3], const IntArray& connectivity, int nodeCount);

// Principal stresses and the angle (degrees) of S1 from the x axis. The
// triple is (sx, sy, txy) in analysis3d and (sx, txy, sy) in analysis2d.
void PrincipalStress2D(const float stress[3], float& S1, float& S2, float& angle, ProgramVariant variant);

}  // namespace fea
