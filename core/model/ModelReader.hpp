#pragma once
// Reads the mesh command blocks of the model file (NODE, ELEM, MATE, PROP,
// BOUN, FORC, TEMP, END, PRIN, NOPR, ELOA, GRAV, CDOF) into the tables of the
// working area, echoing them on the listing while the echo switch is on.
#include "core/model/ArrayLayout.hpp"
#include "core/model/ModelArrays.hpp"
#include "core/model/ModelFile.hpp"
#include "core/model/SharedRecords.hpp"

namespace fea {

void ReadModel(ModelFile& file, LineSink& listing, const ModelControl& control, ModelArrays& arrays,
               SharedRecords& shared);

}  // namespace fea
