#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/base/Stop.hpp"
#include "elements2d/AxisymmetricElement2D.hpp"
#include "tests/support/ElementBench.hpp"

namespace fea {
namespace {

using test::ElementBench;

// E = 1500 and nu = 0.25 give round material constants:
// plane stress p1 = 1600, p2 = 400; plane strain d1 = 1800, d2 = 600; G = 600.
constexpr Real kE = 1500.0f;
constexpr Real kNu = 0.25f;

struct Node {
  Real x, y;
};

using Field = std::function<void(double x, double y, double& u, double& v)>;

// Local nodes run counter-clockwise: node 1 at the (+, +) corner, node 2 at (-, +), ...
std::vector<Node> UnitSquare() { return {{1, 1}, {0, 1}, {0, 0}, {1, 0}}; }
std::vector<Node> Rectangle(Real x1, Real x2, Real y1, Real y2) { return {{x2, y2}, {x1, y2}, {x1, y1}, {x2, y1}}; }
std::vector<Node> Distorted() { return {{2.2f, 1.9f}, {0.1f, 1.4f}, {0.3f, 0.2f}, {1.8f, 0.1f}}; }
std::vector<Node> Triangle() { return {{2.0f, 0.5f}, {0.5f, 1.5f}, {1.0f, 0.2f}}; }

// One element of the family on a bench: element 7, material 1, property set 2.
struct Element {
  Element(int type, const std::vector<Node>& nodes, int ndf = 2) : bench(ndf, 2, 4, 4, 4 * ndf), routine(bench.shared) {
    bench.material(kE, kNu, 0.0f, 0.0f);
    bench.identity(7, type, 1, 2, static_cast<int>(nodes.size()));
    Place(nodes);
  }
  void Place(const std::vector<Node>& nodes) {
    for (int a = 1; a <= 4; ++a) {
      bench.X(1, a) = 0.0f;
      bench.X(2, a) = 0.0f;
      bench.args.elementConnectivity(a) = 0;
    }
    for (int a = 1; a <= static_cast<int>(nodes.size()); ++a) bench.node(a, nodes[a - 1].x, nodes[a - 1].y);
    bench.shared.currentElement.activeNodeCount = static_cast<int>(nodes.size());
  }
  int nel() const { return bench.shared.currentElement.activeNodeCount; }
  void Displace(const Field& field) {
    for (int a = 1; a <= nel(); ++a) {
      double u = 0.0, v = 0.0;
      field(bench.X(1, a), bench.X(2, a), u, v);
      bench.U(1, a) = static_cast<Real>(u);
      bench.U(2, a) = static_cast<Real>(v);
    }
  }
  void Run(ElementOperation op) { bench.call(routine, op); }
  // K times the element displacements (ndf = 2), in double.
  std::vector<double> KTimesU() {
    const int n = 2 * nel();
    std::vector<double> f(static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j)
        f[static_cast<std::size_t>(i - 1)] +=
            double(bench.K(i, j)) * bench.args.elementDisplacements((j - 1) % 2 + 1, (j - 1) / 2 + 1);
    }
    return f;
  }
  double Energy() {
    const std::vector<double> f = KTimesU();
    double e = 0.0;
    for (int i = 1; i <= 2 * nel(); ++i)
      e += f[static_cast<std::size_t>(i - 1)] * bench.U((i - 1) % 2 + 1, (i - 1) / 2 + 1);
    return e;
  }
  Real MaxAbsK() {
    Real m = 0.0f;
    for (int i = 1; i <= bench.args.nst; ++i) {
      for (int j = 1; j <= bench.args.nst; ++j) m = std::max(m, std::fabs(bench.K(i, j)));
    }
    return m;
  }

  ElementBench bench;
  AxisymmetricElement2D routine;
};

// The screen records of an element stop: one empty record, then the message and I4.
std::vector<std::string> StopRecords(const std::string& message, int element) {
  char number[8];
  std::snprintf(number, sizeof number, "%4d", element);
  return {"", " " + message + " " + number};
}

// The values of a result line: fields of 13 (a blank and G12.5) from column 31
// of the record (control character plus 29 columns of identity or blanks).
std::vector<double> Fields(const std::string& record) {
  std::vector<double> values;
  for (std::size_t at = 30; at + 13 <= record.size(); at += 13) values.push_back(std::stod(record.substr(at, 13)));
  return values;
}

// Stress and strain values of every reported point: record 6p+4 holds the
// stresses of point p, 6p+5 its strains (after two blank lines and the heading).
struct PointResult {
  std::vector<double> stress, strain;
};
std::vector<PointResult> Results(const MemorySink& listing) {
  std::vector<PointResult> points;
  for (std::size_t p = 0; 6 * p + 5 < listing.records.size(); ++p) {
    points.push_back({Fields(listing.records[6 * p + 4]), Fields(listing.records[6 * p + 5])});
  }
  return points;
}

void ExpectRelative(double actual, double expected, double scale, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual, expected, tolerance * std::max(std::fabs(expected), scale)) << what;
}

// Gauss-Legendre rules from their closed forms, in double.
std::vector<std::pair<double, double>> GaussRule(int n) {
  if (n == 2) return {{-1.0 / std::sqrt(3.0), 1.0}, {1.0 / std::sqrt(3.0), 1.0}};
  if (n == 3) return {{-std::sqrt(0.6), 5.0 / 9.0}, {0.0, 8.0 / 9.0}, {std::sqrt(0.6), 5.0 / 9.0}};
  const double inner = std::sqrt(3.0 / 7.0 - 2.0 / 7.0 * std::sqrt(6.0 / 5.0));
  const double outer = std::sqrt(3.0 / 7.0 + 2.0 / 7.0 * std::sqrt(6.0 / 5.0));
  const double wi = (18.0 + std::sqrt(30.0)) / 36.0, wo = (18.0 - std::sqrt(30.0)) / 36.0;
  return {{-outer, wo}, {-inner, wi}, {inner, wi}, {outer, wo}};
}

// Area and the integral of x over a polygon (counter-clockwise vertices).
double Area(const std::vector<Node>& p) {
  double a = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Node& s = p[i];
    const Node& t = p[(i + 1) % p.size()];
    a += (double(s.x) * t.y - double(t.x) * s.y) / 2.0;
  }
  return a;
}
double IntegralOfX(const std::vector<Node>& p) {
  double m = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Node& s = p[i];
    const Node& t = p[(i + 1) % p.size()];
    m += (double(s.x) + t.x) * (double(s.x) * t.y - double(t.x) * s.y) / 6.0;
  }
  return m;
}

// The material matrix of each kind from E and nu, components xx, yy, xy, zz.
std::vector<std::vector<double>> Material(int type) {
  const double E = kE, nu = kNu;
  if (type == 5) {
    const double c = E / (1.0 - nu * nu);
    return {{c, c * nu, 0, 0}, {c * nu, c, 0, 0}, {0, 0, c * (1.0 - nu) / 2.0, 0}, {0, 0, 0, 0}};
  }
  const double c = E / ((1.0 + nu) * (1.0 - 2.0 * nu));
  const double zz = type == 3 ? c * (1.0 - nu) : 0.0;
  const double rz = type == 3 ? c * nu : 0.0;
  return {{c * (1.0 - nu), c * nu, 0, rz},
          {c * nu, c * (1.0 - nu), 0, rz},
          {0, 0, c * (1.0 - 2.0 * nu) / 2.0, 0},
          {rz, rz, 0, zz}};
}

