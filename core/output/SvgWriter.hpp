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

// The field that colours the deformed elements.
enum class PictureField {
  Displacement,  // the mean displacement magnitude of the element's nodes
  VonMises,      // the element's von Mises stress; elements without a stress in grey
};

inline constexpr const char* kPictureFieldSettingName = "ANALYSIS_PICTURE_FIELD";

// Sets `field` from the setting ANALYSIS_PICTURE_FIELD: absent, empty or
// "displacement" is Displacement, "von-mises" is VonMises. Any other value
// leaves Displacement and returns false.
bool ResolvePictureField(PictureField& field);

// The von Mises stress the picture shows for an element: that of its centre
// stress (the .vtu's cell VonMises), for a shell the largest of its TOP,
// MID and BOT surfaces. False for an element without a stress tensor.
bool ElementVonMises(const ElementResult& result, Real& value);

// The picture: a <g id="undeformed"> and a <g id="deformed"> group, each
// with one <path> per element that has a node (id "u<n>" and "e<n>" for
// element n), a text line stating the magnification, a colour legend of the
// field and the axis directions. No scripts; it opens in any browser.
void WriteSvg(std::ostream& out, const ResultModel& model, PictureField field = PictureField::Displacement);

}  // namespace fea
