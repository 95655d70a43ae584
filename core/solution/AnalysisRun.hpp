#pragma once
// Everything one analysis works on: the model file, the two output channels,
// the shared records, the program's element routine and the working area
// with its layout.
#include "core/model/ArrayLayout.hpp"
#include "core/model/ModelArrays.hpp"
#include "core/model/ModelFile.hpp"
#include "core/model/WorkingArea.hpp"
#include "core/solution/ElementInterface.hpp"
#include "core/solution/SolverSettings.hpp"

namespace fea {

struct AnalysisRun {
  ModelFile& file;
  LineSink& listing;
  LineSink& screen;
  SharedRecords& shared;
  ElementRoutine& routine;
  WorkingArea& area;
  ModelControl control;
  ArrayLayout layout;
  ModelArrays arrays;
  SolverSettings solverSettings = {};  // the equation solver of the run
};

}  // namespace fea
