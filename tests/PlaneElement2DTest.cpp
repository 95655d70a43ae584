// Isoparametric plane element (types 1, 2, 6 to 9, 36 to 100), one element at
// a time on the element bench: stiffness against hand integration, patch
// tests on distorted 3- to 9-node elements, thermal, face and gravity loads,
// the result lines and the stops for input outside the element's data model.
#include "elements2d/PlaneElement2D.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

constexpr Real kE = 1000.0f;
constexpr Real kNu = 0.25f;
// The constants of kE and kNu, worked out by hand.
constexpr double kD11Stress = 1000.0 / 0.9375, kD12Stress = 0.25 * kD11Stress;
// For plane strain D11 = E (1 - nu) / ((1 + nu)(1 - 2 nu)) = 750 / 0.625 = 1200 and D12 = E nu /
// 0.625 = 400. The shear modulus below is the same in both states.
constexpr double kD11Strain = 1200.0, kD12Strain = 400.0;
constexpr double kG = 400.0;

struct Shape {
  const char* name;
  int nodes;                // local nodes used (the active node count)
  std::vector<Real> xy;    // x, y of local nodes 1..nodes
  std::vector<int> absent;  // local nodes whose node number is 0
};

// One element on its own bench: number 12, material 3, property set 2; the
// bench has at least four node entries, so a triangle has an empty fourth.
struct Element {
  explicit Element(const Shape& s, int type = 1, int ndf = 2, int nen = 0)
      : bench(ndf, 2, std::max({s.nodes, 4, nen})), routine(bench.shared) {
    for (int a = 1; a <= s.nodes; ++a) bench.node(a, s.xy[2 * a - 2], s.xy[2 * a - 1]);
    for (const int a : s.absent) bench.node(a, 0.0f, 0.0f, 0.0f, 0);
    bench.identity(12, type, 3, 2, s.nodes);
    bench.material(kE, kNu, 0.0f, 0.0f);
    bench.P(2) = 3.0f;
    bench.P(3) = 3.0f;
    bench.P(4) = 1.0f;
  }
  void Call(ElementOperation operation) { bench.call(routine, operation); }
  bool Present(int a) const {
    return a <= bench.shared.currentElement.activeNodeCount && bench.args.elementConnectivity(a) != 0;
  }
  // u = u0 + ux x + uy y, v = v0 + vx x + vy y at every present node.
  void ImposeLinear(Real u0, Real ux, Real uy, Real v0, Real vx, Real vy) {
    for (int a = 1; a <= bench.shared.currentElement.activeNodeCount; ++a) {
      if (!Present(a)) continue;
      const Real x = bench.X(1, a), y = bench.X(2, a);
      bench.U(1, a) = u0 + ux * x + uy * y;
      bench.U(2, a) = v0 + vx * x + vy * y;
    }
  }
  int nst() const { return bench.args.nst; }

  // The bench must stay declared before the routine: members are built in this order, and the
  // routine is constructed from bench.shared.
  ElementBench bench;
  PlaneElement2D routine;
};

// ------------------------------------------------------------------ shapes

const std::vector<Real> kCorners = {0, 0, 4, -0.5f, 5, 3, -0.5f, 2.5f};

