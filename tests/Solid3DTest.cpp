#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "elements3d/SolidElement3D.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;
using Point = std::array<double, 3>;
using Hex = std::array<Point, 8>;

// Natural coordinates of the eight nodes, in the element's node order.
constexpr int kXi[8] = {1, -1, -1, 1, 1, -1, -1, 1};
constexpr int kEta[8] = {1, 1, -1, -1, 1, 1, -1, -1};
constexpr int kZeta[8] = {1, 1, 1, 1, -1, -1, -1, -1};

// Material of most cases: E = 1000, nu = 0.25 gives D11 = 1200, D12 = 400, G = 400.
constexpr double kD11 = 1200.0, kD12 = 400.0, kG = 400.0;

// The box [0, lx] x [0, ly] x [0, lz] in the element's node order.
Hex Box(double lx, double ly, double lz) {
  Hex h;
  for (int a = 0; a < 8; ++a) h[a] = {lx * (1 + kXi[a]) / 2, ly * (1 + kEta[a]) / 2, lz * (1 + kZeta[a]) / 2};
  return h;
}

// The parallelepiped spanned by edges e1 (xi), e2 (eta), e3 (zeta) from p0.
Hex Parallelepiped(Point p0, Point e1, Point e2, Point e3) {
  Hex h;
  for (int a = 0; a < 8; ++a) {
    for (int r = 0; r < 3; ++r) {
      h[a][r] = p0[r] + e1[r] * (1 + kXi[a]) / 2 + e2[r] * (1 + kEta[a]) / 2 + e3[r] * (1 + kZeta[a]) / 2;
    }
  }
  return h;
}

const Point kP0 = {0.3, -0.2, 0.1}, kE1 = {2.0, 0.3, 0.1}, kE2 = {0.4, 1.5, -0.2}, kE3 = {0.2, 0.5, 1.8};

double TripleProduct(Point a, Point b, Point c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// A hexahedron with warped faces (not an affine image of the cube).
const Hex kDistorted = {{{1.1, 0.9, 1.2},
                         {-0.05, 1.0, 0.95},
                         {0.1, -0.1, 1.05},
                         {0.95, 0.05, 0.9},
                         {1.2, 1.1, 0.1},
                         {0.0, 0.95, -0.1},
                         {-0.1, 0.05, 0.0},
                         {1.0, -0.05, 0.05}}};

// A solid element of number 7, type 31, material 2, property set 3 on a bench.
struct SolidBench {
  explicit SolidBench(const Hex& hex, int ndf = 3) : bench(ndf, 3, 8), solid(bench.shared) {
    for (int a = 1; a <= 8; ++a) {
      const Point& p = hex[a - 1];
      bench.node(a, static_cast<Real>(p[0]), static_cast<Real>(p[1]), static_cast<Real>(p[2]));
    }
    bench.identity(7, 31, 2, 3, 8);
    bench.material(1000.0f, 0.25f, 2.0f, 1.0e-5f);
  }
  void call(ElementOperation op) { bench.call(solid, op); }
  // u = A x + c at every node.
  void linearField(const double A[3][3], const double c[3]) {
    for (int a = 1; a <= 8; ++a) {
      for (int i = 1; i <= 3; ++i) {
        double u = c[i - 1];
        for (int j = 1; j <= 3; ++j) u += A[i - 1][j - 1] * bench.X(j, a);
        bench.U(i, a) = static_cast<Real>(u);
      }
    }
  }
  ElementBench bench;
  SolidElement3D solid;
};

// Runs f, which must end the run; returns the stop it raised.
ProgramStop ExpectStop(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramStop& stop) {
    return stop;
  }
  ADD_FAILURE() << "the run did not stop";
  return {};
}

// Strain (ex, ey, ez, gxy, gyz, gxz) of the field u = A x + c, and its stress.
std::array<double, 6> StrainOf(const double A[3][3]) {
  return {A[0][0], A[1][1], A[2][2], A[0][1] + A[1][0], A[1][2] + A[2][1], A[0][2] + A[2][0]};
}
std::array<double, 6> StressOf(const std::array<double, 6>& e) {
  return {kD11 * e[0] + kD12 * (e[1] + e[2]), kD11 * e[1] + kD12 * (e[0] + e[2]), kD11 * e[2] + kD12 * (e[0] + e[1]),
          kG * e[3], kG * e[4], kG * e[5]};
}

// The numbers of one printed result block.
struct Block {
  std::array<double, 6> stress, principal, strain;
};

double FieldAfter(const std::string& line, const std::string& label) {
  const std::size_t at = line.find(label);
  EXPECT_NE(at, std::string::npos) << label << " missing in: " << line;
  if (at == std::string::npos) return 0.0;
  return std::stod(line.substr(at + label.size(), 13));
}

std::vector<Block> Blocks(const MemorySink& listing) {
  std::vector<Block> blocks;
  const auto& r = listing.records;
  for (std::size_t i = 0; i + 3 < r.size(); ++i) {
    if (r[i].rfind("  ELEM=", 0) != 0) continue;
    Block b;
    const char* s[6] = {"SX=", "SY=", "SZ=", "SXY=", "SYZ=", "SXZ="};
    const char* p[6] = {"S1=", "S2=", "S3=", "S12=", "S23=", "S31="};
    const char* e[6] = {"EPX=", "EPY=", "EPZ=", "EPXY=", "EPYZ=", "EPXZ="};
    for (int m = 0; m < 6; ++m) {
      b.stress[m] = FieldAfter(r[i + 1], s[m]);
      b.principal[m] = FieldAfter(r[i + 2], p[m]);
      b.strain[m] = FieldAfter(r[i + 3], e[m]);
    }
    blocks.push_back(b);
  }
  return blocks;
}

