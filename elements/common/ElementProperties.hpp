#pragma once
// The material and property entries the element families read, by name.
// The material row means the same in every family: the four values of its
// MATE line and the elastic constants the model reader derives from them.
// A property row means what the family that uses it makes of it, so each
// family reads it through its own view below. Entry k is the k-th value
// after the set number on the line.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class Material {
 public:
  explicit Material(const ElementArguments& a) : row_(a.materialRow) {}

  Real E() const { return row_(1); }        // Young's modulus
  Real nu() const { return row_(2); }       // Poisson's ratio
  Real density() const { return row_(3); }  // mass density, for gravity
  Real alpha() const { return row_(4); }    // coefficient of thermal expansion
  // Plane stress: D11 = E / ((1 + nu)(1 - nu)), D12 = nu D11.
  Real planeStressD11() const { return row_(5); }
  Real planeStressD12() const { return row_(6); }
  // All strains resisted (the solid; plane strain): D11 = (1 - nu) E / ((1 + nu)(1 - 2 nu)),
  // D12 = nu D11 / (1 - nu).
  Real isotropicD11() const { return row_(7); }
  Real isotropicD12() const { return row_(8); }
  Real G() const { return row_(9); }  // shear modulus E / (2 (1 + nu))

 private:
  const RealArray& row_;
};

// The truss and the axial springs of both programs.
class AxialProperties {
 public:
  explicit AxialProperties(const ElementArguments& a) : row_(a.propertyRow) {}

  Real area() const { return row_(1); }        // truss: cross-section area A
  Real springRate() const { return row_(1); }  // spring: force per stretch k
  Real initialStrain() const { return row_(7); }

 private:
  const RealArray& row_;
};

// The space beam of analysis3d.
class SpaceBeamProperties {
 public:
  explicit SpaceBeamProperties(const ElementArguments& a) : row_(a.propertyRow) {}

  Real area() const { return row_(1); }
  Real Iz() const { return row_(2); }  // second moment of area, bending in the local x-y plane
  Real Iy() const { return row_(4); }  // second moment of area, bending in the local x-z plane
  Real J() const { return row_(6); }   // torsion constant
  Real initialStrain() const { return row_(7); }

 private:
  const RealArray& row_;
};

// The plane beam of analysis2d.
class PlaneBeamProperties {
 public:
  explicit PlaneBeamProperties(const ElementArguments& a) : row_(a.propertyRow) {}

  Real area() const { return row_(1); }
  Real I() const { return row_(2); }  // second moment of area, bending in the plane
  Real initialStrain() const { return row_(7); }

 private:
  const RealArray& row_;
};

// The continua integrated point by point: the solid, the plane element and
// the axisymmetric element.
class ContinuumProperties {
 public:
  explicit ContinuumProperties(const ElementArguments& a) : row_(a.propertyRow) {}

  // The thickness of the axisymmetric family's plane stress type (0.0 means 1.0).
  Real thickness() const { return row_(1); }
  Real stiffnessOrder() const { return row_(2); }  // points per direction of the stiffness
  Real resultOrder() const { return row_(3); }     // of the results and the residual
  Real resultPoints() const { return row_(4); }    // 0.0 with the 3-point order: the centre only

 private:
  const RealArray& row_;
};

// The flat shell of analysis3d.
class ShellProperties {
 public:
  explicit ShellProperties(const ElementArguments& a) : row_(a.propertyRow) {}

  Real thickness() const { return row_(1); }

 private:
  const RealArray& row_;
};

// The gaps of both programs. Entry 4, the initial status, is the model
// reader's (core/model/ModelReader.cpp), which also reads the initial gap.
class GapProperties {
 public:
  explicit GapProperties(const ElementArguments& a) : row_(a.propertyRow) {}

  Real stiffness() const { return row_(1); }   // of the closed gap
  Real initialGap() const { return row_(2); }  // positive: open by that distance
  Real angle() const { return row_(3); }       // the plane gap's direction, degrees

 private:
  const RealArray& row_;
};

}  // namespace fea