// ---------------------------------------------------------------------------
// QuadStrainMatrix

TEST(Axisymmetric2DStrainMatrix, CounterClockwiseUnitSquareHasQuarterDeterminant) {
  Element e(5, UnitSquare());
  const Real points[][2] = {
      {0.0f, 0.0f}, {-0.577350269f, 0.577350269f}, {0.774596691f, -0.774596691f}, {1.0f, -1.0f}, {-0.3f, 0.8f}};
  for (const auto& p : points) {
    e.routine.QuadStrainMatrix(e.bench.args.elementCoordinates, p[0], p[1], 7, 5, 4);
    EXPECT_FLOAT_EQ(e.routine.det(), 0.25f) << p[0] << ", " << p[1];
    EXPECT_FLOAT_EQ(e.routine.N(1) + e.routine.N(2) + e.routine.N(3) + e.routine.N(4), 1.0f);
  }
  // Each shape function is 1 at its own corner: node 1 (1, 1), 2 (-1, 1), 3 (-1, -1), 4 (1, -1).
  const Real corners[][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int a = 1; a <= 4; ++a) {
    e.routine.QuadStrainMatrix(e.bench.args.elementCoordinates, corners[a - 1][0], corners[a - 1][1], 7, 5, 4);
    for (int b = 1; b <= 4; ++b) EXPECT_EQ(e.routine.N(b), a == b ? 1.0f : 0.0f) << a << " " << b;
  }
  EXPECT_TRUE(e.bench.screen.records.empty());
}

// B applied to the nodal values of a linear field gives its exact constant
// strains at any point, for a distorted quadrilateral and a triangle; the hoop
// row of type 3 gives u/r, so u = a*r has hoop strain a.
TEST(Axisymmetric2DStrainMatrix, ReproducesLinearFieldsExactly) {
  struct Case {
    const char* name;
    int type;
    std::vector<Node> nodes;
    double a0, a1, a2, b0, b1, b2;  // u = a0 + a1 x + a2 y, v = b0 + b1 x + b2 y
  };
  const Case cases[] = {
      {"plane quad", 5, Distorted(), 0.3, 0.02, -0.01, -0.2, 0.005, 0.03},
      {"plane triangle", 4, Triangle(), -0.1, -0.015, 0.04, 0.7, 0.025, -0.02},
      {"axisymmetric quad", 3, Distorted(), 0.0, 0.02, 0.0, 0.4, -0.01, 0.03},
      {"axisymmetric triangle", 3, Triangle(), 0.0, -0.03, 0.0, -0.5, 0.02, 0.01},
  };
  const Real points[][2] = {{0.0f, 0.0f}, {0.57735f, -0.57735f}, {-0.77459f, 0.33998f}, {0.9f, 0.9f}};
  for (const Case& c : cases) {
    Element e(c.type, c.nodes);
    e.Displace([&](double x, double y, double& u, double& v) {
      u = c.a0 + c.a1 * x + c.a2 * y;
      v = c.b0 + c.b1 * x + c.b2 * y;
    });
    const int nel = e.nel();
    for (const auto& p : points) {
      e.routine.QuadStrainMatrix(e.bench.args.elementCoordinates, p[0], p[1], 7, c.type, nel);
      double strain[5] = {0, 0, 0, 0, 0};
      double nSum = 0.0, r = 0.0;
      for (int a = 1; a <= nel; ++a) {
        for (int k = 1; k <= (c.type == 3 ? 4 : 3); ++k) {
          strain[k] +=
              double(e.routine.B(k, 2 * a - 1)) * e.bench.U(1, a) + double(e.routine.B(k, 2 * a)) * e.bench.U(2, a);
        }
        nSum += e.routine.N(a);
        r += e.routine.N(a) * double(e.bench.X(1, a));
      }
      const std::string where = std::string(c.name) + " at " + std::to_string(p[0]) + ", " + std::to_string(p[1]);
      EXPECT_NEAR(nSum, 1.0, 1e-6) << where;
      EXPECT_NEAR(strain[1], c.a1, 2e-6) << where;
      EXPECT_NEAR(strain[2], c.b2, 2e-6) << where;
      EXPECT_NEAR(strain[3], c.a2 + c.b1, 2e-6) << where;
      if (c.type == 3) {
        EXPECT_NEAR(e.routine.r(), r, 1e-6) << where;
        EXPECT_NEAR(strain[4], c.a1, 2e-6) << where;
      }
    }
  }
}

TEST(Axisymmetric2DStrainMatrix, HoopRowCopiesRadialRowOnTheAxis) {
  Element e(3, Rectangle(0.0f, 2.0f, 0.0f, 1.0f));
  // xi = -1 is the face 2-3 at r = 0.
  e.routine.QuadStrainMatrix(e.bench.args.elementCoordinates, -1.0f, 0.3f, 7, 3, 4);
  EXPECT_EQ(e.routine.r(), 0.0f);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(e.routine.B(4, i), e.routine.B(1, i)) << i;
  // Off the axis the hoop row is N/r in the u columns.
  e.routine.QuadStrainMatrix(e.bench.args.elementCoordinates, 0.0f, 0.3f, 7, 3, 4);
  EXPECT_FLOAT_EQ(e.routine.r(), 1.0f);
  for (int a = 1; a <= 4; ++a) {
    EXPECT_FLOAT_EQ(e.routine.B(4, 2 * a - 1), e.routine.N(a) / 1.0f);
    EXPECT_EQ(e.routine.B(4, 2 * a), 0.0f);
  }
}

// The determinant is judged against the square of the element's largest
// coordinate spread: small elements in large units pass, slivers stop at any scale.
TEST(Axisymmetric2DStrainMatrix, DeterminantTestIsRelativeToElementSize) {
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    bool stops;
  };
  const Case cases[] = {
      {"clockwise unit square", {{1, 1}, {1, 0}, {0, 0}, {0, 1}}, true},
      {"nodes in a line", {{3, 0}, {2, 0}, {0, 0}, {1, 0}}, true},
      {"all nodes at one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, true},
      {"unit sliver 1 x 2e-8", Rectangle(0.0f, 1.0f, 0.0f, 2e-8f), true},
      {"the same sliver 1000 times larger", Rectangle(0.0f, 1000.0f, 0.0f, 2e-5f), true},
      {"millimetre square in metres", Rectangle(0.0f, 1e-3f, 0.0f, 1e-3f), false},
      {"0.1 mm square in metres (det 2.5e-9)", Rectangle(0.0f, 1e-4f, 0.0f, 1e-4f), false},
      {"kilometre square", Rectangle(0.0f, 1000.0f, 0.0f, 1000.0f), false},
  };
  for (const Case& c : cases) {
    Element e(4, c.nodes);
    if (c.stops) {
      EXPECT_THROW(e.routine.QuadStrainMatrix(e.bench.args.elementCoordinates, 0.0f, 0.0f, 7, 4, 4), ProgramStop)
          << c.name;
      EXPECT_EQ(e.bench.screen.records, StopRecords(" NON-POSITIVE DETERMINATE FOR ELEM", 7)) << c.name;
    } else {
      e.routine.QuadStrainMatrix(e.bench.args.elementCoordinates, 0.0f, 0.0f, 7, 4, 4);
      const double side = c.nodes[0].x;
      EXPECT_NEAR(e.routine.det(), side * side / 4.0, 1e-5 * side * side) << c.name;
      EXPECT_TRUE(e.bench.screen.records.empty()) << c.name;
    }
    EXPECT_TRUE(e.bench.listing.records.empty()) << c.name;
  }
}