// Eigenvalues of the symmetric tensor (sx, sy, sz, txy, tyz, txz) by Jacobi
// rotations in double, in ascending order.
std::array<double, 3> Eigenvalues(const std::array<double, 6>& s) {
  double a[3][3] = {{s[0], s[3], s[5]}, {s[3], s[1], s[4]}, {s[5], s[4], s[2]}};
  for (int sweep = 0; sweep < 60; ++sweep) {
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), sn = t * c;
        double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        R[p][p] = c, R[q][q] = c, R[p][q] = sn, R[q][p] = -sn;
        double tmp[3][3] = {}, out[3][3] = {};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) tmp[i][j] += a[i][k] * R[k][j];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) out[i][j] += R[k][i] * tmp[k][j];
        std::copy(&out[0][0], &out[0][0] + 9, &a[0][0]);
      }
    }
  }
  std::array<double, 3> ev = {a[0][0], a[1][1], a[2][2]};
  std::sort(ev.begin(), ev.end());
  return ev;
}

// ---------------------------------------------------------------- HexShape

TEST(Solid3DHexShape, UnitCubeGivesDetJOneEighthAndExactDerivatives) {
  SolidBench s(Box(1, 1, 1));
  Real B[6][24], N[8], detJ = 0.0f;
  const Real points[][3] = {{0, 0, 0}, {0.577350259f, -0.577350259f, 0.2f}, {-0.774596691f, 0.3f, 0.9f}, {1, 1, 1}};
  for (const auto& pt : points) {
    const double xi = pt[0], eta = pt[1], zeta = pt[2];
    HexShape(s.bench.args.elementCoordinates, B, N, detJ, pt[0], pt[1], pt[2], 7, 3, 8, s.bench.screen);
    EXPECT_NEAR(detJ, 0.125, 1e-7);
    double sumN = 0.0;
    for (int a = 0; a < 8; ++a) {
      const double fx = 1 + kXi[a] * xi, fy = 1 + kEta[a] * eta, fz = 1 + kZeta[a] * zeta;
      EXPECT_NEAR(N[a], fx * fy * fz / 8, 1e-6);
      sumN += N[a];
      // x = (1 + xi) / 2 on the unit cube, so d/dx = 2 d/dxi.
      const double dx = 2 * kXi[a] * fy * fz / 8, dy = 2 * fx * kEta[a] * fz / 8, dz = 2 * fx * fy * kZeta[a] / 8;
      const double expected[6][3] = {{dx, 0, 0}, {0, dy, 0}, {0, 0, dz}, {dy, dx, 0}, {0, dz, dy}, {dz, 0, dx}};
      for (int m = 0; m < 6; ++m) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(B[m][3 * a + c], expected[m][c], 1e-6) << "row " << m << " node " << a;
      }
    }
    EXPECT_NEAR(sumN, 1.0, 1e-6);
  }
  EXPECT_TRUE(s.bench.screen.records.empty());
}

TEST(Solid3DHexShape, ParallelepipedHasConstantDetJOfAnEighthOfItsVolume) {
  SolidBench s(Parallelepiped(kP0, kE1, kE2, kE3));
  const double volume = TripleProduct(kE1, kE2, kE3);
  Real B[6][24], N[8], detJ = 0.0f;
  for (Real xi : {-0.8f, 0.0f, 0.5f}) {
    for (Real zeta : {-0.3f, 0.9f}) {
      HexShape(s.bench.args.elementCoordinates, B, N, detJ, xi, 0.4f, zeta, 7, 3, 8, s.bench.screen);
      EXPECT_NEAR(detJ, volume / 8, 1e-6 * volume);
    }
  }
}

// B applied to the nodal values of a linear field gives its exact strain,
// also on a warped element.
TEST(Solid3DHexShape, DistortedElementReproducesLinearFieldStrains) {
  SolidBench s(kDistorted);
  const double A[3][3] = {{0.3, -0.2, 0.5}, {0.1, 0.7, -0.4}, {0.6, 0.2, -0.9}};
  const double c[3] = {1.0, -2.0, 0.5};
  s.linearField(A, c);
  const auto exact = StrainOf(A);
  Real B[6][24], N[8], detJ = 0.0f;
  const Real points[][3] = {{0, 0, 0}, {-0.9f, 0.8f, -0.7f}, {0.6f, -0.5f, 0.95f}, {0.1f, 0.9f, 0.3f}};
  for (const auto& pt : points) {
    HexShape(s.bench.args.elementCoordinates, B, N, detJ, pt[0], pt[1], pt[2], 7, 3, 8, s.bench.screen);
    EXPECT_GT(detJ, 0.0f);
    for (int m = 0; m < 6; ++m) {
      double e = 0.0;
      for (int a = 1; a <= 8; ++a) {
        for (int i = 1; i <= 3; ++i) e += B[m][3 * (a - 1) + i - 1] * s.bench.U(i, a);
      }
      EXPECT_NEAR(e, exact[m], 2e-5) << "strain " << m;
    }
    // The shape functions are a partition of unity.
    double sumN = 0.0;
    for (int a = 0; a < 8; ++a) sumN += N[a];
    EXPECT_NEAR(sumN, 1.0, 1e-6);
  }
}

