#pragma once
// Generated model files of any size: a plane stress strip of four-node
// elements and a bar of eight-node hexahedra, each held on its planes of
// symmetry x = 0, y = 0 (and z = 0) by rollers, the normal displacement only,
// and pulled at the far end by a uniform traction given as element face loads.
// The exact answer is a uniform stress and a linear displacement field, which
// these elements reproduce on any mesh: a patch test whatever the size.
//
// Nodes are numbered across the short directions first, so the profile stays
// banded: a column reaches back one layer of nodes. Interior nodes can be
// moved off the regular grid (by at most a fifth of an element in the plane,
// a tenth in the solid), which keeps every element convex.
//
// Header only, so that the tests and the benchmarks share it;
// scripts/generate-mesh.py writes the same model files (held to them by
// tests/GeneratedMeshScriptTest.cpp).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/Real.hpp"

namespace fea::test {

struct GeneratedMesh {
  std::string title;
  int dimension = 2;        // ND
  int dofPerNode = 2;       // NF
  int nodesPerElement = 4;  // NEN
  int elementType = 1;
  float youngsModulus = 1000.0f;
  float poissonsRatio = 0.25f;
  float traction = 10.0f;  // the uniform axial stress of the exact solution
  std::vector<std::array<float, 3>> nodes;       // coordinates as the program reads them
  std::vector<std::vector<int>> elements;        // node numbers, local order
  std::vector<std::array<int, 2>> restraints;    // node, dof (specified as 0.0)
  std::vector<std::array<int, 2>> loadedFaces;   // element, face (pressure -traction)

  int NodeCount() const { return static_cast<int>(nodes.size()); }
  int ElementCount() const { return static_cast<int>(elements.size()); }

  // The model file: counts, mesh blocks, END, and one STAT step that prints
  // displacements, stresses and reactions.
  std::string Text() const {
    std::string text = title + "\n";
    text += std::to_string(NodeCount()) + " " + std::to_string(ElementCount()) + " 1 1 " + std::to_string(dimension) +
            " " + std::to_string(dofPerNode) + " " + std::to_string(nodesPerElement) + " 0 0\n";
    text += "NODE\n";
    for (int n = 1; n <= NodeCount(); ++n) {
      text += std::to_string(n);
      for (int d = 0; d < dimension; ++d) text += " " + Decimal(nodes[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d)]);
      text += "\n";
    }
    text += "ELEM\n";
    for (int e = 1; e <= ElementCount(); ++e) {
      text += std::to_string(e);
      const std::vector<int>& element = elements[static_cast<std::size_t>(e - 1)];
      for (int k = 0; k < 8; ++k) text += " " + std::to_string(k < static_cast<int>(element.size()) ? element[static_cast<std::size_t>(k)] : 0);
      text += " 1 1 " + std::to_string(elementType) + "\n";
    }
    text += "MATE\n1 " + Decimal(youngsModulus) + " " + Decimal(poissonsRatio) + " 0.0 0.0\n";
    // Stiffness by the 2-point rule; results and residual by the 3-point
    // rule, reported at the element centre only.
    text += "PROP\n1 0.0 2.0 3.0 0.0 6*0.0\n";
    text += "BOUN\n";
    for (const auto& r : restraints) text += std::to_string(r[0]) + " " + std::to_string(r[1]) + " 0.0\n";
    text += "0 0 0\n";
    text += "ELOA\n";
    for (const auto& f : loadedFaces) text += std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + Decimal(-traction) + "\n";
    text += "0 0 0\n";
    text += "END\n";
    text += "STAT             1       1       1       1       1\n";  // the fields in columns 11-50
    text += "END\n";
    return text;
  }

  // Equation numbers by the numbering rule: free dofs in node-major order.
  std::vector<int> EquationNumbers(int& equationCount) const {
    std::vector<int> eq(static_cast<std::size_t>(NodeCount() * dofPerNode), 0);
    for (const auto& r : restraints) eq[static_cast<std::size_t>((r[0] - 1) * dofPerNode + r[1] - 1)] = -1;
    equationCount = 0;
    for (int& e : eq) e = e < 0 ? 0 : ++equationCount;
    return eq;
  }