// Every operation tests the determinant, at every point, and stops with status 1.
TEST(Axisymmetric2DStrainMatrix, ClockwiseElementStopsEveryOperation) {
  for (const ElementOperation op : {FormStiffness, ReportStresses, FormResidual}) {
    Element e(3, {{1, 1}, {1, 0}, {0, 0}, {0, 1}});
    e.bench.shared.currentElement.number = 123;
    try {
      e.Run(op);
      ADD_FAILURE() << "no stop for operation " << op;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(e.bench.screen.records, StopRecords(" NON-POSITIVE DETERMINATE FOR ELEM", 123)) << op;
    EXPECT_TRUE(e.bench.listing.records.empty()) << op;
  }
}

// ---------------------------------------------------------------------------
// FormStiffness

// On a unit square (N1 = x y) the entries follow by hand: K(u1, u1) = (D11 + G)/3,
// K(v1, u1) = (D12 + G)/4, with D11, D12 = p1, p2 (type 5) or d1, d2 (type 4).
TEST(Axisymmetric2DStiffness, UnitSquareEntriesByHand) {
  struct Case {
    int type;
    Real k11, k21;
  };
  for (const Case& c : {Case{5, (1600.0f + 600.0f) / 3.0f, (400.0f + 600.0f) / 4.0f},
                        Case{4, (1800.0f + 600.0f) / 3.0f, (600.0f + 600.0f) / 4.0f}}) {
    Element e(c.type, UnitSquare());
    e.Run(FormStiffness);
    EXPECT_NEAR(e.bench.K(1, 1), c.k11, 1e-3f) << c.type;
    EXPECT_NEAR(e.bench.K(2, 1), c.k21, 1e-3f) << c.type;
    EXPECT_NEAR(e.bench.K(2, 2), c.k11, 1e-3f) << c.type;
  }
}

TEST(Axisymmetric2DStiffness, SymmetricAndFreeOfStrainInRigidModes) {
  struct Mode {
    const char* name;
    Field field;
  };
  const Mode translationX{"translation x", [](double, double, double& u, double& v) {
                            u = 1.0;
                            v = 0.0;
                          }};
  const Mode translationY{"translation y", [](double, double, double& u, double& v) {
                            u = 0.0;
                            v = 1.0;
                          }};
  const Mode rotation{"rotation", [](double x, double y, double& u, double& v) {
                        u = -y;
                        v = x;
                      }};
  struct Case {
    int type;
    std::vector<Node> nodes;
    const Mode* mode;
    bool strainFree;
  };
  const Case cases[] = {
      {5, Distorted(), &translationX, true},
      {5, Distorted(), &translationY, true},
      {5, Distorted(), &rotation, true},
      {4, Triangle(), &translationX, true},
      {4, Triangle(), &rotation, true},
      // a body of revolution may move along its axis only: a radial shift stretches the hoops
      {3, Distorted(), &translationY, true},
      {3, Distorted(), &translationX, false},
      {3, Distorted(), &rotation, false},
  };
  for (const Case& c : cases) {
    Element e(c.type, c.nodes);
    e.Displace(c.mode->field);
    e.Run(FormStiffness);
    const int n = 2 * e.nel();
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) EXPECT_EQ(e.bench.K(i, j), e.bench.K(j, i)) << c.type << " " << i << "," << j;
    }
    double largest = 0.0;
    for (double f : e.KTimesU()) largest = std::max(largest, std::fabs(f));
    if (c.strainFree) {
      EXPECT_LT(largest, 1e-5 * e.MaxAbsK()) << c.type << " " << c.mode->name;
    } else {
      EXPECT_GT(largest, 0.1 * e.MaxAbsK()) << c.type << " " << c.mode->name;
    }
  }
}

// A constant strain state: u^T K u = eps^T D eps times the volume, exactly for
// any rule, with the volume A (type 4), t A (type 5) or the integral of r dA (type 3).
TEST(Axisymmetric2DStiffness, ConstantStrainEnergy) {
  struct Case {
    int type;
    std::vector<Node> nodes;
    Real thickness;
    Real order;
  };
  const Case cases[] = {
      {5, Distorted(), 0.0f, 2.0f}, {5, Triangle(), 0.7f, 3.0f},  {4, Distorted(), 0.7f, 4.0f},
      {4, Triangle(), 0.0f, 2.0f},  {3, Distorted(), 0.0f, 3.0f}, {3, Triangle(), 0.0f, 2.0f},
  };
  for (const Case& c : cases) {
    Element e(c.type, c.nodes);
    e.bench.P(1) = c.thickness;
    e.bench.P(2) = c.order;
    // u = a r in type 3 (hoop strain a); a general linear field otherwise.
    const double a1 = 0.02, a2 = c.type == 3 ? 0.0 : -0.01, b1 = 0.005, b2 = 0.03;
    e.Displace([&](double x, double y, double& u, double& v) {
      u = a1 * x + a2 * y;
      v = b1 * x + b2 * y;
    });
    e.Run(FormStiffness);
    const double eps[4] = {a1, b2, a2 + b1, c.type == 3 ? a1 : 0.0};
    const auto D = Material(c.type);
    double density = 0.0;
    for (int k = 0; k < 4; ++k) {
      for (int m = 0; m < 4; ++m) density += eps[k] * D[k][m] * eps[m];
    }
    const double volume = c.type == 3   ? IntegralOfX(c.nodes)
                          : c.type == 5 ? (c.thickness == 0.0f ? 1.0 : c.thickness) * Area(c.nodes)
                                        : Area(c.nodes);
    EXPECT_NEAR(e.Energy(), density * volume, 1e-5 * density * volume) << c.type << " order " << c.order;
  }
}

// Type 3, r from 1 to 3, height 1, u = 1 at every node: the only strain is the
// hoop strain 1/r, so u^T K u = d1 * sum_i w_i / r(p_i) over the rule's points
// across the radius. Each rule gives its own value; the order comes from PropertyRow(2).
TEST(Axisymmetric2DStiffness, IntegrationOrderFromPropertyRowTwo) {
  struct Case {
    Real order;
    int points;
  };
  for (const Case& c : {Case{2.0f, 2}, Case{3.0f, 3}, Case{4.0f, 4}, Case{0.0f, 3}, Case{7.0f, 3}}) {
    Element e(3, Rectangle(1.0f, 3.0f, 0.0f, 1.0f));
    e.bench.P(2) = c.order;
    e.Displace([](double, double, double& u, double& v) {
      u = 1.0;
      v = 0.0;
    });
    e.Run(FormStiffness);
    double quadrature = 0.0;
    for (const auto& [p, w] : GaussRule(c.points)) quadrature += w / (2.0 + p);
    EXPECT_NEAR(e.Energy(), 1800.0 * quadrature, 1e-5 * 1800.0) << "PropertyRow(2) = " << c.order;
  }
}