TEST(Solid3DHexShape, MirroredCubeStopsWithTheScreenMessage) {
  // The unit cube numbered with x mirrored: the node order runs the wrong way round.
  Hex mirrored = Box(1, 1, 1);
  for (auto& p : mirrored) p[0] = 1 - p[0];
  SolidBench s(mirrored);
  s.bench.identity(17, 30, 1, 1, 8);
  Real B[6][24], N[8], detJ = 0.0f;
  const ProgramStop stop = ExpectStop([&] {
    HexShape(s.bench.args.elementCoordinates, B, N, detJ, 0.0f, 0.0f, 0.0f, 17, 3, 8, s.bench.screen);
  });
  EXPECT_EQ(stop.message, kGeneralStopMessage);
  EXPECT_EQ(stop.status, 1);
  EXPECT_FALSE(stop.toStandardError);
  EXPECT_EQ(s.bench.screen.records, (std::vector<std::string>{"", "  NON-POSITIVE DETERMINATE FOR ELEM   17"}));

  // Every operation makes the test, and nothing reaches the listing.
  for (ElementOperation op : {FormStiffness, ReportStresses, FormResidual}) {
    s.bench.screen.records.clear();
    ExpectStop([&] { s.call(op); });
    EXPECT_EQ(s.bench.screen.records.size(), 2u);
    EXPECT_TRUE(s.bench.listing.records.empty());
  }
}

// The determinant test is relative to the element size h: a flat box of
// edge h and thickness t*h has detJ = t*h^3/8 and is refused for t <= 8E-8,
// whatever h is.
TEST(Solid3DHexShape, JacobianThresholdScalesWithElementSize) {
  struct Case {
    double h, t;
    bool stops;
  };
  const Case cases[] = {
      {1.0, 1.0, false},    // unit cube, detJ = 0.125
      {1.0e-3, 1.0, false}, // 1 mm cube in metres, detJ = 1.25E-10
      {1.0e-6, 1.0, false}, // 1 micrometre cube
      {1.0, 1.0e-6, false}, {1.0, 4.0e-8, true},   // unit size: the threshold 1E-8 as it stands
      {1.0e-3, 1.0e-6, false}, {1.0e-3, 4.0e-8, true},
      {1.0e3, 1.0e-6, false}, {1.0e3, 4.0e-8, true}, {1.0, 0.0, true},
  };
  for (const Case& c : cases) {
    SolidBench s(Box(c.h, c.h, c.t * c.h));
    Real B[6][24], N[8], detJ = 0.0f;
    auto shape = [&] {
      HexShape(s.bench.args.elementCoordinates, B, N, detJ, 0.3f, -0.2f, 0.1f, 7, 3, 8, s.bench.screen);
    };
    if (c.stops) {
      ExpectStop(shape);
      EXPECT_EQ(s.bench.screen.records.size(), 2u) << "h " << c.h << " t " << c.t;
    } else {
      shape();
      const double expected = c.t * c.h * c.h * c.h / 8;
      EXPECT_NEAR(detJ, expected, 1e-5 * expected) << "h " << c.h << " t " << c.t;
      EXPECT_TRUE(s.bench.screen.records.empty());
    }
  }
}

// ------------------------------------------------------- PrincipalStress3D

TEST(Solid3DPrincipalStress, KnownTensorsMatchEigenvaluesComputedInDouble) {
  struct Case {
    std::array<double, 6> sigma;
    double relativeTolerance;  // near a double root the cubic's solution keeps only half the digits
  };
  const Case cases[] = {
      {{100, 50, -20, 30, 10, -15}, 2e-5},
      {{0, 0, 0, 10, 0, 0}, 2e-5},       // pure shear: -10, 10, 0
      {{-5, -5, -5, 2, 3, 4}, 2e-5},     // shear about a hydrostatic state
      {{-80, 40, 10, 0, 0, 35}, 2e-5},
      {{1.2, -0.7, 3.3, 0.002, -0.004, 0.0011}, 2e-5},  // shears just above the threshold
      {{0, 0, 0, 0, 5, 5}, 2e-5},        // shear only: 0 and +-7.07
      {{25, 25, 0, 25, 0, 0}, 5e-4},     // uniaxial 50 along a diagonal: double root 0
      {{30, 30, 30, 10, 10, 10}, 2e-5},  // 50, 20, 20: double root 20
  };
  for (const Case& c : cases) {
    Real sigma[6], result[6];
    for (int m = 0; m < 6; ++m) sigma[m] = static_cast<Real>(c.sigma[m]);
    PrincipalStress3D(sigma, result);
    const auto ev = Eigenvalues(c.sigma);
    const double scale = std::max({std::fabs(ev[0]), std::fabs(ev[2]), 1.0});
    const double tol = c.relativeTolerance * scale;
    EXPECT_NEAR(result[0], ev[0], tol) << "S1 is the smallest";
    EXPECT_NEAR(result[1], ev[2], tol) << "S2 is the largest";
    EXPECT_NEAR(result[2], ev[1], tol) << "S3 is the intermediate";
    EXPECT_NEAR(result[3], ev[2] - ev[0], 2 * tol);
    EXPECT_NEAR(result[4], ev[2] - ev[1], 2 * tol);
    EXPECT_NEAR(result[5], ev[1] - ev[0], 2 * tol);
  }
}

