/*
 * Lays typed views over the shared working area in two phases. The positions come from an
 * ArrayLayout in which each array ends where the next begins, so a length is the difference of two
 * bases. The input views need the input layout; the solution views need the equations numbered and
 * the solution layout done.
 */
#include "core/model/ModelArrays.hpp"

namespace fea {

// Every view spans its array exactly, from its base to the next base.
void ViewInputArrays(WorkingArea& area, const ArrayLayout& l, const ModelControl& c, ModelArrays& a) {
  const int nf = c.dofPerNode, nd = c.dimensionCount, nst = c.elementArraySize;
  a.elementDisplacements = area.reals(l.elementDisplacements, nf, l.elementCoordinates - l.elementDisplacements);
  a.elementCoordinates = area.reals(l.elementCoordinates, nd, l.elementTemperatures - l.elementCoordinates);
  a.elementTemperatures = area.reals(l.elementTemperatures, 1, l.elementEquations - l.elementTemperatures);
  a.elementEquations = area.integers(l.elementEquations, nf, l.elementVector - l.elementEquations);
  a.elementVector = area.reals(l.elementVector, 1, l.elementMatrix - l.elementVector);
  a.elementMatrix = area.reals(l.elementMatrix, nst, l.propertyTable - l.elementMatrix);
  a.propertyTable = area.reals(l.propertyTable, 10, l.materialTable - l.propertyTable);
  a.materialTable = area.reals(l.materialTable, 10, l.dofTable - l.materialTable);
  a.dofTable = area.integers(l.dofTable, nf, l.nodeCoordinates - l.dofTable);
  a.nodeCoordinates = area.reals(l.nodeCoordinates, nd, l.connectivityTable - l.nodeCoordinates);
  // With 8 node entries a column has 11 rows: the nodes, then material, property set and type.
  a.connectivityTable = area.integers(l.connectivityTable, c.connectivityRowLength, l.elementLoadFlags - l.connectivityTable);
  a.elementLoadFlags = area.integers(l.elementLoadFlags, 1, l.faceLoadTable - l.elementLoadFlags);
  a.faceLoadTable = area.reals(l.faceLoadTable, 6, l.nodalLoadTable - l.faceLoadTable);
  a.nodalLoadTable = area.reals(l.nodalLoadTable, nf, l.nodalTemperatures - l.nodalLoadTable);
  a.nodalTemperatures = area.reals(l.nodalTemperatures, 1, l.profilePointers - l.nodalTemperatures);
  // Base 17 is not known yet, so firstFree closes this array, leaving room for NF*NN pointers.
  a.profilePointers = area.integers(l.profilePointers, 1, l.firstFree - l.profilePointers);
}

// ProfilePointers shrinks to its final length NEQ once the equations are numbered.
void ViewSolutionArrays(WorkingArea& area, const ArrayLayout& l, ModelArrays& a) {
  a.profilePointers = area.integers(l.profilePointers, 1, l.totalDisplacements - l.profilePointers);
  a.totalDisplacements = area.reals(l.totalDisplacements, 1, l.forceVector - l.totalDisplacements);
  // firstFree must still mark the end of the force vector here; if another array had been placed
  // there first, this view would span it too.
  a.forceVector = area.reals(l.forceVector, 1, l.firstFree - l.forceVector);
}

}  // namespace fea
