#pragma once
// A stand-alone set of element arguments for testing one element routine
// outside the element loop: storage for the fourteen arguments, the shared
// records and in-memory listing and screen.
#include <vector>

#include "core/base/LineRecords.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea::test {

class ElementBench {
 public:
  // ndf dofs per node, ndm coordinates, nen nodes per element, nenx node
  // entries (>= nen), nst element array size (0: nen * ndf).
  ElementBench(int ndf, int ndm, int nen, int nenx = 0, int nst = 0);

  // Sets node a (1-based) of the element: coordinates, and its connectivity entry.
  void node(int a, Real x, Real y, Real z = 0.0f, int globalNode = -1);
  // Element identity as the element loop would set it.
  void identity(int number, int type, int material, int propertySet, int activeNodeCount);
  // Runs the routine for one operation; clears matrix and vector as a dispatcher does.
  template <class Routine>
  void call(Routine& routine, ElementOperation operation) {
    args.operation = operation;
    for (auto& w : matrix_) w.r = 0.0f;
    for (auto& w : vector_) w.r = 0.0f;
    routine(args);
  }

  Real& E(int i) { return args.materialRow(i); }
  Real& P(int i) { return args.propertyRow(i); }
  Real& U(int dof, int a) { return args.elementDisplacements(dof, a); }
  Real& X(int i, int a) { return args.elementCoordinates(i, a); }
  Real& T(int a) { return args.elementTemperatures(a); }
  Real& K(int i, int j) { return args.elementMatrix(i, j); }
  Real& F(int i) { return args.elementVector(i); }
  Real& faceLoad(int f) { return args.elementFaceLoads(f); }
  // Sets the material entries 1-4 and the derived entries 5-10 as the model reader does.
  void material(Real E, Real nu, Real density, Real alpha);

  ElementArguments args;
  SharedRecords shared;
  MemorySink listing;
  MemorySink screen;

 private:
  std::vector<Word> material_, property_, displacements_, coordinates_, connectivity_, temperatures_, matrix_,
      vector_, faceLoads_;
};

}  // namespace fea::test