// Type 4 has unit thickness whatever PropertyRow(1) says; type 5 takes the
// thickness from it, 0.0 meaning 1.0. Stiffness, residual and face loads scale alike.
TEST(Axisymmetric2DStiffness, ThicknessScalesStiffnessResidualAndFaceLoads) {
  struct Case {
    int type;
    Real thickness;
    Real factor;  // relative to type 5 with thickness 1.0
  };
  const Case cases[] = {{5, 1.0f, 1.0f}, {5, 0.0f, 1.0f}, {5, 2.0f, 2.0f}, {5, 0.5f, 0.5f}};
  auto build = [](int type, Real thickness) {
    auto e = std::make_unique<Element>(type, Distorted());
    e->bench.P(1) = thickness;
    e->bench.E(3) = 2.0f;
    e->bench.shared.currentElement.gravityDirection = 2;
    e->bench.shared.currentElement.gravityMagnitude = 9.81f;
    e->bench.args.elementLoadFlag = 1;
    e->bench.faceLoad(1) = 3.0f;
    e->bench.faceLoad(4) = -1.5f;
    e->Displace([](double x, double y, double& u, double& v) {
      u = 0.01 * x * y;
      v = -0.02 * x + 0.005 * y * y;
    });
    return e;
  };
  auto reference = build(5, 1.0f);
  reference->Run(FormStiffness);
  std::vector<Real> K0(64);
  for (int j = 1; j <= 8; ++j) {
    for (int i = 1; i <= 8; ++i) K0[static_cast<std::size_t>((j - 1) * 8 + i - 1)] = reference->bench.K(i, j);
  }
  reference->Run(FormResidual);
  std::vector<Real> F0(8);
  for (int i = 1; i <= 8; ++i) F0[static_cast<std::size_t>(i - 1)] = reference->bench.F(i);

  for (const Case& c : cases) {
    auto e = build(c.type, c.thickness);
    e->Run(FormStiffness);
    for (int j = 1; j <= 8; ++j) {
      for (int i = 1; i <= 8; ++i) {
        EXPECT_FLOAT_EQ(e->bench.K(i, j), c.factor * K0[static_cast<std::size_t>((j - 1) * 8 + i - 1)]) << c.thickness;
      }
    }
    e->Run(FormResidual);
    for (int i = 1; i <= 8; ++i)
      EXPECT_FLOAT_EQ(e->bench.F(i), c.factor * F0[static_cast<std::size_t>(i - 1)]) << c.thickness;
  }

  // Type 4 ignores PropertyRow(1).
  auto plain = build(4, 0.0f);
  auto thick = build(4, 5.0f);
  plain->Run(FormStiffness);
  thick->Run(FormStiffness);
  for (int j = 1; j <= 8; ++j) {
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(thick->bench.K(i, j), plain->bench.K(i, j));
  }
  plain->Run(FormResidual);
  thick->Run(FormResidual);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(thick->bench.F(i), plain->bench.F(i));
}

// With three dofs per node the element's own values land in rows and columns
// 1, 2, 4, 5, 7, 8, 10, 11; rows and columns 3, 6, 9 and 12 stay zero.
TEST(Axisymmetric2DStiffness, ThreeDofsPerNodeSkipTheThirdDof) {
  for (const int type : {3, 4, 5}) {
    auto setUp = [&](Element& e) {
      e.bench.E(3) = 1.5f;
      e.bench.E(4) = 1e-4f;
      for (int a = 1; a <= 4; ++a) e.bench.T(a) = 10.0f * a;
      e.bench.shared.currentElement.gravityDirection = 1;
      e.bench.shared.currentElement.gravityMagnitude = 2.0f;
      e.bench.args.elementLoadFlag = 1;
      e.bench.faceLoad(2) = 4.0f;
      e.bench.faceLoad(3) = 1.0f;
      e.Displace([](double x, double y, double& u, double& v) {
        u = 0.01 * x + 0.003 * x * y;
        v = -0.02 * y;
      });
    };
    Element two(type, Distorted(), 2);
    Element three(type, Distorted(), 3);
    setUp(two);
    setUp(three);
    for (int a = 1; a <= 4; ++a) three.bench.U(3, a) = 99.0f;  // the third dof is not the element's
    const int m[] = {0, 1, 2, 4, 5, 7, 8, 10, 11};
    auto skipped = [](int i) { return i % 3 == 0; };

    two.Run(FormStiffness);
    three.Run(FormStiffness);
    for (int j = 1; j <= 12; ++j) {
      for (int i = 1; i <= 12; ++i) {
        if (skipped(i) || skipped(j)) {
          EXPECT_EQ(three.bench.K(i, j), 0.0f) << type << " " << i << "," << j;
        }
      }
    }
    for (int j = 1; j <= 8; ++j) {
      for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(three.bench.K(m[i], m[j]), two.bench.K(i, j)) << type << " " << i << "," << j;
    }

    two.Run(FormResidual);
    three.Run(FormResidual);
    for (const int i : {3, 6, 9, 12}) EXPECT_EQ(three.bench.F(i), 0.0f) << type << " " << i;
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(three.bench.F(m[i]), two.bench.F(i)) << type << " " << i;
    EXPECT_NE(two.bench.F(1), 0.0f);
  }
}

// ---------------------------------------------------------------------------
// FormResidual

// Without loads the residual is minus the internal forces, -K u, with K from
// the same rule: PropertyRow(2) = PropertyRow(3) = 2.0 or 3.0.
TEST(Axisymmetric2DResidual, MinusInternalForcesConsistentWithStiffness) {
  for (const int type : {3, 4, 5}) {
    for (const Real order : {2.0f, 3.0f}) {
      for (const auto& nodes : {Distorted(), Triangle()}) {
        Element e(type, nodes);
        e.bench.P(2) = order;
        e.bench.P(3) = order;
        e.Displace([](double x, double y, double& u, double& v) {
          u = 0.01 * x * y + 0.002;
          v = -0.02 * x + 0.005 * y * y;
        });
        e.Run(FormStiffness);
        const std::vector<double> Ku = e.KTimesU();
        e.Run(FormResidual);
        double scale = 0.0;
        for (double f : Ku) scale = std::max(scale, std::fabs(f));
        for (int i = 1; i <= 2 * e.nel(); ++i) {
          EXPECT_NEAR(e.bench.F(i), -Ku[static_cast<std::size_t>(i - 1)], 1e-5 * scale)
              << type << " " << order << " " << i;
        }
      }
    }
  }
}

