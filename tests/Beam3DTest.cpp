// Space-frame beam of analysis3d (types 20 to 29), called one element at a
// time on hand-made element arguments. Deflections are checked against the
// closed-form cantilever answers, which this element reproduces exactly for
// end loads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "elements3d/BeamElement3D.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Component(Vec a, int i) { return i == 0 ? a.x : (i == 1 ? a.y : a.z); }

// Section and material of every beam here.
constexpr Real kE = 1000.0f, kNu = 0.25f, kA = 10.0f, kIz = 2.0f, kIy = 0.5f, kJ = 1.0f;
constexpr double kG = 1000.0 / (2.0 * 1.25);

// Element 12 (material 1, property set 2, type 20) from a to b, reference point V.
void Beam(ElementBench& b, Vec from, Vec to, Vec V) {
  b.identity(12, 20, 1, 2, 2);
  b.node(1, static_cast<Real>(from.x), static_cast<Real>(from.y), static_cast<Real>(from.z));
  b.node(2, static_cast<Real>(to.x), static_cast<Real>(to.y), static_cast<Real>(to.z));
  b.node(3, static_cast<Real>(V.x), static_cast<Real>(V.y), static_cast<Real>(V.z), -9);
  b.material(kE, kNu, 0.0f, 0.0f);
  b.P(1) = kA;
  b.P(2) = kIz;
  b.P(4) = kIy;
  b.P(6) = kJ;
}

// A beam bench with six dofs per node, two nodes and a reference entry.
struct BeamBench : ElementBench {
  BeamBench() : ElementBench(6, 3, 2, 3) {}
};

// Solves A x = f (n x n, row-major) by Gaussian elimination with partial pivoting.
std::vector<double> Solve(std::vector<double> A, std::vector<double> f, int n) {
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(A[r * n + c]) > std::fabs(A[p * n + c])) p = r;
    }
    for (int k = 0; k < n; ++k) std::swap(A[c * n + k], A[p * n + k]);
    std::swap(f[c], f[p]);
    for (int r = c + 1; r < n; ++r) {
      const double m = A[r * n + c] / A[c * n + c];
      for (int k = c; k < n; ++k) A[r * n + k] -= m * A[c * n + k];
      f[r] -= m * f[c];
    }
  }
  std::vector<double> x(n);
  for (int r = n - 1; r >= 0; --r) {
    double s = f[r];
    for (int k = r + 1; k < n; ++k) s -= A[r * n + k] * x[k];
    x[r] = s / A[r * n + r];
  }
  return x;
}

// A straight cantilever of `elements` equal beams along `axis` (unit vector),
// total length `length`, node 0 fixed, with the reference point of each beam
// at its first node plus `offset`. Applies the global tip load (force f,
// moment m) and returns the six tip displacements.
std::vector<double> TipDisplacements(Vec axis, double length, Vec offset, int elements, Vec f, Vec m) {
  const int nodes = elements + 1, n = 6 * nodes;
  std::vector<double> K(static_cast<std::size_t>(n * n), 0.0);
  for (int e = 0; e < elements; ++e) {
    BeamBench b;
    const Vec from = (length * e / elements) * axis;
    const Vec to = (length * (e + 1) / elements) * axis;
    Beam(b, from, to, from + offset);
    BeamElement3D element(b.shared);
    b.call(element, FormStiffness);
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < 12; ++j) K[(6 * e + i) * n + 6 * e + j] += b.K(i + 1, j + 1);
    }
  }
  // Drop the six dofs of the fixed node.
  const int free = n - 6;
  std::vector<double> Kff(static_cast<std::size_t>(free * free));
  for (int i = 0; i < free; ++i) {
    for (int j = 0; j < free; ++j) Kff[i * free + j] = K[(6 + i) * n + 6 + j];
  }
  std::vector<double> load(static_cast<std::size_t>(free), 0.0);
  for (int i = 0; i < 3; ++i) {
    load[free - 6 + i] = Component(f, i);
    load[free - 3 + i] = Component(m, i);
  }
  const std::vector<double> x = Solve(Kff, load, free);
  return std::vector<double>(x.end() - 6, x.end());
}

