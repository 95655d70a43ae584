// Triangular flat shell (types 40 to 53) and its DKT bending routine.
//
// Conventions checked here: corner rotations thx = dw/dy, thy = -dw/dx
// (right-hand rotations about the local axes), curvatures
// kx = -d2w/dx2, ky = -d2w/dy2, kxy = -2 d2w/dxdy, moments M = DB kappa, and
// the top surface on the +z side of the local frame (stress = membrane +
// 6 M / t^2).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "elements3d/DktBending.hpp"
#include "elements3d/FlatShellElement3D.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Norm(Vec3 a) { return std::sqrt(Dot(a, a)); }

// An orthonormal frame: columns e1, e2, e3 are the local axes in global components.
struct Frame {
  Vec3 e1{1, 0, 0}, e2{0, 1, 0}, e3{0, 0, 1};
  Vec3 toGlobal(Vec3 l) const { return l.x * e1 + l.y * e2 + l.z * e3; }
  // Component c (0..2) of local axis r (0..2): T(r, c) of the element.
  double T(int r, int c) const {
    const Vec3 e = r == 0 ? e1 : r == 1 ? e2 : e3;
    return c == 0 ? e.x : c == 1 ? e.y : e.z;
  }
};

// Frame of the rotation by angle (radians) about the unit axis n (Rodrigues).
Frame Rotation(Vec3 n, double angle) {
  n = (1.0 / Norm(n)) * n;
  auto rotate = [&](Vec3 v) {
    return std::cos(angle) * v + std::sin(angle) * Cross(n, v) + (1.0 - std::cos(angle)) * Dot(n, v) * n;
  };
  return {rotate({1, 0, 0}), rotate({0, 1, 0}), rotate({0, 0, 1})};
}

using Matrix18 = std::array<std::array<double, 18>, 18>;

// Material and section of the element tests.
constexpr Real kE = 2.0e5f, kNu = 0.3f, kDensity = 7.5f, kAlpha = 1.2e-5f, kThickness = 0.2f;

// One shell element on its own bench (element 7, type 41, material 2, property set 3).
class Shell {
 public:
  explicit Shell(int nen = 3, int nst = 0) : bench(6, 3, nen, 0, nst), element(bench.shared) {
    bench.material(kE, kNu, kDensity, kAlpha);
    bench.P(1) = kThickness;
    bench.identity(7, 41, 2, 3, 3);
  }
  void corners(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 p[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      bench.node(k + 1, static_cast<Real>(p[k].x), static_cast<Real>(p[k].y), static_cast<Real>(p[k].z));
    }
  }
  // Corners at the local plane coordinates (x, y) of the frame, shifted by origin.
  void cornersIn(const Frame& f, Vec3 origin, const double xy[3][2]) {
    corners(origin + f.toGlobal({xy[0][0], xy[0][1], 0}), origin + f.toGlobal({xy[1][0], xy[1][1], 0}),
            origin + f.toGlobal({xy[2][0], xy[2][1], 0}));
  }
  Matrix18 stiffness() {
    bench.call(element, FormStiffness);
    Matrix18 K{};
    for (int i = 0; i < 18; ++i) {
      for (int j = 0; j < 18; ++j) K[i][j] = bench.K(i + 1, j + 1);
    }
    return K;
  }
  std::array<double, 18> residual() {
    bench.call(element, FormResidual);
    std::array<double, 18> F{};
    for (int i = 0; i < 18; ++i) F[i] = bench.F(i + 1);
    return F;
  }
  void displacements(const std::array<double, 18>& u) {
    for (int k = 0; k < 3; ++k) {
      for (int d = 0; d < 6; ++d) bench.U(d + 1, k + 1) = static_cast<Real>(u[6 * k + d]);
    }
  }
  // The TOP, MID and BOT lines of ReportStresses as six numbers each.
  std::array<std::array<double, 6>, 3> surfaces() {
    bench.listing.records.clear();
    bench.call(element, ReportStresses);
    std::array<std::array<double, 6>, 3> s{};
    const auto& r = bench.listing.records;
    EXPECT_EQ(r.size(), 7u);
    if (r.size() != 7u) return s;
    for (int line = 0; line < 3; ++line) {
      for (int v = 0; v < 6; ++v) s[line][v] = std::stod(r[4 + line].substr(32 + 16 * v, 16));
    }
    return s;
  }

  ElementBench bench;
  FlatShellElement3D element;
};

double MaxAbs(const Matrix18& K) {
  double m = 0.0;
  for (const auto& row : K) {
    for (double v : row) m = std::max(m, std::abs(v));
  }
  return m;
}

std::array<double, 18> Multiply(const Matrix18& K, const std::array<double, 18>& u) {
  std::array<double, 18> r{};
  for (int i = 0; i < 18; ++i) {
    for (int j = 0; j < 18; ++j) r[i] += K[i][j] * u[j];
  }
  return r;
}

// Sum of |K(i, j) u(j)| over j: the size of the terms that make entry i of
// K u, the scale of its rounding error.
double TermScale(const Matrix18& K, const std::array<double, 18>& u, int i) {
  double s = 0.0;
  for (int j = 0; j < 18; ++j) s += std::abs(K[i][j] * u[j]);
  return s;
}

// Block-diagonal rotation with six copies of the element's T.
Matrix18 BlockRotation(const Frame& f) {
  Matrix18 Tb{};
  for (int b = 0; b < 6; ++b) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) Tb[3 * b + r][3 * b + c] = f.T(r, c);
    }
  }
  return Tb;
}

// Bending rigidity of the element tests, in double.
double Rigidity(double E, double nu, double t) { return E * t * t * t / (12.0 * (1.0 - nu * nu)); }

// ---------------------------------------------------------------------------
// DktBending

struct Triangle {
  const char* name;
  double x[3], y[3];
};

const Triangle kTriangles[] = {
    {"right isosceles", {0, 1, 0}, {0, 0, 1}},
    {"equilateral", {0, 2, 1}, {0, 0, 1.7320508075688772}},
    {"obtuse", {0, 3, -1}, {0, 0, 0.8}},
    {"skewed off origin", {2.5, 4.0, 3.1}, {-1.0, -0.4, 1.3}},
    {"long and thin", {0, 5, 2}, {0, 0, 0.5}},
};

