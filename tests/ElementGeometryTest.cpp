// The shared element utilities: local frames, Gauss points, four-node shape
// functions with the midside extension, and in-plane principal stresses.
#include "elements/common/ElementGeometry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace fea {
namespace {

// A column-per-node coordinate array of its own.
class Coordinates {
 public:
  Coordinates(int ndm, std::initializer_list<Real> values)
      : words_((values.size() + 1) * kWordsPerReal, Word{0}), ndm_(ndm) {
    const RealArray entries(words_.data(), 1);
    int k = 0;
    for (const Real v : values) entries(++k) = v;
  }
  RealArray view() { return RealArray(words_.data(), ndm_); }

 private:
  std::vector<Word> words_;
  int ndm_;
};

// A connectivity column: node entries 1..9, then material, property set, type.
class Connectivity {
 public:
  // Takes at most nine node numbers: a tenth would be overwritten by the entries set below, and
  // more than twelve would run past the vector. Entries not given stay 0, which marks an absent
  // node.
  explicit Connectivity(std::initializer_list<int> nodes) : words_(12, Word{0}) {
    std::size_t k = 0;
    for (const int n : nodes) words_[k++].i = n;
    words_[9].i = 1;
    words_[10].i = 1;
    words_[11].i = 1;
  }
  // Writes through the view land in this object. The tests rely on that to zero a node number
  // after construction, and a later view() then shows the change.
  IntArray view() { return IntArray(words_.data(), 12); }

 private:
  std::vector<Word> words_;
};

// ---------------------------------------------------------------- LocalFrame

struct FrameCase {
  const char* name;
  int ndm;
  std::array<Real, 3> Xi, Xj, V;
  Real L;
  std::array<Real, 3> x, y, z;
};

TEST(ElementGeometryLocalFrame, AxesAndLengthOfTheMember) {
  const FrameCase cases[] = {
      {"reference on +y", 3, {0, 0, 0}, {2, 0, 0}, {0, 5, 0}, 2.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"reference on -y flips y and z", 3, {0, 0, 0}, {2, 0, 0}, {0, -5, 0}, 2.0f, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      // Only the part of V - X(i) across the member matters.
      {"reference ahead of the member", 3, {0, 0, 0}, {4, 0, 0}, {10, 3, 0}, 4.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"oblique member", 3, {1, 1, 1}, {1, 4, 5}, {3, 1, 1}, 5.0f, {0, 0.6f, 0.8f}, {1, 0, 0}, {0, 0.8f, -0.6f}},
      // Two coordinates per node: the missing one is 0 for both nodes.
      {"plane coordinates, reference off the plane", 2, {0, 0, 0}, {0, 3, 0}, {0, 0, 7}, 3.0f, {0, 1, 0},
       {0, 0, 1}, {1, 0, 0}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Coordinates X = c.ndm == 3 ? Coordinates(3, {c.Xi[0], c.Xi[1], c.Xi[2], c.Xj[0], c.Xj[1], c.Xj[2]})
                               : Coordinates(2, {c.Xi[0], c.Xi[1], c.Xj[0], c.Xj[1]});
    Real T[3][3] = {};
    Real L = 0.0f;
    LocalFrame(X.view(), T, L, 1, 2, c.ndm, c.V.data());
    EXPECT_NEAR(L, c.L, 1e-6f);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(T[0][k], c.x[k], 1e-6f) << "x axis, component " << k + 1;
      EXPECT_NEAR(T[1][k], c.y[k], 1e-6f) << "y axis, component " << k + 1;
      EXPECT_NEAR(T[2][k], c.z[k], 1e-6f) << "z axis, component " << k + 1;
    }
  }
}

TEST(ElementGeometryLocalFrame, NodesAreTakenByTheirColumnNumbers) {
  // Three nodes; the member runs from node 3 to node 1.
  Coordinates X(3, {5, 0, 0, 9, 9, 9, 1, 0, 0});
  const Real V[3] = {1, 0, 2};
  Real T[3][3] = {};
  Real L = 0.0f;
  LocalFrame(X.view(), T, L, 3, 1, 3, V);
  EXPECT_NEAR(L, 4.0f, 1e-6f);
  EXPECT_NEAR(T[0][0], 1.0f, 1e-6f);
  EXPECT_NEAR(T[1][2], 1.0f, 1e-6f);  // the reference lies on +y: y = global z
  EXPECT_NEAR(T[2][1], -1.0f, 1e-6f);  // z = x cross y = -global y
}

// ---------------------------------------------------------------- GaussRule

TEST(ElementGeometryGaussRule, PointsAndWeightsInTheirFixedOrder) {
  Real SG[9], TG[9], WG[9];
  int n = 0;

  GaussRule(1, n, SG, TG, WG);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(SG[0], 0.0f);
  EXPECT_EQ(TG[0], 0.0f);
  EXPECT_EQ(WG[0], 4.0f);

  GaussRule(2, n, SG, TG, WG);
  ASSERT_EQ(n, 4);
  const Real g = 0.577350269f;
  const Real s2[4] = {-g, g, g, -g}, t2[4] = {-g, -g, g, g};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(SG[k], s2[k], 1e-7f) << k + 1;
    EXPECT_NEAR(TG[k], t2[k], 1e-7f) << k + 1;
    EXPECT_EQ(WG[k], 1.0f) << k + 1;
  }

  GaussRule(3, n, SG, TG, WG);
  ASSERT_EQ(n, 9);
  const Real h = 0.774596669f;
  const Real s3[9] = {-h, h, h, -h, 0, h, 0, -h, 0}, t3[9] = {-h, -h, h, h, -h, 0, h, 0, 0};
  const Real w3[9] = {25, 25, 25, 25, 40, 40, 40, 40, 64};
  Real sum = 0.0f;
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(SG[k], s3[k], 1e-7f) << k + 1;
    EXPECT_NEAR(TG[k], t3[k], 1e-7f) << k + 1;
    EXPECT_NEAR(WG[k], w3[k] / 81.0f, 1e-7f) << k + 1;
    sum += WG[k];
  }
  EXPECT_NEAR(sum, 4.0f, 4e-6f);
  EXPECT_EQ(SG[8], 0.0f);  // point 9 is the centre
  EXPECT_EQ(TG[8], 0.0f);
}

