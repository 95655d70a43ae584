#include "elements3d/SolidElement3D.hpp"

#include <algorithm>
#include <cmath>

#include "core/run/Stop.hpp"
#include "core/solution/ElementResults.hpp"
#include "elements/common/ElementStop.hpp"
#include "elements/common/ElementGeometry.hpp"

namespace fea {

namespace {

// Natural coordinates of the eight nodes.
constexpr float kXiNode[8] = {1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
constexpr float kEtaNode[8] = {1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f};
constexpr float kZetaNode[8] = {1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f};

// Corner nodes of the six faces, in the order that makes the face normal
// point out of the element.
constexpr int kFaceCorners[6][4] = {
    {1, 2, 3, 4}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {1, 4, 8, 5}, {5, 8, 7, 6},
};

// Gauss-Legendre points and weights for 1 to 4 points per direction, from
// the negative end to the positive end.
constexpr float kGaussPoint[4][4] = {
    {0.0f},
    {-0.577350259f, 0.577350259f},
    {-0.774596691f, 0.0f, 0.774596691f},
    {-0.861136317f, -0.339981049f, 0.339981049f, 0.861136317f},
};
constexpr float kGaussWeight[4][4] = {
    {2.0f},
    {1.0f, 1.0f},
    {0.555555582f, 0.888888896f, 0.555555582f},
    {0.347854853f, 0.652145147f, 0.652145147f, 0.347854853f},
};

float G(int n, int i) { return kGaussPoint[n - 1][i]; }
float W(int n, int i) { return kGaussWeight[n - 1][i]; }

// An edge this short has collapsed: the face is a triangle.
constexpr float kCollapsedEdge = 1.0E-5f;

// Stiffness order from PropertyRow(2): 2.0 -> 2, 4.0 -> 4, otherwise 3.
int StiffnessOrder(float value) {
  if (value == 2.0f) return 2;
  if (value == 4.0f) return 4;
  return 3;
}

// Stress and residual order from PropertyRow(3): 2.0 -> 2, otherwise 3.
int StressOrder(float value) { return value == 2.0f ? 2 : 3; }

// Row of element dof i (three per node) in ElementMatrix and ElementVector:
// with six dofs per node the solid takes the translations of each node.
int Row(int i, int ndf) { return ndf == 6 ? (i - 1) / 3 * 3 + i : i; }

// Largest spread of one coordinate over the present nodes: the element's
// size, to which the Jacobian test is scaled.
float ElementSize(const RealArray& X, int ndm, int nodeCount) {
  float h = 0.0f;
  for (int r = 1; r <= 3 && r <= ndm; ++r) {
    float lo = X(r, 1);
    float hi = X(r, 1);
    for (int a = 2; a <= nodeCount; ++a) {
      lo = std::min(lo, X(r, a));
      hi = std::max(hi, X(r, a));
    }
    h = std::max(h, hi - lo);
  }
  return h;
}


// Distance between nodes i and j, taken as a power 0.5.
float EdgeLength(const RealArray& X, int i, int j, int ndm) {
  float sum = 0.0f;
  for (int r = 1; r <= 3 && r <= ndm; ++r) {
    const float d = X(r, j) - X(r, i);
    sum += d * d;
  }
  return std::pow(sum, 0.5f);
}

// Heron's area of the triangle with sides x, y, z.
float HeronArea(float x, float y, float z) {
  const float s = (x + y + z) * 0.5f;
  return std::pow(s * (s - x) * (s - y) * (s - z), 0.5f);
}

// Dot product of column c (1-based) of B with a strain-ordered vector v.
float ColumnDot(const float B[6][24], int c, const float v[6]) {
  float sum = 0.0f;
  for (int m = 0; m < 6; ++m) sum += B[m][c - 1] * v[m];
  return sum;
}

}  // namespace

void HexShape(const RealArray& X, float B[6][24], float N[8], float& detJ, float xi, float eta, float zeta,
              int elementNumber, int ndm, int nodeCount, LineSink& screen) {
  // 1. Shape functions and their derivatives in the natural coordinates.
  float dN[3][8];
  for (int a = 0; a < 8; ++a) {
    const float fx = 1.0f + kXiNode[a] * xi;
    const float fy = 1.0f + kEtaNode[a] * eta;
    const float fz = 1.0f + kZetaNode[a] * zeta;
    N[a] = fx * fy * fz * 0.125f;
    dN[0][a] = kXiNode[a] * fy * fz * 0.125f;
    dN[1][a] = fx * kEtaNode[a] * fz * 0.125f;
    dN[2][a] = fx * fy * kZetaNode[a] * 0.125f;
  }

  // 2. Jacobian J(i, j) = sum over the present nodes of dN_a/dxi_i * X(j, a).
  float J[3][3] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3 && j < ndm; ++j) {
      for (int a = 0; a < nodeCount; ++a) J[i][j] += dN[i][a] * X(j + 1, a + 1);
    }
  }