std::vector<Real> Join(std::vector<Real> a, const std::vector<Real>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Distorted elements with curved edges (midside nodes off the edge midpoints).
std::vector<Shape> CurvedShapes() {
  const std::vector<Real> eight = Join(kCorners, {2, -0.6f, 4.7f, 1.2f, 2.3f, 3.1f, -0.4f, 1.3f});
  std::vector<Real> seven = eight;
  seven.resize(14);
  seven[10] = seven[11] = 0.0f;
  std::vector<Real> six = eight;
  six.resize(12);
  return {
      {"3 nodes", 3, {0, 0, 3, 0.5f, 1, 2.5f}, {}},
      {"4 nodes", 4, kCorners, {}},
      {"6 nodes", 6, six, {}},
      {"7 nodes, node 6 absent", 7, seven, {6}},
      {"8 nodes", 8, eight, {}},
      {"9 nodes", 9, Join(eight, {2.1f, 1.3f}), {}},
  };
}

// Distorted elements with straight edges and midside nodes at the midpoints,
// so that the face loads (straight length) match the edges exactly.
std::vector<Shape> StraightShapes() {
  const std::vector<Real> eight = Join(kCorners, {2, -0.25f, 4.5f, 1.25f, 2.25f, 2.75f, -0.25f, 1.25f});
  std::vector<Real> noFive = eight;
  noFive[8] = noFive[9] = 0.0f;
  return {
      {"3 nodes", 3, {0, 0, 3, 0.5f, 1, 2.5f}, {}},
      {"4 nodes", 4, kCorners, {}},
      {"8 nodes", 8, eight, {}},
      {"8 nodes, node 5 absent", 8, noFive, {5}},
      {"9 nodes", 9, Join(eight, {2.2f, 1.2f}), {}},
  };
}

Shape Square(Real side, int nodes = 4) {
  const Real h = side / 2.0f;
  std::vector<Real> xy = {0, 0, side, 0, side, side, 0, side, h, 0, side, h, h, side, 0, h, h, h};
  xy.resize(static_cast<std::size_t>(2 * nodes));
  return {"square", nodes, xy, {}};
}

Shape RightTriangle(Real side) { return {"triangle", 3, {0, 0, side, 0, 0, side}, {}}; }

// ------------------------------------------------------- listing helpers

const std::string kHeading1 =
    " ELEM MATL PROP TYPE      X-COORD      Y-COORD    XX-STRESS    XY-STRESS    YY-STRESS"
    "   1-STRESS     2-STRESS     ANGLE";
// The 50 blanks make each strain heading end in the same column as the stress heading above it;
// XX-STRAIN and XX-STRESS both end at column 59.
const std::string kHeading2 = std::string(50, ' ') + "XX-STRAIN    XY-STRAIN    YY-STRAIN";

struct Printed {
  Real x, y, sxx, txy, syy, s1, s2, angle, exx, gxy, eyy;
};

// The points of a stress listing, six records each: two blank lines, the
// heading and the two result lines.
std::vector<Printed> PrintedPoints(const MemorySink& listing) {
  const auto& r = listing.records;
  EXPECT_EQ(r.size() % 6, 0u);
  std::vector<Printed> points;
  // The bound k + 6 <= size keeps an incomplete last group from being read past its end; the
  // remainder check above has already reported it.
  for (std::size_t k = 0; k + 6 <= r.size(); k += 6) {
    EXPECT_EQ(r[k], "");
    EXPECT_EQ(r[k + 1], "");
    EXPECT_EQ(r[k + 2], kHeading1);
    EXPECT_EQ(r[k + 3], kHeading2);
    const std::string& a = r[k + 4];
    const std::string& b = r[k + 5];
    // The last field of the first line starts at 111 and is 8 wide, giving 119 characters; that of
    // the second starts at 72 and is 13 wide, giving 85.
    EXPECT_EQ(a.size(), 119u);
    EXPECT_EQ(b.size(), 85u);
    // Conversion skips the blanks before a number and ends at those after it, so a field is cut by
    // its column width and needs no trimming. It also accepts forms without a leading zero, such
    // as .2000E-02.
    auto at = [](const std::string& s, std::size_t pos, std::size_t w) { return std::stof(s.substr(pos, w)); };
    points.push_back({at(a, 20, 13), at(a, 33, 13), at(a, 46, 13), at(a, 59, 13), at(a, 72, 13), at(a, 85, 13),
                      at(a, 98, 13), at(a, 111, 8), at(b, 46, 13), at(b, 59, 13), at(b, 72, 13)});
  }
  return points;
}

// Four significant digits are printed.
void ExpectPrinted(Real printed, double exact, double scale, const char* what) {
  EXPECT_NEAR(printed, exact, 6e-4 * std::max(std::fabs(exact), scale)) << what;
}

// ---------------------------------------------------------------- stiffness

TEST(PlaneElement2DStiffness, UnitSquareMatchesHandIntegration) {
  // Unit square: for nodes 1 and 2, Ixx = -1/3, Iyy = 1/6, Ixy = 1/4,
  // Iyx = -1/4; for node 1 with itself, Ixx = Iyy = 1/3, Ixy = Iyx = 1/4.
  struct Case {
    int type;
    double D11, D12;
  };
  const Case cases[] = {{1, kD11Stress, kD12Stress}, {2, kD11Strain, kD12Strain}, {6, kD11Stress, kD12Stress},
                        {9, kD11Stress, kD12Stress},  {36, kD11Stress, kD12Stress}, {100, kD11Stress, kD12Stress}};
  for (const Case& c : cases) {
    for (const Real order : {2.0f, 3.0f}) {
      SCOPED_TRACE("type " + std::to_string(c.type) + ", order " + std::to_string(order));
      Element e(Square(1.0f), c.type);
      e.bench.P(2) = order;
      e.Call(FormStiffness);
      ElementBench& k = e.bench;
      const double tol = 1e-5 * c.D11;
      EXPECT_NEAR(k.K(1, 1), (c.D11 + kG) / 3.0, tol);
      EXPECT_NEAR(k.K(2, 2), (c.D11 + kG) / 3.0, tol);
      EXPECT_NEAR(k.K(1, 2), (c.D12 + kG) / 4.0, tol);
      EXPECT_NEAR(k.K(1, 3), -c.D11 / 3.0 + kG / 6.0, tol);
      EXPECT_NEAR(k.K(2, 4), c.D11 / 6.0 - kG / 3.0, tol);
      EXPECT_NEAR(k.K(1, 4), c.D12 / 4.0 - kG / 4.0, tol);
      EXPECT_NEAR(k.K(2, 3), -c.D12 / 4.0 + kG / 4.0, tol);
    }
  }
}

TEST(PlaneElement2DStiffness, TwoAndThreePointRulesAgreeOnBilinearElements) {
  // Both shapes map from the reference square with a constant Jacobian, so the integrand stays a
  // polynomial that two points integrate exactly. A general quadrilateral gives rational terms,
  // and the two orders would then differ.
  const Shape shapes[] = {Square(1.0f), {"parallelogram", 4, {0, 0, 2, 0, 3, 1, 1, 1}, {}}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Element two(s), three(s);
    two.bench.P(2) = 2.0f;
    three.bench.P(2) = 3.0f;
    two.Call(FormStiffness);
    three.Call(FormStiffness);
    for (int i = 1; i <= 8; ++i) {
      for (int j = 1; j <= 8; ++j) {
        EXPECT_NEAR(two.bench.K(i, j), three.bench.K(i, j), 1e-5f * kD11Stress) << i << "," << j;
      }
    }
  }
}

TEST(PlaneElement2DStiffness, SymmetricWithRigidBodyMotionsFree) {
  for (const Shape& s : CurvedShapes()) {
    for (const Real order : {2.0f, 3.0f}) {
      SCOPED_TRACE(std::string(s.name) + ", order " + std::to_string(order));
      Element e(s, 2);
      e.bench.P(2) = order;
      e.Call(FormStiffness);
      const int n = e.nst();
      Real kMax = 0.0f;
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
          EXPECT_EQ(e.bench.K(i, j), e.bench.K(j, i)) << i << "," << j;
          kMax = std::max(kMax, std::fabs(e.bench.K(i, j)));
        }
      }
      // Two translations and the rotation u = -y, v = x.
      const Real modes[3][6] = {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, -1, 0, 1, 0}};
      for (const auto& m : modes) {
        e.ImposeLinear(m[0], m[1], m[2], m[3], m[4], m[5]);
        for (int i = 1; i <= n; ++i) {
          double Ku = 0.0;
          for (int j = 1; j <= n; ++j) Ku += e.bench.K(i, j) * e.bench.args.elementDisplacements(j);
          EXPECT_NEAR(Ku, 0.0, 2e-5 * kMax * 6.0) << "row " << i;
        }
      }
    }
  }
}