TEST(ElementGeometryGaussRule, IntegratesMonomialsUpToItsDegreeExactly) {
  // The l-point rule is exact for xi^p eta^q with p, q <= 2l - 1.
  struct Case {
    int l, p, q;
  };
  const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 2, 0}, {2, 2, 2}, {2, 3, 1}, {3, 4, 4}, {3, 4, 2}, {3, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("l=" + std::to_string(c.l) + " p=" + std::to_string(c.p) + " q=" + std::to_string(c.q));
    Real SG[9], TG[9], WG[9];
    int n = 0;
    GaussRule(c.l, n, SG, TG, WG);
    double integral = 0.0;
    for (int k = 0; k < n; ++k) integral += WG[k] * std::pow(SG[k], c.p) * std::pow(TG[k], c.q);
    auto line = [](int p) { return p % 2 == 1 ? 0.0 : 2.0 / (p + 1); };
    EXPECT_NEAR(integral, line(c.p) * line(c.q), 2e-6);
  }
}

// ---------------------------------------------------------------- QuadShape

TEST(ElementGeometryQuadShape, SquareAtTheCentre) {
  Coordinates X(2, {0, 0, 2, 0, 2, 2, 0, 2});
  Connectivity ix({1, 2, 3, 4});
  for (const ProgramVariant variant : {ProgramVariant::Analysis3D, ProgramVariant::Analysis2D}) {
    Real SHP[9][3] = {};
    Real detJ = 0.0f;
    QuadShape(0.0f, 0.0f, X.view(), SHP, detJ, 2, 4, ix.view(), false, variant);
    EXPECT_FLOAT_EQ(detJ, 1.0f);
    const Real dx[4] = {-0.25f, 0.25f, 0.25f, -0.25f}, dy[4] = {-0.25f, -0.25f, 0.25f, 0.25f};
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(SHP[k][2], 0.25f) << "N" << k + 1;
      EXPECT_FLOAT_EQ(SHP[k][0], dx[k]) << "dN" << k + 1 << "/dx";
      EXPECT_FLOAT_EQ(SHP[k][1], dy[k]) << "dN" << k + 1 << "/dy";
    }
  }
}