  // 3. Determinant by the rule of Sarrus; refuse an element whose
  //    determinant is not positive compared with its size cubed.
  detJ = J[0][0] * J[1][1] * J[2][2] + J[0][1] * J[1][2] * J[2][0] + J[0][2] * J[1][0] * J[2][1] -
         J[0][2] * J[1][1] * J[2][0] - J[0][0] * J[1][2] * J[2][1] - J[0][1] * J[1][0] * J[2][2];
  const float h = ElementSize(X, ndm, nodeCount);
  if (detJ <= 1.0E-8f * (h * h * h)) StopForElement(screen, "NON-POSITIVE DETERMINATE FOR ELEM", elementNumber);

  // 4. Inverse from the cofactors, then the global derivatives
  //    dN_a/dx_i = sum over m of Jinv(i, m) * dN_a/dxi_m.
  float Jinv[3][3];
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int m = 0; m < 3; ++m) {
      const int m1 = (m + 1) % 3, m2 = (m + 2) % 3;
      Jinv[i][m] = (J[m1][i1] * J[m2][i2] - J[m1][i2] * J[m2][i1]) / detJ;
    }
  }
  for (int a = 0; a < nodeCount; ++a) {
    float dx[3];
    for (int i = 0; i < 3; ++i) dx[i] = Jinv[i][0] * dN[0][a] + Jinv[i][1] * dN[1][a] + Jinv[i][2] * dN[2][a];

    // 5. Columns 3a-2, 3a-1, 3a of B.
    const int c = 3 * a;
    B[0][c] = dx[0];  B[0][c + 1] = 0.0f;  B[0][c + 2] = 0.0f;
    B[1][c] = 0.0f;   B[1][c + 1] = dx[1]; B[1][c + 2] = 0.0f;
    B[2][c] = 0.0f;   B[2][c + 1] = 0.0f;  B[2][c + 2] = dx[2];
    B[3][c] = dx[1];  B[3][c + 1] = dx[0]; B[3][c + 2] = 0.0f;
    B[4][c] = 0.0f;   B[4][c + 1] = dx[2]; B[4][c + 2] = dx[1];
    B[5][c] = dx[2];  B[5][c + 1] = 0.0f;  B[5][c + 2] = dx[0];
  }
}

