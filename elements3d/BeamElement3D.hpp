#pragma once
// Space-frame beam of analysis3d (types 20 to 29): a straight two-node
// prismatic member with three translations and three rotations per node,
// axial, torsional and two bending stiffnesses (no shear deformation). The
// reference point in the third coordinate column fixes the local x-y plane.
#include "core/solution/ElementInterface.hpp"

namespace fea {

class BeamElement3D {
 public:
  explicit BeamElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  void CheckArraySizes(const ElementArguments& a) const;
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
  float E_ = 0.0f, NU_ = 0.0f, DENS_ = 0.0f, ALPHA_ = 0.0f, G_ = 0.0f;
  float A_ = 0.0f, Iz_ = 0.0f, Iy_ = 0.0f, J_ = 0.0f, eps0_ = 0.0f;
  // Local frame: rows of T are the local x, y, z axes in global components.
  float T_[3][3] = {};
  float L_ = 0.0f, L2_ = 0.0f, L3_ = 0.0f;

  // Working storage reused by every call.
  float k_[12][12] = {};    // local stiffness
  float Tb_[12][12] = {};   // block-diagonal transformation
  float kTb_[12][12] = {};  // the product k Tb
  float ul_[6][2] = {};     // local end displacements u, v, w, thx, thy, thz of ends A, B
  float F_[6][2] = {};      // end forces FX, FY, FZ, MX, MY, MZ of ends A, B, local axes
};

}  // namespace fea
