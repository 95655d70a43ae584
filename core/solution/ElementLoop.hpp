#pragma once
// The one routine through which every element-dependent quantity is formed:
// for each element it gathers the nodal data, calls the program's element
// routine and assembles the result.
#include "core/solution/AnalysisRun.hpp"

namespace fea {

struct LoopFlags {
  bool assembleMatrix = false;
  bool assembleVector = false;
  bool globalNumbering = false;
};

// The product y = y + K x with the matrix K that an assembly of the element
// matrices formed with the same numbering holds (its upper triangle, taken
// as symmetric), element by element, without a profile.
struct MatrixProduct {
  RealArray x;  // by equation number
  RealArray y;  // by equation number
};

class SolverBackend;

// With `matrixTarget` the element matrices go to that solver back-end;
// without one, into the profile matrix of the working area. With a product,
// every element matrix is multiplied into it (use it with FormStiffness and
// no assembly flag).
void ElementLoop(AnalysisRun& run, ElementOperation operation, LoopFlags flags, SolverBackend* matrixTarget = nullptr,
                 const MatrixProduct* product = nullptr);

// Adds the element's matrix (upper triangle, by equation numbers) into the
// profile and its vector into the force vector.
void Assemble(const RealArray& elementMatrix, const RealArray& elementVector, const IntArray& elementEquations,
              int ndof, const IntArray& profilePointers, RealArray profileMatrix, RealArray forceVector, LoopFlags flags);

}  // namespace fea