void PrincipalStress3D(const float sigma[6], float result[6]) {
  const float sx = sigma[0], sy = sigma[1], sz = sigma[2];
  const float txy = sigma[3], tyz = sigma[4], txz = sigma[5];
  float S1, S2, S3;
  if (std::fabs(txy) <= 0.001f && std::fabs(tyz) <= 0.001f && std::fabs(txz) <= 0.001f) {
    S1 = sx;
    S2 = sy;
    S3 = sz;
  } else {
    // Invariants, then the roots of the characteristic cubic by the
    // trigonometric solution.
    const float I1 = sx + sy + sz;
    const float I2 = sx * sy + (sx + sy) * sz - txy * txy - tyz * tyz - txz * txz;
    const float I3 = sx * sy * sz + 2.0f * txy * txz * tyz - sx * (tyz * tyz) - sy * (txz * txz) - sz * (txy * txy);
    const float k1 = -I1, k2 = I2, k3 = -I3;
    const float p = (3.0f * k2 - k1 * k1) / 3.0f;
    const float q = (2.0f * (k1 * k1 * k1) - 9.0f * k1 * k2 + 27.0f * k3) / 27.0f;
    const float r = std::clamp(q / 2.0f * std::sqrt(std::fabs(27.0f / (p * p * p))), -1.0f, 1.0f);
    const float phi = std::acos(r);
    const float m = std::sqrt(-p / 3.0f);
    S1 = -2.0f * m * std::cos(phi / 3.0f) - k1 / 3.0f;
    S2 = -2.0f * m * std::cos(phi / 3.0f + 2.0943952f) - k1 / 3.0f;
    S3 = -2.0f * m * std::cos(phi / 3.0f + 4.1887903f) - k1 / 3.0f;
  }
  result[0] = S1;
  result[1] = S2;
  result[2] = S3;
  result[3] = std::fabs(S1 - S2);
  result[4] = std::fabs(S2 - S3);
  result[5] = std::fabs(S3 - S1);
}

void SolidElement3D::operator()(ElementArguments& a) {
  switch (a.operation) {
    case ElementOperation::FormStiffness:
      RequireTranslationDofs(a);
      FormStiffness(a);
      break;
    case ElementOperation::ReportStresses:
      RequireTranslationDofs(a);
      ReportStresses(a);
      break;
    case ElementOperation::FormResidual:
      RequireTranslationDofs(a);
      FormResidual(a);
      break;
    default:
      break;
  }
}

// The dof map places the solid's rows for three or six dofs per node only;
// any other count would put them outside the element's rows.
void SolidElement3D::RequireTranslationDofs(const ElementArguments& a) const {
  if (a.ndf == 3 || a.ndf == 6) return;
  StopForElement(shared_, "SOLID ELEMENT NEEDS 3 OR 6 DOFS PER NODE, ELEM");
}

void SolidElement3D::SetElasticity(const RealArray& materialRow) {
  for (auto& row : D_) {
    for (float& d : row) d = 0.0f;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) D_[i][j] = i == j ? materialRow(7) : materialRow(8);
    D_[i + 3][i + 3] = materialRow(9);
  }
}

// The present nodes; the element has eight at most.
int SolidElement3D::NodeCount() const { return std::min(shared_.currentElement.activeNodeCount, 8); }

void SolidElement3D::FormStiffness(ElementArguments& a) {
  const int nodeCount = NodeCount();
  const int dofs = 3 * nodeCount;
  const int n = StiffnessOrder(a.propertyRow(2));
  SetElasticity(a.materialRow);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        HexShape(a.elementCoordinates, B_, N_, detJ_, G(n, i), G(n, j), G(n, k), shared_.currentElement.number,
                 a.ndm, nodeCount, *shared_.screen);
        const float w = W(n, i) * W(n, j) * W(n, k) * detJ_;
        for (int ca = 1; ca <= dofs; ++ca) {
          for (int m = 0; m < 6; ++m) {
            DB_[m] = 0.0f;
            for (int l = 0; l < 6; ++l) DB_[m] += D_[m][l] * B_[l][ca - 1];
          }
          for (int cb = ca; cb <= dofs; ++cb) {
            a.elementMatrix(Row(cb, a.ndf), Row(ca, a.ndf)) += ColumnDot(B_, cb, DB_) * w;
          }
        }
      }
    }
  }
  // The lower triangle has been accumulated; mirror it into the upper one.
  const int size = a.ndf * nodeCount;
  for (int j = 1; j <= size; ++j) {
    for (int i = 1; i <= j; ++i) a.elementMatrix(i, j) = a.elementMatrix(j, i);
  }
}

