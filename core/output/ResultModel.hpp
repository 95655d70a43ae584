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

using Vec3 = std::array<float, 3>;

struct ResultElement {
  std::int32_t type = 0;
  std::int32_t material = 0;
  std::int32_t propertySet = 0;
  ResultCell cell;
  ElementResult result;
};

struct ResultModel {
  std::string title;
  std::int32_t dimension = 3;
  std::int32_t dofPerNode = 0;
  float loadFactor = 1.0f;
  // Rotations exist for six dofs per node in 3D and three in 2D (about z).
  bool hasRotations = false;
  // By node, three components each; zero where the model has fewer.
  std::vector<Vec3> coordinates;
  std::vector<Vec3> displacements;
  std::vector<Vec3> rotations;        // only with hasRotations
  std::vector<Vec3> reactions;        // forces of the translational dofs
  std::vector<Vec3> reactionMoments;  // only with hasRotations
  std::vector<ResultElement> elements;
};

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