// In single precision p cubed overflows for stress differences above about
// 5E6 (pascals in any solid): the principal values must not depend on the
// unit of stress.
TEST(Solid3DPrincipalStress, ResultsScaleWithTheMagnitudeOfTheStresses) {
  // (the shears stay above the 0.001 below which the normal stresses are taken as they are)
  const std::array<double, 6> shape = {12, -5, 7, 3, 0, 0};
  const std::array<double, 6> general = {10, 5, -2, 3, 1, -1.5};
  for (const auto& base : {shape, general}) {
    for (const double magnitude : {1e-3, 0.1, 1e7, 1e8, 1e14}) {
      SCOPED_TRACE(magnitude);
      std::array<double, 6> scaled;
      Real sigma[6], result[6];
      for (int m = 0; m < 6; ++m) {
        sigma[m] = static_cast<Real>(base[m] * magnitude);
        scaled[m] = sigma[m];
      }
      PrincipalStress3D(sigma, result);
      const auto ev = Eigenvalues(scaled);
      const double tol = 2e-5 * std::max(std::fabs(ev[0]), std::fabs(ev[2]));
      EXPECT_NEAR(result[0], ev[0], tol);
      EXPECT_NEAR(result[1], ev[2], tol);
      EXPECT_NEAR(result[2], ev[1], tol);
    }
  }
  // SX=.1200E+09, SY=-.5000E+08, SZ=.7000E+08, SXY=.3000E+08: z is a
  // principal direction (70E6); in the x-y plane the centre is 35E6 and the
  // radius sqrt(85E6^2 + 30E6^2) = 90.139E6.
  const Real sigma[6] = {1.2e8f, -5e7f, 7e7f, 3e7f, 0.0f, 0.0f};
  Real result[6];
  PrincipalStress3D(sigma, result);
  EXPECT_NEAR(result[0], 35e6 - 90.1388e6, 1e3);
  EXPECT_NEAR(result[1], 35e6 + 90.1388e6, 1e3);
  EXPECT_NEAR(result[2], 70e6, 1e3);
}

TEST(Solid3DPrincipalStress, WithoutShearTheNormalStressesKeepTheirOrder) {
  const Real cases[][6] = {
      {5, -3, 10, FEA_R(0.001), -FEA_R(0.001), FEA_R(0.0005)},
      {5, -3, 10, 0, 0, 0},
      {-1, 7, 2, -FEA_R(0.001), 0, FEA_R(0.001)},
  };
  for (const auto& c : cases) {
    Real result[6];
    PrincipalStress3D(c, result);
    EXPECT_EQ(result[0], c[0]);
    EXPECT_EQ(result[1], c[1]);
    EXPECT_EQ(result[2], c[2]);
    EXPECT_EQ(result[3], std::fabs(c[0] - c[1]));
    EXPECT_EQ(result[4], std::fabs(c[1] - c[2]));
    EXPECT_EQ(result[5], std::fabs(c[2] - c[0]));
  }
}

// ---------------------------------------------------------------- stiffness

double MaxAbsEntry(ElementBench& b, int n) {
  double m = 0.0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) m = std::max(m, std::fabs(static_cast<double>(b.K(i, j))));
  return m;
}

TEST(Solid3DStiffness, SymmetricAndFreeOfStrainInRigidMotions) {
  for (Real order : {2.0f, 3.0f, 4.0f}) {
    SolidBench s(kDistorted);
    s.bench.P(2) = order;
    s.call(FormStiffness);
    const double kmax = MaxAbsEntry(s.bench, 24);
    EXPECT_GT(kmax, 100.0);
    for (int i = 1; i <= 24; ++i)
      for (int j = 1; j <= 24; ++j) EXPECT_EQ(s.bench.K(i, j), s.bench.K(j, i));
    // Three translations and three rotations u = w x X.
    for (int mode = 0; mode < 6; ++mode) {
      double u[25] = {};
      for (int a = 1; a <= 8; ++a) {
        const double x = s.bench.X(1, a), y = s.bench.X(2, a), z = s.bench.X(3, a);
        double* ua = &u[3 * (a - 1) + 1];
        if (mode < 3) {
          ua[mode] = 1.0;
        } else if (mode == 3) {
          ua[1] = -z, ua[2] = y;
        } else if (mode == 4) {
          ua[0] = z, ua[2] = -x;
        } else {
          ua[0] = -y, ua[1] = x;
        }
      }
      for (int i = 1; i <= 24; ++i) {
        double f = 0.0;
        for (int j = 1; j <= 24; ++j) f += s.bench.K(i, j) * u[j];
        EXPECT_NEAR(f, 0.0, 1e-5 * kmax) << "order " << order << " mode " << mode << " row " << i;
      }
    }
  }
}

// For a constant strain, u'Ku is the strain energy eps'D eps times the volume.
TEST(Solid3DStiffness, ConstantStrainEnergyOfAParallelepiped) {
  const double A[3][3] = {{0.001, 0.0004, -0.0002}, {0.0003, -0.0005, 0.0006}, {-0.0001, 0.0002, 0.0008}};
  const double c[3] = {0.01, -0.02, 0.005};
  const auto eps = StrainOf(A);
  const auto sig = StressOf(eps);
  double energy = 0.0;
  for (int m = 0; m < 6; ++m) energy += eps[m] * sig[m];
  energy *= TripleProduct(kE1, kE2, kE3);
  for (Real order : {2.0f, 3.0f, 4.0f}) {
    SolidBench s(Parallelepiped(kP0, kE1, kE2, kE3));
    s.bench.P(2) = order;
    s.linearField(A, c);
    s.call(FormStiffness);
    double uKu = 0.0;
    for (int i = 1; i <= 24; ++i)
      for (int j = 1; j <= 24; ++j)
        uKu += s.bench.U((i - 1) % 3 + 1, (i - 1) / 3 + 1) * s.bench.K(i, j) * s.bench.U((j - 1) % 3 + 1, (j - 1) / 3 + 1);
    EXPECT_NEAR(uKu, energy, 1e-3 * energy) << "order " << order;
  }
}