class FlatShell3DDktBending : public ::testing::TestWithParam<Triangle> {
 protected:
  void SetUp() override {
    const Triangle& t = GetParam();
    for (int k = 0; k < 3; ++k) {
      x[k] = static_cast<Real>(t.x[k]);
      y[k] = static_cast<Real>(t.y[k]);
    }
    const double D0 = Rigidity(kE, kNu, kThickness);
    const double db[3][3] = {{D0, kNu * D0, 0}, {kNu * D0, D0, 0}, {0, 0, (1 - kNu) * D0 / 2}};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        DB[i][j] = static_cast<Real>(db[i][j]);
        DBd[i][j] = db[i][j];
      }
    }
    DktBending(x[0], x[1], x[2], y[0], y[1], y[2], DB, Kb, alpha, A48);
    area = 0.5 * ((t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]));
    kmax = 0.0;
    for (const auto& row : Kb) {
      for (Real v : row) kmax = std::max(kmax, std::abs(static_cast<double>(v)));
    }
  }
  // Corner values (w, thx, thy) of the field w = c0 + c1 x + c2 y + (a x^2 + b y^2 + c xy) / 2.
  std::array<double, 9> Field(double c0, double c1, double c2, double a, double b, double c) const {
    std::array<double, 9> u{};
    const Triangle& t = GetParam();
    for (int k = 0; k < 3; ++k) {
      const double X = t.x[k], Y = t.y[k];
      u[3 * k] = c0 + c1 * X + c2 * Y + (a * X * X + b * Y * Y + c * X * Y) / 2.0;
      u[3 * k + 1] = c2 + b * Y + c * X / 2.0;      // thx = dw/dy
      u[3 * k + 2] = -(c1 + a * X + c * Y / 2.0);  // thy = -dw/dx
    }
    return u;
  }
  std::array<double, 9> KbTimes(const std::array<double, 9>& u) const {
    std::array<double, 9> r{};
    for (int i = 0; i < 9; ++i) {
      for (int j = 0; j < 9; ++j) r[i] += Kb[i][j] * u[j];
    }
    return r;
  }
  std::array<double, 9> AlphaTimes(const std::array<double, 9>& u) const {
    std::array<double, 9> r{};
    for (int i = 0; i < 9; ++i) {
      for (int j = 0; j < 9; ++j) r[i] += alpha[i][j] * u[j];
    }
    return r;
  }

  Real x[3], y[3];
  Real DB[3][3];
  double DBd[3][3];
  Real Kb[9][9], alpha[9][9], A48 = 0.0f;
  double area = 0.0, kmax = 0.0;
};

TEST_P(FlatShell3DDktBending, FortyEightTimesTheArea) { EXPECT_NEAR(A48, 48.0 * area, 1e-5 * 48.0 * area); }

TEST_P(FlatShell3DDktBending, StiffnessIsSymmetric) {
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < i; ++j) EXPECT_NEAR(Kb[i][j], Kb[j][i], 1e-5 * kmax) << i << "," << j;
  }
}

// w = a + b x + c y with thx = c, thy = -b strains nothing.
TEST_P(FlatShell3DDktBending, RigidBodyModesCarryNoForce) {
  const std::array<double, 9> modes[] = {Field(1, 0, 0, 0, 0, 0), Field(0, 1, 0, 0, 0, 0), Field(0, 0, 1, 0, 0, 0),
                                         Field(0.3, -0.7, 1.1, 0, 0, 0)};
  for (const auto& u : modes) {
    double unorm = 0.0;
    for (double v : u) unorm = std::max(unorm, std::abs(v));
    const auto r = KbTimes(u);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], 0.0, 2e-5 * kmax * unorm) << i;
    const auto c = AlphaTimes(u);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(c[i], 0.0, 1e-5 * unorm * 10.0) << i;
  }
}

// A quadratic w is reproduced exactly: the curvature fields are the constants
// kx = -a, ky = -b, kxy = -c everywhere (constant term 2A kappa, no xi or eta
// term), and the bending energy is A kappa^T DB kappa.
TEST_P(FlatShell3DDktBending, ConstantCurvatureIsExact) {
  struct Curvature {
    double a, b, c;
  };
  const Curvature cases[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0.4, -0.9, 0.6}};
  for (const auto& k : cases) {
    const auto u = Field(0.2, 0.1, -0.3, k.a, k.b, k.c);
    const double kappa[3] = {-k.a, -k.b, -k.c};
    const auto coef = AlphaTimes(u);
    for (int n = 0; n < 3; ++n) {
      EXPECT_NEAR(coef[3 * n] / (2.0 * area), kappa[n], 2e-5) << "component " << n;
      EXPECT_NEAR(coef[3 * n + 1] / (2.0 * area), 0.0, 2e-5) << "component " << n;
      EXPECT_NEAR(coef[3 * n + 2] / (2.0 * area), 0.0, 2e-5) << "component " << n;
    }
    const auto f = KbTimes(u);
    double energy = 0.0, exact = 0.0;
    for (int i = 0; i < 9; ++i) energy += u[i] * f[i];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) exact += area * kappa[i] * DBd[i][j] * kappa[j];
    }
    EXPECT_NEAR(energy, exact, 1e-4 * exact);
  }
}

// Jacobi eigenvalues of a symmetric matrix (double).
std::vector<double> Eigenvalues(std::vector<std::vector<double>> a) {
  const int n = static_cast<int>(a.size());
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
    }
    if (off < 1e-30) break;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
      }
    }
  }
  std::vector<double> d(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = a[i][i];
  std::sort(d.begin(), d.end());
  return d;
}

// Exactly the three rigid-body modes are free of energy: no spurious mode.
TEST_P(FlatShell3DDktBending, PositiveDefiniteApartFromRigidModes) {
  std::vector<std::vector<double>> k(9, std::vector<double>(9));
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) k[i][j] = 0.5 * (Kb[i][j] + Kb[j][i]);
  }
  const auto lambda = Eigenvalues(k);
  const double top = lambda[8];
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lambda[i], 0.0, 1e-5 * top) << i;
  for (int i = 3; i < 9; ++i) EXPECT_GT(lambda[i], 1e-4 * top) << i;
}

