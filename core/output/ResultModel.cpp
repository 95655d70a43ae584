#include "core/output/ResultModel.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/run/Stop.hpp"
#include "core/solution/ElementLoop.hpp"

namespace fea {
namespace {

class DiscardingSink : public LineSink {
 public:
  void record(std::string_view) override {}
};

// The words of the problem arrays, from position 1 up to the first free
// position: the passes write only the element work arrays and the force
// vector; the profile matrix behind them is never assembled into.
std::size_t ArrayWords(const AnalysisRun& run) {
  const std::int64_t used = std::min<std::int64_t>(run.layout.firstFree, std::int64_t{run.area.limit()} + 1);
  return static_cast<std::size_t>(std::max<std::int64_t>(used, 0));
}

// Everything the passes may change, as it was before them; put back when
// the guard goes out of scope, however the passes end.
class RunState {
 public:
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;
  explicit RunState(AnalysisRun& run)
      : run_(run),
        words_(run.area.at(1), run.area.at(1) + ArrayWords(run)),
        gapStatus_(run.shared.gapStatus),
        currentElement_(run.shared.currentElement),
        listing_(run.shared.listing),
        screen_(run.shared.screen),
        results_(run.shared.results) {}

  ~RunState() {
    std::copy(words_.begin(), words_.end(), run_.area.at(1));
    run_.shared.gapStatus = gapStatus_;
    run_.shared.currentElement = currentElement_;
    run_.shared.listing = listing_;
    run_.shared.screen = screen_;
    run_.shared.results = results_;
  }

 private:
  AnalysisRun& run_;
  std::vector<Word> words_;
  GapStatusTable gapStatus_;
  CurrentElement currentElement_;
  LineSink* listing_;
  LineSink* screen_;
  ElementResults* results_;
};

std::string TrimmedTitle(const std::string& title) {
  const std::size_t last = title.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : title.substr(0, last + 1);
}

// Puts the values of one node's dofs into its translation and rotation
// vectors: dofs 1..min(NF, ND) are translations; the rotations are dofs 4-6
// in 3D and dof 3 (about z) in 2D.
void SpreadDofs(const std::vector<float>& value, const ResultModel& model, Vec3& translation, Vec3* rotation) {
  const std::size_t translations = static_cast<std::size_t>(std::min<int>(model.dofPerNode, std::min(model.dimension, 3)));
  for (std::size_t i = 0; i < translations; ++i) translation[i] = value[i];
  if (rotation == nullptr) return;
  if (model.dimension == 3) {
    for (std::size_t i = 0; i < 3; ++i) (*rotation)[i] = value[3 + i];
  } else {
    (*rotation)[2] = value[2];
  }
}

void NodalValues(const AnalysisRun& run, ResultModel& model) {
  const ModelControl& c = run.control;
  const ModelArrays& a = run.arrays;
  const int nn = c.nodeCount, nd = c.dimensionCount, nf = c.dofPerNode;
  const std::size_t count = static_cast<std::size_t>(nn);
  model.coordinates.assign(count, Vec3{});
  model.displacements.assign(count, Vec3{});
  if (model.hasRotations) model.rotations.assign(count, Vec3{});
  std::vector<float> value(static_cast<std::size_t>(nf));
  for (int n = 1; n <= nn; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    for (int d = 1; d <= std::min(nd, 3); ++d) model.coordinates[k][static_cast<std::size_t>(d - 1)] = a.nodeCoordinates(d, n);
    for (int i = 1; i <= nf; ++i) {
      float v = a.nodalLoadTable(i, n) * run.shared.loadFactor;
      const std::int32_t equation = std::abs(a.dofTable(i, n));
      if (equation > 0) v = a.totalDisplacements(equation);
      value[static_cast<std::size_t>(i - 1)] = v;
    }
    SpreadDofs(value, model, model.displacements[k], model.hasRotations ? &model.rotations[k] : nullptr);
  }
}

// The reaction listing's values: ForceVector cleared, the element residuals
// assembled by node and dof, negated.
void Reactions(AnalysisRun& quiet, ResultModel& model) {
  const ModelControl& c = quiet.control;
  const int nn = c.nodeCount, nf = c.dofPerNode;
  RealArray force = quiet.arrays.forceVector;
  for (int k = 1; k <= nf * nn; ++k) force(k) = 0.0f;
  ElementLoop(quiet, FormResidual, {false, true, true});
  model.reactions.assign(static_cast<std::size_t>(nn), Vec3{});
  if (model.hasRotations) model.reactionMoments.assign(static_cast<std::size_t>(nn), Vec3{});
  std::vector<float> value(static_cast<std::size_t>(nf));
  for (int n = 1; n <= nn; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    for (int i = 1; i <= nf; ++i) value[static_cast<std::size_t>(i - 1)] = -force((n - 1) * nf + i);
    SpreadDofs(value, model, model.reactions[k], model.hasRotations ? &model.reactionMoments[k] : nullptr);
  }
}

void ElementCells(const AnalysisRun& run, ResultModel& model) {
  const ModelControl& c = run.control;
  const int nen1 = c.connectivityRowLength;
  model.elements.assign(static_cast<std::size_t>(c.elementCount), ResultElement{});
  std::vector<std::int32_t> entries(static_cast<std::size_t>(c.nodesPerElement));
  for (int n = 1; n <= c.elementCount; ++n) {
    const IntArray column = run.arrays.connectivityTable.column(n);
    ResultElement& e = model.elements[static_cast<std::size_t>(n - 1)];
    e.material = column(nen1 - 2);
    e.propertySet = column(nen1 - 1);
    e.type = column(nen1);
    for (int i = 1; i <= c.nodesPerElement; ++i) entries[static_cast<std::size_t>(i - 1)] = column(i);
    e.cell = ElementCell(c.dimensionCount, e.type, entries);
  }
}

}  // namespace

bool CollectResults(AnalysisRun& run, ResultModel& model) {
  const ModelControl& c = run.control;
  model.title = TrimmedTitle(run.shared.title);
  model.dimension = c.dimensionCount;
  model.dofPerNode = c.dofPerNode;
  model.loadFactor = run.shared.loadFactor;
  model.hasRotations = (c.dimensionCount == 3 && c.dofPerNode == 6) || (c.dimensionCount == 2 && c.dofPerNode == 3);
  NodalValues(run, model);
  ElementCells(run, model);

  ElementResults recorded(c.elementCount);
  bool complete = true;
  {
    const RunState state(run);
    DiscardingSink discard;
    AnalysisRun quiet{run.file, discard, discard, run.shared, run.routine, run.area, run.control, run.layout, run.arrays};
    run.shared.listing = &discard;
    run.shared.screen = &discard;
    try {
      Reactions(quiet, model);
      // A stress pass of its own: the gap counter starts again at the first gap.
      run.shared.gapStatus.counter = 0;
      run.shared.gapStatus.changes = 0;
      run.shared.results = &recorded;
      ElementLoop(quiet, ReportStresses, {});
    } catch (const ProgramStop&) {
      complete = false;
    }
  }
  for (int n = 1; n <= c.elementCount; ++n) model.elements[static_cast<std::size_t>(n - 1)].result = recorded.at(n);
  return complete;
}

std::string XmlText(const std::string& text, bool insideComment) {
  std::string s;
  for (const char ch : text) {
    switch (ch) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += insideComment ? "\"" : "&quot;"; break;
      case '-': s += insideComment && !s.empty() && s.back() == '-' ? " -" : "-"; break;
      default: s += static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f ? '?' : ch; break;
    }
  }
  return s;
}

}  // namespace fea