TEST(ElementGeometryQuadShape, NaturalOnlyKeepsTheNaturalDerivatives) {
  // A square of side 4: detJ = 4 and dN/dx = dN/dxi / 2.
  Coordinates X(2, {0, 0, 4, 0, 4, 4, 0, 4});
  Connectivity ix({1, 2, 3, 4});
  Real SHP[9][3] = {};
  Real detJ = 0.0f;
  QuadShape(0.5f, -0.5f, X.view(), SHP, detJ, 2, 4, ix.view(), true, ProgramVariant::Analysis2D);
  EXPECT_FLOAT_EQ(detJ, 4.0f);
  // N1 = (1 - xi)(1 - eta)/4 at (0.5, -0.5)
  EXPECT_FLOAT_EQ(SHP[0][2], 0.1875f);
  EXPECT_FLOAT_EQ(SHP[0][0], -0.375f);  // -(1 - eta)/4
  EXPECT_FLOAT_EQ(SHP[0][1], -0.125f);  // -(1 - xi)/4
  QuadShape(0.5f, -0.5f, X.view(), SHP, detJ, 2, 4, ix.view(), false, ProgramVariant::Analysis2D);
  EXPECT_FLOAT_EQ(SHP[0][0], -0.1875f);
  EXPECT_FLOAT_EQ(SHP[0][1], -0.0625f);
}

TEST(ElementGeometryQuadShape, ThreeNodesMergeNodeFourIntoNodeThree) {
  // The triangle (0,0), (1,0), (0,1); columns 4 to 6 hold stray values
  // that must not enter. The collapsed square reproduces the linear
  // triangle: N1 = 1 - x - y, N2 = x, N3 = y.
  Coordinates X(2, {0, 0, 1, 0, 0, 1, 50, -20, 70, 80, -90, 30});
  Connectivity ix({1, 2, 3, 0});
  const Real points[][2] = {{0.0f, 0.0f}, {0.5f, -0.5f}, {-0.7f, 0.3f}};
  // analysis3d merges for every count other than four; the merged element
  // is the same triangle.
  struct Form {
    ProgramVariant variant;
    int nodeCount;
  };
  for (const Form form : {Form{ProgramVariant::Analysis3D, 3}, Form{ProgramVariant::Analysis3D, 6},
                          Form{ProgramVariant::Analysis2D, 3}}) {
    SCOPED_TRACE("node count " + std::to_string(form.nodeCount));
    for (const auto& pt : points) {
      const Real xi = pt[0], eta = pt[1];
      Real SHP[9][3] = {};
      Real detJ = 0.0f;
      QuadShape(xi, eta, X.view(), SHP, detJ, 2, form.nodeCount, ix.view(), false, form.variant);
      // x = N2, y = N3 + N4 of the square; detJ = (1 - eta)/8
      EXPECT_NEAR(SHP[2][2], (1.0f + eta) / 2.0f, 1e-6f);
      EXPECT_NEAR(detJ, (1.0f - eta) / 8.0f, 1e-6f);
      const Real dx[3] = {-1, 1, 0}, dy[3] = {-1, 0, 1};
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(SHP[k][0], dx[k], 1e-5f) << "node " << k + 1;
        EXPECT_NEAR(SHP[k][1], dy[k], 1e-5f) << "node " << k + 1;
      }
    }
  }
}

struct ElementShape {
  const char* name;
  int nodeCount;
  std::vector<Real> xy;       // x, y of local nodes 1..nodeCount
  std::vector<int> absent;     // local nodes whose node number is 0
};