// PropertyRow(2): 2.0 -> 2, 4.0 -> 4, anything else -> 3 points per direction.
// The orders differ on a warped element and agree on an affine one.
TEST(Solid3DStiffness, IntegrationOrderFollowsPropertyTwo) {
  auto stiffness = [](const Hex& hex, Real value) {
    SolidBench s(hex);
    s.bench.P(2) = value;
    s.call(FormStiffness);
    std::vector<Real> k;
    for (int j = 1; j <= 24; ++j)
      for (int i = 1; i <= 24; ++i) k.push_back(s.bench.K(i, j));
    return k;
  };
  auto maxDifference = [](const std::vector<Real>& a, const std::vector<Real>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(static_cast<double>(a[i]) - b[i]));
    return d;
  };
  const auto k3 = stiffness(kDistorted, 3.0f);
  EXPECT_EQ(stiffness(kDistorted, 0.0f), k3);
  EXPECT_EQ(stiffness(kDistorted, 1.0f), k3);
  EXPECT_EQ(stiffness(kDistorted, 7.5f), k3);
  EXPECT_GT(maxDifference(stiffness(kDistorted, 2.0f), k3), 1e-2);
  EXPECT_GT(maxDifference(stiffness(kDistorted, 4.0f), k3), 1e-4);

  const Hex affine = Parallelepiped(kP0, kE1, kE2, kE3);
  const auto a3 = stiffness(affine, 3.0f);
  EXPECT_LT(maxDifference(stiffness(affine, 2.0f), a3), 1e-3);
  EXPECT_LT(maxDifference(stiffness(affine, 4.0f), a3), 1e-3);
}

// Six dofs per node (a model with beams): the solid's rows are 1-3, 7-9, ...
// and the rotational rows and columns stay zero.
TEST(Solid3DStiffness, SixDofsPerNodePutTheTranslationsInTheirRows) {
  SolidBench three(kDistorted, 3);
  SolidBench six(kDistorted, 6);
  three.call(FormStiffness);
  six.call(FormStiffness);
  auto row = [](int i) { return (i - 1) / 3 * 6 + (i - 1) % 3 + 1; };
  std::vector<bool> translation(49, false);
  for (int i = 1; i <= 24; ++i) translation[row(i)] = true;
  for (int i = 1; i <= 24; ++i)
    for (int j = 1; j <= 24; ++j) EXPECT_EQ(six.bench.K(row(i), row(j)), three.bench.K(i, j));
  for (int i = 1; i <= 48; ++i)
    for (int j = 1; j <= 48; ++j)
      if (!translation[i] || !translation[j]) {
        EXPECT_EQ(six.bench.K(i, j), 0.0f) << i << "," << j;
      }
}

// ---------------------------------------------------------------- residual

// With the same order for both, the residual of any displacement is -K u.
TEST(Solid3DResidual, InternalForcesAreStiffnessTimesDisplacements) {
  for (Real order : {2.0f, 3.0f}) {
    SolidBench s(kDistorted);
    s.bench.P(2) = order;
    s.bench.P(3) = order;
    for (int a = 1; a <= 8; ++a)
      for (int i = 1; i <= 3; ++i) s.bench.U(i, a) = 0.001f * static_cast<Real>((a * 7 + i * 3) % 11 - 5);
    s.call(FormStiffness);
    std::vector<double> Ku(25, 0.0);
    for (int i = 1; i <= 24; ++i)
      for (int j = 1; j <= 24; ++j) Ku[i] += s.bench.K(i, j) * s.bench.U((j - 1) % 3 + 1, (j - 1) / 3 + 1);
    s.call(FormResidual);
    for (int i = 1; i <= 24; ++i) EXPECT_NEAR(s.bench.F(i), -Ku[i], 1e-5) << "order " << order << " row " << i;
  }
}

// Eight warped elements around an interior node under a linear displacement
// field: the stress is D eps at every point of every element, and the
// interior node is in equilibrium.
TEST(Solid3DResidual, PatchOfWarpedElementsPassesTheConstantStressTest) {
  auto position = [](int i, int j, int k) -> Point {
    Point p = {double(i), double(j), double(k)};
    if (i == 1 && j == 1 && k == 1) p = {1.15, 0.9, 1.1};
    if (i == 2 && j == 1 && k == 1) p = {2.1, 1.05, 0.95};
    if (i == 1 && j == 1 && k == 2) p = {0.95, 1.1, 2.15};
    if (i == 0 && j == 2 && k == 2) p = {-0.1, 2.1, 1.9};
    if (i == 1 && j == 0 && k == 0) p = {1.1, 0.05, -0.1};
    return p;
  };
  const double A[3][3] = {{0.001, 0.0004, -0.0002}, {0.0003, -0.0005, 0.0006}, {-0.0001, 0.0002, 0.0008}};
  const double c[3] = {0.01, -0.02, 0.005};
  const auto sig = StressOf(StrainOf(A));
  double smax = 0.0;
  for (double v : sig) smax = std::max(smax, std::fabs(v));

  for (Real order : {2.0f, 3.0f}) {
    double interior[3] = {0, 0, 0};
    double largest = 0.0;
    for (int e = 0; e < 8; ++e) {
      const int i0 = e & 1, j0 = (e >> 1) & 1, k0 = (e >> 2) & 1;
      Hex hex;
      int interiorNode = 0;
      for (int a = 0; a < 8; ++a) {
        const int i = i0 + (kXi[a] + 1) / 2, j = j0 + (kEta[a] + 1) / 2, k = k0 + (kZeta[a] + 1) / 2;
        hex[a] = position(i, j, k);
        if (i == 1 && j == 1 && k == 1) interiorNode = a + 1;
      }
      SolidBench s(hex);
      s.bench.P(3) = order;
      s.bench.P(4) = 1.0f;
      s.linearField(A, c);
      s.call(FormResidual);
      for (int r = 1; r <= 24; ++r) largest = std::max(largest, std::fabs(static_cast<double>(s.bench.F(r))));
      for (int d = 0; d < 3; ++d) interior[d] += s.bench.F(3 * (interiorNode - 1) + d + 1);

      s.call(ReportStresses);
      const auto blocks = Blocks(s.bench.listing);
      ASSERT_EQ(blocks.size(), order == 2.0f ? 8u : 27u);
      for (const Block& b : blocks)
        for (int m = 0; m < 6; ++m) EXPECT_NEAR(b.stress[m], sig[m], 1e-3 * smax) << "element " << e << " m " << m;
    }
    EXPECT_GT(largest, 0.1);
    for (double f : interior) EXPECT_NEAR(f, 0.0, 1e-5 * largest) << "order " << order;
  }
}