// Displacements with no pattern, row by row.
void ArbitraryDisplacements(Element& e) {
  for (int a = 1; a <= e.bench.shared.currentElement.activeNodeCount; ++a) {
    if (!e.Present(a)) continue;
    e.bench.U(1, a) = 0.001f * std::sin(1.7f * static_cast<Real>(a));
    e.bench.U(2, a) = 0.001f * std::cos(2.3f * static_cast<Real>(a) + 0.4f);
  }
}

TEST(PlaneElement2DStiffness, ResidualIsMinusStiffnessTimesDisplacements) {
  for (const Shape& s : CurvedShapes()) {
    for (const Real order : {2.0f, 3.0f}) {
      SCOPED_TRACE(std::string(s.name) + ", order " + std::to_string(order));
      Element e(s, 1);
      e.bench.P(2) = order;
      e.bench.P(3) = order;
      ArbitraryDisplacements(e);
      e.Call(FormStiffness);
      const int n = e.nst();
      std::vector<double> Ku(static_cast<std::size_t>(n) + 1, 0.0), scale(Ku);
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
          const double term = e.bench.K(i, j) * e.bench.args.elementDisplacements(j);
          Ku[static_cast<std::size_t>(i)] += term;
          scale[static_cast<std::size_t>(i)] += std::fabs(term);
        }
      }
      e.Call(FormResidual);  // the bench clears the matrix as a dispatcher does
      for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_NEAR(e.bench.F(i), -Ku[k], 1e-5 * scale[k] + 1e-9) << "row " << i;
      }
    }
  }
}

TEST(PlaneElement2DStiffness, ThirdDofOfEveryNodeStaysZero) {
  const Shape s = CurvedShapes()[4];  // 8 nodes
  Element two(s, 1, 2), three(s, 1, 3);
  ArbitraryDisplacements(two);
  for (int a = 1; a <= 8; ++a) {
    three.bench.U(1, a) = two.bench.U(1, a);
    three.bench.U(2, a) = two.bench.U(2, a);
    three.bench.U(3, a) = 0.5f;  // a rotation the element does not see
  }
  three.bench.T(1) = two.bench.T(1) = 30.0f;
  two.bench.E(4) = three.bench.E(4) = 1e-5f;
  two.Call(FormStiffness);
  three.Call(FormStiffness);
  for (int a = 1; a <= 8; ++a) {
    for (int b = 1; b <= 8; ++b) {
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
          const Real k3 = three.bench.K(3 * (a - 1) + i, 3 * (b - 1) + j);
          if (i == 3 || j == 3) {
            EXPECT_EQ(k3, 0.0f) << a << "," << b;
          } else {
            EXPECT_EQ(k3, two.bench.K(2 * (a - 1) + i, 2 * (b - 1) + j)) << a << "," << b;
          }
        }
      }
    }
  }
  two.Call(FormResidual);
  three.Call(FormResidual);
  for (int a = 1; a <= 8; ++a) {
    EXPECT_EQ(three.bench.F(3 * a - 2), two.bench.F(2 * a - 1));
    EXPECT_EQ(three.bench.F(3 * a - 1), two.bench.F(2 * a));
    EXPECT_EQ(three.bench.F(3 * a), 0.0f);
  }
}

TEST(PlaneElement2DStiffness, PointSetFollowsTheOrderInUse) {
  // One routine switching between the orders gives what fresh routines give.
  const Shape s = CurvedShapes()[5];  // 9 nodes
  Element shared(s);
  ArbitraryDisplacements(shared);
  const Real orders[][2] = {{2, 3}, {3, 2}, {2, 2}, {3, 3}, {2, 3}};
  for (const auto& o : orders) {
    SCOPED_TRACE("stiffness order " + std::to_string(o[0]) + ", residual order " + std::to_string(o[1]));
    Element fresh(s);
    ArbitraryDisplacements(fresh);
    for (Element* e : {&shared, &fresh}) {
      e->bench.P(2) = o[0];
      e->bench.P(3) = o[1];
    }
    shared.Call(FormStiffness);
    fresh.Call(FormStiffness);
    for (int i = 1; i <= 18; ++i) {
      for (int j = 1; j <= 18; ++j) ASSERT_EQ(shared.bench.K(i, j), fresh.bench.K(i, j)) << i << "," << j;
    }
    Element fresh2(s);
    ArbitraryDisplacements(fresh2);
    fresh2.bench.P(3) = o[1];
    shared.Call(FormResidual);
    fresh2.Call(FormResidual);
    for (int i = 1; i <= 18; ++i) ASSERT_EQ(shared.bench.F(i), fresh2.bench.F(i)) << i;
  }
}