  // Column heights above the diagonal: for every element, each of its
  // equations reaches back to the element's smallest equation.
  std::vector<std::int64_t> ColumnHeights() const {
    int neq = 0;
    const std::vector<int> eq = EquationNumbers(neq);
    std::vector<std::int64_t> h(static_cast<std::size_t>(neq) + 1, 0);
    for (const auto& element : elements) {
      int lowest = neq + 1;
      for (int node : element) {
        for (int j = 0; j < dofPerNode; ++j) {
          const int e = eq[static_cast<std::size_t>((node - 1) * dofPerNode + j)];
          if (e > 0) lowest = std::min(lowest, e);
        }
      }
      for (int node : element) {
        for (int j = 0; j < dofPerNode; ++j) {
          const int e = eq[static_cast<std::size_t>((node - 1) * dofPerNode + j)];
          if (e > 0) h[static_cast<std::size_t>(e)] = std::max<std::int64_t>(h[static_cast<std::size_t>(e)], e - lowest);
        }
      }
    }
    return h;
  }

  int EquationCount() const {
    int neq = 0;
    EquationNumbers(neq);
    return neq;
  }
  // Words of the profile matrix: the columns with their diagonals.
  std::int64_t ProfileLength() const {
    const std::vector<std::int64_t> h = ColumnHeights();
    std::int64_t length = 0;
    for (std::size_t k = 1; k < h.size(); ++k) length += h[k] + 1;
    return length;
  }
  // The profile work of a factorisation: the sum of the squared heights.
  double ProfileWork() const {
    const std::vector<std::int64_t> h = ColumnHeights();
    double work = 0.0;
    for (std::size_t k = 1; k < h.size(); ++k) work += static_cast<double>(h[k]) * static_cast<double>(h[k]);
    return work;
  }

  // The position behind the profile matrix, which the storage limit must
  // reach: the input arrays, ProfilePointers (NEQ integers), TotalDisplacements
  // (NEQ reals), the ForceVector (NF x NN reals) and the profile, in the
  // precision of the build: a real takes kWordsPerReal words, and in double
  // precision every real array starts at an odd position.
  std::int64_t StorageWords() const {
    const std::int64_t nf = dofPerNode, nn = NodeCount(), ne = ElementCount(), nd = dimension, nen = nodesPerElement;
    const std::int64_t nst = nen * nf, nen1 = nen + 3, neq = EquationCount(), R = kWordsPerReal;
    std::int64_t p = 1;
    const auto reals = [&](std::int64_t n) {
      if (R > 1 && p % 2 == 0) ++p;
      p += R * n;
    };
    const auto integers = [&](std::int64_t n) { p += n; };
    // The element work arrays, then the property and material tables.
    reals(2 * nst);
    reals(nd * nen);
    reals(nen);
    integers(nst);
    reals(nst);
    reals(nst * nst);
    reals(10);
    reals(10);
    // The model tables.
    integers(nf * nn);
    reals(nd * nn);
    integers(nen1 * ne);
    integers(ne);
    reals(6 * ne);
    reals(nf * nn);
    reals(nn);
    // The solution arrays and the profile.
    integers(neq);
    reals(neq);
    reals(nf * nn);
    reals(ProfileLength());
    return p;
  }

  // The text of a coordinate or value, and the float the program reads from it.
  static std::string Decimal(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
  }
};

// A value read back from its text, as the model file carries it.
inline float AsRead(double value) { return std::strtof(GeneratedMesh::Decimal(static_cast<float>(value)).c_str(), nullptr); }