// A hydrostatic stress -p I balanced by the pressure p on all six faces of a
// parallelepiped: the element vector (loads minus internal forces) vanishes.
TEST(Solid3DResidual, HydrostaticStressBalancesPressureOnAllFaces) {
  const double p = 2.0;
  const double e = -p / (kD11 + 2 * kD12);
  const double A[3][3] = {{e, 0, 0}, {0, e, 0}, {0, 0, e}};
  const double c[3] = {0, 0, 0};
  SolidBench s(Parallelepiped(kP0, kE1, kE2, kE3));
  s.linearField(A, c);
  s.bench.args.elementLoadFlag = 6;
  for (int f = 1; f <= 6; ++f) s.bench.faceLoad(f) = static_cast<Real>(p);
  s.call(FormResidual);
  for (int i = 1; i <= 24; ++i) EXPECT_NEAR(s.bench.F(i), 0.0, 1e-5) << "row " << i;

  // Without the flag the face pressures are not applied: only the internal forces remain.
  s.bench.args.elementLoadFlag = 0;
  s.call(FormResidual);
  double largest = 0.0;
  for (int i = 1; i <= 24; ++i) largest = std::max(largest, std::fabs(static_cast<double>(s.bench.F(i))));
  EXPECT_GT(largest, 0.1);
}

// A pressure q on a flat rectangular face of area A puts q A / 4 on each of
// its corners, against the outward normal.
TEST(Solid3DResidual, PressureOnEachFaceOfABox) {
  struct Case {
    int face;
    int corners[4];
    Point normal;
    double area;
  };
  // Box 2 x 3 x 4: faces 1 and 6 are 2 x 3, faces 2 and 4 are 2 x 4, faces 3 and 5 are 3 x 4.
  const Case cases[] = {
      {1, {1, 2, 3, 4}, {0, 0, 1}, 6},  {2, {1, 5, 6, 2}, {0, 1, 0}, 8},  {3, {2, 6, 7, 3}, {-1, 0, 0}, 12},
      {4, {3, 7, 8, 4}, {0, -1, 0}, 8}, {5, {1, 4, 8, 5}, {1, 0, 0}, 12}, {6, {5, 8, 7, 6}, {0, 0, -1}, 6},
  };
  const double q = 5.0;
  for (const Case& k : cases) {
    SolidBench s(Box(2, 3, 4));
    s.bench.args.elementLoadFlag = 1;
    s.bench.faceLoad(k.face) = static_cast<Real>(q);
    s.call(FormResidual);
    for (int a = 1; a <= 8; ++a) {
      const bool onFace = std::find(std::begin(k.corners), std::end(k.corners), a) != std::end(k.corners);
      for (int d = 0; d < 3; ++d) {
        const double expected = onFace ? -q * k.area / 4 * k.normal[d] : 0.0;
        EXPECT_NEAR(s.bench.F(3 * (a - 1) + d + 1), expected, 1e-5) << "face " << k.face << " node " << a;
      }
    }
  }
}

// A face with a collapsed edge is a triangle: each of the three distinct
// corners takes a third of its load.
TEST(Solid3DResidual, FaceWithACollapsedEdgeSharesByThirds) {
  struct Case {
    int moved, onto, movedBelow, ontoBelow;  // node moved onto another on face 1, and its partner on face 6
    std::array<double, 4> share;             // of corners 1..4 of face 1, in units of q A / 3
  };
  const Case cases[] = {
      {1, 2, 5, 6, {1, 0, 1, 1}},  // edge 1-2 collapsed
      {3, 2, 7, 6, {1, 1, 0, 1}},  // edge 2-3
      {4, 3, 8, 7, {1, 1, 1, 0}},  // edge 3-4
      {4, 1, 8, 5, {1, 1, 1, 0}},  // edge 4-1
  };
  const double q = 3.0, area = 0.5;  // the triangle left of the unit square face
  for (const Case& k : cases) {
    Hex prism = Box(1, 1, 1);
    prism[k.moved - 1] = prism[k.onto - 1];
    prism[k.movedBelow - 1] = prism[k.ontoBelow - 1];
    SolidBench s(prism);
    s.bench.args.elementLoadFlag = 1;
    s.bench.faceLoad(1) = static_cast<Real>(q);
    s.call(FormResidual);
    double total = 0.0;
    for (int a = 1; a <= 8; ++a) {
      const double expected = a <= 4 ? -k.share[a - 1] * q * area / 3 : 0.0;
      EXPECT_NEAR(s.bench.F(3 * (a - 1) + 1), 0.0, 1e-6) << "moved " << k.moved << " node " << a;
      EXPECT_NEAR(s.bench.F(3 * (a - 1) + 2), 0.0, 1e-6) << "moved " << k.moved << " node " << a;
      EXPECT_NEAR(s.bench.F(3 * (a - 1) + 3), expected, 1e-6) << "moved " << k.moved << " node " << a;
      total += s.bench.F(3 * (a - 1) + 3);
    }
    EXPECT_NEAR(total, -q * area, 1e-6);
  }
}

