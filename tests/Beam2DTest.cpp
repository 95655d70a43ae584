// Plane frame beam (types 20 to 29): stiffness against the textbook member
// matrix, end forces and loads one element at a time, and small frames
// solved in double precision against the closed-form answers.
#include "elements2d/BeamElement2D.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;
// Turns the angles given in degrees in the test tables and in Frame into radians.
constexpr double kPi = 3.14159265358979323846;

// A beam from (x1, y1) to (x2, y2) as element 1, material 1, property set 1, type 20.
void Member(ElementBench& bench, Real x1, Real y1, Real x2, Real y2, int number = 1) {
  bench.node(1, x1, y1);
  bench.node(2, x2, y2);
  bench.identity(number, 20, 1, 1, 2);
}

void Section(ElementBench& bench, Real E, Real A, Real I) {
  bench.material(E, 0.3f, 0.0f, 0.0f);
  bench.P(1) = A;
  bench.P(2) = I;
}

using Matrix6 = std::array<std::array<double, 6>, 6>;

// The member stiffness in its own axes (u, v, theta at each end), turned to
// global axes: T^t k T with the rotation of the member axis.
Matrix6 TextbookStiffness(double E, double A, double I, double L, double cx, double cy) {
  // With E = 1000, A = 0.5, I = 0.02 and L = 2 these are a = 250, b = 30, c = 30, d = 40 and e =
  // 20.
  const double a = E * A / L, b = 12 * E * I / (L * L * L), c = 6 * E * I / (L * L), d = 4 * E * I / L,
               e = 2 * E * I / L;
  // Row pairs 1 and 4, and 2 and 5, cancel, so the end forces balance. In column 3 the two end
  // moments add up to d + e = 6 E I / L, which is the shear c times the lever L. A changed sign
  // must keep both balances and the symmetry.
  const Matrix6 k = {{{a, 0, 0, -a, 0, 0},
                      {0, b, c, 0, -b, c},
                      {0, c, d, 0, -c, e},
                      {-a, 0, 0, a, 0, 0},
                      {0, -b, -c, 0, b, -c},
                      {0, c, e, 0, -c, d}}};
  Matrix6 T{};
  // One 3 x 3 block per end node. Rows are local and columns global, so at 90 degrees (cx = 0, cy
  // = 1) the local axial displacement is the global y displacement. The rotation entry stays 1
  // because a turn in the plane does not change theta.
  for (int n = 0; n < 2; ++n) {
    const int o = 3 * n;
    T[o][o] = cx;
    T[o][o + 1] = cy;
    T[o + 1][o] = -cy;
    T[o + 1][o + 1] = cx;
    T[o + 2][o + 2] = 1;
  }
  Matrix6 K{};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      for (int p = 0; p < 6; ++p) {
        // T[p][i] with the row index summed is the transpose. The sum accumulates into K, which
        // therefore has to start at zero.
        for (int q = 0; q < 6; ++q) K[i][j] += T[p][i] * k[p][q] * T[q][j];
      }
    }
  }
  return K;
}

TEST(Beam2DStiffness, BeamAlongXHasTheNamedCoefficients) {
  const Real E = 1000.0f, A = 0.5f, I = 0.02f, L = 2.0f;
  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  Member(bench, 1.0f, 1.0f, 3.0f, 1.0f);
  Section(bench, E, A, I);
  bench.call(element, FormStiffness);
  const double K1 = E * A / L, K3 = 12 * E * I / (L * L * L), K5 = 6 * E * I / (L * L), K6 = 4 * E * I / L,
               K7 = 2 * E * I / L;
  const double expected[6][6] = {{K1, 0, 0, -K1, 0, 0}, {0, K3, K5, 0, -K3, K5},   {0, K5, K6, 0, -K5, K7},
                                 {-K1, 0, 0, K1, 0, 0}, {0, -K3, -K5, 0, K3, -K5}, {0, K5, K7, 0, -K5, K6}};
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(bench.K(i, j), expected[i - 1][j - 1], 1e-6 * K1) << "entry (" << i << ", " << j << ")";
    }
  }
}