// ---------------------------------------------------------------- patch tests

TEST(PlaneElement2DPatch, LinearDisplacementsGiveTheExactStressAtEveryPoint) {
  // exx = 0.002, gxy = 0.002, eyy = -0.001
  for (const Shape& s : CurvedShapes()) {
    for (const int type : {1, 2}) {
      for (const Real order : {2.0f, 3.0f}) {
        SCOPED_TRACE(std::string(s.name) + ", type " + std::to_string(type) + ", order " + std::to_string(order));
        Element e(s, type);
        e.bench.P(3) = order;
        e.ImposeLinear(0.001f, 0.002f, 0.0015f, -0.002f, 0.0005f, -0.001f);
        e.Call(ReportStresses);
        const double D11 = type == 2 ? kD11Strain : kD11Stress, D12 = type == 2 ? kD12Strain : kD12Stress;
        const double sxx = D11 * 0.002 - D12 * 0.001, syy = D12 * 0.002 - D11 * 0.001, txy = kG * 0.002;
        const double m = (sxx + syy) / 2, b = (sxx - syy) / 2, r = std::sqrt(b * b + txy * txy);
        const double angle = std::atan2(txy, b) * 90.0 / 3.14159265358979;
        const auto points = PrintedPoints(e.bench.listing);
        ASSERT_EQ(points.size(), order == 2.0f ? 4u : 9u);
        for (const Printed& p : points) {
          ExpectPrinted(p.sxx, sxx, 1.0, "XX-STRESS");
          ExpectPrinted(p.txy, txy, 1.0, "XY-STRESS");
          ExpectPrinted(p.syy, syy, 1.0, "YY-STRESS");
          ExpectPrinted(p.s1, m + r, 1.0, "1-STRESS");
          ExpectPrinted(p.s2, m - r, 1.0, "2-STRESS");
          EXPECT_NEAR(p.angle, angle, 0.006);
          ExpectPrinted(p.exx, 0.002, 0.001, "XX-STRAIN");
          ExpectPrinted(p.gxy, 0.002, 0.001, "XY-STRAIN");
          ExpectPrinted(p.eyy, -0.001, 0.001, "YY-STRAIN");
        }
      }
    }
  }
}

TEST(PlaneElement2DPatch, ConstantStressBalancesTheEdgeTractions) {
  // A constant stress sigma makes the internal force of node a the integral
  // of N_a sigma.n over the boundary: on a straight edge of length L with
  // outward normal n, L/2 to each end, or L/6, L/6 and 2L/3 with a midside
  // node. The residual is minus the internal force.
  const double sxx = 2.0 * kD11Stress * 0.001 + kD12Stress * 0.0005;
  const double syy = kD12Stress * 0.002 + kD11Stress * 0.0005;
  const double txy = kG * 0.0012;
  for (const Shape& s : StraightShapes()) {
    SCOPED_TRACE(s.name);
    Element e(s, 1);
    e.ImposeLinear(0.0f, 0.002f, 0.0004f, 0.0f, 0.0008f, 0.0005f);
    e.Call(FormResidual);
    std::vector<double> expected(static_cast<std::size_t>(e.nst()) + 1, 0.0);
    const int faces = s.nodes == 3 ? 3 : 4;
    for (int m = 1; m <= faces; ++m) {
      // The last face closes on node 1, which is node 3 to 1 for a triangle and 4 to 1 otherwise.
      const int next = m == faces ? 1 : m + 1;
      const double dx = e.bench.X(1, next) - e.bench.X(1, m), dy = e.bench.X(2, next) - e.bench.X(2, m);
      // traction times length: sigma . (dy, -dx)
      const double tx = sxx * dy - txy * dx, ty = txy * dy - syy * dx;
      // An absent midside node turns the edge into a two-node one, so the corner share goes back
      // from 1/6 to 1/2.
      const bool midside = m + 4 <= s.nodes && e.Present(m + 4);
      const double endShare = midside ? 1.0 / 6.0 : 0.5;
      for (const int a : {m, next}) {
        // Contributions are accumulated because each corner belongs to two faces. The ninth node
        // is on no face and keeps the expected value zero.
        expected[static_cast<std::size_t>(2 * a - 1)] -= endShare * tx;
        expected[static_cast<std::size_t>(2 * a)] -= endShare * ty;
      }
      if (midside) {
        expected[static_cast<std::size_t>(2 * (m + 4) - 1)] -= 2.0 / 3.0 * tx;
        expected[static_cast<std::size_t>(2 * (m + 4))] -= 2.0 / 3.0 * ty;
      }
    }
    for (int i = 1; i <= e.nst(); ++i) EXPECT_NEAR(e.bench.F(i), expected[static_cast<std::size_t>(i)], 2e-5) << i;
  }
}