void ExpectTip(const std::vector<double>& tip, Vec u, Vec theta) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(tip[i], Component(u, i), 1e-6 + 1e-4 * std::fabs(Component(u, i))) << "translation " << i + 1;
    EXPECT_NEAR(tip[3 + i], Component(theta, i), 1e-6 + 1e-4 * std::fabs(Component(theta, i)))
        << "rotation " << i + 1;
  }
}

// --- stiffness: closed-form cantilevers --------------------------------------

struct BendingCase {
  const char* what;
  Vec axis;     // unit member axis
  Vec offset;   // reference point relative to each beam's first node
  Vec load;     // unit direction of the tip force, normal to the axis
  double I;     // second moment of the plane of bending
  int elements;
};

TEST(Beam3DStiffness, CantileverTipLoadGivesPL3Over3EIAndPL2Over2EI) {
  // u = P L^3 / 3EI along the load, theta = P L^2 / 2EI about axis x load.
  const Vec x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  const Vec inclined{1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
  const Vec normal1{2.0 / 3.0, -2.0 / 3.0, 1.0 / 3.0}, normal2{2.0 / 3.0, 1.0 / 3.0, -2.0 / 3.0};
  const BendingCase cases[] = {
      {"along x, load y: local y, Iz", x, {0, 5, 0}, y, kIz, 1},
      {"along x, load z: local z, Iy", x, {0, 5, 0}, z, kIy, 1},
      {"reference on -y flips local y and z", x, {0, -5, 0}, y, kIz, 1},
      {"along y, reference on x, load x: Iz", y, {5, 0, 0}, x, kIz, 3},
      {"along z, reference on y, load x: local z, Iy", z, {0, 5, 0}, x, kIy, 3},
      {"inclined, load towards the reference: Iz", inclined, 4.0 * normal1, normal1, kIz, 4},
      {"inclined, load normal to the x-y plane: Iy", inclined, 4.0 * normal2, normal1, kIy, 2},
  };
  const double P = 3.0, L = 3.0;
  for (const BendingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> tip = TipDisplacements(c.axis, L, c.offset, c.elements, P * c.load, {0, 0, 0});
    ExpectTip(tip, (P * L * L * L / (3.0 * kE * c.I)) * c.load, (P * L * L / (2.0 * kE * c.I)) * Cross(c.axis, c.load));
  }
}

TEST(Beam3DStiffness, CantileverAxialForceAndTorque) {
  // u = P L / EA along the axis; theta = M L / GJ about it.
  const Vec inclined{1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
  const double P = 3.0, M = 2.0, L = 3.0;
  struct Case {
    Vec axis, offset;
    int elements;
  } cases[] = {{{1, 0, 0}, {0, 5, 0}, 1}, {{0, 0, 1}, {0, 5, 0}, 2}, {inclined, {2, -2, 1}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.elements) + " elements");
    ExpectTip(TipDisplacements(c.axis, L, c.offset, c.elements, P * c.axis, {0, 0, 0}), (P * L / (kE * kA)) * c.axis,
              {0, 0, 0});
    ExpectTip(TipDisplacements(c.axis, L, c.offset, c.elements, {0, 0, 0}, M * c.axis), {0, 0, 0},
              (M * L / (kG * kJ)) * c.axis);
  }
}

// A general member: inclined, with unequal bending stiffnesses.
void GeneralBeam(ElementBench& b) { Beam(b, {0.3, -0.2, 0.5}, {1.7, 0.9, -0.4}, {0.0, 2.0, 1.0}); }

TEST(Beam3DStiffness, RigidBodyMotionNeedsNoForceAndTheMatrixIsSymmetric) {
  BeamBench b;
  GeneralBeam(b);
  BeamElement3D element(b.shared);
  b.call(element, FormStiffness);
  // translation t plus a small rotation w about the origin: u = t + w x X, theta = w
  const Vec t{0.1, -0.2, 0.3}, w{0.01, 0.02, -0.015};
  double r[12];
  for (int n = 0; n < 2; ++n) {
    const Vec X{b.X(1, n + 1), b.X(2, n + 1), b.X(3, n + 1)};
    const Vec u = t + Cross(w, X);
    for (int i = 0; i < 3; ++i) {
      r[6 * n + i] = Component(u, i);
      r[6 * n + 3 + i] = Component(w, i);
    }
  }
  for (int i = 1; i <= 12; ++i) {
    double s = 0.0;
    for (int j = 1; j <= 12; ++j) {
      s += b.K(i, j) * r[j - 1];
      EXPECT_NEAR(b.K(i, j), b.K(j, i), 1e-2) << "entry (" << i << ", " << j << ")";
    }
    EXPECT_NEAR(s, 0.0, 2e-2) << "row " << i;
  }
  // The same motion as displacements gives no end forces.
  for (int n = 1; n <= 2; ++n) {
    for (int i = 1; i <= 6; ++i) b.U(i, n) = static_cast<Real>(r[6 * (n - 1) + i - 1]);
  }
  b.call(element, FormResidual);
  for (int i = 1; i <= 12; ++i) EXPECT_NEAR(b.F(i), 0.0f, 2e-2) << "row " << i;
}

TEST(Beam3DStiffness, ExtraElementDofsStayZero) {
  ElementBench b(6, 3, 2, 3, 14);
  Beam(b, {0, 0, 0}, {2, 0, 0}, {0, 5, 0});
  BeamElement3D element(b.shared);
  b.call(element, FormStiffness);
  EXPECT_FLOAT_EQ(b.K(1, 1), kE * kA / 2.0f);
  EXPECT_FLOAT_EQ(b.K(2, 8), -12.0f * kE * kIz / 8.0f);
  for (int i = 1; i <= 14; ++i) {
    for (int j = 13; j <= 14; ++j) {
      EXPECT_EQ(b.K(i, j), 0.0f);
      EXPECT_EQ(b.K(j, i), 0.0f);
    }
  }
}

// --- end forces and residual --------------------------------------------

// The six forces of end A (1) or B (2) read back from the result lines.
std::vector<double> PrintedEnd(const ElementBench& b, int end) {
  const std::string& line = b.listing.records.at(static_cast<std::size_t>(2 + end));
  std::vector<double> forces;
  for (int c = 0; c < 6; ++c) forces.push_back(std::stod(line.substr(static_cast<std::size_t>(37 + 13 * c), 12)));
  return forces;
}

void ExpectEnd(const std::vector<double>& printed, const std::vector<double>& expected) {
  const char* names[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
  for (int c = 0; c < 6; ++c) {
    EXPECT_NEAR(printed[c], expected[c], 2e-3 * (1.0 + std::fabs(expected[c]))) << names[c];
  }
}

TEST(Beam3DResidual, ResidualIsMinusStiffnessTimesDisplacements) {
  BeamBench b;
  GeneralBeam(b);
  BeamElement3D element(b.shared);
  b.call(element, FormStiffness);
  const Real U[12] = {0.01f, -0.02f, 0.015f, 0.003f, -0.004f, 0.002f, -0.012f, 0.008f, 0.02f, -0.001f, 0.005f, 0.003f};
  double KU[12];
  for (int i = 1; i <= 12; ++i) {
    KU[i - 1] = 0.0;
    for (int j = 1; j <= 12; ++j) KU[i - 1] += b.K(i, j) * U[j - 1];
  }
  for (int n = 1; n <= 2; ++n) {
    for (int i = 1; i <= 6; ++i) b.U(i, n) = U[6 * (n - 1) + i - 1];
  }
  b.call(element, FormResidual);
  for (int i = 1; i <= 12; ++i) EXPECT_NEAR(b.F(i), -KU[i - 1], 1e-2 * (1.0 + std::fabs(KU[i - 1]))) << "row " << i;
}

TEST(Beam3DResidual, CantileverEndForcesBalanceTheTipLoad) {
  // Along x, reference on y, P in +y at node 2: FY_A = -P, MZ_A = -P L, and
  // the residual at node 1 is the support reaction +P, +P L.
  const double P = 3.0, L = 2.0;
  const std::vector<double> tip = TipDisplacements({1, 0, 0}, L, {0, 5, 0}, 1, {0, P, 0}, {0, 0, 0});
  BeamBench b;
  Beam(b, {0, 0, 0}, {L, 0, 0}, {0, 5, 0});
  for (int i = 1; i <= 6; ++i) b.U(i, 2) = static_cast<Real>(tip[i - 1]);
  BeamElement3D element(b.shared);
  b.call(element, FormResidual);
  EXPECT_NEAR(b.F(2), P, 1e-3);
  EXPECT_NEAR(b.F(6), P * L, 1e-3);
  EXPECT_NEAR(b.F(8), -P, 1e-3);
  EXPECT_NEAR(b.F(12), 0.0, 1e-3);
  b.call(element, ReportStresses);
  ExpectEnd(PrintedEnd(b, 1), {0, -P, 0, 0, 0, -P * L});
  ExpectEnd(PrintedEnd(b, 2), {0, P, 0, 0, 0, 0});
}

struct MemberLoadCase {
  int m;
  std::vector<double> residual;  // rows 1..12 for w = 6 on L = 2 (wL/2 = 6, wL^2/12 = 2)
  std::vector<double> endA, endB;
};

TEST(Beam3DResidual, MemberLoadsGiveTheFixedEndForces) {
  // Both ends fixed, along x with the reference on y (local = global axes).
  const MemberLoadCase cases[] = {
      {1, {0, -6, 0, 0, 0, -2, 0, -6, 0, 0, 0, 2}, {0, 6, 0, 0, 0, 2}, {0, 6, 0, 0, 0, -2}},
      {2, {0, 0, -6, 0, 2, 0, 0, 0, -6, 0, -2, 0}, {0, 0, 6, 0, -2, 0}, {0, 0, 6, 0, 2, 0}},
      {3, {6, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0}, {-6, 0, 0, 0, 0, 0}, {-6, 0, 0, 0, 0, 0}},
  };
  for (const MemberLoadCase& c : cases) {
    SCOPED_TRACE("load " + std::to_string(c.m));
    BeamBench b;
    Beam(b, {0, 0, 0}, {2, 0, 0}, {0, 5, 0});
    b.args.elementLoadFlag = 1;
    b.faceLoad(c.m) = 6.0f;
    BeamElement3D element(b.shared);
    b.call(element, FormResidual);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(b.F(i), c.residual[i - 1], 1e-5) << "row " << i;
    b.call(element, ReportStresses);
    ExpectEnd(PrintedEnd(b, 1), c.endA);
    ExpectEnd(PrintedEnd(b, 2), c.endB);
  }
}

TEST(Beam3DResidual, MemberLoadsFollowTheLocalAxes) {
  // Along global z with the reference on y: local y = global y, local z = -global x.
  BeamBench b;
  Beam(b, {0, 0, 0}, {0, 0, 2}, {0, 5, 0});
  b.args.elementLoadFlag = 1;
  b.faceLoad(2) = 6.0f;  // negative local z = positive global x
  BeamElement3D element(b.shared);
  b.call(element, FormResidual);
  EXPECT_NEAR(b.F(1), 6.0f, 1e-5);
  EXPECT_NEAR(b.F(7), 6.0f, 1e-5);
  EXPECT_NEAR(b.F(5), 2.0f, 1e-5);   // theta_y about global y
  EXPECT_NEAR(b.F(11), -2.0f, 1e-5);
  for (int i : {2, 3, 4, 6, 8, 9, 10, 12}) EXPECT_NEAR(b.F(i), 0.0f, 1e-5) << "row " << i;
}

TEST(Beam3DResidual, MemberLoadsNeedTheLoadFlag) {
  BeamBench b;
  Beam(b, {0, 0, 0}, {2, 0, 0}, {0, 5, 0});
  b.args.elementLoadFlag = 0;
  for (int m = 1; m <= 3; ++m) b.faceLoad(m) = 6.0f;
  BeamElement3D element(b.shared);
  b.call(element, FormResidual);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(b.F(i), 0.0f) << "row " << i;
}

struct ThermalCase {
  Real T1, T2, eps0;
  double FX_A;
};

TEST(Beam3DResidual, RestrainedHeatingAndInitialStrainGiveAxialForce) {
  // ALPHA = 2^-7: a mean temperature of 64 is a free strain of 0.5; FX_A = E (ALPHA T A - eps0 A).
  const ThermalCase cases[] = {
      {64.0f, 64.0f, 0.0f, 1000.0 * 0.5 * 10.0},
      {0.0f, 128.0f, 0.0f, 1000.0 * 0.5 * 10.0},
      {0.0f, 0.0f, 0.001f, -1000.0 * 0.001 * 10.0},
  };
  for (const ThermalCase& c : cases) {
    SCOPED_TRACE("T " + std::to_string(c.T1) + ", " + std::to_string(c.T2) + ", eps0 " + std::to_string(c.eps0));
    BeamBench b;
    Beam(b, {0, 0, 0}, {2, 0, 0}, {0, 5, 0});
    b.E(4) = 0.0078125f;
    b.T(1) = c.T1;
    b.T(2) = c.T2;
    b.P(7) = c.eps0;
    BeamElement3D element(b.shared);
    b.call(element, FormResidual);
    EXPECT_NEAR(b.F(1), -c.FX_A, 1e-3);
    EXPECT_NEAR(b.F(7), c.FX_A, 1e-3);
    b.call(element, ReportStresses);
    ExpectEnd(PrintedEnd(b, 1), {c.FX_A, 0, 0, 0, 0, 0});
    ExpectEnd(PrintedEnd(b, 2), {-c.FX_A, 0, 0, 0, 0, 0});
  }
}

struct GravityCase {
  int direction;
  std::vector<double> residual;  // W = DENS A g L = 2 * 10 * 0.5 * 2 = 20, W L / 12 = 10/3
};

TEST(Beam3DResidual, GravityActsInTheNegativeGlobalDirection) {
  const double M = 20.0 * 2.0 / 12.0;
  const GravityCase cases[] = {
      {1, {-10, 0, 0, 0, 0, 0, -10, 0, 0, 0, 0, 0}},
      {2, {0, -10, 0, 0, 0, -M, 0, -10, 0, 0, 0, M}},
      {3, {0, 0, -10, 0, M, 0, 0, 0, -10, 0, -M, 0}},
      {0, std::vector<double>(12, 0.0)},
      {4, std::vector<double>(12, 0.0)},
      {-2, std::vector<double>(12, 0.0)},
  };
  for (const GravityCase& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction));
    BeamBench b;
    Beam(b, {0, 0, 0}, {2, 0, 0}, {0, 5, 0});
    b.E(3) = 2.0f;
    b.shared.currentElement.gravityDirection = c.direction;
    b.shared.currentElement.gravityMagnitude = 0.5f;
    BeamElement3D element(b.shared);
    b.call(element, FormResidual);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(b.F(i), c.residual[i - 1], 1e-5) << "row " << i;
  }
}