// ALPHA times the mean temperature of the nodes whose connectivity entry is
// non-zero: the thermal strain removed from the normal strains.
float SolidElement3D::ThermalStrain(const ElementArguments& a, int nodeCount) const {
  float sum = 0.0f;
  int count = 0;
  for (int node = 1; node <= nodeCount; ++node) {
    if (a.elementConnectivity(node) == 0) continue;
    sum += a.elementTemperatures(node);
    ++count;
  }
  const float Tavg = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  return a.materialRow(4) * Tavg;
}

// HexShape at the point, the mechanical strain eps = B U - thermal strain,
// and the stress sigma = D eps.
void SolidElement3D::StressAtPoint(const ElementArguments& a, float xi, float eta, float zeta, int nodeCount,
                                   float thermalStrain) {
  HexShape(a.elementCoordinates, B_, N_, detJ_, xi, eta, zeta, shared_.currentElement.number, a.ndm, nodeCount,
           *shared_.screen);
  const RealArray& U = a.elementDisplacements;
  for (int m = 0; m < 6; ++m) {
    eps_[m] = 0.0f;
    for (int node = 1; node <= nodeCount; ++node) {
      const int c = 3 * (node - 1);
      eps_[m] += B_[m][c] * U(1, node) + B_[m][c + 1] * U(2, node) + B_[m][c + 2] * U(3, node);
    }
  }
  for (int m = 0; m < 3; ++m) eps_[m] -= thermalStrain;
  for (int m = 0; m < 6; ++m) {
    sigma_[m] = 0.0f;
    for (int l = 0; l < 6; ++l) sigma_[m] += D_[m][l] * eps_[l];
  }
}

void SolidElement3D::FormResidual(ElementArguments& a) {
  const int nodeCount = NodeCount();
  const int dofs = 3 * nodeCount;
  const int n = StressOrder(a.propertyRow(3));
  SetElasticity(a.materialRow);
  const float thermalStrain = ThermalStrain(a, nodeCount);
  // Gravity acts along axis 1, 2 or 3 only; any other direction means none.
  const int gd = shared_.currentElement.gravityDirection;
  const bool gravity = gd >= 1 && gd <= 3;
  const float dens = a.materialRow(3);
  const float g = shared_.currentElement.gravityMagnitude;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        StressAtPoint(a, G(n, i), G(n, j), G(n, k), nodeCount, thermalStrain);
        const float w = W(n, i) * W(n, j) * W(n, k) * detJ_;
        for (int b = 1; b <= dofs; ++b) a.elementVector(Row(b, a.ndf)) -= ColumnDot(B_, b, sigma_) * w;
        if (gravity) {
          for (int node = 1; node <= nodeCount; ++node) {
            a.elementVector((node - 1) * a.ndf + gd) -= N_[node - 1] * dens * g * w;
          }
        }
      }
    }
  }
  if (a.elementLoadFlag != 0) ApplyFacePressures(a);
}

void SolidElement3D::ApplyFacePressures(ElementArguments& a) {
  // The face table names all eight corners: a model with fewer node entries
  // or element rows has nowhere to read or put them.
  const int nodeEntries = a.elementConnectivity.rows() - 3;
  if (nodeEntries < 8 || a.nst < 8 * a.ndf) {
    StopForElement(shared_, "SOLID FACE LOADS NEED 8 NODES PER ELEMENT, ELEM");
  }
  for (int f = 1; f <= 6; ++f) {
    const float q = a.elementFaceLoads(f);
    if (q != 0.0f) FacePressure(a, kFaceCorners[f - 1], q);
  }
}

