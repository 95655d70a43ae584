#pragma once
// The isoparametric plane element of analysis2d (types 1, 2, 6 to 9 and 36
// to 100): three to nine nodes, two translations per node, unit thickness,
// linear isotropic material, plane stress (type 1) or plane strain (type 2).
#include <string_view>

#include "core/solution/ElementInterface.hpp"

namespace fea {

class PlaneElement2D {
 public:
  explicit PlaneElement2D(SharedRecords& shared) : shared_(shared) {}
  void operator()(ElementArguments& a);

 private:
  // Position, mechanical strains and stresses at one point.
  struct PointValues {
    float x = 0.0f, y = 0.0f;
    float exx = 0.0f, gxy = 0.0f, eyy = 0.0f;
    float sxx = 0.0f, txy = 0.0f, syy = 0.0f;
    float szz = 0.0f;  // out of plane: nu (sxx + syy) - E alpha T in plane strain (type 2), else 0
  };

  void CheckElementData(const ElementArguments& a);
  void MaterialConstants(const ElementArguments& a);
  static int Order(float value) { return value == 2.0f ? 2 : 3; }
  void UsePointSet(int n);
  void ShapeAt(const ElementArguments& a, int l);
  float ElementSize(const ElementArguments& a) const;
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
  int nEl_ = 0;  // local nodes used (CurrentElement.activeNodeCount)
  float D11_ = 0.0f, D12_ = 0.0f, G_ = 0.0f;

  // The point set in use, rebuilt only when the order changes.
  int nPt_ = 0;
  float xi_[9] = {};
  float eta_[9] = {};
  float w_[9] = {};

  // Shape functions of the current point: SHP(1..3, a) = dN/dx, dN/dy, N.
  float SHP_[9][3] = {};
  float J_ = 0.0f;
  float h_ = 0.0f;  // largest coordinate spread of the element's nodes

  PointValues p_;
  float gaussStress_[4][6] = {};  // stresses of the 2 x 2 points, for the node stresses
};

}  // namespace fea
