#include "core/solution/ElementLoop.hpp"

#include <cstdlib>

#include "core/base/Stop.hpp"
#include "core/solution/SolverBackend.hpp"

namespace fea {
namespace {

void Gather(AnalysisRun& run, const IntArray& column, LoopFlags flags) {
  const ModelControl& c = run.control;
  ModelArrays& a = run.arrays;
  const int nf = c.dofPerNode, nd = c.dimensionCount, nen = c.nodesPerElement;
  for (int i = 1; i <= nen; ++i) {
    const std::int32_t node = column(i);
    if (node > 0) {
      run.shared.currentElement.activeNodeCount = i;
      a.elementTemperatures(i) = a.nodalTemperatures(node);
      for (int d = 1; d <= nd; ++d) a.elementCoordinates(d, i) = a.nodeCoordinates(d, node);
      for (int j = 1; j <= nf; ++j) {
        const std::int32_t k = std::abs(a.dofTable(j, node));
        // The reserved second block carries no meaning for any element; it is kept at zero.
        a.elementDisplacements(j, nen + i) = FEA_R(0.0);
        a.elementDisplacements(j, i) = k > 0 ? a.totalDisplacements(k) : a.nodalLoadTable(j, node) * run.shared.loadFactor;
        a.elementEquations(j, i) = flags.globalNumbering ? (node - 1) * nf + j : k;
      }
    } else {
      a.elementTemperatures(i) = FEA_R(0.0);
      for (int d = 1; d <= nd; ++d) a.elementCoordinates(d, i) = FEA_R(0.0);
      for (int j = 1; j <= nf; ++j) {
        a.elementEquations(j, i) = 0;
        a.elementDisplacements(j, i) = FEA_R(0.0);
        a.elementDisplacements(j, nen + i) = FEA_R(0.0);
      }
    }
  }
}

std::int32_t InRange(std::int32_t index, std::int32_t count) { return index >= 1 && index <= count ? index : 1; }

// A space beam's third entry holds its reference node, negated.
void ReferenceNode(AnalysisRun& run, const IntArray& column, std::int32_t n) {
  const ModelControl& c = run.control;
  const std::int32_t entry = c.nodeEntriesPerElement >= 3 ? column(3) : 0;
  if (entry >= 0) {
    run.screen.empty();
    run.screen.write(Line(' ').text(" NO REFERENCE NODE FOR BEAM ELEM ").integer(n, 4));
    StopRun();
  }
  const std::int32_t r = -entry;
  for (int d = 1; d <= 3; ++d) run.arrays.elementCoordinates(d, 3) = run.arrays.nodeCoordinates(d, r);
}

// y(m) += S(j, i) x(k) and y(k) += S(j, i) x(m) for the element's entries
// (j, i) with equations m = eq(j) <= k = eq(i): the entries the assembly adds
// into the profile, which holds row m of column k for both (m, k) and (k, m).
void MultiplyElementMatrix(const RealArray& elementMatrix, const IntArray& elementEquations, int ndof,
                           const MatrixProduct& p) {
  for (int i = 1; i <= ndof; ++i) {
    const std::int32_t k = elementEquations(i);
    if (k == 0) continue;
    for (int j = 1; j <= ndof; ++j) {
      const std::int32_t m = elementEquations(j);
      if (m <= 0 || m > k) continue;
      const Real s = elementMatrix(j, i);
      p.y(m) += s * p.x(k);
      if (m != k) p.y(k) += s * p.x(m);
    }
  }
}

}  // namespace

void ElementLoop(AnalysisRun& run, ElementOperation operation, LoopFlags flags, SolverBackend* matrixTarget,
                 const MatrixProduct* product) {
  const ModelControl& c = run.control;
  ModelArrays& a = run.arrays;
  CurrentElement& current = run.shared.currentElement;
  const int nen1 = c.connectivityRowLength;
  ElementArguments args;
  args.elementDisplacements = a.elementDisplacements;
  args.elementCoordinates = a.elementCoordinates;
  args.elementTemperatures = a.elementTemperatures;
  args.elementMatrix = a.elementMatrix;
  args.elementVector = a.elementVector;
  args.ndf = c.dofPerNode;
  args.ndm = c.dimensionCount;
  args.nst = c.elementArraySize;
  args.operation = operation;
  for (int n = 1; n <= c.elementCount; ++n) {
    current.number = n;
    const IntArray column = a.connectivityTable.column(n);
    Gather(run, column, flags);
    current.material = column(nen1 - 2);
    current.propertySet = column(nen1 - 1);
    current.type = column(nen1);
    args.elementLoadFlag = a.elementLoadFlags(n);
    if (run.shared.elementTypes->has(current.type, kReferenceNode)) ReferenceNode(run, column, n);
    // An element that no ELEM line defined has material and property set 0
    // (and type 0, which the element routine refuses): its rows are then
    // taken from set 1, so that no view points outside the tables.
    args.materialRow = a.materialTable.column(InRange(current.material, c.materialCount));
    args.propertyRow = a.propertyTable.column(InRange(current.propertySet, c.propertySetCount));
    args.elementConnectivity = column;
    args.elementFaceLoads = a.faceLoadTable.column(n);
    run.routine(args);
    const int ndof = c.dofPerNode * current.activeNodeCount;
    LoopFlags profileFlags = flags;
    if (flags.assembleMatrix && matrixTarget != nullptr) {
      matrixTarget->AssembleMatrix(run, a.elementMatrix, a.elementEquations, ndof);
      profileFlags.assembleMatrix = false;
    }
    if (profileFlags.assembleMatrix || profileFlags.assembleVector) {
      Assemble(a.elementMatrix, a.elementVector, a.elementEquations, ndof, a.profilePointers, a.profileMatrix,
               a.forceVector, profileFlags);
    }
    if (product != nullptr) {
      MultiplyElementMatrix(a.elementMatrix, a.elementEquations, ndof, *product);
    }
  }
}

void Assemble(const RealArray& elementMatrix, const RealArray& elementVector, const IntArray& elementEquations,
              int ndof, const IntArray& profilePointers, RealArray profileMatrix, RealArray forceVector, LoopFlags flags) {
  for (int i = 1; i <= ndof; ++i) {
    const std::int32_t k = elementEquations(i);
    if (k == 0) continue;
    if (flags.assembleVector) forceVector(k) += elementVector(i);
    if (flags.assembleMatrix) {
      for (int j = 1; j <= ndof; ++j) {
        const std::int32_t m = elementEquations(j);
        if (m > 0 && m <= k) profileMatrix(profilePointers(k) - k + m) += elementMatrix(j, i);
      }
    }
  }
}

}  // namespace fea
