#include "elements3d/DktBending.hpp"

namespace fea {

namespace {

// Side coefficients of side k (k = 1: side 2-3, 2: side 3-1, 3: side 1-2),
// index k - 1: the x family (px, cx), the y family (py, cy) and the shared q.
struct SideCoefficients {
  Real px[3], cx[3];
  Real py[3], cy[3];
  Real q[3];
};

void Entries(Real m[5], Real e1, Real e2, Real e3, Real e4, Real e5) {
  m[0] = e1;
  m[1] = e2;
  m[2] = e3;
  m[3] = e4;
  m[4] = e5;
}

// The five entries of the family (p, c) for corner value d = 1..9: the
// coefficients of xi, eta, xi^2, xi eta, eta^2 that d contributes to the
// normal's rotation of that family (betaX for x, -betaY for y) once the
// discrete Kirchhoff constraints hold on the three sides.
void FamilyEntries(int d, const Real p[3], const Real c[3], const Real q[3], Real m[5]) {
  const Real p1 = p[0], p2 = p[1], p3 = p[2];
  const Real c1 = c[0], c2 = c[1], c3 = c[2];
  const Real q1 = q[0], q2 = q[1], q3 = q[2];
  switch (d) {
    case 1:  // corner 1, w
      Entries(m, p3, -p2, -p3, p2 - p3, p2);
      break;
    case 2:  // corner 1, thx
      Entries(m, -q3, -q2, q3, q2 + q3, q2);
      break;
    case 3:  // corner 1, thy
      Entries(m, -FEA_R(1.0) - c3, -FEA_R(1.0) - c2, c3, c2 + c3, c2);
      break;
    case 4:  // corner 2, w
      Entries(m, -p3, FEA_R(0.0), p3, p1 + p3, FEA_R(0.0));
      break;
    case 5:  // corner 2, thx
      Entries(m, -q3, FEA_R(0.0), q3, q3 - q1, FEA_R(0.0));
      break;
    case 6:  // corner 2, thy
      Entries(m, FEA_R(1.0) - c3, FEA_R(0.0), c3, c3 - c1, FEA_R(0.0));
      break;
    case 7:  // corner 3, w
      Entries(m, FEA_R(0.0), p2, FEA_R(0.0), -p1 - p2, -p2);
      break;
    case 8:  // corner 3, thx
      Entries(m, FEA_R(0.0), -q2, FEA_R(0.0), q2 - q1, q2);
      break;
    default:  // 9: corner 3, thy
      Entries(m, FEA_R(0.0), FEA_R(1.0) - c2, FEA_R(0.0), c2 - c1, c2);
      break;
  }
}

// The y family swaps the roles of the two rotations of a corner: the
// entries listed for thx go to the thy column and those for thy to the thx
// column (2 <-> 3, 5 <-> 6, 8 <-> 9); the w columns stay.
int SwappedRotation(int d) {
  switch (d % 3) {
    case 2: return d + 1;
    case 0: return d - 1;
    default: return d;
  }
}

// The auxiliary 10 x 9 table M: rows 1-5 the x family, rows 6-10 the y family.
void AuxiliaryTable(const SideCoefficients& s, Real M[10][9]) {
  Real m[5];
  for (int d = 1; d <= 9; ++d) {
    FamilyEntries(d, s.px, s.cx, s.q, m);
    for (int r = 0; r < 5; ++r) M[r][d - 1] = m[r];
    FamilyEntries(d, s.py, s.cy, s.q, m);
    const int column = SwappedRotation(d);
    for (int r = 0; r < 5; ++r) M[5 + r][column - 1] = m[r];
  }
}

}  // namespace

void DktBending(Real x1, Real x2, Real x3, Real y1, Real y2, Real y3, const Real DB[3][3], Real Kb[9][9],
                Real alpha[9][9], Real& A48) {
  // 1. Side vectors of sides 2-3, 3-1, 1-2 and 48 A.
  const Real X[3] = {x3 - x2, x1 - x3, x2 - x1};
  const Real Y[3] = {y2 - y3, y3 - y1, y1 - y2};
  A48 = (Y[0] * X[1] - Y[1] * X[0]) * FEA_R(24.0);

  // 2. Side coefficients.
  SideCoefficients s;
  for (int k = 0; k < 3; ++k) {
    const Real L2 = X[k] * X[k] + Y[k] * Y[k];
    s.px[k] = FEA_R(6.0) * X[k] / L2;
    s.py[k] = FEA_R(6.0) * Y[k] / L2;
    s.cx[k] = FEA_R(3.0) * (X[k] * X[k]) / L2;
    s.cy[k] = FEA_R(3.0) * (Y[k] * Y[k]) / L2;
    s.q[k] = FEA_R(3.0) * (X[k] * Y[k]) / L2;
  }

  // 3. The curvature matrix alpha, column by column from M.
  Real M[10][9];
  AuxiliaryTable(s, M);
  const Real X2 = X[1], X3 = X[2], Y2 = Y[1], Y3 = Y[2];
  for (int d = 0; d < 9; ++d) {
    const Real m1 = M[0][d], m2 = M[1][d], m3 = M[2][d], m4 = M[3][d], m5 = M[4][d];
    const Real m6 = M[5][d], m7 = M[6][d], m8 = M[7][d], m9 = M[8][d], m10 = M[9][d];
    alpha[0][d] = m1 * Y2 + m2 * Y3;
    alpha[1][d] = FEA_R(2.0) * m3 * Y2 + m4 * Y3;
    alpha[2][d] = m4 * Y2 + FEA_R(2.0) * m5 * Y3;
    alpha[3][d] = -m6 * X2 - m7 * X3;
    alpha[4][d] = -FEA_R(2.0) * m8 * X2 - m9 * X3;
    alpha[5][d] = -m9 * X2 - FEA_R(2.0) * m10 * X3;
    alpha[6][d] = m1 * X2 + m2 * X3 - m6 * Y2 - m7 * Y3;
    alpha[7][d] = FEA_R(2.0) * m3 * X2 + m4 * X3 - FEA_R(2.0) * m8 * Y2 - m9 * Y3;
    alpha[8][d] = m4 * X2 + FEA_R(2.0) * m5 * X3 - m9 * Y2 - FEA_R(2.0) * m10 * Y3;
  }

  // 4. K_b = alpha^T DQ alpha; DQ_IJ = DB(I,J) R / (48A), R the exact
  // integral of the products of 1, xi, eta over the triangle.
  static const Real R[3][3] = {{FEA_R(12.0), FEA_R(4.0), FEA_R(4.0)}, {FEA_R(4.0), FEA_R(2.0), FEA_R(1.0)}, {FEA_R(4.0), FEA_R(1.0), FEA_R(2.0)}};
  Real DQ[9][9];
  for (int I = 0; I < 3; ++I) {
    for (int J = 0; J < 3; ++J) {
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) DQ[3 * I + r][3 * J + c] = DB[I][J] * R[r][c] / A48;
      }
    }
  }
  Real alphaTDQ[9][9];
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      Real sum = FEA_R(0.0);
      for (int k = 0; k < 9; ++k) sum += alpha[k][i] * DQ[k][j];
      alphaTDQ[i][j] = sum;
    }
  }
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      Real sum = FEA_R(0.0);
      for (int k = 0; k < 9; ++k) sum += alphaTDQ[i][k] * alpha[k][j];
      Kb[i][j] = sum;
    }
  }
}

}  // namespace fea