// Shares the pressure q of one face among its corners by area, and pushes
// each share against the outward unit normal.
void SolidElement3D::FacePressure(ElementArguments& a, const int corner[4], float q) {
  const RealArray& X = a.elementCoordinates;
  const int c1 = corner[0], c2 = corner[1], c3 = corner[2], c4 = corner[3];
  const float e12 = EdgeLength(X, c1, c2, a.ndm);
  const float e23 = EdgeLength(X, c2, c3, a.ndm);
  const float e34 = EdgeLength(X, c3, c4, a.ndm);
  const float e41 = EdgeLength(X, c4, c1, a.ndm);

  // A collapsed edge makes the face a triangle whose corners take a third each.
  float share[4];
  int first = c1, second = c2, reference = c4;
  if (e12 <= kCollapsedEdge) {
    const float F = HeronArea(e23, e34, e41) / 3.0f * q;
    share[0] = F, share[1] = 0.0f, share[2] = F, share[3] = F;
    second = c3;
  } else if (e23 <= kCollapsedEdge) {
    const float F = HeronArea(e12, e34, e41) / 3.0f * q;
    share[0] = F, share[1] = F, share[2] = 0.0f, share[3] = F;
  } else if (e34 <= kCollapsedEdge) {
    const float F = HeronArea(e12, e23, e41) / 3.0f * q;
    share[0] = F, share[1] = F, share[2] = F, share[3] = 0.0f;
    reference = c3;
  } else if (e41 <= kCollapsedEdge) {
    const float F = HeronArea(e12, e23, e34) / 3.0f * q;
    share[0] = F, share[1] = F, share[2] = F, share[3] = 0.0f;
    reference = c3;
  } else {
    // Each corner takes half the triangle formed by itself and its two neighbours.
    const float d13 = EdgeLength(X, c1, c3, a.ndm);
    const float d24 = EdgeLength(X, c2, c4, a.ndm);
    share[0] = q * 0.5f * HeronArea(e12, e41, d24);
    share[1] = q * 0.5f * HeronArea(e12, e23, d13);
    share[2] = q * 0.5f * HeronArea(e23, e34, d24);
    share[3] = q * 0.5f * HeronArea(e34, e41, d13);
  }

  // The unit normal is the local z axis of the frame first -> second with
  // the reference corner on its positive y side.
  float V[3] = {0.0f, 0.0f, 0.0f};
  for (int r = 1; r <= 3 && r <= a.ndm; ++r) V[r - 1] = X(r, reference);
  float T[3][3];
  float L = 0.0f;
  LocalFrame(X, T, L, first, second, a.ndm, V);
  for (int k = 0; k < 4; ++k) {
    for (int i = 1; i <= 3; ++i) a.elementVector((corner[k] - 1) * a.ndf + i) -= T[2][i - 1] * share[k];
  }
}

void SolidElement3D::ReportStresses(ElementArguments& a) {
  const int nodeCount = NodeCount();
  const int n = StressOrder(a.propertyRow(3));
  SetElasticity(a.materialRow);
  const float thermalStrain = ThermalStrain(a, nodeCount);
  if (n == 3 && a.propertyRow(4) == 0.0f) {
    // The element centre only.
    StressAtPoint(a, 0.0f, 0.0f, 0.0f, nodeCount, thermalStrain);
    PrincipalStress3D(sigma_, principal_);
    PrintPoint();
    RecordPoint(a, nodeCount);
    RecordCentreStress(a, nodeCount, thermalStrain);
    RecordNodeStresses(a, nodeCount, thermalStrain);
    return;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        StressAtPoint(a, G(n, i), G(n, j), G(n, k), nodeCount, thermalStrain);
        PrincipalStress3D(sigma_, principal_);
        PrintPoint();
        RecordPoint(a, nodeCount);
      }
    }
  }
  RecordCentreStress(a, nodeCount, thermalStrain);
  RecordNodeStresses(a, nodeCount, thermalStrain);
}

// The position and stress of the point just printed, for the result files.
void SolidElement3D::RecordPoint(const ElementArguments& a, int nodeCount) {
  if (shared_.results == nullptr) return;
  float x[3] = {0.0f, 0.0f, 0.0f};
  for (int r = 1; r <= 3 && r <= a.ndm; ++r) {
    for (int i = 1; i <= nodeCount; ++i) x[r - 1] += N_[i - 1] * a.elementCoordinates(r, i);
  }
  shared_.results->recordPoint(shared_.currentElement.number, x, sigma_);
}