// Naming the corners 2, 3, 1 instead of 1, 2, 3 permutes the stiffness.
TEST_P(FlatShell3DDktBending, CornerLabellingOnlyPermutes) {
  Real Kr[9][9], ar[9][9], A48r = 0.0f;
  DktBending(x[1], x[2], x[0], y[1], y[2], y[0], DB, Kr, ar, A48r);
  EXPECT_NEAR(A48r, A48, 1e-5 * A48);
  // Corner k of the relabelled triangle is corner (k + 1) mod 3 of the original.
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      const int io = (i + 3) % 9, jo = (j + 3) % 9;
      EXPECT_NEAR(Kr[i][j], Kb[io][jo], 1e-5 * kmax) << i << "," << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FlatShell3DTriangles, FlatShell3DDktBending, ::testing::ValuesIn(kTriangles),
                         [](const ::testing::TestParamInfo<Triangle>& param) {
                           std::string n = param.param.name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// ---------------------------------------------------------------------------
// FormStiffness

const double kCornerXY[3][2] = {{0.0, 0.0}, {2.0, 0.0}, {0.6, 1.5}};

// The DKT matrix of that triangle, its corners as the element receives them.
void CornerDktBending(const Real DB[3][3], Real Kb[9][9], Real alpha[9][9], Real& A48) {
  const auto c = [](int k, int axis) { return static_cast<Real>(kCornerXY[k][axis]); };
  DktBending(c(0, 0), c(1, 0), c(2, 0), c(0, 1), c(1, 1), c(2, 1), DB, Kb, alpha, A48);
}

// In the x-y plane the element matrix is the constant-strain membrane at
// local u, v, the DKT at local w, thx, thy, nothing at thz, and the two
// parts do not couple.
TEST(FlatShell3DStiffness, FlatElementSeparatesMembraneAndBending) {
  Shell s;
  s.cornersIn(Frame{}, {}, kCornerXY);
  const Matrix18 K = s.stiffness();
  const double kmax = MaxAbs(K);

  // Membrane: t A B^T D B of the linear triangle.
  const double (&p)[3][2] = kCornerXY;
  const double twoA = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
  double bx[3], by[3];
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    bx[k] = (p[i][1] - p[j][1]) / twoA;
    by[k] = (p[j][0] - p[i][0]) / twoA;
  }
  const double D11 = kE / (1.0 - kNu * kNu), D12 = kNu * D11, G = kE / (2.0 * (1.0 + kNu));
  const double tA = kThickness * twoA / 2.0;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const double m[2][2] = {{D11 * bx[a] * bx[b] + G * by[a] * by[b], D12 * bx[a] * by[b] + G * by[a] * bx[b]},
                              {D12 * by[a] * bx[b] + G * bx[a] * by[b], D11 * by[a] * by[b] + G * bx[a] * bx[b]}};
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(K[6 * a + r][6 * b + c], tA * m[r][c], 1e-5 * kmax);
      }
    }
  }

  // Bending: the DKT matrix at local dofs 3, 4, 5 of each corner (the same
  // arithmetic, as T is the identity here).
  Real DB[3][3] = {};
  const Real D0 = std::pow(kThickness, 3.0f) * kE / ((1.0f - kNu * kNu) * 12.0f);
  DB[0][0] = DB[1][1] = D0;
  DB[0][1] = DB[1][0] = kNu * D0;
  DB[2][2] = (1.0f - kNu) * D0 / 2.0f;
  Real Kb[9][9], alpha[9][9], A48 = 0.0f;
  CornerDktBending(DB, Kb, alpha, A48);
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(K[6 * a + 2 + r][6 * b + 2 + c], Kb[3 * a + r][3 * b + c]);
      }
    }
  }

  // No coupling between membrane and bending, no drilling stiffness.
  auto membrane = [](int i) { return i % 6 < 2; };
  auto bending = [](int i) { return i % 6 >= 2 && i % 6 <= 4; };
  for (int i = 0; i < 18; ++i) {
    for (int j = 0; j < 18; ++j) {
      if ((membrane(i) && bending(j)) || i % 6 == 5 || j % 6 == 5) {
        EXPECT_EQ(K[i][j], 0.0) << i << "," << j;
      }
    }
  }
}

struct Orientation {
  const char* name;
  Vec3 axis;
  double angle;
};

const Orientation kOrientations[] = {
    {"about_z", {0, 0, 1}, 0.7},
    {"about_x", {1, 0, 0}, kPi / 2},
    {"general", {1, -2, 0.5}, 2.1},
    {"upside_down", {1, 1, 0}, kPi},
};

class FlatShell3DRotated : public ::testing::TestWithParam<Orientation> {
 protected:
  Frame frame() const { return Rotation(GetParam().axis, GetParam().angle); }
};

// An element in a rotated plane gives Tb^T K_local Tb, K_local from the same
// triangle in the x-y plane and Tb built from the rotated plane's axes.
TEST_P(FlatShell3DRotated, StiffnessIsTheRotatedLocalStiffness) {
  Shell flat;
  flat.cornersIn(Frame{}, {}, kCornerXY);
  const Matrix18 Kl = flat.stiffness();
  Shell rotated;
  const Frame f = frame();
  rotated.cornersIn(f, {1.0, -2.0, 3.0}, kCornerXY);
  const Matrix18 Kg = rotated.stiffness();
  const Matrix18 Tb = BlockRotation(f);
  const double tiny = 1e-9 * MaxAbs(Kl);  // entries that vanish up to the rounding of the axes
  for (int i = 0; i < 18; ++i) {
    for (int j = 0; j < 18; ++j) {
      double expected = 0.0, scale = tiny;
      for (int k = 0; k < 18; ++k) {
        for (int m = 0; m < 18; ++m) {
          expected += Tb[k][i] * Kl[k][m] * Tb[m][j];
          scale += std::abs(Tb[k][i] * Kl[k][m] * Tb[m][j]);
        }
      }
      EXPECT_NEAR(Kg[i][j], expected, 1e-5 * scale) << i << "," << j;
    }
  }
}