TEST(Beam2DStiffness, EqualsTheRotatedMemberMatrixInEveryDirection) {
  struct Case {
    double degrees;
    Real E, A, I, L;
  };
  const Case cases[] = {
      {0.0, 1000.0f, 0.5f, 0.02f, 2.0f},  {90.0, 2.0e5f, 1.0f, 0.1f, 3.0f},   {30.0, 1000.0f, 2.0f, 0.5f, 1.5f},
      {135.0, 500.0f, 0.3f, 0.01f, 4.0f}, {180.0, 1000.0f, 1.0f, 1.0f, 1.0f}, {-60.0, 3000.0f, 0.2f, 0.004f, 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.degrees));
    const double cx = std::cos(c.degrees * kPi / 180.0), cy = std::sin(c.degrees * kPi / 180.0);
    ElementBench bench(3, 2, 2);
    BeamElement2D element(bench.shared);
    Member(bench, 0.5f, -0.5f, 0.5f + Real(c.L * cx), -0.5f + Real(c.L * cy));
    Section(bench, c.E, c.A, c.I);
    bench.call(element, FormStiffness);
    const Matrix6 K = TextbookStiffness(c.E, c.A, c.I, c.L, cx, cy);
    double scale = 0.0;
    for (const auto& row : K) {
      for (double v : row) scale = std::max(scale, std::abs(v));
    }
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        EXPECT_NEAR(bench.K(i, j), K[i - 1][j - 1], 2e-6 * scale) << "entry (" << i << ", " << j << ")";
      }
    }
  }
}

// Without loads the residual is minus the stiffness times the displacements.
TEST(Beam2DResidual, IsMinusStiffnessTimesDisplacements) {
  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  Member(bench, 1.0f, 2.0f, 2.2f, 3.6f);
  Section(bench, 1000.0f, 0.4f, 0.03f);
  const Real u[6] = {0.01f, -0.02f, 0.005f, 0.03f, 0.012f, -0.008f};
  for (int i = 1; i <= 6; ++i) bench.U((i - 1) % 3 + 1, (i - 1) / 3 + 1) = u[i - 1];
  bench.call(element, FormStiffness);
  double Ku[6] = {};
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) Ku[i - 1] += double(bench.K(i, j)) * u[j - 1];
  }
  bench.call(element, FormResidual);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(bench.F(i), -Ku[i - 1], 1e-4) << "row " << i;
}

struct LoadCase {
  const char* name;
  Real x2, y2;  // node 1 at the origin
  Real q1, q2;  // ElementFaceLoads 1 and 2
  int flag;      // ElementLoadFlag
  double expected[6];
};

