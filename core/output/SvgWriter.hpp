#pragma once
// An SVG 1.1 picture of a result model: the undeformed model in grey and
// the deformed model in colour, 3D models in an isometric view.
#include <ostream>

#include "core/output/ResultModel.hpp"

namespace fea {

// The displacement magnification of the picture: the largest nodal
// displacement is drawn as a tenth of the model's size (the largest extent
// of its bounding box). 0 when no node moves; 1 when the model has no extent.
Real DisplacementMagnification(const ResultModel& model);

// The picture: a <g id="undeformed"> and a <g id="deformed"> group, each
// with one <path> per element that has a node (id "u<n>" and "e<n>" for
// element n), a text line stating the magnification, a colour legend of the
// displacement magnitude and the axis directions. No scripts; it opens in
// any browser.
void WriteSvg(std::ostream& out, const ResultModel& model);

}  // namespace fea