// The residual takes its rule from PropertyRow(3): 2.0 gives 2 x 2, any other
// value (4.0 included) 3 x 3. Same hoop-only field as the stiffness order test.
TEST(Axisymmetric2DResidual, IntegrationOrderFromPropertyRowThree) {
  struct Case {
    Real order;
    int points;
  };
  for (const Case& c : {Case{2.0f, 2}, Case{3.0f, 3}, Case{4.0f, 3}, Case{0.0f, 3}}) {
    Element e(3, Rectangle(1.0f, 3.0f, 0.0f, 1.0f));
    e.bench.P(3) = c.order;
    e.Displace([](double, double, double& u, double& v) {
      u = 1.0;
      v = 0.0;
    });
    e.Run(FormResidual);
    double work = 0.0;
    for (int a = 1; a <= 4; ++a) work -= e.bench.F(2 * a - 1);
    double quadrature = 0.0;
    for (const auto& [p, w] : GaussRule(c.points)) quadrature += w / (2.0 + p);
    EXPECT_NEAR(work, 1800.0 * quadrature, 1e-5 * 1800.0) << "PropertyRow(3) = " << c.order;
  }
}

// Gravity acts in the negative direction 1 or 2: the element's weight DENS g
// times its volume, shared by the nodes; any other direction carries no load,
// not even into the third dof of a node when there are three.
TEST(Axisymmetric2DResidual, GravityInDirectionsOneAndTwo) {
  struct Case {
    int type;
    int direction;
    Real thickness;
    int ndf;
  };
  const Case cases[] = {{5, 2, 2.0f, 2}, {5, 1, 0.0f, 2}, {4, 2, 3.0f, 2}, {3, 2, 0.0f, 2}, {3, 1, 0.0f, 3},
                        {5, 0, 1.0f, 2}, {5, 3, 1.0f, 2}, {5, 3, 1.0f, 3}, {3, 3, 0.0f, 3}, {4, -1, 0.0f, 2}};
  const std::vector<Node> nodes = Rectangle(1.0f, 3.0f, 0.0f, 2.0f);
  for (const Case& c : cases) {
    Element e(c.type, nodes, c.ndf);
    e.bench.E(3) = 1.5f;  // DENS
    e.bench.P(1) = c.thickness;
    e.bench.shared.currentElement.gravityDirection = c.direction;
    e.bench.shared.currentElement.gravityMagnitude = 4.0f;
    e.Run(FormResidual);
    const double volume = c.type == 3   ? IntegralOfX(nodes)
                          : c.type == 5 ? (c.thickness == 0.0f ? 1.0 : c.thickness) * Area(nodes)
                                        : Area(nodes);
    const double weight = 1.5 * 4.0 * volume;
    for (int dof = 1; dof <= c.ndf; ++dof) {
      double total = 0.0;
      for (int a = 1; a <= 4; ++a) total += e.bench.F(c.ndf * (a - 1) + dof);
      const double expected = dof == c.direction && dof <= 2 ? -weight : 0.0;
      EXPECT_NEAR(total, expected, 1e-5 * weight) << c.type << " direction " << c.direction << " dof " << dof;
      // a rectangle of types 4 and 5 gives a quarter to every node
      if (dof == c.direction && dof <= 2 && c.type != 3) {
        for (int a = 1; a <= 4; ++a) EXPECT_NEAR(e.bench.F(c.ndf * (a - 1) + dof), -weight / 4.0, 1e-5 * weight);
      }
    }
  }
}

struct NodalLoad {
  int row;
  double value;
};

void ExpectLoads(Element& e, const std::vector<NodalLoad>& loads, const std::string& what) {
  for (int i = 1; i <= e.bench.args.nst; ++i) {
    double expected = 0.0;
    for (const NodalLoad& l : loads) {
      if (l.row == i) expected += l.value;
    }
    EXPECT_NEAR(e.bench.F(i), expected, 1e-5 * std::max(1.0, std::fabs(expected))) << what << " row " << i;
  }
}

// Types 4 and 5: a pressure q on a face of length L gives each end node
// q L f / 2, along the inward normal of a counter-clockwise element.
// Rectangle 2 x 1: faces 1 top (1-2), 2 left (2-3), 3 bottom (3-4), 4 right (4-1).
TEST(Axisymmetric2DResidual, FaceLoadsOfPlaneKinds) {
  struct Case {
    int type;
    Real thickness;
    int face;
    std::vector<NodalLoad> loads;  // q = 3
  };
  const Case cases[] = {
      {5, 2.0f, 1, {{2, -6.0}, {4, -6.0}}},  // top pressed down: F = 3 * 2 * 2 / 2
      {5, 2.0f, 2, {{3, 3.0}, {5, 3.0}}},    // left face pushed right
      {5, 2.0f, 3, {{6, 6.0}, {8, 6.0}}},    // bottom pushed up
      {5, 2.0f, 4, {{7, -3.0}, {1, -3.0}}},  // right face pushed left
      {4, 2.0f, 1, {{2, -3.0}, {4, -3.0}}},  // type 4: unit thickness
      {4, 0.0f, 4, {{7, -1.5}, {1, -1.5}}},
  };
  for (const Case& c : cases) {
    Element e(c.type, Rectangle(0.0f, 2.0f, 0.0f, 1.0f));
    e.bench.P(1) = c.thickness;
    e.bench.args.elementLoadFlag = 1;
    e.bench.faceLoad(c.face) = 3.0f;
    e.Run(FormResidual);
    ExpectLoads(e, c.loads, "type " + std::to_string(c.type) + " face " + std::to_string(c.face));
  }
}

// Type 3, per radian: a face at constant radius r0 gives each end node
// q L r0 / 2; a radial face from r_m to r_n gives q L (2 r_m + r_n) / 6 at node m.
// Ring section r 1..3, z 0..2, q = 4.
TEST(Axisymmetric2DResidual, FaceLoadsOfBodyOfRevolution) {
  struct Case {
    int face;
    std::vector<NodalLoad> loads;
  };
  const Case cases[] = {
      {2, {{3, 4.0}, {5, 4.0}}},                            // inner face r0 = 1: 4 * 2 * 1 / 2, outwards
      {4, {{7, -12.0}, {1, -12.0}}},                        // outer face r0 = 3: 4 * 2 * 3 / 2, inwards
      {1, {{2, -4.0 * 2 * 7 / 6}, {4, -4.0 * 2 * 5 / 6}}},  // top, node 1 at r = 3, node 2 at r = 1
      {3, {{6, 4.0 * 2 * 5 / 6}, {8, 4.0 * 2 * 7 / 6}}},    // bottom, node 3 at r = 1, node 4 at r = 3
  };
  for (const Case& c : cases) {
    Element e(3, Rectangle(1.0f, 3.0f, 0.0f, 2.0f));
    e.bench.args.elementLoadFlag = 1;
    e.bench.faceLoad(c.face) = 4.0f;
    e.Run(FormResidual);
    ExpectLoads(e, c.loads, "face " + std::to_string(c.face));
  }
}