// In the backwards case the axis is (-1, 0) and local y is (0, -1). The transverse load then
// pushes towards global +y (+6 per node) and the axial one towards -x (-6 per node), while the
// moments stay -2 and 2 because a turn in the plane leaves them alone.
TEST(Beam2DMemberLoads, EquivalentNodalLoadsOfUniformLoads) {
  // L = 2 throughout; q = 6: q L / 2 = 6, q L^2 / 12 = 2.
  const LoadCase cases[] = {
      {"transverse, horizontal", 2.0f, 0.0f, 6.0f, 0.0f, 1, {0, -6, -2, 0, -6, 2}},
      {"axial, horizontal", 2.0f, 0.0f, 0.0f, 6.0f, 1, {6, 0, 0, 6, 0, 0}},
      {"transverse, vertical up", 0.0f, 2.0f, 6.0f, 0.0f, 1, {6, 0, -2, 6, 0, 2}},
      {"axial, vertical up", 0.0f, 2.0f, 0.0f, 6.0f, 2, {0, 6, 0, 0, 6, 0}},
      {"both, horizontal backwards", -2.0f, 0.0f, 6.0f, 6.0f, 1, {-6, 6, -2, -6, 6, 2}},
      {"no flag, no load", 2.0f, 0.0f, 6.0f, 6.0f, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElementBench bench(3, 2, 2);
    BeamElement2D element(bench.shared);
    Member(bench, 0.0f, 0.0f, c.x2, c.y2);
    Section(bench, 1000.0f, 0.5f, 0.02f);
    // Zero must suppress the loads even though their values are set; the table also uses 2 to show
    // that a nonzero flag other than 1 switches them on.
    bench.args.elementLoadFlag = c.flag;
    bench.faceLoad(1) = c.q1;
    bench.faceLoad(2) = c.q2;
    // The value is large against the tolerance of 1e-5, so a load read from one of these slots
    // would show in the rows.
    for (int f = 3; f <= 6; ++f) bench.faceLoad(f) = 100.0f;  // never used
    bench.call(element, FormResidual);
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(bench.F(i), c.expected[i - 1], 1e-5) << "row " << i;
  }
}

TEST(Beam2DMemberLoads, InclinedTransverseLoadActsAcrossTheMember) {
  // At 30 degrees the local -y direction is (sin 30, -cos 30).
  const double s = 0.5, c = std::sqrt(3.0) / 2.0;
  const Real q = 3.0f, L = 4.0f;
  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  Member(bench, 0.0f, 0.0f, Real(L * c), Real(L * s));
  Section(bench, 1000.0f, 0.5f, 0.02f);
  bench.args.elementLoadFlag = 1;
  bench.faceLoad(1) = q;
  bench.call(element, FormResidual);
  const double half = q * L / 2.0, moment = q * L * L / 12.0;
  const double expected[6] = {half * s, -half * c, -moment, half * s, -half * c, moment};
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(bench.F(i), expected[i - 1], 1e-4) << "row " << i;
}

struct GravityCase {
  const char* name;
  Real x2, y2;
  int gd;
  double expected[6];  // in units of W / 2 for forces and W L / 12 for moments
};

// For the upright member with gd 1 the weight points to global -x, which is local +y for an axis
// along +y. That is opposite to a positive transverse member load, so the moments are +2 at node 1
// and -2 at node 2. With gd 2 the same weight runs along the axis and gives no moment.
TEST(Beam2DGravity, MemberWeightAsEquivalentNodalLoads) {
  // L = 2, DENS 3, A 0.5, g 4: W = 12, W / 2 = 6, W L / 12 = 2.
  const GravityCase cases[] = {
      {"horizontal, gd 2", 2.0f, 0.0f, 2, {0, -1, -1, 0, -1, 1}},
      {"vertical up, gd 2", 0.0f, 2.0f, 2, {0, -1, 0, 0, -1, 0}},
      {"vertical up, gd 1", 0.0f, 2.0f, 1, {-1, 0, 1, -1, 0, -1}},
      {"horizontal, gd 1", 2.0f, 0.0f, 1, {-1, 0, 0, -1, 0, 0}},
      {"horizontal backwards, gd 2", -2.0f, 0.0f, 2, {0, -1, 1, 0, -1, -1}},
      {"horizontal, gd 0", 2.0f, 0.0f, 0, {0, 0, 0, 0, 0, 0}},
      {"horizontal, gd 3", 2.0f, 0.0f, 3, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElementBench bench(3, 2, 2);
    BeamElement2D element(bench.shared);
    Member(bench, 0.0f, 0.0f, c.x2, c.y2);
    bench.material(1000.0f, 0.3f, 3.0f, 0.0f);
    bench.P(1) = 0.5f;
    bench.P(2) = 0.02f;
    bench.shared.currentElement.gravityDirection = c.gd;
    // The magnitude stays at 4 in every case, so the zero rows for gd 0 and 3 come from the
    // direction code alone.
    bench.shared.currentElement.gravityMagnitude = 4.0f;
    bench.call(element, FormResidual);
    const double unit[6] = {6, 6, 2, 6, 6, 2};
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(bench.F(i), c.expected[i - 1] * unit[i - 1], 1e-5) << "row " << i;
  }
}

TEST(Beam2DThermal, FreeHeatedBeamHasNoAxialForceAndAFixedOnePushesOut) {
  // Beam along 3-4-5 of length 5, ALPHA T = 0.001, E A = 2000: restrained force 2.
  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  Member(bench, 0.0f, 0.0f, 3.0f, 4.0f);
  bench.material(1000.0f, 0.3f, 0.0f, 2.0e-5f);
  bench.P(1) = 2.0f;
  bench.P(2) = 0.1f;
  // The unequal end temperatures average to 50, and 50 times 2.0e-5 is the strain 0.001. Rows 3
  // and 6 are expected to be zero, so the difference between the ends must not cause bending.
  bench.T(1) = 40.0f;
  bench.T(2) = 60.0f;
  bench.call(element, FormResidual);
  const double expected[6] = {-0.6 * 2, -0.8 * 2, 0, 0.6 * 2, 0.8 * 2, 0};
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(bench.F(i), expected[i - 1], 1e-5) << "row " << i;

  // Free: node 2 moved by ALPHA T L = 0.005 along the axis.
  bench.U(1, 2) = 0.6f * 0.005f;
  bench.U(2, 2) = 0.8f * 0.005f;
  // The residual must start from zero again in this call. If it were added to the vector of the
  // first call, the restrained force of 2 would remain.
  bench.call(element, FormResidual);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(bench.F(i), 0.0, 1e-4) << "row " << i;
}

TEST(Beam2DThermal, InitialStrainCountsAgainstTheThermalStrain) {
  // ALPHA T = eps0: no force at zero displacement.
  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  Member(bench, 0.0f, 0.0f, 2.0f, 0.0f);
  // Powers of two keep the arithmetic exact: 32 / 1024 equals the 1 / 32 in P(7). This is what
  // allows the comparison with exactly zero below; decimal values would need a tolerance.
  bench.material(1000.0f, 0.3f, 0.0f, 1.0f / 1024.0f);
  bench.P(1) = 1.0f;
  bench.P(2) = 0.1f;
  bench.P(7) = 1.0f / 32.0f;
  bench.T(1) = 32.0f;
  bench.T(2) = 32.0f;
  bench.call(element, FormResidual);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(bench.F(i), 0.0f) << "row " << i;
  // eps0 alone acts as a stretch: the member pulls its ends together.
  bench.T(1) = 0.0f;
  bench.T(2) = 0.0f;
  bench.call(element, FormResidual);
  // E A eps0 = 31.25, positive at node 1 and negative at node 2, the reverse of the signs that
  // heating gives.
  EXPECT_FLOAT_EQ(bench.F(1), 1000.0f / 32.0f);
  EXPECT_FLOAT_EQ(bench.F(4), -1000.0f / 32.0f);
}

TEST(Beam2DReport, FixedFixedBeamUnderUniformLoadPrintsTheExactEndForces) {
  // L = 2, q = 12: FY1 = FY2 = q L / 2 = 12, MZ1 = q L^2 / 12 = 4, MZ2 = -4.
  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  bench.node(1, 0.0f, 0.0f);
  bench.node(2, 2.0f, 0.0f);
  // The arguments are element number, type, material, property set and node count. All four
  // printed numbers differ, so columns that changed places would show in the result line.
  bench.identity(12, 23, 2, 5, 2);
  Section(bench, 1000.0f, 0.5f, 0.02f);
  bench.args.elementLoadFlag = 1;
  bench.faceLoad(1) = 12.0f;
  // The printed values are the forces on the member ends, which have the opposite sign to the
  // residual: this load gives -12 and -4 at node 1 in the vector, but +12 and +4 in the listing.
  bench.call(element, ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      "   ELEM   MATL   PROP   TYPE              FX1           FY1           MZ1           FX2           FY2"
      "           MZ2",
      "     12      2      5     23             .0000E+00     12.00         4.000         .0000E+00     12.00"
      "        -4.000     ",
  };
  // Whole records are compared, so a change in spacing, number format or the count of blank lines
  // fails the test as well as a wrong value.
  EXPECT_EQ(bench.listing.records, expected);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(bench.F(i), 0.0f) << "the report leaves the vector alone";
}

TEST(Beam2DReport, PrintedForcesIncludeTemperatureAndGravity) {
  // Horizontal, both ends fixed, L = 2: E A ALPHA T = 100 pushes out
  // (FX1 = 100, FX2 = -100); weight W = 12 downwards: FY = 6, MZ1 = 2, MZ2 = -2.
  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  Member(bench, 0.0f, 0.0f, 2.0f, 0.0f);
  bench.material(1000.0f, 0.3f, 3.0f, 0.001f);
  bench.P(1) = 0.5f;
  bench.P(2) = 0.02f;
  bench.T(1) = 200.0f;
  bench.T(2) = 200.0f;
  bench.shared.currentElement.gravityDirection = 2;
  bench.shared.currentElement.gravityMagnitude = 4.0f;
  bench.call(element, ReportStresses);
  // ASSERT ends the test here if the count differs, since the next statement indexes the fourth
  // record.
  ASSERT_EQ(bench.listing.records.size(), 4u);
  // The first 37 characters hold the element, material, property and type numbers; six force
  // fields of 14 characters follow.
  EXPECT_EQ(bench.listing.records[3].substr(37),
            "    100.0         6.000         2.000        -100.0         6.000        -2.000     ");
}

// Dense symmetric solve in double precision by Gaussian elimination.
std::vector<double> Solve(std::vector<std::vector<double>> K, std::vector<double> f) {
  // K and f are private copies, so elimination can overwrite them. The matrix must be nonsingular:
  // rigid body motion has to be removed by the supports before the call, because no pivot is
  // tested for zero.
  const std::size_t n = f.size();
  for (std::size_t p = 0; p < n; ++p) {
    std::size_t pivot = p;
    for (std::size_t r = p + 1; r < n; ++r) {
      // Taking the largest entry of the column keeps the multipliers at or below 1 in magnitude,
      // which limits rounding where force and moment rows of different size mix.
      if (std::abs(K[r][p]) > std::abs(K[pivot][p])) pivot = r;
    }
    std::swap(K[p], K[pivot]);
    std::swap(f[p], f[pivot]);
    for (std::size_t r = p + 1; r < n; ++r) {
      const double m = K[r][p] / K[p][p];
      for (std::size_t c = p; c < n; ++c) K[r][c] -= m * K[p][c];
      f[r] -= m * f[p];
    }
  }
  std::vector<double> x(n);
  // The index is unsigned, so the test comes before the decrement: the body sees n - 1 down to 0,
  // and a condition p >= 0 would never end the loop.
  for (std::size_t p = n; p-- > 0;) {
    double s = f[p];
    for (std::size_t c = p + 1; c < n; ++c) s -= K[p][c] * x[c];
    x[p] = s / K[p][p];
  }
  return x;
}

// A straight frame of equal beams from the origin at an angle, node 1 fixed
// or both end nodes fixed; assembled from the element routine and solved.
struct Frame {
  int elements;
  double length, degrees;
  Real E, A, I;
  bool fixBothEnds;

  int nodes() const { return elements + 1; }
  double cx() const { return std::cos(degrees * kPi / 180.0); }
  double cy() const { return std::sin(degrees * kPi / 180.0); }

  void Place(ElementBench& bench, int e) const {
    const double l = length / elements;
    bench.node(1, Real((e - 1) * l * cx()), Real((e - 1) * l * cy()));
    bench.node(2, Real(e * l * cx()), Real(e * l * cy()));
    bench.identity(e, 20, 1, 1, 2);
    bench.material(E, 0.3f, 0.0f, 0.0f);
    bench.P(1) = A;
    bench.P(2) = I;
  }

  // Nodal displacements (3 per node) under the nodal loads and the element
  // residuals at zero displacement (member loads when load1 is set).
  std::vector<double> Displacements(const std::vector<double>& nodalLoads, Real load1 = 0.0f) const {
    const int n = 3 * nodes();
    std::vector<std::vector<double>> K(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
    std::vector<double> f = nodalLoads;
    for (int e = 1; e <= elements; ++e) {
      ElementBench bench(3, 2, 2);
      BeamElement2D element(bench.shared);
      Place(bench, e);
      bench.args.elementLoadFlag = load1 != 0.0f ? 1 : 0;
      bench.faceLoad(1) = load1;
      bench.call(element, FormStiffness);
      const int o = 3 * (e - 1);
      for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j) K[std::size_t(o + i - 1)][std::size_t(o + j - 1)] += bench.K(i, j);
      }
      bench.call(element, FormResidual);
      for (int i = 1; i <= 6; ++i) f[std::size_t(o + i - 1)] += bench.F(i);
    }
    std::vector<int> free;
    for (int d = 0; d < n; ++d) {
      const bool fixed = d < 3 || (fixBothEnds && d >= n - 3);
      if (!fixed) free.push_back(d);
    }
    std::vector<std::vector<double>> Kr(free.size(), std::vector<double>(free.size()));
    std::vector<double> fr(free.size());
    for (std::size_t r = 0; r < free.size(); ++r) {
      fr[r] = f[std::size_t(free[r])];
      for (std::size_t c = 0; c < free.size(); ++c) Kr[r][c] = K[std::size_t(free[r])][std::size_t(free[c])];
    }
    const std::vector<double> xr = Solve(Kr, fr);
    std::vector<double> u(static_cast<std::size_t>(n), 0.0);
    for (std::size_t r = 0; r < free.size(); ++r) u[std::size_t(free[r])] = xr[r];
    return u;
  }
};

TEST(Beam2DFrames, CantileverUnderATipLoadDeflectsByPL3Over3EI) {
  const Frame frames[] = {
      {1, 2.0, 0.0, 1000.0f, 0.5f, 0.05f, false},
      {1, 3.0, 90.0, 2.0e4f, 1.0f, 0.08f, false},
      {3, 3.0, 30.0, 1000.0f, 0.5f, 0.05f, false},
      {4, 2.0, -135.0, 5000.0f, 0.2f, 0.01f, false},
  };
  const double P = 1.5;
  for (const auto& frame : frames) {
    SCOPED_TRACE(std::to_string(frame.elements) + " elements at " + std::to_string(frame.degrees) + " degrees");
    // Tip load across the member, in its local +y direction.
    std::vector<double> loads(static_cast<std::size_t>(3 * frame.nodes()), 0.0);
    const std::size_t tip = std::size_t(3 * (frame.nodes() - 1));
    loads[tip] = -P * frame.cy();
    loads[tip + 1] = P * frame.cx();
    const std::vector<double> u = frame.Displacements(loads);
    const double L = frame.length, EI = double(frame.E) * frame.I;
    const double across = -u[tip] * frame.cy() + u[tip + 1] * frame.cx();
    const double along = u[tip] * frame.cx() + u[tip + 1] * frame.cy();
    EXPECT_NEAR(across, P * L * L * L / (3 * EI), 1e-4 * P * L * L * L / (3 * EI));
    EXPECT_NEAR(along, 0.0, 1e-5 * P * L * L * L / (3 * EI));
    EXPECT_NEAR(u[tip + 2], P * L * L / (2 * EI), 1e-4 * P * L * L / (2 * EI));

    // The root element's end forces at the solution: FY1 = -P, MZ1 = -P times
    // the lever from its node 1 to the tip; its node-1 residual is the
    // reaction with the sign turned.
    ElementBench bench(3, 2, 2);
    BeamElement2D element(bench.shared);
    frame.Place(bench, 1);
    for (int a = 1; a <= 2; ++a) {
      for (int i = 1; i <= 3; ++i) bench.U(i, a) = Real(u[std::size_t(3 * (a - 1) + i - 1)]);
    }
    bench.call(element, FormResidual);
    EXPECT_NEAR(bench.F(1), -P * frame.cy(), 1e-3 * P);
    EXPECT_NEAR(bench.F(2), P * frame.cx(), 1e-3 * P);
    EXPECT_NEAR(bench.F(3), P * L, 1e-3 * P * L);
  }
}

TEST(Beam2DFrames, FixedFixedBeamUnderUniformLoadMatchesTheClosedForm) {
  // Two elements, both ends fixed, q = 3 downwards on the whole span:
  // midspan deflection q L^4 / (384 E I), no midspan rotation; reactions
  // q L / 2 and end moments q L^2 / 12.
  const Frame frame{2, 4.0, 0.0, 1000.0f, 0.5f, 0.05f, true};
  const Real q = 3.0f;
  const std::vector<double> u = frame.Displacements(std::vector<double>(9, 0.0), q);
  const double L = frame.length, EI = double(frame.E) * frame.I;
  EXPECT_NEAR(u[4], -q * L * L * L * L / (384 * EI), 1e-4 * q * L * L * L * L / (384 * EI));
  EXPECT_NEAR(u[3], 0.0, 1e-6);
  EXPECT_NEAR(u[5], 0.0, 1e-6);

  ElementBench bench(3, 2, 2);
  BeamElement2D element(bench.shared);
  frame.Place(bench, 1);
  bench.args.elementLoadFlag = 1;
  bench.faceLoad(1) = q;
  for (int i = 1; i <= 3; ++i) bench.U(i, 2) = Real(u[std::size_t(3 + i - 1)]);
  bench.call(element, FormResidual);
  EXPECT_NEAR(bench.F(2), -q * L / 2, 1e-3);
  EXPECT_NEAR(bench.F(3), -q * L * L / 12, 1e-3);
}

TEST(Beam2DOperations, CodesOtherThan3_4_6DoNothing) {
  ElementBench bench(2, 2, 2);  // even an unusable dof count passes unnoticed
  BeamElement2D element(bench.shared);
  Member(bench, 0.0f, 0.0f, 0.0f, 0.0f);
  // Nonzero marks show that the arrays are left untouched; zeros would not reveal a routine that
  // clears them.
  bench.K(1, 1) = 7.0f;
  bench.F(1) = 8.0f;
  for (int code : {1, 2, 5}) {
    bench.args.operation = code;
    // The element is called directly with the raw code, and the zero-length member shows that the
    // geometry is not checked for these codes either.
    element(bench.args);
  }
  EXPECT_EQ(bench.K(1, 1), 7.0f);
  EXPECT_EQ(bench.F(1), 8.0f);
  EXPECT_TRUE(bench.listing.records.empty());
  EXPECT_TRUE(bench.screen.records.empty());
}

struct ErrorCase {
  const char* name;
  int ndf, nen;
  Real x2, I;
  const char* screen;
};

// In the three size cases ndf times nen is 6, 12 and 3. The first two thus break only the rule of
// three dofs per node, and the last only the need for six rows.
TEST(Beam2DErrors, InputOutsideTheElementStopsTheRunNamingTheElement) {
  const ErrorCase cases[] = {
      {"coincident end nodes", 3, 2, 0.0f, 0.1f, "  COINCIDENT END NODES FOR ELEM   42"},
      {"no bending stiffness", 3, 2, 2.0f, 0.0f, "  ZERO MOMENT OF INERTIA FOR ELEM   42"},
      {"two dofs per node", 2, 3, 2.0f, 0.1f, "  BEAM ELEMENT NEEDS NDF = 3, NST >= 6 FOR ELEM   42"},
      {"six dofs per node", 6, 2, 2.0f, 0.1f, "  BEAM ELEMENT NEEDS NDF = 3, NST >= 6 FOR ELEM   42"},
      {"one node per element", 3, 1, 2.0f, 0.1f, "  BEAM ELEMENT NEEDS NDF = 3, NST >= 6 FOR ELEM   42"},
  };
  for (const auto& c : cases) {
    // Each working operation has to make the same checks itself, since a run may reach the element
    // through any of them.
    for (ElementOperation operation : {FormStiffness, ReportStresses, FormResidual}) {
      SCOPED_TRACE(std::string(c.name) + ", code " + std::to_string(operation));
      ElementBench bench(c.ndf, 2, c.nen);
      BeamElement2D element(bench.shared);
      bench.node(1, 1.0f, 1.0f);
      if (c.nen >= 2) bench.node(2, 1.0f + c.x2, 1.0f);
      bench.identity(42, 21, 1, 1, c.nen);
      Section(bench, 1000.0f, 0.5f, c.I);
      try {
        bench.call(element, operation);
        // Without this a call that returned normally would skip the catch block and its checks on
        // the stop.
        ADD_FAILURE() << "the run went on";
      } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.status, 1);
        EXPECT_EQ(stop.message, kGeneralStopMessage);
      }
      // Comparing the full list also proves that one fault gives one message, after a blank line,
      // and the empty listing shows that the stop comes before any heading is printed.
      EXPECT_EQ(bench.screen.records, (std::vector<std::string>{"", c.screen}));
      EXPECT_TRUE(bench.listing.records.empty());
    }
  }
}

}  // namespace
}  // namespace fea
