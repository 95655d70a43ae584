#include "core/model/ModelArrays.hpp"

namespace fea {

void ViewInputArrays(WorkingArea& area, const ArrayLayout& l, const ModelControl& c, ModelArrays& a) {
  const int nf = c.dofPerNode, nd = c.dimensionCount, nst = c.elementArraySize;
  a.elementDisplacements = area.reals(l.elementDisplacements, nf);
  a.elementCoordinates = area.reals(l.elementCoordinates, nd);
  a.elementTemperatures = area.reals(l.elementTemperatures);
  a.elementEquations = area.integers(l.elementEquations, nf);
  a.elementVector = area.reals(l.elementVector);
  a.elementMatrix = area.reals(l.elementMatrix, nst);
  a.propertyTable = area.reals(l.propertyTable, 10);
  a.materialTable = area.reals(l.materialTable, 10);
  a.dofTable = area.integers(l.dofTable, nf);
  a.nodeCoordinates = area.reals(l.nodeCoordinates, nd);
  a.connectivityTable = area.integers(l.connectivityTable, c.connectivityRowLength);
  a.elementLoadFlags = area.integers(l.elementLoadFlags);
  a.faceLoadTable = area.reals(l.faceLoadTable, 6);
  a.nodalLoadTable = area.reals(l.nodalLoadTable, nf);
  a.nodalTemperatures = area.reals(l.nodalTemperatures);
  a.profilePointers = area.integers(l.profilePointers);
}

void ViewSolutionArrays(WorkingArea& area, const ArrayLayout& l, ModelArrays& a) {
  a.totalDisplacements = area.reals(l.totalDisplacements);
  a.forceVector = area.reals(l.forceVector);
}

}  // namespace fea