// The stresses at the eight nodes, extrapolated trilinearly from the
// 2 x 2 x 2 Gauss points (inside the element even where corners collapse),
// for the nodal stresses of the result files.
void SolidElement3D::RecordNodeStresses(const ElementArguments& a, int nodeCount, float thermalStrain) {
  if (shared_.results == nullptr) return;
  static constexpr int kSign[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                                      {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1}};
  static constexpr float kNode[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                        {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
  const float g = 1.0f / std::sqrt(3.0f);
  for (int p = 0; p < 8; ++p) {
    StressAtPoint(a, kSign[p][0] * g, kSign[p][1] * g, kSign[p][2] * g, nodeCount, thermalStrain);
    for (int k = 0; k < 6; ++k) gaussStress_[p][k] = sigma_[k];
  }
  for (int i = 0; i < nodeCount; ++i) {
    float value[6] = {};
    for (int p = 0; p < 8; ++p) {
      const float w = GaussExtrapolationWeight(kNode[i], kSign[p], 3);
      for (int k = 0; k < 6; ++k) value[k] += w * gaussStress_[p][k];
    }
    shared_.results->recordNodeStress(shared_.currentElement.number, i + 1, value);
  }
}

// The stress at the element centre, for the result files (only while they
// collect results); the stress order is that of sigma_: xx, yy, zz, xy, yz, xz.
void SolidElement3D::RecordCentreStress(const ElementArguments& a, int nodeCount, float thermalStrain) {
  if (shared_.results == nullptr) return;
  StressAtPoint(a, 0.0f, 0.0f, 0.0f, nodeCount, thermalStrain);
  shared_.results->recordStress(shared_.currentElement.number, sigma_);
}

// One result block: the element identity, the stresses, the principal
// values and the mechanical strains of the current point.
void SolidElement3D::PrintPoint() {
  const CurrentElement& e = shared_.currentElement;
  LineSink& out = *shared_.listing;
  out.empty();
  out.empty();
  out.write(Line(' ')
                .text(" ELEM=").integer(e.number, 5)
                .blanks(2).text("MATL=").integer(e.material, 3)
                .blanks(2).text("PROP=").integer(e.propertySet, 3)
                .blanks(2).text("TYPE=").integer(e.type, 3));
  out.write(Line(' ')
                .blanks(8).text("SX=").general(sigma_[0], 13, 4)
                .blanks(4).text("SY=").general(sigma_[1], 13, 4)
                .blanks(4).text("SZ=").general(sigma_[2], 13, 4)
                .blanks(3).text("SXY=").general(sigma_[3], 13, 4)
                .blanks(3).text("SYZ=").general(sigma_[4], 13, 4)
                .blanks(3).text("SXZ=").general(sigma_[5], 13, 4));
  out.write(Line(' ')
                .blanks(8).text("S1=").general(principal_[0], 13, 4)
                .blanks(4).text("S2=").general(principal_[1], 13, 4)
                .blanks(4).text("S3=").general(principal_[2], 13, 4)
                .blanks(3).text("S12=").general(principal_[3], 13, 4)
                .blanks(2).text(" S23=").general(principal_[4], 13, 4)
                .blanks(2).text(" S31=").general(principal_[5], 13, 4));
  out.write(Line(' ')
                .blanks(6).text(" EPX=").general(eps_[0], 13, 4)
                .blanks(2).text(" EPY=").general(eps_[1], 13, 4)
                .blanks(2).text(" EPZ=").general(eps_[2], 13, 4)
                .blanks(2).text("EPXY=").general(eps_[3], 13, 4)
                .blanks(2).text("EPYZ=").general(eps_[4], 13, 4)
                .blanks(2).text("EPXZ=").general(eps_[5], 13, 4));
}

}  // namespace fea
