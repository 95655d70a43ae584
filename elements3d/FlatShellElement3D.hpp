#pragma once
// Triangular flat shell of analysis3d (types 40 to 53): three corners with
// three translations and three rotations each, uniform thickness. A
// plane-stress membrane (the four-node quadrilateral with corners 3 and 4
// merged) and the Discrete Kirchhoff Triangle for bending are formed in the
// element plane and rotated to global axes; the rotation about the normal
// carries no stiffness. Stresses are reported at the centroid for the top,
// middle and bottom surfaces.
#include <string_view>

#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class FlatShellElement3D {
 public:
  explicit FlatShellElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  // The element is the triangle of its first three node entries: shape
  // functions, strains and forces use these three corners only, and
  // QuadShape sees three nodes, so that it merges corners 3 and 4.
  static constexpr int kCorners = 3;

  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  void CheckArea(const ElementArguments& a) const;
  void Properties(const ElementArguments& a);
  void LocalGeometry(const ElementArguments& a);
  void BendingRigidity();
  void Bending();
  void FormStiffness(ElementArguments& a);
  void MembraneStiffness(ElementArguments& a);
  void RotateToGlobal(ElementArguments& a);
  void LocalDisplacements(const ElementArguments& a);
  void ShapeAt(const ElementArguments& a, Real xi, Real eta);
  void MembraneStress(const ElementArguments& a, Real sigma[3]) const;
  void ReportStresses(const ElementArguments& a);
  void WriteSurfaceLine(std::string_view label, const Real sigma[3]) const;
  void FormResidual(ElementArguments& a);

  SharedRecords& shared_;

  // Material and section of the current call.
  Real E_ = FEA_R(0.0), NU_ = FEA_R(0.0), DENS_ = FEA_R(0.0), ALPHA_ = FEA_R(0.0);
  Real D11_ = FEA_R(0.0), D12_ = FEA_R(0.0), G_ = FEA_R(0.0);
  Real t_ = FEA_R(0.0);

  // Local frame: rows of T are the local x, y, z axes in global components.
  Real T_[3][3] = {};
  Real L_ = FEA_R(0.0);
  // Local plane coordinates x_k, y_k: 2 reals per corner column, viewed as
  // the coordinates array that QuadShape reads.
  Real localCoordinates_[2 * kCorners] = {};
  RealArray LocalCoordinates() { return RealArray(localCoordinates_, 2); }

  // Bending: rigidity DB, the 9 x 9 K_b and alpha of DktBending, and 48A.
  Real DB_[3][3] = {};
  Real Kb_[9][9] = {};
  Real alpha_[9][9] = {};
  Real A48_ = FEA_R(0.0);

  // Gauss points, shape functions (SHP[node][row]) and the membrane integrals
  // Ixx, Ixy, Iyx, Iyy of each corner pair.
  int gaussPoints_ = 0;
  Real SG_[9] = {}, TG_[9] = {}, WG_[9] = {};
  Real SHP_[9][3] = {};
  Real detJ_ = FEA_R(0.0);
  Real Ixx_[kCorners][kCorners] = {}, Ixy_[kCorners][kCorners] = {};
  Real Iyx_[kCorners][kCorners] = {}, Iyy_[kCorners][kCorners] = {};

  // Rotation to global axes and the product K Tb.
  Real Tb_[18][18] = {};
  Real KTb_[18][18] = {};

  // Local corner displacements u, v, w, thx, thy, thz (6 per corner), the
  // bending values (w, thx, thy per corner) and the local force vector.
  Real ul_[18] = {};
  Real ub_[9] = {};
  Real F_[18] = {};
};

}  // namespace fea