TEST(PlaneElement2DPatch, UniformPressureOnEveryFaceBalancesTheMatchingStress) {
  // A pressure q on all faces is in equilibrium with sigma = -q in both
  // directions: the residual of loads minus internal forces is zero.
  const Real q = 3.0f;
  for (const Shape& s : StraightShapes()) {
    SCOPED_TRACE(s.name);
    Element e(s, 1);
    const Real strain = -q / (e.bench.E(5) + e.bench.E(6));
    e.ImposeLinear(0.0f, strain, 0.0f, 0.0f, 0.0f, strain);
    e.bench.args.elementLoadFlag = s.nodes == 3 ? 3 : 4;
    for (int m = 1; m <= (s.nodes == 3 ? 3 : 4); ++m) e.bench.faceLoad(m) = q;
    e.Call(FormResidual);
    for (int i = 1; i <= e.nst(); ++i) EXPECT_NEAR(e.bench.F(i), 0.0f, 2e-5f * q) << i;
  }
}

struct Mesh {
  const char* name;
  std::vector<Real> xy;                 // global node coordinates
  std::vector<std::vector<int>> elements;  // global node numbers of local nodes 1..n
  std::vector<int> inner;                // nodes whose assembled residual must vanish
};

TEST(PlaneElement2DPatch, PatchOfElementsBalancesAtItsInnerNodes) {
  const std::vector<Real> grid = {0, 0, 1.1f, 0, 2, 0, 0, 0.9f, 1.15f, 0.85f, 2, 1.1f, 0, 2, 0.9f, 2, 2, 2};
  const Mesh meshes[] = {
      {"four quadrilaterals", grid, {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}}, {5}},
      {"eight triangles",
       grid,
       {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}},
       {5}},
      // Two elements sharing a curved edge 2-3 with its midside node 7.
      {"two eight-node elements",
       {0, 0, 2, 0, 2, 2, 0, 2, 1, 0, 1, 2, 2.2f, 1, 0, 1, 4, 0, 4, 2, 3, 0, 4, 1, 3, 2},
       {{1, 2, 3, 4, 5, 7, 6, 8}, {2, 9, 10, 3, 11, 12, 13, 7}},
       {7}},
      {"two nine-node elements",
       {0, 0, 2, 0, 2, 2, 0, 2, 1, 0, 1, 2, 2.2f, 1, 0, 1, 4, 0, 4, 2, 3, 0, 4, 1, 3, 2, 1.1f, 1, 3.1f, 0.9f},
       {{1, 2, 3, 4, 5, 7, 6, 8, 14}, {2, 9, 10, 3, 11, 12, 13, 7, 15}},
       {7, 14, 15}},
  };
  for (const Mesh& mesh : meshes) {
    SCOPED_TRACE(mesh.name);
    const std::size_t nodes = mesh.xy.size() / 2;
    std::vector<double> R(2 * nodes + 2, 0.0);
    for (const auto& ix : mesh.elements) {
      Shape s{"element", static_cast<int>(ix.size()), {}, {}};
      for (const int n : ix) {
        s.xy.push_back(mesh.xy[static_cast<std::size_t>(2 * n - 2)]);
        s.xy.push_back(mesh.xy[static_cast<std::size_t>(2 * n - 1)]);
      }
      Element e(s, 2);
      e.ImposeLinear(0.01f, 0.002f, 0.0015f, -0.003f, 0.0005f, -0.001f);
      e.Call(FormResidual);
      for (std::size_t a = 1; a <= ix.size(); ++a) {
        const auto n = static_cast<std::size_t>(ix[a - 1]);
        R[2 * n - 1] += e.bench.F(static_cast<int>(2 * a - 1));
        R[2 * n] += e.bench.F(static_cast<int>(2 * a));
      }
    }
    double sumX = 0.0, sumY = 0.0;
    for (std::size_t n = 1; n <= nodes; ++n) {
      sumX += R[2 * n - 1];
      sumY += R[2 * n];
    }
    EXPECT_NEAR(sumX, 0.0, 1e-4);
    EXPECT_NEAR(sumY, 0.0, 1e-4);
    for (const int n : mesh.inner) {
      EXPECT_NEAR(R[static_cast<std::size_t>(2 * n - 1)], 0.0, 2e-5) << "node " << n;
      EXPECT_NEAR(R[static_cast<std::size_t>(2 * n)], 0.0, 2e-5) << "node " << n;
    }
    EXPECT_GT(std::fabs(R[1]) + std::fabs(R[2]), 0.1);  // a boundary node carries its share
  }
}

// ---------------------------------------------------------------- thermal

TEST(PlaneElement2DThermal, FreeExpansionGivesNoStressAndNoPrintedStrain) {
  // Plane stress expands freely by ALPHA T; plane strain, and every type
  // other than 1, by (1 + nu) ALPHA T.
  struct Case {
    int type;
    Real expansion;  // per ALPHA T
  };
  const Case cases[] = {{1, 1.0f}, {2, 1.0f + kNu}, {6, 1.0f + kNu}, {40, 1.0f + kNu}};
  const Real alpha = 1e-5f, T = 50.0f;
  for (const Shape& s : {CurvedShapes()[1], CurvedShapes()[4]}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(s.name) + ", type " + std::to_string(c.type));
      Element e(s, c.type);
      e.bench.material(kE, kNu, 0.0f, alpha);
      for (int a = 1; a <= s.nodes; ++a) e.bench.T(a) = T;
      const Real strain = c.expansion * alpha * T;
      e.ImposeLinear(0.0f, strain, 0.0f, 0.0f, 0.0f, strain);
      e.Call(FormResidual);
      for (int i = 1; i <= e.nst(); ++i) EXPECT_NEAR(e.bench.F(i), 0.0f, 1e-5f) << i;
      e.Call(ReportStresses);
      const auto points = PrintedPoints(e.bench.listing);
      ASSERT_EQ(points.size(), 9u);
      for (const Printed& p : points) {
        for (const Real stress : {p.sxx, p.txy, p.syy, p.s1, p.s2}) EXPECT_NEAR(stress, 0.0f, 1e-4f);
        for (const Real printedStrain : {p.exx, p.gxy, p.eyy}) EXPECT_NEAR(printedStrain, 0.0f, 1e-7f);
      }
    }
  }
}