TEST(Axisymmetric2DResidual, FaceLoadEdgeCases) {
  // Without the load flag the face values are ignored.
  {
    Element e(5, UnitSquare());
    e.bench.faceLoad(1) = 5.0f;
    e.Run(FormResidual);
    ExpectLoads(e, {}, "flag 0");
  }
  // Face 3 of a triangle closes back to node 1: nodes 1 (1, 0), 2 (0, 1), 3 (0, 0).
  {
    Element e(4, {{1, 0}, {0, 1}, {0, 0}});
    e.bench.args.elementLoadFlag = 1;
    e.bench.faceLoad(3) = 2.0f;
    e.Run(FormResidual);
    ExpectLoads(e, {{6, 1.0}, {2, 1.0}}, "triangle face 3");
  }
  // Face 4 does not exist on a triangle: the load is refused rather than dropped.
  {
    Element e(4, {{1, 0}, {0, 1}, {0, 0}});
    e.bench.args.elementLoadFlag = 1;
    e.bench.faceLoad(4) = 2.0f;
    EXPECT_THROW(e.Run(FormResidual), ProgramStop);
    EXPECT_EQ(e.bench.screen.records, StopRecords(" LOAD ON FACE 4 OF TRIANGULAR ELEM", 7));
  }
  // A loaded face of zero length stops; the same element without that load is valid.
  {
    const std::vector<Node> collapsed = {{1, 1}, {0, 1}, {0, 0}, {0, 0}};
    Element e(5, collapsed);
    e.bench.args.elementLoadFlag = 1;
    e.bench.faceLoad(2) = 1.0f;
    e.Run(FormResidual);
    ExpectLoads(e, {{3, 0.5}, {5, 0.5}}, "collapsed quad face 2");
    e.bench.faceLoad(3) = 1.0f;
    EXPECT_THROW(e.Run(FormResidual), ProgramStop);
    EXPECT_EQ(e.bench.screen.records, StopRecords(" ZERO-LENGTH LOADED FACE FOR ELEM", 7));
  }
}

// Free thermal expansion leaves no stress and no residual: u = ALPHA T x,
// v = ALPHA T y for types 3 and 5, (1 + nu) times that for plane strain,
// whose out-of-plane stress is then -E ALPHA T.
TEST(Axisymmetric2DResidual, FreeThermalExpansionIsStressFree) {
  struct Case {
    int type;
    double expansion;
    double szz;
  };
  const double alphaT = 1e-3 * 50.0;
  const Case cases[] = {{3, alphaT, 0.0}, {5, alphaT, 0.0}, {4, (1.0 + kNu) * alphaT, -kE * alphaT}};
  for (const Case& c : cases) {
    Element e(c.type, Distorted());
    e.bench.E(4) = 1e-3f;
    for (int a = 1; a <= 4; ++a) e.bench.T(a) = 50.0f;
    e.bench.P(4) = 1.0f;
    e.Displace([&](double x, double y, double& u, double& v) {
      u = c.expansion * x;
      v = c.expansion * y;
    });
    e.Run(FormResidual);
    for (int i = 1; i <= 8; ++i) EXPECT_NEAR(e.bench.F(i), 0.0f, 1e-4f) << c.type << " row " << i;
    e.Run(ReportStresses);
    const auto points = Results(e.bench.listing);
    ASSERT_EQ(points.size(), 9u);
    for (const PointResult& p : points) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.stress[static_cast<std::size_t>(k)], 0.0, 1e-3) << c.type;
      EXPECT_NEAR(p.stress[3], c.szz, 1e-3 + 1e-4 * std::fabs(c.szz)) << c.type;
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.strain[static_cast<std::size_t>(k)], 0.0, 1e-6) << c.type;
    }
    e.bench.listing.records.clear();
  }
}

// ---------------------------------------------------------------------------
// ReportStresses

// Plane stress on the unit square, u = 0.5 x + 0.25 y, v = 0.25 y: strains
// .5, .25, .25 and ezz = -nu/(1 - nu) (exx + eyy) = -.25; stresses 900, 600,
// 150, 0; Mohr: A = 750, B' = 150, R = 212.13, so 962.13, 537.87 at 22.5 degrees.
TEST(Axisymmetric2DReport, PlaneStressResultLinesByHand) {
  Element e(5, UnitSquare());
  e.Displace([](double x, double y, double& u, double& v) {
    u = 0.5 * x + 0.25 * y;
    v = 0.25 * y;
  });
  e.Run(ReportStresses);
  const std::vector<std::string> expected = {
      "",
      "",
      " "
      "  ELEM"
      "   MATL"
      "   PROP"
      "   TYPE"
      "      XX-STRESS"
      "    YY-STRESS"
      "    XY-STRESS"
      "    ZZ-STRESS"
      "   1-STRESS"
      "     2-STRESS"
      "     ANGLE",
      " "
      "                                 "
      "XX-STRAIN"
      "    YY-STRAIN"
      "    XY-STRAIN"
      "    ZZ-STRAIN",
      // element, material, property set and type in width 4 behind 2, 3, 3 and 3 blanks;
      // 2 blanks; seven values of a blank and the general form of width 12, 5 digits
      " "
      "     7"
      "      1"
      "      2"
      "      5"
      "  "
      "   900.00    "
      "   600.00    "
      "   150.00    "
      "   .00000E+00"
      "   962.13    "
      "   537.87    "
      "   22.500    ",
      // 29 blanks; four values of a blank and the general form of width 12, 5 digits
      " "
      "                             "
      "   .50000    "
      "   .25000    "
      "   .25000    "
      "  -.25000    ",
  };
  EXPECT_EQ(e.bench.listing.records, expected);
  EXPECT_TRUE(e.bench.screen.records.empty());
}