TEST(Beam3DResidual, GravityComponentsWithTinyDirectionCosinesAreSkipped) {
  // Axis (1, 5E-8, 0): local y has the cosine -5E-8 on global x, below 1.0E-7,
  // so gravity along x gives an axial force only, with no shear and no moment.
  BeamBench b;
  Beam(b, {0, 0, 0}, {1, 5e-8, 0}, {0, 5, 0});
  b.E(3) = 2.0f;
  b.shared.currentElement.gravityDirection = 1;
  b.shared.currentElement.gravityMagnitude = 0.5f;
  BeamElement3D element(b.shared);
  b.call(element, ReportStresses);
  const std::string zero = "   .0000E+00 ";
  const std::string& a = b.listing.records.at(3);
  EXPECT_EQ(a.substr(37, 13), "   5.000     ");  // FX_A = W/2 = 2 * 10 * 0.5 * 1 / 2
  for (int c = 1; c < 6; ++c) EXPECT_EQ(a.substr(static_cast<std::size_t>(37 + 13 * c), 13), zero) << "field " << c;
}

// --- result lines ----------------------------------------------------------

TEST(Beam3DReport, HeadingAndEndLines) {
  // Fixed-fixed with w = 6 on m = 1, L = 2: FY = 6 at both ends, MZ_A = 2, MZ_B = -2.
  BeamBench b;
  Beam(b, {0, 0, 0}, {2, 0, 0}, {0, 5, 0});
  b.args.elementLoadFlag = 1;
  b.faceLoad(1) = 6.0f;
  BeamElement3D element(b.shared);
  b.call(element, ReportStresses);
  const std::string zero = "   .0000E+00 ";
  const std::vector<std::string> expected = {
      "",
      "",
      "   ELEM   MATL   PROP   TYPE             FX           FY           FZ           MX           MY           MZ",
      "     12      1      2     20  A-END  " + zero + "   6.000     " + zero + zero + zero + "   2.000     ",
      std::string(30, ' ') + "B-END  " + zero + "   6.000     " + zero + zero + zero + "  -2.000     ",
  };
  EXPECT_EQ(b.listing.records, expected);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(b.F(i), 0.0f) << "no vector during the report";
}

