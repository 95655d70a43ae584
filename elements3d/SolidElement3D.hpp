#pragma once
// The eight-node isoparametric hexahedron of element types 30 to 34 and 36
// to 39: linear isotropic elasticity with three translations per node,
// Gauss-Legendre integration of selectable order, thermal strain, gravity
// body force and uniform pressure on any of its six faces. ReportStresses
// prints stresses, principal values and strains at integration points.
#include "core/base/Real.hpp"
#include "core/base/LineRecords.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class Material;

// Shape functions N(1..8), the Jacobian determinant detJ and the
// strain-displacement matrix B (rows ex, ey, ez, gxy, gyz, gxz; columns
// 3a-2, 3a-1, 3a for node a = 1..nodeCount) at the natural point
// (xi, eta, zeta). X holds ndm rows per node column; the Jacobian sums over
// the nodeCount present nodes. A determinant that is not positive relative
// to the element's size writes the refusal on the screen and stops the run.
void HexShape(const RealArray& X, Real B[6][24], Real N[8], Real& detJ, Real xi, Real eta, Real zeta,
              int elementNumber, int ndm, int nodeCount, LineSink& screen);

// Principal stresses of sigma = (sx, sy, sz, txy, tyz, txz). result =
// (S1, S2, S3, S12, S23, S31): S1 the smallest, S2 the largest, S3 the
// intermediate value, then |S1 - S2|, |S2 - S3|, |S3 - S1|. Without shear
// (all three magnitudes <= 0.001) S1, S2, S3 are sx, sy, sz unsorted.
void PrincipalStress3D(const Real sigma[6], Real result[6]);

class SolidElement3D {
 public:
  explicit SolidElement3D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  void FormStiffness(ElementArguments& a);
  void FormResidual(ElementArguments& a);
  void ReportStresses(ElementArguments& a);

  void RequireTranslationDofs(const ElementArguments& a) const;
  void SetElasticity(const Material& m);
  int NodeCount() const;
  Real ThermalStrain(const ElementArguments& a, int nodeCount) const;
  void StressAtPoint(const ElementArguments& a, Real xi, Real eta, Real zeta, int nodeCount,
                     Real thermalStrain);
  void PrintPoint();
  void RecordCentreStress(const ElementArguments& a, int nodeCount, Real thermalStrain);
  void RecordPoint(const ElementArguments& a, int nodeCount);
  void RecordNodeStresses(const ElementArguments& a, int nodeCount, Real thermalStrain);
  void AddFaceLoads(ElementArguments& a);
  void FacePressure(ElementArguments& a, const int corner[4], Real q);

  SharedRecords& shared_;
  Real D_[6][6] = {};      // elasticity matrix
  Real B_[6][24] = {};     // strain-displacement matrix of the current point
  Real N_[8] = {};         // shape functions of the current point
  Real detJ_ = FEA_R(0.0);       // Jacobian determinant of the current point
  Real DB_[6] = {};        // D times one column of B
  Real eps_[6] = {};       // mechanical strain of the current point
  Real sigma_[6] = {};     // stress of the current point
  Real principal_[6] = {}; // S1, S2, S3, S12, S23, S31
  Real gaussStress_[8][6] = {};  // stresses of the 2 x 2 x 2 points, for the node stresses
};

}  // namespace fea