TEST(PlaneElement2DThermal, HeatedElementHeldInPlacePushesItsNodesOut) {
  // Unit square without displacement: sigma = -(D11 + D12) t in x and y,
  // and the residual of node a is (D11 + D12) t times the integral of
  // dN_a/dx (x rows) or dN_a/dy (y rows), which is -1/2 or +1/2.
  const Real alpha = 2e-5f, T = 40.0f;
  struct Case {
    int type;
    double D11, D12, t;
  };
  const Case cases[] = {{1, kD11Stress, kD12Stress, alpha * T}, {2, kD11Strain, kD12Strain, (1 + kNu) * alpha * T}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    Element e(Square(1.0f), c.type);
    e.bench.material(kE, kNu, 0.0f, alpha);
    for (int a = 1; a <= 4; ++a) e.bench.T(a) = T;
    e.Call(FormResidual);
    const double f = (c.D11 + c.D12) * c.t / 2.0;
    const double expected[8] = {-f, -f, f, -f, f, f, -f, f};
    for (int i = 1; i <= 8; ++i) EXPECT_NEAR(e.bench.F(i), expected[i - 1], 1e-5 * f) << i;
  }
}

TEST(PlaneElement2DThermal, OnlyCornerTemperaturesEnterTheMean) {
  const Shape s = StraightShapes()[2];  // 8 nodes
  Element mixed(s), uniform(s);
  for (Element* e : {&mixed, &uniform}) e->bench.material(kE, kNu, 0.0f, 1e-5f);
  const Real corners[4] = {10, 20, 30, 40};
  for (int a = 1; a <= 4; ++a) {
    mixed.bench.T(a) = corners[a - 1];
    uniform.bench.T(a) = 25.0f;
  }
  for (int a = 5; a <= 8; ++a) mixed.bench.T(a) = 1000.0f;
  mixed.Call(FormResidual);
  uniform.Call(FormResidual);
  for (int i = 1; i <= 16; ++i) EXPECT_NEAR(mixed.bench.F(i), uniform.bench.F(i), 1e-6f) << i;
  EXPECT_GT(std::fabs(uniform.bench.F(1)), 1e-3f);
}

// ---------------------------------------------------------------- face loads

struct FaceCase {
  const char* name;
  Shape shape;
  std::vector<Real> faces;                     // values of faces 1..4
  std::vector<std::pair<int, Real>> expected;  // nonzero rows of ElementVector
};

TEST(PlaneElement2DFaceLoads, PressureSharesAtTheFaceNodes) {
  Shape noFive = Square(2.0f, 8);
  noFive.xy[8] = noFive.xy[9] = 0.0f;
  noFive.absent = {5};
  const FaceCase cases[] = {
      {"4 nodes, face 2: qL/2 on nodes 2 and 3, inward", Square(1.0f), {0, 6, 0, 0}, {{3, -3}, {5, -3}}},
      {"4 nodes, face 1", Square(2.0f), {6, 0, 0, 0}, {{2, 6}, {4, 6}}},
      {"4 nodes, face 4 closes on node 1", Square(2.0f), {0, 0, 0, 6}, {{7, 6}, {1, 6}}},
      {"4 nodes, two faces", Square(1.0f), {6, 6, 0, 0}, {{2, 3}, {4, 3}, {3, -3}, {5, -3}}},
      {"4 nodes, inclined face of length 5",
       {"trapezium", 4, {0, 0, 4, 0, 7, 4, 0, 4}, {}},
       {0, 2, 0, 0},
       {{3, -4}, {4, 3}, {5, -4}, {6, 3}}},
      {"8 nodes, face 2: qL/6, qL/6 and 2qL/3", Square(2.0f, 8), {0, 6, 0, 0}, {{3, -2}, {5, -2}, {11, -8}}},
      {"9 nodes, face 3", Square(2.0f, 9), {0, 0, 6, 0}, {{6, -2}, {8, -2}, {14, -8}}},
      {"8 nodes, node 5 absent: face 1 straight", noFive, {6, 0, 0, 0}, {{2, 6}, {4, 6}}},
      {"3 nodes, face 3 runs from node 3 to node 1", RightTriangle(2.0f), {0, 0, 6, 0}, {{5, 6}, {1, 6}}},
      {"3 nodes, face 2", RightTriangle(2.0f), {0, 6, 0, 0}, {{3, -6}, {4, -6}, {5, -6}, {6, -6}}},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Element e(c.shape);
    e.bench.args.elementLoadFlag = 1;
    for (std::size_t m = 0; m < c.faces.size(); ++m) e.bench.faceLoad(static_cast<int>(m + 1)) = c.faces[m];
    e.Call(FormResidual);
    std::vector<Real> expected(static_cast<std::size_t>(e.nst()) + 1, 0.0f);
    for (const auto& [row, value] : c.expected) expected[static_cast<std::size_t>(row)] = value;
    for (int i = 1; i <= e.nst(); ++i) EXPECT_NEAR(e.bench.F(i), expected[static_cast<std::size_t>(i)], 1e-5f) << i;
  }
}

