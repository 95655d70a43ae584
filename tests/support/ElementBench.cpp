#include "tests/support/ElementBench.hpp"

namespace fea::test {

ElementBench::ElementBench(int ndf, int ndm, int nen, int nenx, int nst) {
  if (nenx < nen) nenx = nen;
  if (nst <= 0) nst = nen * ndf;
  // Words for n integers, or for n reals of the build's precision.
  auto integers = [](int n) { return std::vector<Word>(static_cast<std::size_t>(n), Word{0}); };
  auto reals = [](int n) { return std::vector<Word>(static_cast<std::size_t>(n * kWordsPerReal), Word{0}); };
  material_ = reals(10);
  property_ = reals(10);
  displacements_ = reals(2 * nst);
  coordinates_ = reals(ndm * nenx);
  connectivity_ = integers(nenx + 3);
  temperatures_ = reals(nen);
  matrix_ = reals(nst * nst);
  vector_ = reals(nst);
  faceLoads_ = reals(6);
  args.materialRow = RealArray(material_.data(), 10);
  args.propertyRow = RealArray(property_.data(), 10);
  args.elementDisplacements = RealArray(displacements_.data(), ndf);
  args.elementCoordinates = RealArray(coordinates_.data(), ndm);
  args.elementConnectivity = IntArray(connectivity_.data(), nenx + 3);
  args.elementTemperatures = RealArray(temperatures_.data(), nen);
  args.elementMatrix = RealArray(matrix_.data(), nst);
  args.elementVector = RealArray(vector_.data(), nst);
  args.elementFaceLoads = RealArray(faceLoads_.data(), 6);
  args.ndf = ndf;
  args.ndm = ndm;
  args.nst = nst;
  shared.listing = &listing;
  shared.screen = &screen;
  shared.gapStatus.status.assign(16, 0);
  shared.gapStatus.count = 16;
}

void ElementBench::node(int a, Real x, Real y, Real z, int globalNode) {
  X(1, a) = x;
  if (args.ndm >= 2) X(2, a) = y;
  if (args.ndm >= 3) X(3, a) = z;
  args.elementConnectivity(a) = globalNode < 0 ? a : globalNode;
}

void ElementBench::identity(int number, int type, int material, int propertySet, int activeNodeCount) {
  auto& c = shared.currentElement;
  c.number = number;
  c.type = type;
  c.material = material;
  c.propertySet = propertySet;
  c.activeNodeCount = activeNodeCount;
  // The last three entries follow the nenx node entries: with nenx 4 they are 5, 6 and 7.
  const int nen1 = args.elementConnectivity.rows();
  args.elementConnectivity(nen1 - 2) = material;
  args.elementConnectivity(nen1 - 1) = propertySet;
  args.elementConnectivity(nen1) = type;
}

void ElementBench::material(Real e, Real nu, Real density, Real alpha) {
  E(1) = e;
  E(2) = nu;
  E(3) = density;
  E(4) = alpha;
  E(5) = e / (1.0f + nu) / (1.0f - nu);
  E(6) = nu * E(5);
  E(7) = e * (1.0f - nu) / (1.0f + nu) / (1.0f - 2.0f * nu);
  E(8) = nu * E(7) / (1.0f - nu);
  E(9) = e / (2.0f * (1.0f + nu));
  E(10) = 0.0f;
}

}  // namespace fea::test
