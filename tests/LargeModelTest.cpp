// Whole analyses of generated meshes far beyond the default working area: a
// plane stress strip and a solid bar in uniform tension, each of more than
// 10 000 equations, run in-process with a pool of exactly the words they
// need. The exact answer (uniform stress, linear displacements) is checked
// for every node and element of the listing, with the strain energy and the
// reactions.
//
// Tolerance. The elements reproduce the linear field exactly, so what remains
// is the rounding of the single-precision solution. Its relative size is about
// the condition number of the stiffness times 2^-24; for these meshes (about
// a hundred elements along the load) the condition is a few times 10^4, and
// the error comes out near 10^-3, mostly as a smooth stretch of the whole
// field. Every value is therefore allowed kRounding times the scale of its
// own quantity (the largest displacement of that direction, the traction, the
// energy), on top of the half unit of the last digit that the printing itself
// may move it. A fault of assembly, numbering or storage gives errors of the
// order of the values themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GeneratedMeshes.hpp"
#include "tests/support/RunHarness.hpp"

namespace fea::test {
namespace {

constexpr double kRounding = 5e-3;

// Half a unit of the last of the `digits` significant digits that the
// listing prints of `value`.
double PrintStep(double value, int digits) {
  if (value == 0.0) return 0.0;
  const double exponent = std::floor(std::log10(std::fabs(value))) + 1.0;
  return 0.5 * std::pow(10.0, exponent - digits);
}

// The blank-separated numbers of a record.
std::vector<double> Numbers(const std::string& record) {
  std::vector<double> values;
  std::istringstream in(record);
  std::string field;
  while (in >> field) values.push_back(std::strtod(field.c_str(), nullptr));
  return values;
}

// The value printed behind `label` in a record.
double After(const std::string& record, const std::string& label) {
  const std::size_t at = record.find(label);
  EXPECT_NE(at, std::string::npos) << label << " in " << record;
  return at == std::string::npos ? 0.0 : std::strtod(record.c_str() + at + label.size(), nullptr);
}

bool IsNumberRecord(const std::string& record, std::size_t width) {
  return record.size() == width && record.find_first_not_of(" 0123456789.+-E") == std::string::npos;
}

struct NodalRow {
  int node = 0;
  std::vector<double> values;
};

// The node rows, `width` characters each, from the first record containing
// `title` up to the first record after it containing `end`.
std::vector<NodalRow> NodalRows(const AnalysisResult& r, const std::string& title, const std::string& end,
                                std::size_t width) {
  std::vector<NodalRow> rows;
  const int first = r.findContaining(title);
  EXPECT_GE(first, 0) << title;
  if (first < 0) return rows;
  const int last = r.findContaining(end, first);
  EXPECT_GT(last, first) << end;
  for (int k = first; k < last; ++k) {
    const std::string& record = r.listing[static_cast<std::size_t>(k)];
    if (!IsNumberRecord(record, width)) continue;
    const std::vector<double> numbers = Numbers(record);
    rows.push_back({static_cast<int>(numbers.at(0)), std::vector<double>(numbers.begin() + 1, numbers.end())});
  }
  return rows;
}

// The closed-form answer of the patch test.
struct Exact {
  const GeneratedMesh& m;
  double strain() const { return m.traction / m.youngsModulus; }
  // Displacements at a node: the axial direction stretches, the others contract.
  std::vector<double> displacement(int node) const {
    const auto& x = m.nodes[static_cast<std::size_t>(node - 1)];
    const double nu = m.poissonsRatio;
    if (m.dimension == 2) return {strain() * x[0], -nu * strain() * x[1]};
    return {-nu * strain() * x[0], -nu * strain() * x[1], strain() * x[2]};
  }
  // W = traction^2 / (2 E) times the volume.
  double energy(double volume) const { return 0.5 * m.traction * strain() * volume; }
};

// The pool of exactly the words the mesh needs fits; one word less does not.
void ExpectExactStorage(const GeneratedMesh& m, const AnalysisResult& r) {
  const std::string words = std::to_string(m.StorageWords());
  const std::string padded = std::string(8 - words.size(), ' ') + words;
  EXPECT_GE(r.screenFind(" MEMORY REQD:" + padded + "    MEMORY AVAIL:" + padded), 0)
      << "the profile check names the requirement of the numbered profile";
  const AnalysisResult tight = Analyse(m.dimension, m.Text(), static_cast<int>(m.StorageWords() - 1));
  ASSERT_TRUE(tight.stopped);
  const std::string less = std::to_string(m.StorageWords() - 1);
  EXPECT_GE(tight.find("     REQUIRED= " + padded), 0);
  EXPECT_GE(tight.find("     AVAILABLE= " + std::string(8 - less.size(), ' ') + less), 0);
  EXPECT_EQ(tight.findContaining("NODAL DISPLACEMENT SOLUTION"), -1);
}

AnalysisResult AnalyseMesh(const GeneratedMesh& m) {
  EXPECT_GE(m.EquationCount(), 10000);
  EXPECT_GT(m.StorageWords(), kDefaultStorageLimit);
  return Analyse(m.dimension, m.Text(), static_cast<int>(m.StorageWords()));
}

// Every node: its coordinates as given and its exact displacements.
void ExpectExactDisplacements(const AnalysisResult& r, const GeneratedMesh& m) {
  const Exact exact{m};
  const std::size_t width = 10 + 13 * static_cast<std::size_t>(m.dimension + m.dofPerNode);
  const std::vector<NodalRow> rows = NodalRows(r, "NODAL DISPLACEMENT SOLUTION", "ELASTIC STRAIN ENERGY", width);
  ASSERT_EQ(static_cast<int>(rows.size()), m.NodeCount());
  std::vector<double> scale(static_cast<std::size_t>(m.dofPerNode), 0.0);
  for (int n = 1; n <= m.NodeCount(); ++n) {
    const std::vector<double> u = exact.displacement(n);
    for (std::size_t j = 0; j < u.size(); ++j) scale[j] = std::max(scale[j], std::fabs(u[j]));
  }
  int wrong = 0;
  for (int n = 1; n <= m.NodeCount(); ++n) {
    const NodalRow& row = rows[static_cast<std::size_t>(n - 1)];
    ASSERT_EQ(row.node, n);
    for (int d = 0; d < m.dimension; ++d) {
      const double x = m.nodes[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d)];
      if (std::fabs(row.values[static_cast<std::size_t>(d)] - x) > PrintStep(x, 4) && ++wrong <= 10) {
        ADD_FAILURE() << "node " << n << " coordinate " << d + 1 << ": printed " << row.values[static_cast<std::size_t>(d)];
      }
    }
    const std::vector<double> u = exact.displacement(n);
    for (std::size_t j = 0; j < u.size(); ++j) {
      const double printed = row.values[static_cast<std::size_t>(m.dimension) + j];
      if (std::fabs(printed - u[j]) > PrintStep(u[j], 4) + kRounding * scale[j] && ++wrong <= 10) {
        ADD_FAILURE() << "node " << n << " dof " << j + 1 << ": printed " << printed << ", exact " << u[j];
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

void ExpectExactEnergy(const AnalysisResult& r, const GeneratedMesh& m, double volume) {
  const int k = r.findContaining("ELASTIC STRAIN ENERGY INCREMENT=");
  ASSERT_GE(k, 0);
  const double exact = Exact{m}.energy(volume);
  EXPECT_NEAR(After(r.listing[static_cast<std::size_t>(k)], "INCREMENT="), exact, kRounding * exact);
}

// Reactions: each node of the end x = 0 (plane) or z = 0 (solid) holds back
// the traction on its share of the end; every other nodal value, restrained
// or free, vanishes. The column sums balance the applied load.
void ExpectExactReactions(const AnalysisResult& r, const GeneratedMesh& m, int axialDof,
                          const std::vector<double>& share, double load) {
  const std::size_t width = 10 + 13 * static_cast<std::size_t>(m.dofPerNode);
  const int first = r.findContaining("NODAL REACTIONS");
  ASSERT_GE(first, 0);
  const int sums = r.findContaining("      SUM", first);
  ASSERT_GT(sums, first);
  std::vector<NodalRow> rows;
  for (int k = first; k < sums; ++k) {
    const std::string& record = r.listing[static_cast<std::size_t>(k)];
    if (!IsNumberRecord(record, width)) continue;
    const std::vector<double> numbers = Numbers(record);
    rows.push_back({static_cast<int>(numbers.at(0)), std::vector<double>(numbers.begin() + 1, numbers.end())});
  }
  ASSERT_EQ(static_cast<int>(rows.size()), m.NodeCount());
  int wrong = 0;
  for (int n = 1; n <= m.NodeCount(); ++n) {
    const NodalRow& row = rows[static_cast<std::size_t>(n - 1)];
    ASSERT_EQ(row.node, n);
    for (int j = 0; j < m.dofPerNode; ++j) {
      const double exact = j == axialDof ? -m.traction * share[static_cast<std::size_t>(n - 1)] : 0.0;
      const double printed = row.values[static_cast<std::size_t>(j)];
      if (std::fabs(printed - exact) > PrintStep(exact, 4) + kRounding * m.traction && ++wrong <= 10) {
        ADD_FAILURE() << "reaction of node " << n << " dof " << j + 1 << ": printed " << printed << ", exact " << exact;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  const std::string& sumRecord = r.listing[static_cast<std::size_t>(sums)];
  const std::vector<double> total = Numbers(sumRecord.substr(sumRecord.find("SUM") + 3));
  ASSERT_EQ(static_cast<int>(total.size()), m.dofPerNode);
  for (int j = 0; j < m.dofPerNode; ++j) {
    const double exact = j == axialDof ? -load : 0.0;
    EXPECT_NEAR(total[static_cast<std::size_t>(j)], exact, PrintStep(exact, 4) + kRounding * load) << "sum of dof " << j + 1;
  }
}

// A printed result against its exact value, counting the misses.
void Check(double printed, double exact, double scale, const std::string& what, int& wrong) {
  if (std::fabs(printed - exact) > PrintStep(exact, 4) + kRounding * scale && ++wrong <= 10) {
    ADD_FAILURE() << what << ": printed " << printed << ", exact " << exact;
  }
}

TEST(LargeModel, PlaneStressStripOfTenThousandEquationsKeepsTheUniformTension) {
  const int nx = 100, ny = 50;
  const GeneratedMesh m = PlaneStressStrip(nx, ny);
  const AnalysisResult r = AnalyseMesh(m);
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  ExpectExactStorage(m, r);
  ExpectExactDisplacements(r, m);
  ExpectExactEnergy(r, m, static_cast<double>(nx) * ny);

  // One result point per element, at its centre: sxx = s1 = traction, sxy =
  // syy = s2 = 0; strains exx = traction / E, gxy = 0, eyy = -nu exx.
  const double sigma = m.traction, eps = Exact{m}.strain(), nu = m.poissonsRatio;
  int blocks = 0, wrong = 0;
  for (std::size_t k = 0; k + 3 < r.listing.size(); ++k) {
    if (r.listing[k].rfind(" ELEM MATL PROP TYPE", 0) != 0) continue;
    const std::vector<double> v = Numbers(r.listing[k + 2]);
    const std::vector<double> strain = Numbers(r.listing[k + 3]);
    ASSERT_EQ(v.size(), 12u) << r.listing[k + 2];
    ASSERT_EQ(strain.size(), 3u) << r.listing[k + 3];
    ++blocks;
    ASSERT_EQ(static_cast<int>(v[0]), blocks);
    const std::string element = "element " + std::to_string(blocks);
    const double stresses[5] = {sigma, 0.0, 0.0, sigma, 0.0};
    for (int i = 0; i < 5; ++i) Check(v[6 + static_cast<std::size_t>(i)], stresses[i], sigma, element + " stress", wrong);
    const double strains[3] = {eps, 0.0, -nu * eps};
    for (int i = 0; i < 3; ++i) Check(strain[static_cast<std::size_t>(i)], strains[i], eps, element + " strain", wrong);
  }
  EXPECT_EQ(blocks, m.ElementCount());
  EXPECT_EQ(wrong, 0);

  // The end x = 0: half an element height at its two corners, one elsewhere.
  std::vector<double> share(static_cast<std::size_t>(m.NodeCount()), 0.0);
  for (int j = 0; j <= ny; ++j) share[static_cast<std::size_t>(j)] = (j == 0 || j == ny) ? 0.5 : 1.0;
  ExpectExactReactions(r, m, 0, share, sigma * ny);
}

TEST(LargeModel, SolidBarOfTenThousandEquationsKeepsTheUniformTension) {
  const int nx = 5, ny = 5, nz = 104;
  const GeneratedMesh m = SolidBar(nx, ny, nz);
  const AnalysisResult r = AnalyseMesh(m);
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  ExpectExactStorage(m, r);
  ExpectExactDisplacements(r, m);
  ExpectExactEnergy(r, m, static_cast<double>(nx) * ny * nz);

  // One block per element, at its centre: szz = traction, the rest 0; the
  // principal values are traction, 0, 0 (in the order the shears decide).
  const double sigma = m.traction, eps = Exact{m}.strain(), nu = m.poissonsRatio;
  int blocks = 0, wrong = 0;
  for (std::size_t k = 0; k + 3 < r.listing.size(); ++k) {
    if (r.listing[k].rfind("  ELEM=", 0) != 0) continue;
    ++blocks;
    ASSERT_EQ(static_cast<int>(After(r.listing[k], "ELEM=")), blocks);
    const std::string element = "element " + std::to_string(blocks);
    const std::string& s = r.listing[k + 1];
    const std::string& p = r.listing[k + 2];
    const std::string& e = r.listing[k + 3];
    const char* stressLabels[6] = {"SX=", "SY=", "SZ=", "SXY=", "SYZ=", "SXZ="};
    const double stresses[6] = {0.0, 0.0, sigma, 0.0, 0.0, 0.0};
    for (int i = 0; i < 6; ++i) Check(After(s, stressLabels[i]), stresses[i], sigma, element + " " + stressLabels[i], wrong);
    std::vector<double> principal = {After(p, "S1="), After(p, "S2="), After(p, "S3=")};
    std::vector<double> differences = {After(p, "S12="), After(p, "S23="), After(p, "S31=")};
    std::sort(principal.begin(), principal.end());
    std::sort(differences.begin(), differences.end());
    const double principalExact[3] = {0.0, 0.0, sigma}, differenceExact[3] = {0.0, sigma, sigma};
    for (int i = 0; i < 3; ++i) {
      Check(principal[static_cast<std::size_t>(i)], principalExact[i], sigma, element + " principal", wrong);
      Check(differences[static_cast<std::size_t>(i)], differenceExact[i], sigma, element + " difference", wrong);
    }
    const char* strainLabels[6] = {"EPX=", "EPY=", "EPZ=", "EPXY=", "EPYZ=", "EPXZ="};
    const double strains[6] = {-nu * eps, -nu * eps, eps, 0.0, 0.0, 0.0};
    for (int i = 0; i < 6; ++i) Check(After(e, strainLabels[i]), strains[i], eps, element + " " + strainLabels[i], wrong);
  }
  EXPECT_EQ(blocks, m.ElementCount());
  EXPECT_EQ(wrong, 0);

  // The end z = 0: a quarter element face at its corners, a half along its
  // edges, one inside.
  std::vector<double> share(static_cast<std::size_t>(m.NodeCount()), 0.0);
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      const double si = (i == 0 || i == nx) ? 0.5 : 1.0, sj = (j == 0 || j == ny) ? 0.5 : 1.0;
      share[static_cast<std::size_t>(j * (nx + 1) + i)] = si * sj;
    }
  }
  ExpectExactReactions(r, m, 2, share, sigma * nx * ny);
}

}  // namespace
}  // namespace fea::test
