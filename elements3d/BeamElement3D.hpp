#pragma once
// Space-frame beam of analysis3d (types 20 to 29): a straight two-node
// prismatic member with three translations and three rotations per node,
// axial, torsional and two bending stiffnesses (no shear deformation). The
// reference point in the third coordinate column fixes the local x-y plane.
#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class BeamElement3D {
 public:
  explicit BeamElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  // Stops the run for input outside the element's data model.
  void CheckDataModel(const ElementArguments& a) const;
  void Properties(const ElementArguments& a);
  void MemberFrame(const ElementArguments& a);
  void FormStiffness(ElementArguments& a);
  void LocalStiffness();
  void Transformation();
  void EndForces(const ElementArguments& a);
  void LocalEndDisplacements(const ElementArguments& a);
  void ElasticEndForces();
  void ThermalAndInitialStrain(const ElementArguments& a);
  void MemberLoads(const ElementArguments& a);
  void GravityLoad();
  void FormResidual(ElementArguments& a);
  void ReportStresses();

  SharedRecords& shared_;

  // Material and section of the current call.
  Real E_ = FEA_R(0.0), NU_ = FEA_R(0.0), DENS_ = FEA_R(0.0), ALPHA_ = FEA_R(0.0), G_ = FEA_R(0.0);
  Real A_ = FEA_R(0.0), Iz_ = FEA_R(0.0), Iy_ = FEA_R(0.0), J_ = FEA_R(0.0), epsilon0_ = FEA_R(0.0);
  // Local frame: rows of T are the local x, y, z axes in global components.
  Real T_[3][3] = {};
  Real L_ = FEA_R(0.0), L2_ = FEA_R(0.0), L3_ = FEA_R(0.0);

  // Working storage reused by every call.
  Real k_[12][12] = {};    // local stiffness
  Real Tb_[12][12] = {};   // block-diagonal transformation
  Real kTb_[12][12] = {};  // the product k Tb
  Real ul_[6][2] = {};     // local end displacements u, v, w, thx, thy, thz of ends A, B
  Real F_[6][2] = {};      // end forces FX, FY, FZ, MX, MY, MZ of ends A, B, local axes
};

}  // namespace fea