TEST(PlaneElement2DFaceLoads, IgnoredWithoutFlagAndOnFacesFiveAndSix) {
  struct Case {
    const char* name;
    int flag;
    std::vector<Real> faces;  // faces 1..6
  };
  const Case cases[] = {
      {"flag 0 ignores every face", 0, {5, 5, 5, 5, 0, 0}},
      {"faces 5 and 6 are not used", 2, {0, 0, 0, 0, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Element e(Square(1.0f));
    e.bench.args.elementLoadFlag = c.flag;
    for (int m = 1; m <= 6; ++m) e.bench.faceLoad(m) = c.faces[static_cast<std::size_t>(m - 1)];
    e.Call(FormResidual);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(e.bench.F(i), 0.0f) << i;
  }
}

TEST(PlaneElement2DFaceLoads, UnloadedFaceOfZeroLengthIsSkipped) {
  // Nodes 2 and 3 coincide (a collapsed quadrilateral); face 2 carries 0.0.
  Element e({"collapsed", 4, {0, 0, 2, 0, 2, 0, 0, 2}, {}});
  // The flag is on, so the faces are examined. The length of a face may matter only when it
  // carries a load; the same shape with a load on face 2 is expected to stop the run.
  e.bench.args.elementLoadFlag = 1;
  e.bench.faceLoad(1) = 6.0f;
  EXPECT_NO_THROW(e.Call(FormResidual));
  // Face 1 has length 2, so each end carries qL / 2 = 6 * 2 / 2 = 6, upward into the element.
  EXPECT_NEAR(e.bench.F(2), 6.0f, 1e-5f);
  EXPECT_NEAR(e.bench.F(4), 6.0f, 1e-5f);
}

// ---------------------------------------------------------------- gravity

TEST(PlaneElement2DGravity, SharesOfTheShapeFunctionsAgainstTheDirection) {
  // DENS g = 6; each node of row gd receives -6 times the integral of N_a.
  struct Case {
    const char* name;
    Shape shape;
    int gd;
    std::vector<Real> shares;  // integral of N_a for local nodes 1..n (0: no load expected)
  };
  const Real q = 1.0f / 9.0f;
  const Case cases[] = {
      {"4 nodes, direction 2", Square(2.0f), 2, {1, 1, 1, 1}},
      {"4 nodes, direction 1", Square(2.0f), 1, {1, 1, 1, 1}},
      {"4 nodes, no gravity", Square(2.0f), 0, {0, 0, 0, 0}},
      {"4 nodes, direction 3 has no meaning", Square(2.0f), 3, {0, 0, 0, 0}},
      {"3 nodes: a third of the area each", RightTriangle(2.0f), 2, {2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}},
      {"8 nodes: serendipity shares", Square(2.0f, 8), 2, {-1.0f / 3, -1.0f / 3, -1.0f / 3, -1.0f / 3, 4.0f / 3,
                                                           4.0f / 3, 4.0f / 3, 4.0f / 3}},
      {"9 nodes: Lagrangian shares", Square(2.0f, 9), 2, {q, q, q, q, 4 * q, 4 * q, 4 * q, 4 * q, 16 * q}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Element e(c.shape);
    e.bench.material(kE, kNu, 3.0f, 0.0f);
    e.bench.shared.currentElement.gravityDirection = c.gd;
    e.bench.shared.currentElement.gravityMagnitude = 2.0f;
    e.Call(FormResidual);
    for (int a = 1; a <= c.shape.nodes; ++a) {
      const Real share = c.shares[static_cast<std::size_t>(a - 1)];
      EXPECT_NEAR(e.bench.F(2 * a - 1), c.gd == 1 ? -6.0f * share : 0.0f, 2e-5f) << "x of node " << a;
      EXPECT_NEAR(e.bench.F(2 * a), c.gd == 2 ? -6.0f * share : 0.0f, 2e-5f) << "y of node " << a;
    }
  }
}

// ---------------------------------------------------------------- result lines

TEST(PlaneElement2DReport, CentrePointLinesAsLaidOut) {
  // E = 1000, nu = 0: D11 = 1000, D12 = 0, G = 500. The square of side 2 with
  // exx = 0.002, gxy = 0.003, eyy = -0.001 has at its centre (1, 1)
  // sxx = 2, txy = 1.5, syy = -1, S1,2 = 0.5 +- 2.1213, angle 22.5.
  Element e(Square(2.0f));
  e.bench.material(1000.0f, 0.0f, 0.0f, 0.0f);
  e.bench.P(3) = 3.0f;
  // With order 3 and entry 4 at zero only the centre point is printed, so the listing has one
  // group of six records.
  e.bench.P(4) = 0.0f;
  e.ImposeLinear(0.0f, 0.002f, 0.0015f, 0.0f, 0.0015f, -0.001f);
  e.Call(ReportStresses);
  // The text is compared character by character. Values of moderate size have four blanks after
  // them, while small ones such as the strain 0.002 take the exponent form that fills the field to
  // its right edge.
  const std::vector<std::string> expected = {
      "",
      "",
      kHeading1,
      kHeading2,
      std::string("   12    3    2    1") + "       1.0000" + "       1.0000" + "    2.000    " + "    1.500    " +
          "   -1.000    " + "    2.621    " + "   -1.621    " + "   22.50",
      std::string(46, ' ') + "    .2000E-02" + "    .3000E-02" + "   -.1000E-02",
  };
  EXPECT_EQ(e.bench.listing.records, expected);
  EXPECT_TRUE(e.bench.screen.records.empty());
}

TEST(PlaneElement2DReport, PrintedPointsFollowTheResultsOrder) {
  const Real g2 = 1.0f - 0.57735027f, g3 = 1.0f - 0.77459667f;
  struct Case {
    Real order, centreFlag;
    std::size_t points;
    Real x1, y1;  // first printed point on the square of side 2
  };
  const Case cases[] = {
      {3.0f, 0.0f, 1, 1.0f, 1.0f},  // the centre only
      {3.0f, 1.0f, 9, g3, g3},
      {0.0f, 0.0f, 1, 1.0f, 1.0f},  // any value but 2.0 is the 3x3 order
      {2.0f, 0.0f, 4, g2, g2},      // 2x2 prints every point whatever entry 4 holds
      {2.0f, 1.0f, 4, g2, g2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("order " + std::to_string(c.order) + ", entry 4 = " + std::to_string(c.centreFlag));
    Element e(Square(2.0f));
    e.bench.P(2) = 2.0f;  // the stiffness order does not choose the points
    e.bench.P(3) = c.order;
    e.bench.P(4) = c.centreFlag;
    e.Call(ReportStresses);
    const auto points = PrintedPoints(e.bench.listing);
    ASSERT_EQ(points.size(), c.points);
    EXPECT_NEAR(points[0].x, c.x1, 1e-4f);
    EXPECT_NEAR(points[0].y, c.y1, 1e-4f);
  }
}

// ---------------------------------------------------------------- stops

TEST(PlaneElement2DStops, InputOutsideTheElementStopsWithItsNumber) {
  std::vector<Real> ten = Square(2.0f, 9).xy;
  ten.push_back(1.5f);
  ten.push_back(1.5f);
  struct Case {
    const char* name;
    Shape shape;
    int ndf;
    ElementOperation operation;
    std::function<void(ElementBench&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"ten nodes", {"ten", 10, ten, {}}, 2, FormStiffness, [](ElementBench&) {},
       "  MORE THAN NINE NODES FOR ELEM   12"},
      {"eight nodes, corner 3 absent", Square(2.0f, 8), 2, ReportStresses,
       [](ElementBench& b) { b.args.elementConnectivity(3) = 0; }, "  ABSENT CORNER NODE FOR ELEM   12"},
      {"four nodes, corner 2 absent", Square(2.0f), 2, FormResidual,
       [](ElementBench& b) { b.args.elementConnectivity(2) = 0; }, "  ABSENT CORNER NODE FOR ELEM   12"},
      {"two nodes", {"two", 2, {0, 0, 1, 0}, {}}, 2, FormStiffness, [](ElementBench&) {},
       "  FEWER THAN THREE NODES FOR ELEM   12"},
      {"one dof per node", Square(1.0f), 1, FormStiffness, [](ElementBench&) {},
       "  FEWER THAN TWO DOFS PER NODE FOR ELEM   12"},
      {"loaded face of zero length", {"collapsed", 4, {0, 0, 2, 0, 2, 0, 0, 2}, {}}, 2, FormResidual,
       [](ElementBench& b) {
         b.args.elementLoadFlag = 1;
         b.faceLoad(2) = 5.0f;
       },
       "  ZERO-LENGTH LOADED FACE FOR ELEM   12"},
      {"face 4 of a triangle", RightTriangle(2.0f), 2, FormResidual,
       [](ElementBench& b) {
         b.args.elementLoadFlag = 1;
         b.faceLoad(4) = 5.0f;
       },
       "  LOAD ON FACE 4 OF TRIANGLE ELEM   12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Element e(c.shape, 1, c.ndf);
    c.change(e.bench);
    try {
      e.Call(c.operation);
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(e.bench.screen.records, (std::vector<std::string>{"", c.message}));
    EXPECT_TRUE(e.bench.listing.records.empty());
  }
}

TEST(PlaneElement2DStops, OtherOperationCodesDoNothing) {
  // Even an element the other codes would refuse.
  Element e({"two", 2, {0, 0, 1, 0}, {}});
  for (const int code : {1, 2, 5}) {
    // The code is set by hand and the routine called directly, not through the bench, whose call
    // would clear the marker values before the routine runs.
    e.bench.args.operation = code;
    // The markers 7 and 8 show that the routine neither adds to nor clears the matrix and the
    // vector.
    e.bench.K(1, 1) = 7.0f;
    e.bench.F(1) = 8.0f;
    EXPECT_NO_THROW(e.routine(e.bench.args));
    EXPECT_EQ(e.bench.K(1, 1), 7.0f);
    EXPECT_EQ(e.bench.F(1), 8.0f);
  }
  EXPECT_TRUE(e.bench.listing.records.empty());
  EXPECT_TRUE(e.bench.screen.records.empty());
}

}  // namespace
}  // namespace fea