// Plane stress strip of nx by ny unit elements, x from 0 to nx, y from 0 to
// ny, nodes numbered up each column of ny + 1 nodes. Rollers: u = 0 on the
// edge x = 0, v = 0 on the edge y = 0; the edge x = nx carries the traction.
// Exact: sxx = traction, syy = sxy = 0, u = traction x / E, v = -nu traction y / E.
inline GeneratedMesh PlaneStressStrip(int nx, int ny, bool distort = true) {
  GeneratedMesh m;
  m.title = "Plane stress strip " + std::to_string(nx) + " x " + std::to_string(ny) + ", uniform tension";
  m.dimension = 2;
  m.dofPerNode = 2;
  m.nodesPerElement = 4;
  m.elementType = 1;
  auto node = [ny](int i, int j) { return i * (ny + 1) + j + 1; };
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= ny; ++j) {
      double x = i, y = j;
      if (distort && i > 0 && i < nx && j > 0 && j < ny) {
        x += 0.1 * ((7 * i + 3 * j) % 5 - 2);
        y += 0.1 * ((3 * i + 7 * j) % 5 - 2);
      }
      m.nodes.push_back({AsRead(x), AsRead(y), 0.0f});
    }
  }
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      // Counter-clockwise from the lower left corner.
      m.elements.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
      if (i == nx - 1) m.loadedFaces.push_back({static_cast<int>(m.elements.size()), 2});  // nodes 2-3: x = nx
    }
  }
  // Node-major order, as BOUN lines usually come.
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= ny; ++j) {
      if (i == 0) m.restraints.push_back({node(i, j), 1});
      if (j == 0) m.restraints.push_back({node(i, j), 2});
    }
  }
  return m;
}

// Bar of nx by ny by nz unit hexahedra along z, nodes numbered layer by
// layer (x fastest). Rollers: u = 0 on the face x = 0, v = 0 on y = 0,
// w = 0 on z = 0; the face z = nz carries the traction.
// Exact: szz = traction, all other stresses 0, w = traction z / E,
// u = -nu traction x / E, v = -nu traction y / E.
inline GeneratedMesh SolidBar(int nx, int ny, int nz, bool distort = true) {
  GeneratedMesh m;
  m.title = "Solid bar " + std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz) +
            ", uniform tension";
  m.dimension = 3;
  m.dofPerNode = 3;
  m.nodesPerElement = 8;
  m.elementType = 30;
  auto node = [nx, ny](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i + 1; };
  for (int k = 0; k <= nz; ++k) {
    for (int j = 0; j <= ny; ++j) {
      for (int i = 0; i <= nx; ++i) {
        double x = i, y = j, z = k;
        if (distort && i > 0 && i < nx && j > 0 && j < ny && k > 0 && k < nz) {
          x += 0.05 * ((7 * i + 3 * j + 5 * k) % 5 - 2);
          y += 0.05 * ((3 * i + 5 * j + 7 * k) % 5 - 2);
          z += 0.05 * ((5 * i + 7 * j + 3 * k) % 5 - 2);
        }
        m.nodes.push_back({AsRead(x), AsRead(y), AsRead(z)});
      }
    }
  }
  for (int k = 0; k < nz; ++k) {
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        // Nodes 1-4 on the upper face (z = k + 1) from (+x, +y), turning
        // towards -x; nodes 5-8 below them.
        m.elements.push_back({node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1), node(i, j, k + 1), node(i + 1, j, k + 1),
                              node(i + 1, j + 1, k), node(i, j + 1, k), node(i, j, k), node(i + 1, j, k)});
        if (k == nz - 1) m.loadedFaces.push_back({static_cast<int>(m.elements.size()), 1});  // nodes 1-4: z = nz
      }
    }
  }
  for (int k = 0; k <= nz; ++k) {
    for (int j = 0; j <= ny; ++j) {
      for (int i = 0; i <= nx; ++i) {
        const int n = node(i, j, k);
        if (i == 0) m.restraints.push_back({n, 1});
        if (j == 0) m.restraints.push_back({n, 2});
        if (k == 0) m.restraints.push_back({n, 3});
      }
    }
  }
  return m;
}

}  // namespace fea::test