// Every kind's point results against the closed forms of its theory, for a
// linear field and a uniform temperature on a distorted element.
TEST(Axisymmetric2DReport, OutOfPlaneResultsOfEachKind) {
  struct Case {
    int type;
    std::vector<Node> nodes;
    double a1, a2, b1, b2, T;  // u = a1 x + a2 y, v = b1 x + b2 y
  };
  const Case cases[] = {
      {5, Distorted(), 0.002, 0.001, -0.0005, 0.003, 10.0}, {5, Triangle(), -0.001, 0.0, 0.002, 0.001, 0.0},
      {4, Distorted(), 0.002, 0.001, -0.0005, 0.003, 10.0}, {4, Triangle(), 0.004, -0.002, 0.0, -0.001, 0.0},
      {3, Distorted(), 0.002, 0.0, -0.0005, 0.003, 10.0},   {3, Triangle(), 0.003, 0.0, 0.001, -0.002, -10.0},
  };
  const double alpha = 1e-4, E = kE, nu = kNu;
  for (const Case& c : cases) {
    Element e(c.type, c.nodes);
    e.bench.E(4) = static_cast<Real>(alpha);
    e.bench.P(4) = 1.0f;
    for (int a = 1; a <= 4; ++a) e.bench.T(a) = static_cast<Real>(c.T);
    e.Displace([&](double x, double y, double& u, double& v) {
      u = c.a1 * x + c.a2 * y;
      v = c.b1 * x + c.b2 * y;
    });
    e.Run(ReportStresses);

    const double aT = alpha * c.T;
    double eps[4] = {c.a1 - aT, c.b2 - aT, c.a2 + c.b1, 0.0};
    if (c.type == 3) eps[3] = c.a1 - aT;  // hoop strain u/r minus ALPHA T
    if (c.type == 5) eps[3] = -nu / (1.0 - nu) * (eps[0] + eps[1]);
    if (c.type == 4) eps[0] = c.a1 - (1.0 + nu) * aT, eps[1] = c.b2 - (1.0 + nu) * aT;
    const auto D = Material(c.type);
    double sig[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      for (int m = 0; m < 4; ++m) sig[k] += D[k][m] * eps[m];
    }
    if (c.type == 4) sig[3] = nu * (sig[0] + sig[1]) - E * aT;
    const double A = (sig[0] + sig[1]) / 2.0, Bp = (sig[0] - sig[1]) / 2.0, R = std::hypot(sig[2], Bp);
    const double stress[7] = {
        sig[0], sig[1], sig[2], sig[3], A + R, A - R, std::atan2(sig[2], Bp) * 90.0 / std::numbers::pi};

    const auto points = Results(e.bench.listing);
    ASSERT_EQ(points.size(), 9u) << c.type;
    const std::string name = "type " + std::to_string(c.type) + " with " + std::to_string(c.nodes.size()) + " nodes";
    for (const PointResult& p : points) {
      ASSERT_EQ(p.stress.size(), 7u);
      ASSERT_EQ(p.strain.size(), 4u);
      for (int k = 0; k < 4; ++k)
        ExpectRelative(p.strain[static_cast<std::size_t>(k)], eps[k], 1e-3, 2e-4,
                       name + " strain " + std::to_string(k + 1));
      for (int k = 0; k < 6; ++k)
        ExpectRelative(p.stress[static_cast<std::size_t>(k)], stress[k], 1.0, 2e-4,
                       name + " stress " + std::to_string(k + 1));
      ExpectRelative(p.stress[6], stress[6], 1.0, 1e-3, name + " angle");
    }
    if (c.type == 5) {
      EXPECT_EQ(e.bench.listing.records[4].substr(30 + 3 * 13, 13), "   .00000E+00") << "type 5 prints szz = 0";
    }
    if (c.type == 4) {
      EXPECT_EQ(e.bench.listing.records[5].substr(30 + 3 * 13, 13), "   .00000E+00") << "type 4 prints ezz = 0";
    }
  }
}

// The points reported: PropertyRow(3) = 2.0 gives the 2 x 2 points, any other
// value 3 x 3; with PropertyRow(4) = 0.0 the 3 x 3 rule reports its centre
// only. Points run with xi outer, eta inner. The field u = x y on the unit
// square has exx = y = (1 + eta)/2, which shows the order.
TEST(Axisymmetric2DReport, PointsAndTheirOrder) {
  const double g2 = 1.0 / std::sqrt(3.0), g3 = std::sqrt(0.6);
  auto y = [](double eta) { return (1.0 + eta) / 2.0; };
  struct Case {
    Real order, all;
    std::vector<double> exx;
  };
  const Case cases[] = {
      {2.0f, 0.0f, {y(-g2), y(g2), y(-g2), y(g2)}},
      {2.0f, 1.0f, {y(-g2), y(g2), y(-g2), y(g2)}},
      {3.0f, 0.0f, {0.5}},
      {4.0f, 0.0f, {0.5}},
      {0.0f, 0.0f, {0.5}},
      {3.0f, 1.0f, {y(-g3), 0.5, y(g3), y(-g3), 0.5, y(g3), y(-g3), 0.5, y(g3)}},
  };
  for (const Case& c : cases) {
    Element e(4, UnitSquare());
    e.bench.P(3) = c.order;
    e.bench.P(4) = c.all;
    e.Displace([](double x, double yy, double& u, double& v) {
      u = x * yy;
      v = 0.0;
    });
    e.Run(ReportStresses);
    const auto points = Results(e.bench.listing);
    ASSERT_EQ(points.size(), c.exx.size()) << c.order << " " << c.all;
    ASSERT_EQ(e.bench.listing.records.size(), 6 * c.exx.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
      EXPECT_NEAR(points[p].strain[0], c.exx[p], 1e-5) << c.order << " " << c.all << " point " << p;
      EXPECT_EQ(e.bench.listing.records[6 * p], "");
      EXPECT_EQ(e.bench.listing.records[6 * p + 1], "");
      EXPECT_EQ(e.bench.listing.records[6 * p + 2].substr(0, 7), "   ELEM");
    }
  }
}

// The element temperature is the mean over the nodes present: nodes 1 to 3 of
// a triangle, all four of a quadrilateral. With no displacement exx = -ALPHA T.
TEST(Axisymmetric2DReport, TemperatureIsTheMeanOfTheElementsNodes) {
  struct Case {
    std::vector<Node> nodes;
    double mean;
  };
  const Case cases[] = {{Triangle(), 20.0}, {Distorted(), 25.0}};
  for (const Case& c : cases) {
    Element e(5, c.nodes);
    e.bench.E(4) = 0.01f;
    const Real temperatures[] = {10.0f, 20.0f, 30.0f, c.nodes.size() == 3 ? 1000.0f : 40.0f};
    for (int a = 1; a <= 4; ++a) e.bench.T(a) = temperatures[a - 1];
    e.Run(ReportStresses);
    const auto points = Results(e.bench.listing);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].strain[0], -0.01 * c.mean, 1e-6) << c.nodes.size();
    EXPECT_NEAR(points[0].strain[1], -0.01 * c.mean, 1e-6) << c.nodes.size();
  }
}

// The angle is the direction of the larger principal stress, 22.5 atan2(tau, B') / atan(1);
// equal normal stresses (B' = 0) give 45 degrees.
TEST(Axisymmetric2DReport, PrincipalStressesAndAngle) {
  struct Case {
    double exx, eyy, gxy;
    double angle;
  };
  const Case cases[] = {
      {0.001, 0.0, 0.001, 22.5},    // B' = tau: half of 45 degrees
      {0.001, 0.0, -0.001, -22.5},  // negative shear turns the direction the other way
      {0.001, 0.0, 0.0, 0.0},       // sxx is the larger principal stress
      {0.0, 0.0, 0.001, 45.0},      // B' = 0: 45 degrees
      {0.0, 0.0, -0.001, 45.0},     // B' = 0: 45 degrees whatever the sign of the shear
      {0.001, 0.001, 0.0, 45.0},    // equal normal stresses, no shear
  };
  for (const Case& c : cases) {
    Element e(5, UnitSquare());
    e.Displace([&](double x, double y, double& u, double& v) {
      u = c.exx * x + c.gxy * y;
      v = c.eyy * y;
    });
    e.Run(ReportStresses);
    const auto points = Results(e.bench.listing);
    ASSERT_EQ(points.size(), 1u);
    const double sxx = 1600.0 * c.exx + 400.0 * c.eyy, syy = 400.0 * c.exx + 1600.0 * c.eyy, sxy = 600.0 * c.gxy;
    const double R = std::hypot((sxx - syy) / 2.0, sxy);
    EXPECT_NEAR(points[0].stress[4], (sxx + syy) / 2.0 + R, 1e-4) << c.exx << " " << c.eyy << " " << c.gxy;
    EXPECT_NEAR(points[0].stress[5], (sxx + syy) / 2.0 - R, 1e-4);
    EXPECT_NEAR(points[0].stress[6], c.angle, 1e-3);
  }
}

