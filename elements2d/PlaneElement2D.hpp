#pragma once
// The isoparametric plane element of analysis2d (types 1, 2, 6 to 9 and 36
// to 100): three to nine nodes, two translations per node, unit thickness,
// linear isotropic material, plane stress (type 1) or plane strain (type 2).
#include <cstdint>
#include <string_view>

#include "core/base/Real.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

class PlaneElement2D {
 public:
  explicit PlaneElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  // Position, mechanical strains and stresses at one point.
  struct PointValues {
    Real x = FEA_R(0.0), y = FEA_R(0.0);
    Real exx = FEA_R(0.0), gxy = FEA_R(0.0), eyy = FEA_R(0.0);
    Real sxx = FEA_R(0.0), txy = FEA_R(0.0), syy = FEA_R(0.0);
    Real szz = FEA_R(0.0);  // out of plane: nu (sxx + syy) - E alpha T in plane strain (type 2), else 0
  };

  // The types of the family that it tells apart: plane stress with the
  // thermal strain alpha T, plane strain; the others are plane stress with
  // the thermal strain (1 + nu) alpha T.
  static constexpr std::int32_t kPlaneStressType = 1;
  static constexpr std::int32_t kPlaneStrainType = 2;

  // Stops the run for input outside the element's data model; sets nel_ and h_.
  void CheckDataModel(const ElementArguments& a);
  void MaterialConstants(const ElementArguments& a);
  static int Order(Real value) { return value == FEA_R(2.0) ? 2 : 3; }
  void UsePointSet(int n);
  void ShapeAt(const ElementArguments& a, int l);
  Real ElementSize(const ElementArguments& a) const;
  void CheckJacobian() const;
  int Row(const ElementArguments& a, int node) const { return (node - 1) * a.ndf + 1; }

  void FormStiffness(ElementArguments& a);
  void ComputePointValues(const ElementArguments& a);
  void ReportStresses(ElementArguments& a);
  void WriteResultLines();
  void RecordCentreStress(const ElementArguments& args);
  void RecordPoint() const;
  void RecordNodeStresses(const ElementArguments& args);
  void FormResidual(ElementArguments& a);
  void AddFaceLoads(ElementArguments& a);

  SharedRecords& shared_;

  // The element being processed.
  int nel_ = 0;  // local nodes used (CurrentElement.activeNodeCount)
  Real D11_ = FEA_R(0.0), D12_ = FEA_R(0.0), G_ = FEA_R(0.0);

  // The point set in use, rebuilt only when the order changes.
  int nPt_ = 0;
  Real xi_[9] = {};
  Real eta_[9] = {};
  Real w_[9] = {};

  // Shape functions of the current point: SHP(1..3, a) = dN/dx, dN/dy, N.
  Real SHP_[9][3] = {};
  Real J_ = FEA_R(0.0);
  Real h_ = FEA_R(0.0);  // largest coordinate spread of the element's nodes

  PointValues p_;
  Real gaussStress_[4][6] = {};  // stresses of the 2 x 2 points, for the node stresses
};

}  // namespace fea