// --- operations without work and error stops -------------------------------

TEST(Beam3DOperations, CodesOneTwoAndFiveDoNothing) {
  for (int code : {1, 2, 5}) {
    SCOPED_TRACE("code " + std::to_string(code));
    BeamBench b;
    Beam(b, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});  // even an undefined frame is not looked at
    b.K(1, 1) = 9.0f;
    b.F(1) = 9.0f;
    b.args.operation = code;
    BeamElement3D element(b.shared);
    EXPECT_NO_THROW(element(b.args));
    EXPECT_EQ(b.K(1, 1), 9.0f);
    EXPECT_EQ(b.F(1), 9.0f);
    EXPECT_TRUE(b.listing.records.empty());
  }
}

struct FrameErrorCase {
  const char* what;
  Vec from, to, V;
  const char* message;
};

TEST(Beam3DErrors, UndefinedFrameStopsTheRunNamingTheElement) {
  const char* const onAxis = "  REFERENCE POINT ON MEMBER AXIS FOR ELEM   12";
  const FrameErrorCase cases[] = {
      {"coincident end nodes", {1, 2, 3}, {1, 2, 3}, {0, 5, 0}, "  COINCIDENT END NODES FOR ELEM   12"},
      {"reference point between the ends", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, onAxis},
      {"reference point beyond the end", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, onAxis},
      {"reference point at node 1", {1, 0, 0}, {1, 2, 0}, {1, 0, 0}, onAxis},
  };
  for (const FrameErrorCase& c : cases) {
    for (ElementOperation op : {FormStiffness, FormResidual, ReportStresses}) {
      SCOPED_TRACE(std::string(c.what) + ", operation " + std::to_string(op));
      BeamBench b;
      Beam(b, c.from, c.to, c.V);
      BeamElement3D element(b.shared);
      EXPECT_THROW(b.call(element, op), ProgramStop);
      const std::vector<std::string> screen = {"", c.message};
      EXPECT_EQ(b.screen.records, screen);
      EXPECT_TRUE(b.listing.records.empty());
    }
  }
}

TEST(Beam3DErrors, WrongDofCountOrShortArraysStopTheRun) {
  struct Case {
    int ndf, nst;
  } cases[] = {{3, 0}, {7, 0}, {6, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ndf " + std::to_string(c.ndf) + ", nst " + std::to_string(c.nst));
    ElementBench b(c.ndf, 3, 2, 3, c.nst);
    Beam(b, {0, 0, 0}, {2, 0, 0}, {0, 5, 0});
    BeamElement3D element(b.shared);
    try {
      b.call(element, FormStiffness);
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    const std::vector<std::string> screen = {"", "  BEAM ELEMENT NEEDS NDF = 6, NST >= 12 FOR ELEM   12"};
    EXPECT_EQ(b.screen.records, screen);
    for (int i = 1; i <= b.args.nst; ++i) EXPECT_EQ(b.K(i, i), 0.0f);
  }
}

}  // namespace
}  // namespace fea