// Rigid translations and rotations of the whole element carry no force,
// and the matrix is symmetric.
TEST_P(FlatShell3DRotated, RigidMotionsCarryNoForceAndMatrixIsSymmetric) {
  Shell s;
  const Frame f = frame();
  const Vec3 origin{1.0, -2.0, 3.0};
  s.cornersIn(f, origin, kCornerXY);
  const Matrix18 K = s.stiffness();
  const double kmax = MaxAbs(K);
  for (int i = 0; i < 18; ++i) {
    for (int j = 0; j < i; ++j) EXPECT_NEAR(K[i][j], K[j][i], 1e-5 * kmax);
  }
  const Vec3 motions[][2] = {{{1, 0, 0}, {}}, {{0, 1, 0}, {}}, {{0, 0, 1}, {}},
                             {{}, {1, 0, 0}}, {{}, {0, 1, 0}}, {{}, {0, 0, 1}}};
  for (const auto& m : motions) {
    std::array<double, 18> u{};
    for (int k = 0; k < 3; ++k) {
      const Vec3 X = origin + f.toGlobal({kCornerXY[k][0], kCornerXY[k][1], 0});
      const Vec3 d = m[0] + Cross(m[1], X);
      const double v[6] = {d.x, d.y, d.z, m[1].x, m[1].y, m[1].z};
      for (int c = 0; c < 6; ++c) u[6 * k + c] = v[c];
    }
    const auto r = Multiply(K, u);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(r[i], 0.0, 1e-5 * TermScale(K, u, i)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(FlatShell3DPlanes, FlatShell3DRotated, ::testing::ValuesIn(kOrientations),
                         [](const ::testing::TestParamInfo<Orientation>& param) { return param.param.name; });

// In a model with larger element arrays (shells next to solids) the element
// fills rows and columns 1..18 and leaves the rest as cleared.
TEST(FlatShell3DStiffness, LargerElementArraysKeepTheirTailClear) {
  Shell small;
  small.cornersIn(Rotation({1, 2, 3}, 0.4), {}, kCornerXY);
  const Matrix18 K = small.stiffness();
  Shell large(8);
  large.cornersIn(Rotation({1, 2, 3}, 0.4), {}, kCornerXY);
  ASSERT_EQ(large.bench.args.nst, 48);
  large.bench.call(large.element, FormStiffness);
  for (int i = 1; i <= 48; ++i) {
    for (int j = 1; j <= 48; ++j) {
      const double expected = i <= 18 && j <= 18 ? K[i - 1][j - 1] : 0.0;
      EXPECT_EQ(large.bench.K(i, j), expected) << i << "," << j;
    }
  }
}

// ---------------------------------------------------------------------------
// FormResidual

// Without loads the residual is minus the stiffness times the displacements.
TEST_P(FlatShell3DRotated, ResidualIsMinusStiffnessTimesDisplacements) {
  Shell s;
  s.cornersIn(frame(), {0.5, 0.5, -1.0}, kCornerXY);
  const Matrix18 K = s.stiffness();
  std::array<double, 18> u{};
  for (int i = 0; i < 18; ++i) u[i] = 1e-3 * std::sin(1.0 + 2.3 * i);
  s.displacements(u);
  const auto F = s.residual();
  const auto Ku = Multiply(K, u);
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(F[i], -Ku[i], 1e-5 * TermScale(K, u, i)) << i;
}

// A face pressure q puts q A / 3 on each corner against the local normal;
// without the load flag it is ignored.
TEST_P(FlatShell3DRotated, FacePressureIsAThirdOfTheLoadPerCornerAgainstTheNormal) {
  const Frame f = frame();
  const double A = 0.5 * 2.0 * 1.5;
  for (int flag : {0, 2}) {
    Shell s;
    s.cornersIn(f, {3.0, 1.0, 2.0}, kCornerXY);
    s.bench.faceLoad(4) = 12.0f;
    s.bench.args.elementLoadFlag = flag;
    const auto F = s.residual();
    const double load = flag != 0 ? 12.0 * A / 3.0 : 0.0;
    for (int k = 0; k < 3; ++k) {
      const double expected[6] = {-load * f.e3.x, -load * f.e3.y, -load * f.e3.z, 0, 0, 0};
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(F[6 * k + c], expected[c], 1e-5 * 12.0 * A) << k << "," << c;
    }
  }
}

// An edge pressure q on edge m puts q L / 2 on both corners of the edge,
// in the element plane, along the inward normal of the edge.
TEST_P(FlatShell3DRotated, EdgePressureIsHalfTheLoadPerEdgeCornerInward) {
  const Frame f = frame();
  for (int edge = 1; edge <= 3; ++edge) {
    Shell s;
    s.cornersIn(f, {}, kCornerXY);
    s.bench.faceLoad(edge) = 5.0f;
    s.bench.args.elementLoadFlag = 1;
    const auto F = s.residual();
    const int a = edge - 1, b = edge % 3;
    const double dx = kCornerXY[b][0] - kCornerXY[a][0], dy = kCornerXY[b][1] - kCornerXY[a][1];
    const double L = std::hypot(dx, dy);
    const Vec3 inward = f.toGlobal({-dy / L, dx / L, 0});
    for (int k = 0; k < 3; ++k) {
      const double share = k == a || k == b ? 5.0 * L / 2.0 : 0.0;
      const double expected[6] = {share * inward.x, share * inward.y, share * inward.z, 0, 0, 0};
      for (int c = 0; c < 6; ++c) {
        EXPECT_NEAR(F[6 * k + c], expected[c], 1e-5 * 5.0 * L) << edge << ":" << k << "," << c;
      }
    }
  }
}

// Gravity in direction 1, 2 or 3 puts a third of the weight on each corner,
// in the negative direction; directions 0 and 4 add nothing.
TEST(FlatShell3DResidual, GravityIsAThirdOfTheWeightPerCorner) {
  const double A = 0.5 * 2.0 * 1.5;
  const double weight = kDensity * kThickness * 9.81 * A;
  for (int gd = 0; gd <= 4; ++gd) {
    Shell s;
    s.cornersIn(Rotation({0.3, 1, 0.2}, 0.9), {}, kCornerXY);
    s.bench.shared.currentElement.gravityDirection = gd;
    s.bench.shared.currentElement.gravityMagnitude = 9.81f;
    const auto F = s.residual();
    for (int k = 0; k < 3; ++k) {
      for (int c = 1; c <= 6; ++c) {
        const double expected = gd >= 1 && gd <= 3 && c == gd ? -weight / 3.0 : 0.0;
        EXPECT_NEAR(F[6 * k + c - 1], expected, 1e-5 * weight) << gd << ":" << k << "," << c;
      }
    }
  }
}

// Free thermal expansion (u = ALPHA T X) leaves no residual and no stress;
// held fast, the element carries -(D11 + D12) ALPHA T in both directions on
// all three surfaces.
TEST(FlatShell3DResidual, ThermalStrainEntersTheMembraneOnly) {
  const Frame f = Rotation({1, 1, 1}, 0.5);
  const double strain = kAlpha * 80.0;
  Shell s;
  s.cornersIn(f, {0.2, 0.1, 0.4}, kCornerXY);
  for (int k = 1; k <= 3; ++k) s.bench.T(k) = 80.0f;

  std::array<double, 18> u{};
  for (int k = 0; k < 3; ++k) {
    u[6 * k] = strain * s.bench.X(1, k + 1);
    u[6 * k + 1] = strain * s.bench.X(2, k + 1);
    u[6 * k + 2] = strain * s.bench.X(3, k + 1);
  }
  s.displacements(u);
  const auto F = s.residual();
  const double D11 = kE / (1.0 - kNu * kNu), D12 = kNu * D11;
  const double sigma = (D11 + D12) * strain;
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(F[i], 0.0, 1e-4 * sigma * kThickness) << i;
  for (const auto& line : s.surfaces()) {
    for (int v = 0; v < 5; ++v) EXPECT_NEAR(line[v], 0.0, 1e-4 * sigma) << v;
  }

  s.displacements({});
  for (const auto& line : s.surfaces()) {
    EXPECT_NEAR(line[3], -sigma, 1e-5 * sigma);  // S1
    EXPECT_NEAR(line[4], -sigma, 1e-5 * sigma);  // S2
    EXPECT_NEAR(line[0] + line[1], -2.0 * sigma, 1e-5 * sigma);
  }
}

// ---------------------------------------------------------------------------
// ReportStresses

// Result block of element 7 (material 2, property set 3, type 41), with the
// numbers exact in binary: E = 102400, NU = 0, corners (0,0), (2,0), (0,2).
struct ResultLines {
  const char* name;
  int field;       // 1: u = g x (sx = 100), 2: u = g y (txy = 50), g = 2^-10
  const char* values;  // the six fields behind "TOP:", "MID:" and "BOT:"
};

const ResultLines kResultLines[] = {
    {"uniaxial", 1,
     "     100.000         .000000E+00     .000000E+00     100.000         .000000E+00     .000000E+00"},
    {"pure_shear", 2,
     "     .000000E+00     .000000E+00     50.0000         50.0000        -50.0000         45.0000    "},
};

class FlatShell3DResultLines : public ::testing::TestWithParam<ResultLines> {};

TEST_P(FlatShell3DResultLines, BlockReadsAsTheColumnsDescribe) {
  Shell s;
  s.bench.material(102400.0f, 0.0f, 0.0f, 0.0f);
  s.bench.P(1) = 0.25f;
  s.corners({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  const Real g = 1.0f / 1024.0f;
  for (int k = 1; k <= 3; ++k) s.bench.U(1, k) = g * (GetParam().field == 1 ? s.bench.X(1, k) : s.bench.X(2, k));
  s.bench.call(s.element, ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      " ELEM   MATL   PROP   TYPE" + std::string(40, ' ') + "CENTROIDAL STRESSES",
      "    7      2      3     41" + std::string(13, ' ') + "SX" + std::string(14, ' ') + "SY" +
          std::string(14, ' ') + "SXY" + std::string(13, ' ') + "S1" + std::string(14, ' ') + "S2" +
          std::string(12, ' ') + "ANGLE",
      " " + std::string(27, ' ') + "TOP:" + GetParam().values,
      " " + std::string(27, ' ') + "MID:" + GetParam().values,
      " " + std::string(27, ' ') + "BOT:" + GetParam().values,
  };
  EXPECT_EQ(s.bench.listing.records, expected);
  EXPECT_TRUE(s.bench.screen.records.empty());
}

INSTANTIATE_TEST_SUITE_P(FlatShell3DFields, FlatShell3DResultLines, ::testing::ValuesIn(kResultLines),
                         [](const ::testing::TestParamInfo<ResultLines>& param) { return param.param.name; });

// Membrane patch: a linear in-plane displacement of a rotated element gives
// the exact constant stress, equal on all three surfaces.
TEST_P(FlatShell3DRotated, LinearInPlaneDisplacementGivesExactConstantStress) {
  const Frame f = frame();
  Shell s;
  s.cornersIn(f, {1.0, 2.0, -0.5}, kCornerXY);
  const double ex = 2e-4, ey = -1e-4, gxy = 3e-4;
  std::array<double, 18> u{};
  for (int k = 0; k < 3; ++k) {
    const double x = kCornerXY[k][0], y = kCornerXY[k][1];
    const Vec3 d = f.toGlobal({1e-3 + ex * x + gxy * y, -2e-3 + ey * y, 5e-4});
    u[6 * k] = d.x;
    u[6 * k + 1] = d.y;
    u[6 * k + 2] = d.z;
  }
  s.displacements(u);
  const double D11 = kE / (1.0 - kNu * kNu), D12 = kNu * D11, G = kE / (2.0 * (1.0 + kNu));
  const double sx = D11 * ex + D12 * ey, sy = D12 * ex + D11 * ey, txy = G * gxy;
  const double m = (sx + sy) / 2, r = std::hypot((sx - sy) / 2, txy);
  const double expected[6] = {sx, sy, txy, m + r, m - r, std::atan2(txy, (sx - sy) / 2) * 90.0 / kPi};
  for (const auto& line : s.surfaces()) {
    for (int v = 0; v < 5; ++v) EXPECT_NEAR(line[v], expected[v], 2e-4 * std::abs(sx)) << v;
    EXPECT_NEAR(line[5], expected[5], 1e-3) << "angle";
  }
}

// Pure bending of one element: a constant curvature field gives MID = 0 and
// TOP = -BOT = 6 DB kappa / t^2.
TEST_P(FlatShell3DRotated, ConstantCurvatureGivesOppositeSurfaceStresses) {
  const Frame f = frame();
  Shell s;
  s.cornersIn(f, {-1.0, 0.5, 2.0}, kCornerXY);
  const double kx = 1e-3, ky = -4e-4, kxy = 6e-4;  // w = -(kx x^2 + ky y^2 + kxy x y) / 2
  std::array<double, 18> u{};
  for (int k = 0; k < 3; ++k) {
    const double x = kCornerXY[k][0], y = kCornerXY[k][1];
    const double w = -(kx * x * x + ky * y * y + kxy * x * y) / 2.0;
    const double thx = -(ky * y + kxy * x / 2.0), thy = kx * x + kxy * y / 2.0;
    const Vec3 d = f.toGlobal({0, 0, w}), th = f.toGlobal({thx, thy, 0});
    const double v[6] = {d.x, d.y, d.z, th.x, th.y, th.z};
    for (int c = 0; c < 6; ++c) u[6 * k + c] = v[c];
  }
  s.displacements(u);
  const double D0 = Rigidity(kE, kNu, kThickness);
  const double M[3] = {D0 * (kx + kNu * ky), D0 * (kNu * kx + ky), D0 * (1 - kNu) / 2 * kxy};
  const double t2 = kThickness * kThickness;
  const auto lines = s.surfaces();
  const double scale = 6.0 * D0 * kx / t2;
  for (int v = 0; v < 3; ++v) {
    EXPECT_NEAR(lines[0][v], 6.0 * M[v] / t2, 1e-4 * scale) << v;
    EXPECT_NEAR(lines[1][v], 0.0, 1e-4 * scale) << v;
    EXPECT_NEAR(lines[2][v], -6.0 * M[v] / t2, 1e-4 * scale) << v;
  }
}

// For any bending state the curvatures are linear, so their centroid values
// are their means over the triangle. The mean follows from K_b alone: with
// u_n the corner values of the unit constant curvature n,
// u_n^T K_b u = A (DB kappa_mean)_n, i.e. the mean moment. TOP - BOT must be
// 12 times that moment over t^2.
TEST_P(FlatShell3DRotated, SurfaceStressesUseTheCentroidMoments) {
  const Frame f = frame();
  Shell s;
  s.cornersIn(f, {0.3, -0.2, 1.0}, kCornerXY);
  std::array<double, 9> ub{};
  for (int i = 0; i < 9; ++i) ub[i] = 1e-3 * std::cos(0.5 + 1.7 * i);
  std::array<double, 18> u{};
  for (int k = 0; k < 3; ++k) {
    const Vec3 d = f.toGlobal({0, 0, ub[3 * k]}), th = f.toGlobal({ub[3 * k + 1], ub[3 * k + 2], 0});
    const double v[6] = {d.x, d.y, d.z, th.x, th.y, th.z};
    for (int c = 0; c < 6; ++c) u[6 * k + c] = v[c];
  }
  s.displacements(u);
  const auto lines = s.surfaces();

  Real DB[3][3] = {};
  const Real D0 = std::pow(kThickness, 3.0f) * kE / ((1.0f - kNu * kNu) * 12.0f);
  DB[0][0] = DB[1][1] = D0;
  DB[0][1] = DB[1][0] = kNu * D0;
  DB[2][2] = (1.0f - kNu) * D0 / 2.0f;
  Real Kb[9][9], alpha[9][9], A48 = 0.0f;
  CornerDktBending(DB, Kb, alpha, A48);
  const double A = 1.5;
  const double t2 = kThickness * kThickness;
  double M[3];
  for (int n = 0; n < 3; ++n) {
    std::array<double, 9> un{};  // kappa_n = 1: w = -x^2/2, -y^2/2 or -xy/2
    for (int k = 0; k < 3; ++k) {
      const double x = kCornerXY[k][0], y = kCornerXY[k][1];
      const double w[3] = {-x * x / 2, -y * y / 2, -x * y / 2};
      const double thx[3] = {0, -y, -x / 2}, thy[3] = {x, 0, y / 2};
      un[3 * k] = w[n];
      un[3 * k + 1] = thx[n];
      un[3 * k + 2] = thy[n];
    }
    double e = 0.0;
    for (int i = 0; i < 9; ++i) {
      for (int j = 0; j < 9; ++j) e += un[i] * Kb[i][j] * ub[j];
    }
    M[n] = e / A;
  }
  const double scale = 6.0 * std::max({std::abs(M[0]), std::abs(M[1]), std::abs(M[2])}) / t2;
  for (int v = 0; v < 3; ++v) {
    EXPECT_NEAR((lines[0][v] - lines[2][v]) / 2.0, 6.0 * M[v] / t2, 1e-4 * scale) << v;
    EXPECT_NEAR(lines[1][v], 0.0, 1e-4 * scale) << v;
  }
}

// Corners 1, 3, 2 instead of 1, 2, 3 turn the local normal over: what the
// first numbering reports for the bottom surface, the second reports for the top.
TEST(FlatShell3DReport, ClockwiseCornersSwapTheSurfaces) {
  auto run = [](int second, int third) {
    Shell s;
    const Vec3 p[3] = {{0, 0, 0}, {2, 0, 0}, {0.6, 1.5, 0}};
    const int order[3] = {0, second, third};
    s.corners(p[order[0]], p[order[1]], p[order[2]]);
    for (int k = 0; k < 3; ++k) {
      const Vec3 X = p[order[k]];
      s.bench.U(3, k + 1) = static_cast<Real>(-(1e-3 * X.x * X.x) / 2.0);  // global w = -x^2 / 2000
      s.bench.U(5, k + 1) = static_cast<Real>(1e-3 * X.x);                 // global thy = -dw/dx
      s.bench.U(1, k + 1) = static_cast<Real>(2e-4 * X.x);                 // some membrane stress
    }
    return s.surfaces();
  };
  const auto ccw = run(1, 2), cw = run(2, 1);
  EXPECT_GT(ccw[0][3] - ccw[2][3], 1.0);  // bending visible
  for (int v = 3; v <= 4; ++v) {         // principal stresses do not depend on the in-plane axes
    EXPECT_NEAR(cw[0][v], ccw[2][v], 1e-4 * std::abs(ccw[0][3]));
    EXPECT_NEAR(cw[1][v], ccw[1][v], 1e-4 * std::abs(ccw[0][3]));
    EXPECT_NEAR(cw[2][v], ccw[0][v], 1e-4 * std::abs(ccw[0][3]));
  }
}

// ---------------------------------------------------------------------------
// Small assemblies: a strip under end moments and a simply supported plate.

// A mesh of shell triangles in one plane (the frame's e1-e2 plane),
// assembled in double in the frame's axes so that local dofs can be
// restrained, and solved densely.
class ShellMesh {
 public:
  explicit ShellMesh(const Frame& f) : frame_(f) {}

  int addNode(double x, double y) {
    plane_.push_back({x, y, 0});
    return static_cast<int>(plane_.size()) - 1;
  }
  void addElement(int a, int b, int c) { elements_.push_back({a, b, c}); }
  std::size_t elementCount() const { return elements_.size(); }

  // Stiffness, and the loads of a face pressure q, in the frame's axes:
  // element dofs in the frame are Tb times the global ones.
  void assemble(Real pressure) {
    const std::size_t n = dofs();
    K_.assign(n * n, 0.0);
    F_.assign(n, 0.0);
    fixed_.assign(n, false);
    const Matrix18 Tb = BlockRotation(frame_);
    for (const auto& e : elements_) {
      Shell s;
      s.corners(global(e[0]), global(e[1]), global(e[2]));
      const Matrix18 Kg = s.stiffness();
      s.bench.faceLoad(4) = pressure;
      s.bench.args.elementLoadFlag = pressure != 0.0f ? 1 : 0;
      const auto Fg = s.residual();
      for (std::size_t i = 0; i < 18; ++i) {
        const std::size_t gi = dof(e[i / 6], i % 6);
        for (std::size_t k = 0; k < 18; ++k) F_[gi] += Tb[i][k] * Fg[k];
        for (std::size_t j = 0; j < 18; ++j) {
          const std::size_t gj = dof(e[j / 6], j % 6);
          for (std::size_t k = 0; k < 18; ++k) {
            for (std::size_t m = 0; m < 18; ++m) K_[gi * n + gj] += Tb[i][k] * Kg[k][m] * Tb[j][m];
          }
        }
      }
    }
  }
  void fix(int node, int d) { fixed_[dof(node, static_cast<std::size_t>(d))] = true; }
  void load(int node, int d, double v) { F_[dof(node, static_cast<std::size_t>(d))] += v; }

  // Solves for the free dofs (Gauss elimination with partial pivoting);
  // returns all displacements in the frame's axes.
  std::vector<double> solve() const {
    const std::size_t n = dofs();
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < n; ++i) {
      if (!fixed_[i]) free.push_back(i);
    }
    const std::size_t m = free.size();
    std::vector<double> A(m * m), b(m);
    for (std::size_t i = 0; i < m; ++i) {
      b[i] = F_[free[i]];
      for (std::size_t j = 0; j < m; ++j) A[i * m + j] = K_[free[i] * n + free[j]];
    }
    auto a = [&](std::size_t i, std::size_t j) -> double& { return A[i * m + j]; };
    for (std::size_t c = 0; c < m; ++c) {
      std::size_t p = c;
      for (std::size_t r = c + 1; r < m; ++r) {
        if (std::abs(a(r, c)) > std::abs(a(p, c))) p = r;
      }
      for (std::size_t j = 0; j < m; ++j) std::swap(a(c, j), a(p, j));
      std::swap(b[c], b[p]);
      for (std::size_t r = c + 1; r < m; ++r) {
        const double f = a(r, c) / a(c, c);
        if (f == 0.0) continue;
        for (std::size_t j = c; j < m; ++j) a(r, j) -= f * a(c, j);
        b[r] -= f * b[c];
      }
    }
    std::vector<double> u(n, 0.0);
    for (std::size_t r = m; r-- > 0;) {
      double s = b[r];
      for (std::size_t j = r + 1; j < m; ++j) s -= a(r, j) * u[free[j]];
      u[free[r]] = s / a(r, r);
    }
    return u;
  }
  double displacement(const std::vector<double>& u, int node, int d) const {
    return u[dof(node, static_cast<std::size_t>(d))];
  }

  // ReportStresses of element e for the frame displacements u.
  std::array<std::array<double, 6>, 3> surfaces(std::size_t e, const std::vector<double>& u) const {
    Shell s;
    const auto& c = elements_[e];
    s.corners(global(c[0]), global(c[1]), global(c[2]));
    for (int k = 0; k < 3; ++k) {
      const std::size_t base = dof(c[static_cast<std::size_t>(k)], 0);
      const Vec3 d = frame_.toGlobal({u[base], u[base + 1], u[base + 2]});
      const Vec3 th = frame_.toGlobal({u[base + 3], u[base + 4], u[base + 5]});
      const double v[6] = {d.x, d.y, d.z, th.x, th.y, th.z};
      for (int i = 0; i < 6; ++i) s.bench.U(i + 1, k + 1) = static_cast<Real>(v[i]);
    }
    return s.surfaces();
  }

 private:
  std::size_t dofs() const { return 6 * plane_.size(); }
  static std::size_t dof(int node, std::size_t d) { return 6 * static_cast<std::size_t>(node) + d; }
  Vec3 global(int node) const { return frame_.toGlobal(plane_[static_cast<std::size_t>(node)]); }

  Frame frame_;
  std::vector<Vec3> plane_;
  std::vector<std::array<int, 3>> elements_;
  std::vector<double> K_, F_;
  std::vector<bool> fixed_;
};

// A strip of 4 x 1 squares, two triangles each with alternating diagonals
// and the corner 1 -> 2 edge along the strip, lying in a tilted plane, under
// equal and opposite end moments m per unit width. The exact answer is the
// constant-curvature state with free long edges: Mx = m, My = Mxy = 0, so
// kx = m / (D (1 - NU^2)), ky = -NU kx; DKT reproduces it exactly.
TEST(FlatShell3DStrip, EndMomentsGiveExactConstantCurvature) {
  const Frame f = Rotation({1, 0.5, -0.3}, 0.8);
  ShellMesh mesh(f);
  constexpr std::size_t cells = 4;
  const double length = 4.0, width = 1.0, m = 1.0;
  std::array<int, cells + 1> lower{}, upper{};
  for (std::size_t i = 0; i <= cells; ++i) {
    const double x = length * static_cast<double>(i) / cells;
    lower[i] = mesh.addNode(x, 0.0);
    upper[i] = mesh.addNode(x, width);
  }
  for (std::size_t i = 0; i < cells; ++i) {
    if (i % 2 == 0) {
      mesh.addElement(lower[i], lower[i + 1], upper[i + 1]);
      mesh.addElement(upper[i + 1], upper[i], lower[i]);
    } else {
      mesh.addElement(lower[i], lower[i + 1], upper[i]);
      mesh.addElement(upper[i + 1], upper[i], lower[i + 1]);
    }
  }
  mesh.assemble(0.0f);
  // Membrane and drilling dofs held (local u, v, thz); w held at three corners.
  for (const auto& row : {lower, upper}) {
    for (int node : row) {
      for (int d : {0, 1, 5}) mesh.fix(node, d);
    }
  }
  mesh.fix(lower[0], 2);
  mesh.fix(upper[0], 2);
  mesh.fix(lower[cells], 2);
  // End moments about the local y axis: m width / 2 at each end corner.
  for (const int node : {lower[0], upper[0]}) mesh.load(node, 4, -m * width / 2.0);
  for (const int node : {lower[cells], upper[cells]}) mesh.load(node, 4, m * width / 2.0);
  const auto u = mesh.solve();

  const double D = Rigidity(kE, kNu, kThickness);
  const double kx = m / (D * (1.0 - kNu * kNu)), ky = -kNu * kx;
  // thy = -dw/dx = kx x + const, thx = dw/dy = -ky y + const.
  for (std::size_t i = 0; i <= cells; ++i) {
    const double x = length * static_cast<double>(i) / cells;
    for (const int node : {lower[i], upper[i]}) {
      EXPECT_NEAR(mesh.displacement(u, node, 4) - mesh.displacement(u, lower[0], 4), kx * x, 1e-4 * kx * length);
    }
    EXPECT_NEAR(mesh.displacement(u, upper[i], 3) - mesh.displacement(u, lower[i], 3), -ky * width,
                1e-4 * kx * length);
  }
  // Every element: TOP sx = 6 m / t^2 = S1, MID zero, BOT the opposite.
  const double s = 6.0 * m / (kThickness * kThickness);
  const double top[5] = {s, 0, 0, s, 0}, bot[5] = {-s, 0, 0, 0, -s};
  for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
    const auto lines = mesh.surfaces(e, u);
    for (int v = 0; v < 5; ++v) {
      EXPECT_NEAR(lines[0][v], top[v], 1e-4 * s) << "element " << e << " TOP " << v;
      EXPECT_NEAR(lines[1][v], 0.0, 1e-4 * s) << "element " << e << " MID " << v;
      EXPECT_NEAR(lines[2][v], bot[v], 1e-4 * s) << "element " << e << " BOT " << v;
    }
  }
}

// Centre deflection of the simply supported square plate under uniform
// pressure, Navier's double series: w = 16 q / (pi^6 D) sum over odd m, n of
// (-1)^((m+n)/2-1) / (m n (m^2 + n^2)^2 / a^4).
double NavierCentreDeflection(double q, double a, double D) {
  double sum = 0.0;
  for (int m = 1; m < 400; m += 2) {
    for (int n = 1; n < 400; n += 2) {
      const double sign = ((m + n) / 2 - 1) % 2 == 0 ? 1.0 : -1.0;
      const double mn = (m * m + n * n) / (a * a);
      sum += sign / (m * n * mn * mn);
    }
  }
  return 16.0 * q * sum / (std::pow(kPi, 6.0) * D);
}

// Centre deflection of an N x N mesh of the unit square plate (hard simple
// support: w and the rotation along each edge held), pressure q.
double MeshCentreDeflection(int N, Real q) {
  ShellMesh mesh(Frame{});
  std::vector<int> id;
  for (int j = 0; j <= N; ++j) {
    for (int i = 0; i <= N; ++i) id.push_back(mesh.addNode(static_cast<double>(i) / N, static_cast<double>(j) / N));
  }
  auto node = [&](int i, int j) { return id[static_cast<std::size_t>(j * (N + 1) + i)]; };
  for (int j = 0; j < N; ++j) {
    for (int i = 0; i < N; ++i) {
      mesh.addElement(node(i, j), node(i + 1, j), node(i + 1, j + 1));
      mesh.addElement(node(i + 1, j + 1), node(i, j + 1), node(i, j));
    }
  }
  mesh.assemble(q);
  for (int j = 0; j <= N; ++j) {
    for (int i = 0; i <= N; ++i) {
      const int n = node(i, j);
      for (int dof : {0, 1, 5}) mesh.fix(n, dof);
      if (i == 0 || i == N) {
        mesh.fix(n, 2);
        mesh.fix(n, 3);  // thx = dw/dy = 0 along x = const
      }
      if (j == 0 || j == N) {
        mesh.fix(n, 2);
        mesh.fix(n, 4);  // thy = -dw/dx = 0 along y = const
      }
    }
  }
  const auto u = mesh.solve();
  return mesh.displacement(u, node(N / 2, N / 2), 2);
}

// The pressure pushes against the normal (+z), so the plate deflects to -z;
// the error falls with the mesh towards the series value.
TEST(FlatShell3DSimplySupportedPlate, ConvergesToTheSeriesSolution) {
  const Real q = 1.0f;
  const double D = Rigidity(kE, kNu, kThickness);
  const double exact = -NavierCentreDeflection(q, 1.0, D);
  double previous = 1.0;
  for (int N : {4, 8, 16}) {
    const double error = std::abs(MeshCentreDeflection(N, q) / exact - 1.0);
    EXPECT_LT(error, previous / 3.0) << "N = " << N;  // second order in the mesh size
    previous = error;
  }
  EXPECT_LT(previous, 0.004);
}

// ---------------------------------------------------------------------------
// Stops and inert codes

struct Degenerate {
  const char* name;
  Vec3 p[3];
};

const Degenerate kDegenerate[] = {
    {"corners_1_and_2_coincide", {{1, 2, 3}, {1, 2, 3}, {4, 0, 1}}},
    {"corners_1_and_3_coincide", {{1, 2, 3}, {4, 0, 1}, {1, 2, 3}}},
    {"corners_2_and_3_coincide", {{1, 2, 3}, {4, 0, 1}, {4, 0, 1}}},
    {"all_corners_coincide", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {"corners_in_a_line", {{0.1, 0.2, 0.3}, {0.4, 0.8, 1.2}, {1.0, 2.0, 3.0}}},
    {"corner_1_between_the_others", {{1.0, 1.0, 0.0}, {3.0, 2.0, 0.0}, {-1.0, 0.0, 0.0}}},
};

class FlatShell3DZeroArea : public ::testing::TestWithParam<Degenerate> {};

TEST_P(FlatShell3DZeroArea, StopsNamingTheElement) {
  for (ElementOperation op : {FormStiffness, ReportStresses, FormResidual}) {
    Shell s;
    const auto& p = GetParam().p;
    s.corners(p[0], p[1], p[2]);
    EXPECT_THROW(s.bench.call(s.element, op), ProgramStop);
    EXPECT_EQ(s.bench.screen.records, (std::vector<std::string>{"", "  ZERO AREA FOR SHELL ELEM    7"}));
    EXPECT_TRUE(s.bench.listing.records.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(FlatShell3DDegenerate, FlatShell3DZeroArea, ::testing::ValuesIn(kDegenerate),
                         [](const ::testing::TestParamInfo<Degenerate>& param) { return param.param.name; });

TEST(FlatShell3DStops, StopStatusIsOne) {
  Shell s;
  s.corners({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  try {
    s.bench.call(s.element, FormStiffness);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
}

// A thin but proper triangle is not refused.
TEST(FlatShell3DStops, ThinTriangleIsAccepted) {
  Shell s;
  s.corners({0, 0, 0}, {10, 0, 0}, {5, 0.01, 0});
  EXPECT_NO_THROW(s.bench.call(s.element, FormStiffness));
  EXPECT_GT(s.bench.K(1, 1), 0.0f);
}

// Six dofs per node and element arrays of at least 18 are needed.
TEST(FlatShell3DStops, WrongArraySizesStopNamingTheElement) {
  struct Sizes {
    int ndf, nst;
  };
  for (const Sizes z : {Sizes{3, 0}, Sizes{6, 12}}) {
    ElementBench bench(z.ndf, 3, 3, 0, z.nst);
    FlatShellElement3D element(bench.shared);
    bench.material(kE, kNu, kDensity, kAlpha);
    bench.P(1) = kThickness;
    bench.identity(12, 40, 1, 1, 3);
    bench.node(1, 0, 0);
    bench.node(2, 1, 0);
    bench.node(3, 0, 1);
    for (ElementOperation op : {FormStiffness, ReportStresses, FormResidual}) {
      bench.screen.records.clear();
      EXPECT_THROW(bench.call(element, op), ProgramStop);
      EXPECT_EQ(bench.screen.records,
                (std::vector<std::string>{"", "  SHELL ELEMENT NEEDS NDF = 6, NST >= 18 FOR ELEM   12"}));
    }
  }
}

// Codes 1, 2 and 5 return at once: nothing written, no check made.
TEST(FlatShell3DStops, OtherCodesDoNothing) {
  Shell s;
  s.corners({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  for (int code : {1, 2, 5}) {
    for (int i = 1; i <= 18; ++i) {
      s.bench.F(i) = 7.0f;
      for (int j = 1; j <= 18; ++j) s.bench.K(i, j) = 7.0f;
    }
    s.bench.args.operation = code;
    EXPECT_NO_THROW(s.element(s.bench.args));
    for (int i = 1; i <= 18; ++i) {
      EXPECT_EQ(s.bench.F(i), 7.0f);
      for (int j = 1; j <= 18; ++j) EXPECT_EQ(s.bench.K(i, j), 7.0f);
    }
  }
  EXPECT_TRUE(s.bench.listing.records.empty());
  EXPECT_TRUE(s.bench.screen.records.empty());
}

}  // namespace
}  // namespace fea