// Curved and distorted elements: 4, 8 (midside nodes off the edge midpoints),
// 9, and 7 nodes with node 6 absent.
std::vector<ElementShape> DistortedShapes() {
  const std::vector<Real> corners = {0, 0, 4, -0.5f, 5, 3, -0.5f, 2.5f};
  std::vector<Real> eight = corners;
  for (const Real v : {2.0f, -0.6f, 4.7f, 1.2f, 2.3f, 3.1f, -0.4f, 1.3f}) eight.push_back(v);
  std::vector<Real> nine = eight;
  nine.push_back(2.1f);
  nine.push_back(1.3f);
  std::vector<Real> seven = eight;
  seven.resize(14);
  seven[10] = 0.0f;  // node 6 absent: zero coordinates, as the element loop gathers them
  seven[11] = 0.0f;
  return {{"4 nodes", 4, corners, {}},
          {"8 nodes", 8, eight, {}},
          {"9 nodes", 9, nine, {}},
          {"7 nodes, node 6 absent", 7, seven, {6}}};
}

TEST(ElementGeometryQuadShape, IsoparametricElementsReproduceLinearFields) {
  const Real points[][2] = {{0.0f, 0.0f}, {0.577f, -0.577f}, {-0.77f, 0.3f}, {0.9f, 0.8f}};
  for (const ElementShape& shape : DistortedShapes()) {
    SCOPED_TRACE(shape.name);
    std::vector<Word> words(18 * kWordsPerReal, Word{0});
    const RealArray X(words.data(), 2);
    for (std::size_t k = 0; k < shape.xy.size(); ++k) X.data()[k] = shape.xy[k];
    Connectivity ix({1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (const int a : shape.absent) ix.view()(a) = 0;
    for (const auto& pt : points) {
      Real SHP[9][3] = {};
      Real detJ = 0.0f;
      QuadShape(pt[0], pt[1], X, SHP, detJ, 2, shape.nodeCount, ix.view(), false, ProgramVariant::Analysis2D);
      EXPECT_GT(detJ, 0.0f);
      double sumN = 0, sumNx = 0, sumNy = 0, xx = 0, xy = 0, yx = 0, yy = 0;
      for (int a = 1; a <= shape.nodeCount; ++a) {
        sumN += SHP[a - 1][2];
        sumNx += SHP[a - 1][0];
        sumNy += SHP[a - 1][1];
        xx += X(1, a) * SHP[a - 1][0];
        xy += X(1, a) * SHP[a - 1][1];
        yx += X(2, a) * SHP[a - 1][0];
        yy += X(2, a) * SHP[a - 1][1];
      }
      EXPECT_NEAR(sumN, 1.0, 1e-6);
      EXPECT_NEAR(sumNx, 0.0, 1e-5);
      EXPECT_NEAR(sumNy, 0.0, 1e-5);
      EXPECT_NEAR(xx, 1.0, 1e-5);  // dx/dx
      EXPECT_NEAR(xy, 0.0, 1e-5);  // dx/dy
      EXPECT_NEAR(yx, 0.0, 1e-5);  // dy/dx
      EXPECT_NEAR(yy, 1.0, 1e-5);  // dy/dy
    }
  }
}

TEST(ElementGeometryQuadShape, BilinearDeterminantAtTheCentreIsAQuarterOfTheArea) {
  // The quadrilateral (0,0), (4,-0.5), (5,3), (-0.5,2.5) has area 14.25 (shoelace).
  Coordinates X(2, {0, 0, 4, -0.5f, 5, 3, -0.5f, 2.5f});
  Connectivity ix({1, 2, 3, 4});
  Real SHP[9][3] = {};
  Real detJ = 0.0f;
  QuadShape(0.0f, 0.0f, X.view(), SHP, detJ, 2, 4, ix.view(), false, ProgramVariant::Analysis2D);
  EXPECT_NEAR(detJ, 14.25f / 4.0f, 1e-5f);
}

// ---------------------------------------------------------- QuadShapeMidside

struct NodeSet {
  const char* name;
  int nodeCount;
  std::vector<int> absent;
};

// The node layouts shared by the interpolation and derivative tests below. The four corners are
// present in each, which those tests rely on.
const std::vector<NodeSet>& NodeSets() {
  static const std::vector<NodeSet> sets = {
      {"5 nodes", 5, {}},
      {"6 nodes", 6, {}},
      {"7 nodes, node 6 absent", 7, {6}},
      {"8 nodes (serendipity)", 8, {}},
      {"8 nodes, node 5 absent", 8, {5}},
      {"9 nodes (Lagrangian)", 9, {}},
      {"9 nodes, node 7 absent", 9, {7}},
  };
  return sets;
}

// Natural position of local node a.
const Real kNodeXi[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
const Real kNodeEta[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};

// Nodes above the count are absent as well as the listed ones: with seven nodes and node 6 listed,
// nodes 6, 8 and 9 are all absent.
bool Present(const NodeSet& set, int a) {
  if (a > set.nodeCount) return false;
  for (const int b : set.absent) {
    if (a == b) return false;
  }
  return true;
}

// Natural shape functions through QuadShape, which calls QuadShapeMidside
// for more than four nodes. SHP starts with stray values.
void NaturalShape(const NodeSet& set, Real xi, Real eta, Real SHP[9][3]) {
  Coordinates X(2, {0, 0, 2, 0, 2, 2, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1, 1, 1});
  Connectivity ix({1, 2, 3, 4, 5, 6, 7, 8, 9});
  for (const int a : set.absent) ix.view()(a) = 0;
  for (int a = 0; a < 9; ++a) {
    for (int k = 0; k < 3; ++k) SHP[a][k] = 99.0f;
  }
  Real detJ = 0.0f;
  QuadShape(xi, eta, X.view(), SHP, detJ, 2, set.nodeCount, ix.view(), true, ProgramVariant::Analysis2D);
}

TEST(ElementGeometryQuadShapeMidside, EachFunctionIsOneAtItsNodeAndZeroAtTheOthers) {
  for (const NodeSet& set : NodeSets()) {
    SCOPED_TRACE(set.name);
    for (int b = 1; b <= 9; ++b) {
      if (!Present(set, b)) continue;
      Real SHP[9][3];
      NaturalShape(set, kNodeXi[b - 1], kNodeEta[b - 1], SHP);
      for (int a = 1; a <= 9; ++a) {
        const Real expected = Present(set, a) && a == b ? 1.0f : 0.0f;
        EXPECT_NEAR(SHP[a - 1][2], expected, 1e-6f) << "N" << a << " at node " << b;
      }
    }
  }
}

TEST(ElementGeometryQuadShapeMidside, PartitionOfUnityAndConsistentDerivatives) {
  const Real points[][2] = {{0.3f, -0.6f}, {-0.8f, 0.45f}, {0.0f, 0.9f}, {0.6f, 0.6f}};
  const Real h = 0.01f;
  for (const NodeSet& set : NodeSets()) {
    SCOPED_TRACE(set.name);
    for (const auto& pt : points) {
      Real SHP[9][3], plusXi[9][3], minusXi[9][3], plusEta[9][3], minusEta[9][3];
      NaturalShape(set, pt[0], pt[1], SHP);
      NaturalShape(set, pt[0] + h, pt[1], plusXi);
      NaturalShape(set, pt[0] - h, pt[1], minusXi);
      NaturalShape(set, pt[0], pt[1] + h, plusEta);
      NaturalShape(set, pt[0], pt[1] - h, minusEta);
      double sumN = 0, sumXi = 0, sumEta = 0;
      for (int a = 1; a <= set.nodeCount; ++a) {
        sumN += SHP[a - 1][2];
        sumXi += SHP[a - 1][0];
        sumEta += SHP[a - 1][1];
        // Each function is at most quadratic in xi and in eta, so the
        // central difference is exact up to rounding.
        EXPECT_NEAR(SHP[a - 1][0], (plusXi[a - 1][2] - minusXi[a - 1][2]) / (2.0f * h), 2e-4f) << "dN" << a;
        EXPECT_NEAR(SHP[a - 1][1], (plusEta[a - 1][2] - minusEta[a - 1][2]) / (2.0f * h), 2e-4f) << "dN" << a;
      }
      EXPECT_NEAR(sumN, 1.0, 1e-6);
      EXPECT_NEAR(sumXi, 0.0, 1e-6);
      EXPECT_NEAR(sumEta, 0.0, 1e-6);
      for (int a = 5; a <= 9; ++a) {
        if (Present(set, a)) continue;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(SHP[a - 1][k], 0.0f) << "absent node " << a << " row " << k + 1;
      }
    }
  }
}

TEST(ElementGeometryQuadShapeMidside, AbsentMidsideNodeLeavesItsEdgeLinear) {
  const NodeSet set = {"8 nodes, node 5 absent", 8, {5}};
  for (const Real xi : {-0.6f, 0.0f, 0.4f}) {
    Real SHP[9][3];
    NaturalShape(set, xi, -1.0f, SHP);  // edge 1-2
    EXPECT_NEAR(SHP[0][2], (1.0f - xi) / 2.0f, 1e-6f);
    EXPECT_NEAR(SHP[1][2], (1.0f + xi) / 2.0f, 1e-6f);
  }
}

TEST(ElementGeometryQuadShapeMidside, EntriesBeyondTheNodeCountAreNotNodes) {
  // With six nodes, entries 7 to 9 of the connectivity are never read as nodes.
  Coordinates X(2, {0, 0, 2, 0, 2, 2, 0, 2, 1, 0, 2, 1});
  Connectivity ix({1, 2, 3, 4, 5, 6, 7, 8, 9});
  Real SHP[9][3] = {};
  Real detJ = 0.0f;
  QuadShape(0.2f, 0.3f, X.view(), SHP, detJ, 2, 6, ix.view(), true, ProgramVariant::Analysis2D);
  for (int a = 7; a <= 9; ++a) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(SHP[a - 1][k], 0.0f) << "node " << a;
  }
}

// ---------------------------------------------------------- PrincipalStress2D

struct PrincipalCase {
  const char* name;
  Real sa, sb, tau;
  Real S1, S2, angle;
};

TEST(ElementGeometryPrincipalStress2D, ValuesAndAngleInBothArgumentOrders) {
  const Real r2 = std::sqrt(2.0f);
  const PrincipalCase cases[] = {
      {"equal normals, positive shear", 5, 5, 2, 7, 3, 45},
      {"equal normals, negative shear", 5, 5, -2, 7, 3, 45},
      {"no shear, sa < sb", 1, 4, 0, 4, 1, 90},
      {"no shear, sa > sb", 4, 1, 0, 4, 1, 0},
      {"general", 3, 1, 1, 2 + r2, 2 - r2, 22.5f},
      {"negative angle", 1, 3, -1, 2 + r2, 2 - r2, -67.5f},
      {"zero state", 0, 0, 0, 0, 0, 45},
  };
  for (const PrincipalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Real form3d[3] = {c.sa, c.sb, c.tau};
    const Real form2d[3] = {c.sa, c.tau, c.sb};
    Real S1 = 0, S2 = 0, angle = 0;
    PrincipalStress2D(form3d, S1, S2, angle, ProgramVariant::Analysis3D);
    EXPECT_NEAR(S1, c.S1, 1e-5f);
    EXPECT_NEAR(S2, c.S2, 1e-5f);
    EXPECT_NEAR(angle, c.angle, 1e-4f);
    Real T1 = 0, T2 = 0, angle2 = 0;
    PrincipalStress2D(form2d, T1, T2, angle2, ProgramVariant::Analysis2D);
    EXPECT_EQ(T1, S1);
    EXPECT_EQ(T2, S2);
    EXPECT_EQ(angle2, angle);
  }
}

TEST(ElementGeometryPrincipalStress2D, AngleIsTheDirectionOfTheFirstPrincipalStress) {
  // On the plane at the angle the normal stress is S1 and the shear vanishes.
  const Real states[][3] = {{12, -3, 4}, {-2, 7, -5}, {0.5f, 0.25f, -0.1f}};
  for (const auto& s : states) {
    Real S1 = 0, S2 = 0, angle = 0;
    PrincipalStress2D(s, S1, S2, angle, ProgramVariant::Analysis3D);
    const double th = angle * 3.14159265358979 / 180.0;
    const double m = (s[0] + s[1]) / 2.0, b = (s[0] - s[1]) / 2.0;
    EXPECT_NEAR(m + b * std::cos(2 * th) + s[2] * std::sin(2 * th), S1, 1e-4);
    EXPECT_NEAR(-b * std::sin(2 * th) + s[2] * std::cos(2 * th), 0.0, 1e-4);
    EXPECT_GE(S1, S2);
  }
}

}  // namespace
}  // namespace fea
