#pragma once
// The model and its current results as the result files show them: node
// coordinates, displacements, rotations and reactions by node, and one cell
// with its results per element.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/output/ResultCells.hpp"
#include "core/solution/AnalysisRun.hpp"
#include "core/solution/ElementResults.hpp"

namespace fea {

using Vec3 = std::array<Real, 3>;
// A symmetric tensor: xx, yy, zz, xy, yz, xz.
using Tensor6 = std::array<Real, 6>;

struct ResultElement {
  std::int32_t type = 0;
  std::int32_t material = 0;
  std::int32_t propertySet = 0;
  bool perRadian = false;  // an axisymmetric ring: its loads and reactions are per radian
  ResultCell cell;
  std::vector<std::int32_t> entries;  // node entries 1..NEN as stored (0: none)
  ElementResult result;
};

struct ResultModel {
  std::string title;
  std::int32_t dimension = 3;
  std::int32_t dofPerNode = 0;
  Real loadFactor = FEA_R(1.0);
  // Rotations exist for six dofs per node in 3D and three in 2D (about z).
  bool hasRotations = false;
  // By node, three components each; zero where the model has fewer.
  std::vector<Vec3> coordinates;
  std::vector<Vec3> displacements;
  std::vector<Vec3> rotations;        // only with hasRotations
  std::vector<Vec3> reactions;        // forces of the translational dofs
  std::vector<Vec3> reactionMoments;  // only with hasRotations
  std::vector<ResultElement> elements;

  // Restraints and loads by node, for the equilibrium check: bit i-1 of
  // `restrained` is set when dof i has no equation (a support); appliedLoads
  // are the nodal loads at the current load factor of the dofs with an
  // equation, translations and moments split as above.
  std::vector<std::uint8_t> restrained;
  std::vector<Vec3> appliedLoads;
  std::vector<Vec3> appliedMoments;  // only with hasRotations
  // The sum over all nodes of the element loads (pressures, member loads,
  // gravity) per translation direction: the element force vector at zero
  // displacement, whose self-balanced thermal and initial-strain parts
  // cancel in the sum.
  Vec3 elementLoadSum{};

  // Every printed point of the continua, with its stress in global axes.
  std::vector<PointStress> points;
  // Nodal stresses of the continua, the mean over the elements meeting at
  // the node of their values extrapolated to it; hasNodalStress[n] tells
  // whether any continuum element meets node n + 1.
  std::vector<Tensor6> nodalStress;
  std::vector<std::uint8_t> hasNodalStress;
  // Shell surfaces and moments in global axes, the mean over the shells
  // meeting at the node (the element values are constant per element).
  std::vector<Tensor6> nodalShellTop, nodalShellMid, nodalShellBottom, nodalShellMoment;
  std::vector<std::uint8_t> hasNodalShell;
};

// The von Mises stress of a tensor.
Real VonMises(const Tensor6& s);
Real VonMises(const Real s[6]);
// The principal stresses of a tensor, largest first.
std::array<Real, 3> PrincipalStresses(const Real s[6]);

// The significant digits that read back the same real: 9 in single
// precision, 17 in double.
inline constexpr int kExactRealDigits = kWordsPerReal == 1 ? 9 : 17;
// The result files' type name of the real: Float32 or Float64.
inline constexpr const char* kVtkRealType = kWordsPerReal == 1 ? "Float32" : "Float64";

// A real with kExactRealDigits significant digits, enough to read back the
// same value: "0" for zero, "nan" for a value that is not finite.
std::string ExactReal(Real value);

// Collects the model and its results at the current state of the analysis.
// Displacements are those of the displacement listing (a restrained dof
// shows its specified value at the current load factor); reactions are
// those of the reaction listing (the negated element force vector by node
// and dof); element results come from a ReportStresses pass. Both passes run
// with the listing and the screen discarded, and the working area, the gap
// statuses and the current element are restored afterwards, so that the
// analysis goes on exactly as without them. Returns false, with everything
// restored, when an element routine stops the run during the passes.
bool CollectResults(AnalysisRun& run, ResultModel& model);

// A text as XML character data: markup characters escaped, control and
// non-ASCII bytes shown as '?'; inside a comment no "--" may appear either.
std::string XmlText(const std::string& text, bool insideComment = false);

}  // namespace fea