// ---------------------------------------------------------------------------
// Data outside the element's model, and the operation codes it ignores

TEST(Axisymmetric2DDataModel, RefusedInputStopsNamingTheElement) {
  struct Case {
    int ndf;
    int nodes;
    const char* message;
  };
  const Case cases[] = {
      {2, 5, " MORE THAN FOUR NODES FOR AXISYMMETRIC ELEM"},
      {2, 2, " FEWER THAN THREE NODES FOR AXISYMMETRIC ELEM"},
      {1, 4, " DOFS PER NODE NOT 2 OR 3 FOR ELEM"},
      {4, 4, " DOFS PER NODE NOT 2 OR 3 FOR ELEM"},
  };
  for (const Case& c : cases) {
    for (const ElementOperation op : {FormStiffness, ReportStresses, FormResidual}) {
      Element e(3, UnitSquare(), c.ndf);
      e.bench.shared.currentElement.activeNodeCount = c.nodes;
      e.bench.shared.currentElement.number = 42;
      EXPECT_THROW(e.Run(op), ProgramStop) << c.message << " " << op;
      EXPECT_EQ(e.bench.screen.records, StopRecords(c.message, 42)) << op;
      EXPECT_TRUE(e.bench.listing.records.empty());
    }
  }
}

TEST(Axisymmetric2DDataModel, OtherOperationCodesDoNothing) {
  for (const int code : {1, 2, 5}) {
    Element e(3, {{1, 1}, {1, 0}, {0, 0}, {0, 1}});  // clockwise: any evaluation would stop
    e.bench.K(1, 1) = 42.0f;
    e.bench.F(1) = 42.0f;
    e.bench.args.operation = code;
    EXPECT_NO_THROW(e.routine(e.bench.args)) << code;
    EXPECT_EQ(e.bench.K(1, 1), 42.0f);
    EXPECT_EQ(e.bench.F(1), 42.0f);
    EXPECT_TRUE(e.bench.listing.records.empty());
    EXPECT_TRUE(e.bench.screen.records.empty());
  }
}

// ---------------------------------------------------------------------------
// A thick cylinder under internal pressure, plane strain (axial displacement
// held at zero), modelled as a strip of type-3 elements from r = a to r = b.
// The assembled solution approaches the Lame solution:
//   u(r) = (1 + nu) p a^2 / (E (b^2 - a^2)) ((1 - 2 nu) r + b^2 / r),
//   radial and hoop stress A -+ B / r^2, axial stress 2 nu A,
//   with A = p a^2 / (b^2 - a^2), B = A b^2.

// Dense symmetric solve by Gaussian elimination, in double.
std::vector<double> Solve(std::vector<std::vector<double>> K, std::vector<double> f) {
  const std::size_t n = f.size();
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t i = k + 1; i < n; ++i) {
      const double factor = K[i][k] / K[k][k];
      for (std::size_t j = k; j < n; ++j) K[i][j] -= factor * K[k][j];
      f[i] -= factor * f[k];
    }
  }
  std::vector<double> x(n);
  for (std::size_t k = n; k-- > 0;) {
    double s = f[k];
    for (std::size_t j = k + 1; j < n; ++j) s -= K[k][j] * x[j];
    x[k] = s / K[k][k];
  }
  return x;
}

TEST(Axisymmetric2DThickCylinder, ApproachesTheLameSolution) {
  const int elements = 24;
  const double a = 1.0, b = 3.0, height = 0.1, p = 10.0;
  const double A = p * a * a / (b * b - a * a), Bl = A * b * b;
  auto radius = [&](int i) { return static_cast<Real>(a + (b - a) * i / elements); };
  auto lameU = [&](double r) {
    return (1.0 + kNu) * p * a * a / (kE * (b * b - a * a)) * ((1.0 - 2.0 * kNu) * r + b * b / r);
  };

  // Unknowns: the radial displacement of bottom node i (index i) and top node i (index elements + 1 + i).
  const std::size_t n = 2 * static_cast<std::size_t>(elements + 1);
  std::vector<std::vector<double>> K(n, std::vector<double>(n, 0.0));
  std::vector<double> f(n, 0.0);
  auto elementNodes = [&](int k) { return Rectangle(radius(k), radius(k + 1), 0.0f, static_cast<Real>(height)); };
  // local nodes 1 top right, 2 top left, 3 bottom left, 4 bottom right
  auto globalOf = [&](int k, int local) -> std::size_t {
    const int top = elements + 1;
    switch (local) {
      case 1:
        return static_cast<std::size_t>(top + k + 1);
      case 2:
        return static_cast<std::size_t>(top + k);
      case 3:
        return static_cast<std::size_t>(k);
      default:
        return static_cast<std::size_t>(k + 1);
    }
  };
  Element e(3, elementNodes(0));
  for (int k = 0; k < elements; ++k) {
    e.Place(elementNodes(k));
    e.bench.args.elementLoadFlag = k == 0 ? 1 : 0;
    e.bench.faceLoad(2) = k == 0 ? static_cast<Real>(p) : 0.0f;  // the inner face, r = a
    e.Run(FormStiffness);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) K[globalOf(k, i)][globalOf(k, j)] += e.bench.K(2 * i - 1, 2 * j - 1);
    }
    e.Run(FormResidual);  // zero displacements: the face load only
    for (int i = 1; i <= 4; ++i) f[globalOf(k, i)] += e.bench.F(2 * i - 1);
  }
  const std::vector<double> u = Solve(K, f);

  for (const int i : {0, elements / 2, elements}) {
    const double r = radius(i);
    EXPECT_NEAR(u[static_cast<std::size_t>(i)], lameU(r), 2e-3 * lameU(r)) << "bottom r = " << r;
    EXPECT_NEAR(u[static_cast<std::size_t>(elements + 1 + i)], lameU(r), 2e-3 * lameU(r)) << "top r = " << r;
  }

  // Stresses at the centres of the first, a middle and the last element.
  for (const int k : {0, elements / 2, elements - 1}) {
    e.Place(elementNodes(k));
    e.bench.args.elementLoadFlag = 0;
    for (int local = 1; local <= 4; ++local) {
      e.bench.U(1, local) = static_cast<Real>(u[globalOf(k, local)]);
      e.bench.U(2, local) = 0.0f;
    }
    e.bench.listing.records.clear();
    e.Run(ReportStresses);
    const auto points = Results(e.bench.listing);
    ASSERT_EQ(points.size(), 1u);
    const double r = (double(radius(k)) + radius(k + 1)) / 2.0;
    const std::string where = "element " + std::to_string(k) + " at r = " + std::to_string(r);
    ExpectRelative(points[0].stress[0], A - Bl / (r * r), p, 5e-3, where + " radial");
    ExpectRelative(points[0].stress[1], 2.0 * kNu * A, p, 5e-3, where + " axial");
    ExpectRelative(points[0].stress[3], A + Bl / (r * r), p, 5e-3, where + " hoop");
  }
}

}  // namespace
}  // namespace fea