// Gravity acts against axis 1, 2 or 3; each node of a box carries an eighth
// of the weight. Other directions mean no gravity.
TEST(Solid3DResidual, GravityLoadsTheRowsOfItsDirection) {
  const double dens = 2.0, g = 9.81, volume = 24.0;
  for (int ndf : {3, 6}) {
    for (int gd : {1, 2, 3, 0, 4, -1}) {
      SolidBench s(Box(2, 3, 4), ndf);
      s.bench.shared.currentElement.gravityDirection = gd;
      s.bench.shared.currentElement.gravityMagnitude = static_cast<Real>(g);
      s.call(FormResidual);
      for (int r = 1; r <= 8 * ndf; ++r) {
        const int node = (r - 1) / ndf + 1, dof = (r - 1) % ndf + 1;
        const bool loaded = gd >= 1 && gd <= 3 && dof == gd && node <= 8;
        EXPECT_NEAR(s.bench.F(r), loaded ? -dens * g * volume / 8 : 0.0, 1e-4) << "ndf " << ndf << " gd " << gd
                                                                                  << " row " << r;
      }
    }
  }
}

// Six dofs per node: residual, face loads and gravity all land in the
// translation rows of each node.
TEST(Solid3DResidual, SixDofsPerNodeMapTheResidual) {
  SolidBench three(kDistorted, 3);
  SolidBench six(kDistorted, 6);
  for (SolidBench* s : {&three, &six}) {
    for (int a = 1; a <= 8; ++a)
      for (int i = 1; i <= 3; ++i) s->bench.U(i, a) = 0.001f * static_cast<Real>((a * 5 + i) % 7 - 3);
    s->bench.args.elementLoadFlag = 1;
    s->bench.faceLoad(2) = 4.0f;
    s->bench.shared.currentElement.gravityDirection = 3;
    s->bench.shared.currentElement.gravityMagnitude = 9.81f;
    s->call(FormResidual);
  }
  for (int a = 1; a <= 8; ++a) {
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(six.bench.F(6 * (a - 1) + i), three.bench.F(3 * (a - 1) + i));
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(six.bench.F(6 * (a - 1) + i), 0.0f);
  }
}

// ------------------------------------------------------------ temperatures

// A free element heated uniformly expands by ALPHA T without stress; held
// fixed, it carries the stress -D (ALPHA T, ALPHA T, ALPHA T, 0, 0, 0).
TEST(Solid3DThermal, FreeExpansionIsStressFreeAndRestraintIsNot) {
  const double alpha = 1.0e-5, T = 50.0, e = alpha * T;
  struct Case {
    bool free;
    double expectedNormal;
  };
  for (const Case& k : {Case{true, 0.0}, Case{false, -(kD11 + 2 * kD12) * e}}) {
    SolidBench s(kDistorted);
    s.bench.P(4) = 1.0f;
    for (int a = 1; a <= 8; ++a) s.bench.T(a) = static_cast<Real>(T);
    // Node 5's entry is empty: its temperature must not enter the mean.
    s.bench.args.elementConnectivity(5) = 0;
    s.bench.T(5) = 1000.0f;
    const double A[3][3] = {{e, 0, 0}, {0, e, 0}, {0, 0, e}};
    const double c[3] = {0.002, -0.001, 0.003};
    if (k.free) s.linearField(A, c);
    s.call(ReportStresses);
    const auto blocks = Blocks(s.bench.listing);
    ASSERT_EQ(blocks.size(), 27u);
    const double tol = 1e-3 * (kD11 + 2 * kD12) * e;
    for (const Block& b : blocks) {
      for (int m = 0; m < 6; ++m) EXPECT_NEAR(b.stress[m], m < 3 ? k.expectedNormal : 0.0, tol);
      // The printed strains are the mechanical ones.
      for (int m = 0; m < 6; ++m) EXPECT_NEAR(b.strain[m], m < 3 && !k.free ? -e : 0.0, 1e-3 * e);
    }
    s.call(FormResidual);
    if (k.free) {
      for (int i = 1; i <= 24; ++i) EXPECT_NEAR(s.bench.F(i), 0.0, 1e-5) << "row " << i;
    }
  }
}

// -------------------------------------------------------- result listing

TEST(Solid3DReport, ResultBlockAtTheCentre) {
  SolidBench s(Box(1, 1, 1));
  for (int a = 1; a <= 8; ++a) s.bench.U(1, a) = 0.001f * s.bench.X(1, a);  // ex = 0.001
  s.bench.P(3) = 3.0f;
  s.bench.P(4) = 0.0f;
  s.call(ReportStresses);
  // SX = 1200 * 0.001, SY = SZ = 400 * 0.001; no shear, so S1..S3 = SX, SY, SZ unsorted.
  const std::string zero = "    .0000E+00";
  const std::vector<std::string> expected = {
      "",
      "",
      "  ELEM=    7  MATL=  2  PROP=  3  TYPE= 31",
      "         SX=    1.200        SY=    .4000        SZ=    .4000       SXY=" + zero + "   SYZ=" + zero +
          "   SXZ=" + zero,
      "         S1=    1.200        S2=    .4000        S3=    .4000       S12=    .8000       S23=" + zero +
          "   S31=    .8000    ",
      "        EPX=    .1000E-02   EPY=" + zero + "   EPZ=" + zero + "  EPXY=" + zero + "  EPYZ=" + zero + "  EPXZ=" +
          zero,
  };
  EXPECT_EQ(s.bench.listing.records, expected);
  EXPECT_TRUE(s.bench.screen.records.empty());
}

// PropertyRow(3) chooses 2 or 3 points per direction (only 2.0 gives 2);
// with 3 points, PropertyRow(4) = 0.0 reports the centre only.
TEST(Solid3DReport, NumberOfBlocksFollowsTheStressOrder) {
  struct Case {
    Real order, centreSwitch;
    std::size_t blocks;
  };
  const Case cases[] = {{2.0f, 0.0f, 8}, {2.0f, 1.0f, 8}, {3.0f, 0.0f, 1},
                        {3.0f, 1.0f, 27}, {4.0f, 0.0f, 1}, {4.0f, 2.0f, 27}, {0.0f, 5.0f, 27}};
  for (const Case& c : cases) {
    SolidBench s(kDistorted);
    s.bench.P(3) = c.order;
    s.bench.P(4) = c.centreSwitch;
    s.call(ReportStresses);
    EXPECT_EQ(Blocks(s.bench.listing).size(), c.blocks) << c.order << " " << c.centreSwitch;
    EXPECT_EQ(s.bench.listing.records.size(), 6 * c.blocks);
  }
}

// The points run with xi outermost and zeta innermost. On the unit cube the
// field u = (a x z, b x y, c y z) has ex = a z, ey = b x, ez = c y.
TEST(Solid3DReport, PointsRunXiOutermostAndZetaInnermost) {
  const double ca = 0.002, cb = 0.003, cc = 0.004;
  SolidBench s(Box(1, 1, 1));
  for (int a = 1; a <= 8; ++a) {
    const double x = s.bench.X(1, a), y = s.bench.X(2, a), z = s.bench.X(3, a);
    s.bench.U(1, a) = static_cast<Real>(ca * x * z);
    s.bench.U(2, a) = static_cast<Real>(cb * x * y);
    s.bench.U(3, a) = static_cast<Real>(cc * y * z);
  }
  s.bench.P(4) = 1.0f;
  s.call(ReportStresses);
  const auto blocks = Blocks(s.bench.listing);
  ASSERT_EQ(blocks.size(), 27u);
  const double g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        const Block& b = blocks[static_cast<std::size_t>(9 * i + 3 * j + k)];
        const double x = (1 + g[i]) / 2, y = (1 + g[j]) / 2, z = (1 + g[k]) / 2;
        EXPECT_NEAR(b.strain[0], ca * z, 1e-3 * ca) << i << j << k;
        EXPECT_NEAR(b.strain[1], cb * x, 1e-3 * cb) << i << j << k;
        EXPECT_NEAR(b.strain[2], cc * y, 1e-3 * cc) << i << j << k;
      }
    }
  }
}

// --------------------------------------------------- operations and errors

TEST(Solid3DElement, OperationsOneTwoAndFiveDoNothing) {
  for (int op : {1, 2, 5}) {
    SolidBench s(Box(1, 1, 1));
    s.bench.U(1, 1) = 0.01f;
    s.bench.K(1, 1) = 42.0f;
    s.bench.F(1) = 17.0f;
    s.bench.args.operation = op;
    s.solid(s.bench.args);
    EXPECT_EQ(s.bench.K(1, 1), 42.0f);
    EXPECT_EQ(s.bench.K(2, 1), 0.0f);
    EXPECT_EQ(s.bench.F(1), 17.0f);
    EXPECT_TRUE(s.bench.listing.records.empty());
  }
}

TEST(Solid3DElement, DofCountOtherThanThreeOrSixStops) {
  for (int ndf : {2, 4, 5}) {
    for (ElementOperation op : {FormStiffness, ReportStresses, FormResidual}) {
      ElementBench bench(ndf, 3, 8);
      SolidElement3D solid(bench.shared);
      const Hex cube = Box(1, 1, 1);
      for (int a = 1; a <= 8; ++a)
        bench.node(a, static_cast<Real>(cube[a - 1][0]), static_cast<Real>(cube[a - 1][1]),
                   static_cast<Real>(cube[a - 1][2]));
      bench.identity(7, 33, 1, 1, 8);
      bench.material(1000.0f, 0.25f, 0.0f, 0.0f);
      const ProgramStop stop = ExpectStop([&] { bench.call(solid, op); });
      EXPECT_EQ(stop.message, kGeneralStopMessage);
      EXPECT_EQ(bench.screen.records,
                (std::vector<std::string>{"", "  SOLID ELEMENT NEEDS 3 OR 6 DOFS PER NODE, ELEM    7"}));
      EXPECT_TRUE(bench.listing.records.empty());
    }
  }
}

}  // namespace
}  // namespace fea
